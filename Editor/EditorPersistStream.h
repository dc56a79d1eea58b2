#pragma once
// IPersistStream of the server object: the editor's section of the project
// file. Loading, and a new project (a load without a stream), always begin with
// a fresh editor manager.

#include "KXEditorInner.h"
#include "PersistStreamBase.h"

class EditorPersistStream final : public PersistStreamBase<KXEditorInner<IPersistStream>> {
public:
    explicit EditorPersistStream(KXEditorInit* owner);

    // S_OK only while a manager exists and holds unsaved changes.
    HRESULT IsDirty() override;
    // The stream's own error when its size or bytes cannot be read; E_FAIL
    // when memory runs out. Text that is no section loads no entries.
    HRESULT Load(IStream* pStm) override;
    // Writes the section whatever fClearDirty says. A failed or short write
    // answers the stream's error and leaves the changes unsaved.
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
};
