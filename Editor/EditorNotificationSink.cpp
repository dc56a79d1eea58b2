/*
 * Fetches the manager anew on each notification and keeps no pointer to it, because a project load
 * can replace the manager meanwhile.
 */
#include "EditorNotificationSink.h"

#include "KXEditorMngCore.h"
#include "Trace.h"

EditorNotificationSink::EditorNotificationSink(KXEditorInit* owner) : KXEditorInner(owner)
{
    KXTrace("KXNotificationSink::KXNotificationSink() Constructor called - useCount: %u\n", m_refs.value());
}

HRESULT EditorNotificationSink::Notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    CKXEditorMngCore* mng = manager();
    return mng ? mng->notify(event, path, size, data) : E_NOTIMPL;
}
