/*
 * Serves the document class to COM and lets a caller swap the core that new documents get. The
 * exported entry points hand out the factory, which builds each document with a maker read from a
 * mutex-guarded seam. The seam is read once per creation, so setting it affects documents created
 * afterwards and leaves existing ones alone.
 */
#include "KXDocFactory.h"

#include "ComAggregation.h"
#include "KXDoc.h"
#include "KXDocCore.h"
#include "KXInterfaces.h"
#include "ServerRegistration.h"
#include "Trace.h"

#include <mutex>
#include <new>

namespace {

struct CoreMakerSeam {
    std::mutex mutex;
    KXDocCoreMakerFunction maker = nullptr;
    void* context = nullptr;
};

CoreMakerSeam& coreMakerSeam()
{
    static CoreMakerSeam seam;
    return seam;
}

KXDocCoreMaker currentCoreMaker()
{
    CoreMakerSeam& seam = coreMakerSeam();
    std::lock_guard<std::mutex> lock(seam.mutex);
    if (!seam.maker)
        return {};
    // Copies the pair under the lock, so the maker runs later without the mutex and keeps working
    // after the seam is cleared.
    return [maker = seam.maker, context = seam.context](KXDoc* doc, const QString& devicesFolder) {
        return std::unique_ptr<KXDocCore>(maker(doc, devicesFolder, context));
    };
}

// Traced when the server library goes.
struct UnloadTrace {
    ~UnloadTrace() { KXTrace("Unloading Component DLL\n"); }
} unloadTrace;

} // namespace

KXDocFactory::KXDocFactory() : KXClassFactory("KXDoc", KXDoc::serverCounts()) {}

INonDelegatingUnknown* KXDocFactory::createObject(IUnknown* outer)
{
    // A failed allocation gives a null pointer here, not an exception crossing the COM boundary.
    return new (std::nothrow) KXDoc(outer, currentCoreMaker());
}

void kxDocSetCoreMaker(KXDocCoreMakerFunction maker, void* context)
{
    CoreMakerSeam& seam = coreMakerSeam();
    std::lock_guard<std::mutex> lock(seam.mutex);
    seam.maker = maker;
    // Clearing the maker also drops the context, so no pointer to a finished caller stays behind.
    seam.context = maker ? context : nullptr;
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
