/*
 * Receives the document's notifications and hands them to onNotify. QueryInterface knows IUnknown
 * and the sink's own interface; for another one it clears the caller's pointer, as COM requires,
 * and adds no reference.
 */
#include "TranslatorNotificationSink.h"

#include "ExternalInterface.h"

HRESULT TranslatorNotificationSink::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IKXNotificationSink) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    *ppv = static_cast<IKXNotificationSink*>(this);
    AddRef();
    return S_OK;
}

HRESULT TranslatorNotificationSink::Notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    // The handlers only read the record; their signature is the command slots'.
    return m_external ? m_external->onNotify(event, path, size, const_cast<void*>(data)) : E_FAIL;
}
