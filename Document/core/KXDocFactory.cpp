/*
 * Creates KXDoc objects for COM, with the factory and the in-process server definition both using
 * the counts from KXDoc::serverCounts().
 */
#include "KXDocFactory.h"

#include "ComAggregation.h"
#include "KXDoc.h"
#include "KXInterfaces.h"
#include "Trace.h"

#include <new>

namespace {

// Traced when the server library goes.
struct UnloadTrace {
    ~UnloadTrace() { KXTrace("Unloading Component DLL\n"); }
} unloadTrace;

} // namespace

KXDocFactory::KXDocFactory() : KXClassFactory("KXDoc", KXDoc::serverCounts()) {}

INonDelegatingUnknown* KXDocFactory::createObject(IUnknown* outer)
{
    // A failed allocation returns null instead of throwing std::bad_alloc towards a COM caller.
    return new (std::nothrow) KXDoc(outer);
}

KX_DEFINE_INPROC_SERVER(KXDocFactory, CLSID_KXDoc, "KXDoc", "Both", KXDoc::serverCounts());
