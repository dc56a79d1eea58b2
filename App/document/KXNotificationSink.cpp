#include "KXNotificationSink.h"

HRESULT KXNotificationSink::Notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    return m_receiver ? m_receiver->documentNotify(event, path, size, data) : E_FAIL;
}
