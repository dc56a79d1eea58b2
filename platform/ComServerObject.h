#pragma once
// The creatable object of an in-process server: its own count and identity
// (the non-delegating unknown an aggregating outer object holds), the
// controlling unknown its interfaces answer through, and its place in the
// server's object count. A deriving class sends IUnknown's three slots of
// its interfaces to m_outer and answers its own interfaces in
// NonDelegatingQueryInterface, handing IUnknown to queryIdentity.

#include "ComAggregation.h"

class KXServerObject : public INonDelegatingUnknown {
public:
    KXServerObject(const KXServerObject&) = delete;
    KXServerObject& operator=(const KXServerObject&) = delete;

    ULONG NonDelegatingAddRef() override { return m_refs.increment(); }
    ULONG NonDelegatingRelease() override
    {
        const ULONG n = m_refs.decrement();
        if (n == 0) {
            // What the destructor releases may reach this object again; the
            // count must not come back to zero a second time.
            m_destroying = true;
            m_refs.increment();
            m_counts.objectDestroyed();
            delete this;
        }
        return n;
    }
    // True from the moment the last reference went.
    [[nodiscard]] bool destroying() const { return m_destroying; }

protected:
    // outer: the controlling unknown when aggregated, else null.
    KXServerObject(IUnknown* outer, KXServerCounts& counts)
        : m_inner(this), m_outer(outer ? outer : &m_inner), m_counts(counts)
    {
        m_counts.objectCreated();
    }
    virtual ~KXServerObject() = default;

    // IUnknown gives the object's own identity with one more reference.
    bool queryIdentity(REFIID riid, void** ppv)
    {
        if (riid != IID_IUnknown)
            return false;
        *ppv = static_cast<IUnknown*>(&m_inner);
        m_inner.AddRef();
        return true;
    }

    KXRefCount m_refs;
    KXNonDelegatingUnknown m_inner;
    IUnknown* m_outer;

private:
    KXServerCounts& m_counts;
    bool m_destroying = false;
};
