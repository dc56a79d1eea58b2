#pragma once
// An outer object that aggregates the test server's counter and exposes its
// interface as its own, as a server aggregating another does. It lives on its
// creator's stack: the last Release does not delete it.

#include "ComRuntime.h"
#include "TestServer.h"

class AggregatingOuter final : public IUnknown {
public:
    AggregatingOuter() = default;
    AggregatingOuter(const AggregatingOuter&) = delete;
    AggregatingOuter& operator=(const AggregatingOuter&) = delete;
    HRESULT init()
    {
        return CoCreateInstance(CLSID_KXTestServer, this, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&m_inner));
    }
    ~AggregatingOuter()
    {
        if (m_inner)
            m_inner->Release();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }
    [[nodiscard]] ULONG refs() const { return m_refs; }

private:
    ULONG m_refs = 1;
    IUnknown* m_inner = nullptr;
};
