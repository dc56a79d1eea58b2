/*
 * Answers commands by looking their GUID up in a table and calling the manager method listed there
 * with the caller's record. Execute checks the manager, the command, the data pointer and the size
 * in that order, so a handler gets a non-null record with exactly the size its row states. The
 * path is passed on unchecked.
 */
#include "KXEditor.h"

#include "EditorGuids.h"
#include "KXRecords.h"
#include "KXEditorMngCore.h"
#include "Trace.h"

namespace {

struct CommandRule {
    GUID command;
    HRESULT (CKXEditorMngCore::*handler)(tagKXSTR* path, LONG size, void* data);
    ULONG size;
};

const CommandRule commandRules[] = {
    {EditorGuid::ListOpenPanels, &CKXEditorMngCore::listOpenPanels, kxStrRecordSize},
    {EditorGuid::LoadLibraryPreset, &CKXEditorMngCore::loadLibraryPreset, kxCptPresetRecordSize},
    {EditorGuid::QueryCptForm, &CKXEditorMngCore::queryCptForm, kxOpenWndRecordSize},
};

} // namespace

KXEditor::KXEditor(KXEditorInit* owner) : KXEditorInner(owner)
{
    KXTrace("KXEditor::KXEditor() Constructor called - useCount: %u\n", m_refs.value());
}

HRESULT KXEditor::Execute(const GUID* command, tagKXSTR* path, LONG size, void* data)
{
    CKXEditorMngCore* mng = manager();
    if (!mng)
        return E_NOTIMPL;
    if (!command)
        return E_FAIL;
    for (const CommandRule& rule : commandRules) {
        if (rule.command != *command)
            continue;
        if (!data)
            return E_POINTER;
        // The table size is cast to signed, so a negative size matches no rule.
        if (size != LONG(rule.size))
            return E_INVALIDARG;
        return (mng->*rule.handler)(path, size, data);
    }
    return E_FAIL;
}

HRESULT KXEditor::Reserved(const GUID*, tagKXSTR*, LONG, void*)
{
    return E_FAIL;
}
