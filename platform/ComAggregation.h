#pragma once
// Aggregation: an inner object whose IUnknown belongs to an outer object.
//
// The inner object implements INonDelegatingUnknown; the outer object keeps
// that (the only pointer to the inner's own identity) and releases it when it
// dies. All other interfaces of the inner object send QueryInterface, AddRef
// and Release to the controlling unknown: the outer object when aggregated,
// the inner object's own non-delegating unknown otherwise.

#include "ComBase.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class INonDelegatingUnknown {
public:
    virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG NonDelegatingAddRef() = 0;
    virtual ULONG NonDelegatingRelease() = 0;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The IUnknown face of an inner object's own identity: handed to the outer
// object as the result of CreateInstance(outer, IID_IUnknown, ...).
class KXNonDelegatingUnknown final : public IUnknown {
public:
    explicit KXNonDelegatingUnknown(INonDelegatingUnknown* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner->NonDelegatingQueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_owner->NonDelegatingAddRef(); }
    ULONG Release() override { return m_owner->NonDelegatingRelease(); }

private:
    INonDelegatingUnknown* m_owner;
};

// The rule every class factory applies: an aggregate may only ask for IUnknown.
inline HRESULT kxCheckAggregation(IUnknown* outer, REFIID riid)
{
    return (outer && riid != IID_IUnknown) ? CLASS_E_NOAGGREGATION : S_OK;
}
