#include "KXNotificationSink.h"

HRESULT KXNotificationSink::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IKXNotificationSink) {
        *ppv = static_cast<IKXNotificationSink*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG KXNotificationSink::Release()
{
    const ULONG left = m_refs.decrement();
    if (left == 0)
        delete this;
    return left;
}

HRESULT KXNotificationSink::Notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    return m_receiver ? m_receiver->documentNotify(event, path, size, data) : E_FAIL;
}
