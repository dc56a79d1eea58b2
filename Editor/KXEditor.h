#pragma once
// IKXEditor of the server object: commands of the document and the main
// program, each handed to one handler of the editor manager.

#include "KXEditorInner.h"

class KXEditor final : public KXEditorInner<IKXEditor> {
public:
    explicit KXEditor(KXEditorInit* owner);

    // E_NOTIMPL without a manager; E_FAIL for a command the table does not
    // list; E_POINTER for null data and E_INVALIDARG for another record size
    // before the handler runs.
    HRESULT Execute(const GUID* command, tagKXSTR* path, LONG size, void* data) override;
    HRESULT Reserved(const GUID* command, tagKXSTR* path, LONG size, void* data) override;
};
