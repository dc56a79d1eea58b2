#pragma once
// The class factory of the suite's servers. Each server's factory derives from
// it and only says how to make its object; the base answers IClassFactory,
// lets an aggregate ask for IUnknown alone, traces its life under the class
// name and keeps the server loaded while LockServer(TRUE) holds it.

#include "ComAggregation.h"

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
