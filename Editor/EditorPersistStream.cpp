/*
 * Reads and writes the editor's section of the project stream through the current manager. Load
 * starts the server up, parses the section and hands its version, window entries and link dialog
 * geometry to the manager. Save gathers that geometry and the open windows, writes them in one
 * call and clears the modified flag behind IsDirty.
 */
#include "EditorPersistStream.h"

#include "ComRuntime.h"
#include "EditorLog.h"
#include "EditorSection.h"
#include "KXEditorMngCore.h"
#include "PrmLinkMng.h"

#include <climits>
#include <new>

namespace {

const PersistStreamClass editorPersistClass{CLSID_KXEditorInit, E_POINTER, lcEditor, "Editor/PersistStream", __LINE__};

} // namespace

EditorPersistStream::EditorPersistStream(KXEditorInit* owner) : PersistStreamBase(owner, editorPersistClass) {}

HRESULT EditorPersistStream::IsDirty()
{
    CKXEditorMngCore* mng = manager();
    return mng && mng->isModified() ? S_OK : S_FALSE;
}

HRESULT EditorPersistStream::Load(IStream* pStm)
{
    if (!manager())
        return S_OK;
    const HRESULT started = m_owner->startUp();
    if (!pStm)
        return started;
    // Fetched only after startUp(), which may have replaced the manager checked above.
    CKXEditorMngCore* mng = manager();
    // A section larger than one read can carry is no section of ours.
    QByteArray bytes;
    const HRESULT hr = readSectionBytes(pStm, bytes, ULONG_MAX);
    if (FAILED(hr))
        return hr;
    try {
        const EditorSectionData section = parseEditorSection(bytes);
        if (mng) {
            mng->setSectionVersion(section.version);
            for (const tagOPEN_EDITOR_INFO& editor : section.editors)
                mng->appendSavedEditor(editor);
            if (section.hasLinkDialog)
                mng->storeLinkDialogGeometry(section.linkDialog);
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
}

HRESULT EditorPersistStream::Save(IStream* pStm, BOOL)
{
    if (!pStm)
        return E_POINTER;
    CKXEditorMngCore* mng = manager();
    if (!mng)
        return E_NOTIMPL;
    // Edit mode stays off while the section is gathered and written, and returns after a failed
    // write too.
    const bool wasEditing = mng->editMode();
    if (wasEditing)
        mng->setEditMode(false);
    // Must come before buildEditorSection(), which takes the geometry stored here.
    mng->linkManager()->storeDialogGeometry();
    const QByteArray section = buildEditorSection(mng->linkDialogGeometry(), mng->windows());
    ULONG written = 0;
    HRESULT hr = pStm->Write(section.constData(), ULONG(section.size()), &written);
    // A stream may report success for a partial write: 80 of 100 bytes becomes STG_E_MEDIUMFULL.
    if (SUCCEEDED(hr) && written != ULONG(section.size()))
        hr = STG_E_MEDIUMFULL;
    // A section that did not reach the stream is not saved: the project stays
    // modified, so that the user is asked again.
    if (SUCCEEDED(hr))
        mng->setModified(false);
    if (wasEditing)
        mng->setEditMode(true);
    return SUCCEEDED(hr) ? S_OK : hr;
}
