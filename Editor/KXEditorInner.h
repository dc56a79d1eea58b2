#pragma once
// What the three inner objects of the server object share: QueryInterface,
// AddRef and Release go to the owner while it lives, so that every interface
// shares its identity and count. While the owner is being destroyed the
// counts are the inner object's own: the owner gives back the one reference
// it holds on each, which then deletes itself, and a host that lets go of the
// sink then only gives back what it took.

#include "ComBase.h"
#include "KXEditorInit.h"

template <class Interface>
class KXEditorInner : public Interface {
public:
    KXEditorInner(const KXEditorInner&) = delete;
    KXEditorInner& operator=(const KXEditorInner&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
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

    // The object's own answer: IUnknown and its interface.
    HRESULT internalQuery(REFIID riid, void** ppv)
    {
        if (riid != IID_IUnknown && riid != kxIidOf<Interface>())
            return E_NOINTERFACE;
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

protected:
    explicit KXEditorInner(KXEditorInit* owner) : m_owner(owner) {}
    virtual ~KXEditorInner() = default;
    [[nodiscard]] CKXEditorMngCore* manager() const { return m_owner->manager(); }

    KXRefCount m_refs;
    KXEditorInit* m_owner;
};
