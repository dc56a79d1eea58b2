#pragma once
// What the two inner objects of TranslatorInit share: QueryInterface, AddRef
// and Release belong to the owner while it lives, so that the host holds one
// count whichever interface it keeps. Once the owner is being destroyed the
// counts are the inner object's own, which starts at 1: the owner's final
// release gives that one back and the object deletes itself.

#include "TranslatorInit.h"

template <class Interface>
class TranslatorInner : public Interface
{
public:
    TranslatorInner(const TranslatorInner &) = delete;
    TranslatorInner &operator=(const TranslatorInner &) = delete;

    HRESULT QueryInterface(REFIID riid, void **ppv) override { return m_owner->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_owner->destroying() ? m_refs.increment() : m_owner->AddRef(); }
    ULONG Release() override
    {
        if (!m_owner->destroying())
            return m_owner->Release();
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        return n;
    }

    // The object's own answer: IUnknown and its interface, one more reference.
    HRESULT internalQuery(REFIID riid, void **ppv)
    {
        if (riid != IID_IUnknown && riid != kxIidOf<Interface>())
            return E_NOINTERFACE;
        *ppv = static_cast<Interface *>(this);
        AddRef();
        return S_OK;
    }

    // Not owned; null while the owner is not initialised.
    void setExternal(ExternalInterface *external) { m_external = external; }

protected:
    explicit TranslatorInner(TranslatorInit *owner) : m_owner(owner) {}
    virtual ~TranslatorInner() = default;

    KXRefCount m_refs;
    TranslatorInit *m_owner;
    ExternalInterface *m_external = nullptr;
};
