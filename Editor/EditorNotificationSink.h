#pragma once
// The server's sink on the document: every notification goes to the editor
// manager's dispatcher, whose answer the document gets back.

#include "KXEditorInner.h"

class EditorNotificationSink final : public KXEditorInner<IKXNotificationSink> {
public:
    explicit EditorNotificationSink(KXEditorInit* owner);

    // E_NOTIMPL while there is no manager.
    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) override;
};
