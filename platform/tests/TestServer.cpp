// A minimal in-process server built the way every server of the suite is:
// factory, counted objects, aggregation, and the four entry points.

#include "TestServer.h"

#include "ComFactory.h"

namespace {

// Shared by the factory, the counters and the entry points, so that all of them count in one
// place.
KXServerCounts g_counts;

// Keeps two identities apart. The ITestCounter side sends its IUnknown calls to m_outer, while
// m_inner stands for the object's own interfaces and reference count. Standing alone, m_outer is
// m_inner, so both sides end at the same count.
class CTestCounter final : public ITestCounter, public INonDelegatingUnknown {
public:
    // The outer object is stored without AddRef: it owns this one, and a reference back would keep
    // both alive for good.
    explicit CTestCounter(IUnknown* outer) : m_inner(this), m_outer(outer ? outer : &m_inner)
    {
        g_counts.objectCreated();
    }
    ~CTestCounter() { g_counts.objectDestroyed(); }

    IUnknown* innerUnknown() { return &m_inner; }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown) {
            *ppv = &m_inner;
        } else if (riid == IID_ITestCounter) {
            *ppv = static_cast<ITestCounter*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // Counts through the pointer handed out: m_inner raises this object's count, ITestCounter
        // that of the outer object if there is one.
        static_cast<IUnknown*>(*ppv)->AddRef();
        return S_OK;
    }
    ULONG NonDelegatingAddRef() override { return m_refs.increment(); }
    ULONG NonDelegatingRelease() override
    {
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        // n is a local copy, as the members are gone after the delete.
        return n;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

    HRESULT Add(LONG amount) override
    {
        m_value += amount;
        return S_OK;
    }
    HRESULT Get(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        *value = m_value;
        return S_OK;
    }
    HRESULT LiveObjects(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<LONG>(g_counts.objects());
        return S_OK;
    }

private:
    KXRefCount m_refs;
    KXNonDelegatingUnknown m_inner;
    IUnknown* m_outer;
    LONG m_value = 0;
};

class CTestFactory final : public KXClassFactory {
public:
    CTestFactory() : KXClassFactory("KXTestServer", g_counts) {}

private:
    // Exhausted memory gives null here, not an exception.
    INonDelegatingUnknown* createObject(IUnknown* outer) override { return new (std::nothrow) CTestCounter(outer); }
};

} // namespace

KX_DEFINE_INPROC_SERVER(CTestFactory, CLSID_KXTestServer, "KXTestServer", "Both", g_counts);
