#include "KXDocFactory.h"

#include "ComAggregation.h"
#include "KXDoc.h"
#include "KXInterfaces.h"
#include "ServerRegistration.h"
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
    return new (std::nothrow) KXDoc(outer);
}

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return kxServeClassObject<KXDocFactory>(rclsid, CLSID_KXDoc, riid, ppv);
}

HRESULT DllCanUnloadNow()
{
    return KXDoc::serverCounts().canUnloadNow();
}

HRESULT DllRegisterServer()
{
    return kxRegisterInprocServer(CLSID_KXDoc, "KXDoc", "Both", reinterpret_cast<const void*>(&DllCanUnloadNow));
}

HRESULT DllUnregisterServer()
{
    return kxUnregisterInprocServer(CLSID_KXDoc);
}
