// Commands and notifications reaching the manager through the server's
// interfaces: the command table's record checks, and a dispatcher that takes
// no notification yet.

#include "EditorHostFixture.h"

#include "EditorGuids.h"
#include "KXRecords.h"

using EditorCommands = EditorOnHost;

TEST_F(EditorCommands, EachCommandChecksItsRecordBeforeItsHandler)
{
    ASSERT_EQ(start(), S_OK);
    KXComPtr<IKXEditor> editor = query<IKXEditor>();
    ASSERT_TRUE(editor);
    KXRecordArea record[2]{};
    const struct {
        const char* name;
        GUID command;
        ULONG size;
        HRESULT handled;
    } commands[] = {
        // No panel window; a host that has no interface for the component;
        // a record of no kind.
        {"listOpenPanels", EditorGuid::ListOpenPanels, kxStrRecordSize, S_OK},
        {"loadLibraryPreset", EditorGuid::LoadLibraryPreset, kxCptPresetRecordSize, S_FALSE},
        {"queryCptForm", EditorGuid::QueryCptForm, kxOpenWndRecordSize, S_OK},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor->Execute(&c.command, nullptr, LONG(c.size), nullptr), E_POINTER);
        EXPECT_EQ(editor->Execute(&c.command, nullptr, LONG(c.size) + 1, record), E_INVALIDARG);
        EXPECT_EQ(editor->Execute(&c.command, nullptr, LONG(c.size), record), c.handled);
    }
    const GUID other = kxGuid("{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(editor->Execute(&other, nullptr, 4, record), E_FAIL);
    EXPECT_EQ(editor->Reserved(&EditorGuid::ListOpenPanels, nullptr, 4, record), E_FAIL);

    KXComPtr<IKXNotificationSink> sink = query<IKXNotificationSink>();
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->Notify(&other, nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(sink->Notify(nullptr, nullptr, 0, nullptr), E_POINTER);

    // Shut down, nothing reaches a manager any more.
    EXPECT_EQ(init->Uninitialize(), S_OK);
    EXPECT_EQ(editor->Execute(&EditorGuid::ListOpenPanels, nullptr, 4, record), E_NOTIMPL);
    EXPECT_EQ(sink->Notify(&other, nullptr, 0, nullptr), E_NOTIMPL);
}
