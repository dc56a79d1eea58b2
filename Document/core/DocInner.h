#pragma once
// The shape every inner object of the document shares: a small COM object with
// its own interface, whose identity is the document's. It answers its own
// interface itself and every other identifier as the document does; AddRef
// goes to the document, so every reference to an inner object keeps the whole
// document alive. Release goes to the document too until the document
// detaches it while dying, after which the inner object counts for itself and
// deletes itself at zero.

#include "ComBase.h"
#include "KXDoc.h"

// `Base` is the interface (or the class implementing it) the object derives
// from; `OwnIid` the identifier it answers besides IUnknown.
template <class Base, const IID& OwnIid = KXInterfaceId<Base>::value>
class DocInner : public Base {
public:
    explicit DocInner(KXDoc* doc) : m_doc(doc) {}
    virtual ~DocInner() = default;
    DocInner(const DocInner&) = delete;
    DocInner& operator=(const DocInner&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // Its own interface is always answered here, also for an object that
        // the document's interface map does not hand out.
        if (riid == OwnIid) {
            *ppv = static_cast<Base*>(this);
            AddRef();
            return S_OK;
        }
        if (m_doc)
            return m_doc->QueryInterface(riid, ppv);
        if (riid == IID_IUnknown) {
            *ppv = static_cast<Base*>(this);
            m_refs.increment();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_doc ? m_doc->AddRef() : m_refs.increment(); }
    ULONG Release() override
    {
        if (m_doc)
            return m_doc->Release();
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        return n;
    }

    // This object's own answer: IUnknown and its interface (the document offers
    // every identifier it does not answer itself to its inner objects in turn).
    [[nodiscard]] bool answers(REFIID riid) const { return riid == IID_IUnknown || riid == OwnIid; }
    // The document is dying: from now on the object counts for itself.
    void detach() { m_doc = nullptr; }

protected:
    // Null once the document has detached the object.
    [[nodiscard]] KXDoc* document() const { return m_doc; }

private:
    KXDoc* m_doc;
    KXRefCount m_refs;
};
