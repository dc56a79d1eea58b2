#pragma once
// The class factory of the suite's servers. Each server's factory derives from
// it and only says how to make its object; the base answers IClassFactory,
// lets an aggregate ask for IUnknown alone, traces its life under the class
// name and keeps the server loaded while LockServer(TRUE) holds it.

#include "ComAggregation.h"
#include "ComRuntime.h"

#include <new>
#include <utility>

class KXPLATFORM_API KXClassFactory : public IClassFactory {
public:
    KXClassFactory(const KXClassFactory&) = delete;
    KXClassFactory& operator=(const KXClassFactory&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    // TRUE locks the server; any other value gives one lock back.
    HRESULT LockServer(BOOL fLock) override;

protected:
    // `className` must outlive the factory (a literal).
    KXClassFactory(const char* className, KXServerCounts& counts);
    virtual ~KXClassFactory();
    // One new object controlled by `outer` (null: not aggregated), holding one
    // reference on its own identity; null when memory runs out.
    virtual INonDelegatingUnknown* createObject(IUnknown* outer) = 0;

private:
    KXRefCount m_refs;
    const char* m_className;
    KXServerCounts& m_counts;
};

// DllGetClassObject of a server that serves one class: a new Factory (built
// from args) asked for riid, or CLASS_E_CLASSNOTAVAILABLE for another class.
template <class Factory, class... Args>
HRESULT kxServeClassObject(REFCLSID requested, REFCLSID served, REFIID riid, void** ppv, Args&&... args)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (requested != served)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) Factory(std::forward<Args>(args)...);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

// What a server does in its entry points besides the common steps; any member
// may be null.
struct KXServerHooks {
    // Writes the server's keys besides its class key, once that is written;
    // a failure fails DllRegisterServer.
    HRESULT (*registerMore)() = nullptr;
    // Deletes those keys before the class key goes; a failure fails
    // DllUnregisterServer, but the class key is deleted all the same.
    HRESULT (*unregisterMore)() = nullptr;
    // Runs whenever DllCanUnloadNow lets the library go.
    void (*unloading)() = nullptr;
};

// The bodies of DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
// `addressInModule` is any address inside the server's library, which is
// registered as the InprocServer32 path.
KXPLATFORM_API HRESULT kxServerCanUnloadNow(const KXServerCounts& counts, const KXServerHooks& hooks);
KXPLATFORM_API HRESULT kxServerRegister(REFCLSID clsid, const char* className, const char* threadingModel,
                                        const void* addressInModule, const KXServerHooks& hooks);
KXPLATFORM_API HRESULT kxServerUnregister(REFCLSID clsid, const KXServerHooks& hooks);

// Defines the four exported entry points of a library that serves one class:
// a new default-constructed Factory for `clsid`, unloading once `counts` says
// no object or lock is left, registration under `className` with the given
// threading model ("Both" or "Apartment"). `clsid` and `counts` are
// expressions evaluated on each call. Use once per library, at namespace scope.
#define KX_DEFINE_INPROC_SERVER(Factory, clsid, className, threadingModel, counts)                                     \
    KX_DEFINE_INPROC_SERVER_WITH_HOOKS(Factory, clsid, className, threadingModel, counts, KXServerHooks{})

// The same with the server's own extra steps (a KXServerHooks expression).
#define KX_DEFINE_INPROC_SERVER_WITH_HOOKS(Factory, clsid, className, threadingModel, counts, hooks)                   \
    KX_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)                               \
    {                                                                                                                  \
        return kxServeClassObject<Factory>(rclsid, clsid, riid, ppv);                                                  \
    }                                                                                                                  \
    KX_SERVER_EXPORT HRESULT DllCanUnloadNow()                                                                         \
    {                                                                                                                  \
        return kxServerCanUnloadNow(counts, hooks);                                                                    \
    }                                                                                                                  \
    KX_SERVER_EXPORT HRESULT DllRegisterServer()                                                                       \
    {                                                                                                                  \
        return kxServerRegister(clsid, className, threadingModel, reinterpret_cast<const void*>(&DllCanUnloadNow),     \
                                hooks);                                                                                \
    }                                                                                                                  \
    KX_SERVER_EXPORT HRESULT DllUnregisterServer()                                                                     \
    {                                                                                                                  \
        return kxServerUnregister(clsid, hooks);                                                                       \
    }                                                                                                                  \
    static_assert(true, "the definition ends with a semicolon")
