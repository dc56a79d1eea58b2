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
    return [maker = seam.maker, context = seam.context](KXDoc* doc, const QString& devicesFolder) {
        return std::unique_ptr<KXDocCore>(maker(doc, devicesFolder, context));
    };
}

// Traced when the server library goes.
struct UnloadTrace {
    ~UnloadTrace() { KXTrace("Unloading Component DLL\n"); }
} unloadTrace;

} // namespace

KXDocFactory::KXDocFactory()
{
    KXTrace("%s : Constructing Class Factory \n", "KXDoc");
}

KXDocFactory::~KXDocFactory()
{
    KXTrace("%s : Destroying Class Factory \n", "KXDoc");
}

HRESULT KXDocFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG KXDocFactory::AddRef()
{
    return m_refs.increment();
}

ULONG KXDocFactory::Release()
{
    const ULONG n = m_refs.decrement();
    if (n == 0)
        delete this;
    return n;
}

HRESULT KXDocFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (const HRESULT hr = kxCheckAggregation(pUnkOuter, riid); FAILED(hr))
        return hr;
    auto* doc = new (std::nothrow) KXDoc(pUnkOuter, currentCoreMaker());
    if (!doc)
        return E_OUTOFMEMORY;
    KXTrace("%s : Created Instance \n", "KXDoc");
    const HRESULT hr = doc->NonDelegatingQueryInterface(riid, ppvObject);
    doc->NonDelegatingRelease();
    return hr;
}

HRESULT KXDocFactory::LockServer(BOOL fLock)
{
    KXDoc::serverCounts().lock(fLock == TRUE);
    return S_OK;
}

void kxDocSetCoreMaker(KXDocCoreMakerFunction maker, void* context)
{
    CoreMakerSeam& seam = coreMakerSeam();
    std::lock_guard<std::mutex> lock(seam.mutex);
    seam.maker = maker;
    seam.context = maker ? context : nullptr;
}

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_KXDoc)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) KXDocFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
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
