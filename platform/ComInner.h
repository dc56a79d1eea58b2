#pragma once
// The inner objects of a server object: each implements one further
// interface of the object under the object's identity. QueryInterface, AddRef
// and Release go to the owner while it lives, so that the host holds one
// count whichever interface it keeps. While the owner is being destroyed the
// counts are the inner object's own, which starts at 1: the owner gives that
// one back and the inner object deletes itself, and a host that lets go of an
// inner object then only gives back what it took.
//
// Owner provides QueryInterface, AddRef, Release and destroying() (true from
// the moment its last reference went).

#include "ComBase.h"

template <class Owner, class Interface>
class KXInnerObject : public Interface {
public:
    KXInnerObject(const KXInnerObject&) = delete;
    KXInnerObject& operator=(const KXInnerObject&) = delete;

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

    // The object's own answer: IUnknown and its interface, one more reference.
    HRESULT internalQuery(REFIID riid, void** ppv)
    {
        if (riid != IID_IUnknown && riid != kxIidOf<Interface>())
            return E_NOINTERFACE;
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

protected:
    explicit KXInnerObject(Owner* owner) : m_owner(owner) {}
    virtual ~KXInnerObject() = default;

    KXRefCount m_refs;
    Owner* m_owner;
};
