#pragma once
// What the three inner objects of the server object share: QueryInterface and
// AddRef go to the owner, and so does Release while the owner lives. While the
// owner is being destroyed (its own count is 0) the owner gives back the one
// reference it holds on each inner object, which then deletes itself.

#include "ComBase.h"
#include "KXEditorInit.h"

template <class Interface>
class KXEditorInner : public Interface {
public:
    KXEditorInner(const KXEditorInner&) = delete;
    KXEditorInner& operator=(const KXEditorInner&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override
    {
        if (m_owner->ownReferences() > 0)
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
