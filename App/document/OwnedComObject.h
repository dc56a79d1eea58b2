#pragma once
// The COM side of an object the main window makes with new and keeps for its
// lifetime: it answers IUnknown, its interface and the interface's bases with
// itself, counts references from 1 (the owner's) and deletes itself when the
// last one goes, so that a document still holding a reference keeps it alive.

#include "ComBase.h"

template <class Interface, class... Bases>
class OwnedComObject : public Interface {
public:
    OwnedComObject(const OwnedComObject&) = delete;
    OwnedComObject& operator=(const OwnedComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == kxIidOf<Interface>() || ((riid == kxIidOf<Bases>()) || ...)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        const ULONG left = m_refs.decrement();
        if (left == 0)
            delete this;
        return left;
    }

protected:
    OwnedComObject() = default;
    virtual ~OwnedComObject() = default;

private:
    KXRefCount m_refs;
};
