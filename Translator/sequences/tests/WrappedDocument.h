/*
 * Presents one object through two COM-style interfaces, the event list and the client services.
 * QueryInterface hands out the pointer for the interface asked for, and the calls made through it
 * pass their arguments to the inner document and return its HRESULT unchanged. A derived double
 * overrides the calls it wants to answer and can still reach the inner document for the rest.
 */
#pragma once
// A document double over the manager's FakeDocument for tests that need a
// few records of their own: every call the test's double does not answer
// itself goes on to the FakeDocument.

#include <FakeDocument.h>

class WrappedDocument : public IKXEventList, public IKXClientServices {
public:
    // Only a reference is kept, so the inner document must outlive this object.
    explicit WrappedDocument(FakeDocument& inner) : m_inner(inner) {}
    virtual ~WrappedDocument() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // The two bases sit at different addresses, hence the explicit casts. IUnknown is answered
        // with the IKXEventList pointer each time, which keeps COM's rule of one identity pointer
        // per object.
        if (riid == IID_IUnknown || riid == IID_IKXEventList)
            *ppv = static_cast<IKXEventList*>(this);
        else if (riid == IID_IKXClientServices)
            *ppv = static_cast<IKXClientServices*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // The test owns the double.
    ULONG AddRef() override { return 1; }
    // The constant count means Release never deletes, so the double can live on the stack.
    ULONG Release() override { return 1; }

    HRESULT BeginUpdate(int mode) override { return m_inner.BeginUpdate(mode); }
    HRESULT EndUpdate() override { return m_inner.EndUpdate(); }
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override { return m_inner.Get(type, path, out); }
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override { return m_inner.GetList(type, path, out); }
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override { return m_inner.Set(type, path, in); }
    HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) override
    {
        return m_inner.SetParams(type, path, data);
    }
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override
    {
        return m_inner.Insert(type, path, in, index);
    }
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override { return m_inner.Remove(type, path, in); }

    // The size parameter tells this overload from the event list's Get.
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        return m_inner.Get(key, path, size, data);
    }
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        return m_inner.Set(key, path, size, data);
    }
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        return m_inner.Notify(key, path, size, data);
    }
    HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) override
    {
        return m_inner.PostReceived(type, path, size, data);
    }

protected:
    FakeDocument& m_inner;
};
