#include "ComFactory.h"

#include "ServerRegistration.h"
#include "Trace.h"

KXClassFactory::KXClassFactory(const char* className, KXServerCounts& counts) : m_className(className), m_counts(counts)
{
    KXTrace("%s : Constructing Class Factory \n", m_className);
}

KXClassFactory::~KXClassFactory()
{
    KXTrace("%s : Destroying Class Factory \n", m_className);
}

HRESULT KXClassFactory::QueryInterface(REFIID riid, void** ppv)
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

ULONG KXClassFactory::AddRef()
{
    return m_refs.increment();
}

ULONG KXClassFactory::Release()
{
    const ULONG n = m_refs.decrement();
    if (n == 0)
        delete this;
    return n;
}

HRESULT KXClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // An aggregated object hands its outer object only its own identity;
    // anything else would route the outer's references into the inner object.
    if (const HRESULT hr = kxCheckAggregation(outer, riid); FAILED(hr))
        return hr;
    INonDelegatingUnknown* object = createObject(outer);
    if (!object)
        return E_OUTOFMEMORY;
    KXTrace("%s : Created Instance \n", m_className);
    const HRESULT hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

HRESULT KXClassFactory::LockServer(BOOL fLock)
{
    m_counts.lock(fLock == TRUE);
    return S_OK;
}

HRESULT kxServerCanUnloadNow(const KXServerCounts& counts, const KXServerHooks& hooks)
{
    const HRESULT answer = counts.canUnloadNow();
    if (answer == S_OK && hooks.unloading)
        hooks.unloading();
    return answer;
}

HRESULT kxServerRegister(REFCLSID clsid, const char* className, const char* threadingModel, const void* addressInModule,
                         const KXServerHooks& hooks)
{
    if (const HRESULT hr = kxRegisterInprocServer(clsid, className, threadingModel, addressInModule); FAILED(hr))
        return hr;
    return hooks.registerMore ? hooks.registerMore() : S_OK;
}

HRESULT kxServerUnregister(REFCLSID clsid, const KXServerHooks& hooks)
{
    // The server's own keys go first, so that none is left naming a class
    // that is no longer registered.
    const HRESULT more = hooks.unregisterMore ? hooks.unregisterMore() : S_OK;
    const HRESULT own = kxUnregisterInprocServer(clsid);
    return FAILED(own) ? own : more;
}
