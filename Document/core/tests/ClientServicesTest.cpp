// The client services: keyed reads and writes, notifications raised for a
// client, and the received-data road into the document.

#include "DocTestSupport.h"

#include "ClockGuids.h"
#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "LinkGuids.h"
#include "LogGuids.h"
#include "PreferenceGuids.h"
#include "RecordRoutines.h"
#include "SceneGuids.h"

#include <cstring>

namespace {

// Each test drives the document through its services and then compares two logs: script->calls,
// which holds the requests that reached the recording core, and sink1.notes, which holds what was
// announced. Together they tell a refused request from one passed to the core and from one that
// was only announced. Both servers are registered before the document is created, so they are in
// place whenever the document first asks for them.
class ClientServices : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        registerServers(Servers::Both);
        createDocument(Core::Recording);
    }
};

TEST_F(ClientServices, KeysAcceptOnlyTheirRecordSize)
{
    struct Case {
        const char* name;
        GUID key;
        int size;
    };
    const int word = int(kxDwordRecordSize);
    const int pointer = int(kxStrRecordSize);
    // Some sizes miss the key's record by a few bytes, others are the size of another record, and
    // they err in both directions, so a check for a minimum size alone would not pass. The
    // modified and auto-login rows need the DWORD and string record sizes to differ.
    const Case wrongSizes[] = {
        {"working setup folder", DocGuid::WorkingSetupFolder, pointer + 4},
        {"project path", DocGuid::ProjectPath, word - 1},
        {"modified", DocGuid::Modified, pointer},
        {"log setup", DocGuid::LogSetup, int(kxLogSetupRecordSize) + 8},
        {"auto-login text", DocGuid::AutoLogin, word},
        {"one preference", DocGuid::AppPreference, int(kxPrefRecordSize) - 4},
        {"a preference list", DocGuid::MeterPreferences, int(kxRecordListSize)},
        {"clock", DocGuid::Clock, int(kxClockRecordSize) + 1},
    };
    // One zeroed area serves as target of the reads and source of the writes; since each call must
    // be refused, its contents play no part in the loop.
    KXRecordArea out{};
    for (const Case& c : wrongSizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(services->Get(&c.key, nullptr, c.size, out.bytes), E_FAIL);
        EXPECT_EQ(services->Set(&c.key, nullptr, c.size, out.bytes), E_FAIL);
    }
    // The refusal has to come before the core is asked and before anything is announced, so both
    // logs stay empty after all rows.
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_TRUE(sink1.notes.isEmpty());
    // The link number is handed over as a plain LONG, not as a record. A null data pointer must
    // give E_FAIL in both directions instead of being followed.
    EXPECT_EQ(services->Get(&DocGuid::NextGlobalLink, nullptr, word, nullptr), E_FAIL);
    EXPECT_EQ(services->Set(&DocGuid::NextGlobalLink, nullptr, word, nullptr), E_FAIL);
    // The size is right here, the same one the next test reads this key with, so this E_FAIL does
    // not come from the size check.
    EXPECT_EQ(services->Set(&DocGuid::WorkingSetupFolder, nullptr, pointer, out.bytes), E_FAIL);
}

TEST_F(ClientServices, TextsAndTheNextGlobalLinkNumber)
{
    tagKXSTR text{nullptr};
    ASSERT_EQ(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), &text), S_OK);
    // Only the tail is compared, because the directory in front of it is not fixed by this test.
    EXPECT_TRUE(wideToString(text.str).endsWith("/{134C4E0B-6A75-4EBA-B2A9-7C894D7F2E4A}/Tarnel Setup/"));
    // A text that was read belongs to the caller, who frees it with the COM task allocator.
    CoTaskMemFree(text.str);
    // text.str still holds the address just freed, so the test may go on only if this read
    // succeeded and replaced it; hence ASSERT and not EXPECT.
    ASSERT_EQ(services->Get(&DocGuid::ProjectPath, nullptr, int(kxStrRecordSize), &text), S_OK);
    // An unset project path is an allocated empty string. The pointer is checked separately, since
    // an empty text alone would not prove that.
    ASSERT_NE(text.str, nullptr);
    EXPECT_EQ(wideToString(text.str), QString());
    CoTaskMemFree(text.str);

    // Starting from 0 makes sure that the 1 expected below was written by the call.
    LONG next = 0;
    EXPECT_EQ(services->Get(&DocGuid::NextGlobalLink, nullptr, 0, &next), S_OK);
    EXPECT_EQ(next, 1);
    LONG five = 5;
    EXPECT_EQ(services->Set(&DocGuid::NextGlobalLink, nullptr, 0, &five), S_OK);
    // The read returns the 5 just set and not 6: asking for the number does not use it up.
    EXPECT_EQ(services->Get(&DocGuid::NextGlobalLink, nullptr, 0, &next), S_OK);
    EXPECT_EQ(next, 5);
}

TEST_F(ClientServices, ModifiedCountsTheEditorsUnsavedWork)
{
    KXComPtr<IServerDouble> editor = serverDouble(DocGuid::EditorInterface);
    ASSERT_TRUE(editor);
    auto modified = [&] {
        // 7 is neither of the possible answers, so a read that leaves the flag untouched is
        // noticed.
        DWORD flag = 7;
        EXPECT_EQ(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), &flag), S_OK);
        return flag;
    };
    EXPECT_EQ(modified(), 0u);
    editor->setDirty(true);
    EXPECT_EQ(modified(), 1u);
    // With the editor clean again, the 1 after the following write can only come from the
    // document's own change. Modified is therefore set by either source, the editor's dirty state
    // or a write to the document.
    editor->setDirty(false);
    KXRecordArea record{};
    EXPECT_EQ(setInWrite(DocGuid::Amplifier, "d", record.bytes), S_OK);
    EXPECT_EQ(modified(), 1u);
}

TEST_F(ClientServices, RecordKeysGoThroughTheCoreWithTheEventListsRules)
{
    // Read: the core's record, strings included, becomes the caller's.
    Answer logSetup;
    // The scripted core fills one plain number and one allocated text, so the read is tested for
    // both kinds of field.
    logSetup.fill = [](void* out) {
        auto* record = static_cast<tagKXLOGSETUP*>(out);
        record->recDay = 3;
        record->folder = toWideString("logs");
    };
    script->script("core", "Get", DocGuid::LogSetup, logSetup);
    tagKXLOGSETUP setup{};
    ASSERT_EQ(services->Get(&DocGuid::LogSetup, DocPath("x").record(), int(kxLogSetupRecordSize), &setup), S_OK);
    EXPECT_EQ(setup.recDay, 3u);
    EXPECT_EQ(wideToString(setup.folder), "logs");
    // The caller owns the texts inside a record it has read and releases them with the record's
    // own free routine.
    freeLogSetupRecord(&setup);

    // Write: a record of its own size reaches the core in a whole record area
    // and its change is announced; no transaction is opened.
    script->script("core", "Set", DocGuid::AutoLogin, {S_OK, DocGuid::AutoLogin});
    tagKXSTR login{toWideString("{00000000-0000-0000-0000-000000000000}/1")};
    EXPECT_EQ(services->Set(&DocGuid::AutoLogin, DocPath("").record(), int(kxStrRecordSize), &login), S_OK);
    EXPECT_EQ(script->calls.last().type, text(DocGuid::AutoLogin));
    // The list holds exactly one event. Had the write opened a transaction, EndOfUpdate would
    // stand behind it, as it does for the received records further down.
    EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::AutoLogin)});
    CoTaskMemFree(login.str);

    // Keys of their own go to the core's component read.
    const GUID database = DocGuid::ComponentDatabase;
    KXRecordArea out{};
    EXPECT_EQ(services->Get(&database, DocPath("db").record(), int(kxStrRecordSize), out.bytes), S_OK);
    EXPECT_EQ(script->calls.last().op, "ComponentData");
    // The record pointer is valid here, so the write fails because of the key.
    const GUID unknown = kxGuid("{0D15EA5E-0000-4000-8000-0000000000C5}");
    EXPECT_EQ(services->Set(&unknown, nullptr, 4, out.bytes), E_FAIL);
}

TEST_F(ClientServices, NotifyWritesStatusValuesAndPassesEverythingElseOn)
{
    const GUID any = kxGuid("{0D15EA5E-0000-4000-8000-0000000000A1}");
    // An event without special handling keeps its path as given, capitals included, and never
    // reaches the core.
    EXPECT_EQ(services->Notify(&any, DocPath("Some/Path").record(), 0, nullptr), S_OK);
    ASSERT_EQ(sink1.notes.size(), 1);
    EXPECT_EQ(sink1.notes.first().event, text(any));
    EXPECT_EQ(sink1.notes.first().path, "Some/Path");
    EXPECT_TRUE(script->calls.isEmpty());
    sink1.notes.clear();

    tagKXDWORD status{3};
    script->script("core", "Set", DocGuid::DeviceStatus, {S_OK, DocGuid::DeviceStatus});
    EXPECT_EQ(services->Notify(&DocGuid::DeviceStatus, DocPath("dev").record(), int(kxDwordRecordSize), &status), S_OK);
    // 8 bytes is not the size of a DWORD record. The refused call must add no event, so the list
    // below still holds just the first call's.
    EXPECT_EQ(services->Notify(&DocGuid::DeviceStatus, DocPath("dev").record(), 8, &status), E_FAIL);
    EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::DeviceStatus)});
    sink1.notes.clear();

    // The reported change differs from the AmpValue key on purpose: the sink must see what the
    // core reported, not the key the client passed.
    const GUID ampChange = kxGuid("{0D15EA5E-0000-4000-8000-0000000000A2}");
    script->script("core", "Set", DocGuid::AmpValue, {S_OK, ampChange});
    tagKXDWORD value{9};
    EXPECT_EQ(services->Notify(&DocGuid::AmpValue, DocPath("Dev/Amp/Mem").record(), int(kxDwordRecordSize), &value),
              S_OK);
    // The order counts: the core's change first, then the cleared scene state. The second note
    // carries the path without its memory part, Dev/Amp/Mem becoming Dev/Amp, and the caller's own
    // data pointer, which is not copied.
    ASSERT_EQ(sink1.events(), (QStringList{text(ampChange), text(DocGuid::SceneStateCleared)}));
    EXPECT_EQ(sink1.notes[1].path, "Dev/Amp");
    EXPECT_EQ(sink1.notes[1].dataPointer, &value);
    sink1.notes.clear();

    // The answer names a change although it fails, so the silence below shows that the result
    // decides whether anything is announced.
    script->script("core", "Set", DocGuid::AmpValue, {E_INVALIDARG, ampChange});
    EXPECT_EQ(services->Notify(&DocGuid::AmpValue, DocPath("Dev/Amp").record(), int(kxDwordRecordSize), &value),
              E_INVALIDARG);
    EXPECT_TRUE(sink1.notes.isEmpty());
}

TEST_F(ClientServices, ReceivedRecordsAreWrittenUnderTheirDocumentType)
{
    struct Case {
        const char* name;
        GUID deviceType;
        int size;
        const char* op;
        GUID documentType;
    };
    // Each row pairs the type a device reports with the type the document writes. Most types are
    // translated, the preset header and the memory value keep theirs, and a deleted scene arrives
    // without a record and becomes a Remove.
    const Case cases[] = {
        {"scene recall", DocGuid::SceneRecall, int(kxScnRecordSize), "Set", DocGuid::ReceivedRecall},
        {"scene", DocGuid::SceneSet, int(kxScnRecordSize), "Set", DocGuid::ReceivedScene},
        {"scene deleted", DocGuid::SceneDeleted, 0, "Remove", DocGuid::SceneRemoved},
        {"parameter", DocGuid::Parameter, int(kxPrmRecordSize), "Set", DocGuid::ReceivedParameter},
        {"component preset", DocGuid::CptPreset, int(kxCptPresetRecordSize), "Set", DocGuid::ReceivedCptPreset},
        {"element preset", DocGuid::ElmPreset, int(kxElmPresetRecordSize), "Set", DocGuid::ReceivedElmPreset},
        {"preset header", DocGuid::PresetHeader, int(kxPresetRecordSize), "Set", DocGuid::PresetHeader},
        {"memory value", DocGuid::MemoryValue, int(kxDwordRecordSize), "Set", DocGuid::MemoryValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are emptied for each row, because the checks below expect exactly one call and
        // one event.
        script->calls.clear();
        sink1.notes.clear();
        KXRecordArea record{};
        record.bytes[1] = 0x42;
        DocPath path("Dev/Amp/1");
        EXPECT_EQ(services->PostReceived(&c.deviceType, path.record(), c.size, record.bytes), S_OK);
        ASSERT_EQ(script->calls.size(), 1);
        EXPECT_EQ(script->calls.first().op, c.op);
        EXPECT_EQ(script->calls.first().type, text(c.documentType));
        EXPECT_EQ(script->calls.first().path, "Dev/Amp/1");
        // Every post is one write transaction of its own.
        EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::EndOfUpdate)});
    }
}

TEST_F(ClientServices, ReceivedRecordsAreDeepCopiesOrZeroWhenTheSizeIsWrong)
{
    tagKXSCN scene{};
    scene.no = 12;
    scene.label = toWideString("Front");
    const tagKXSCN* written = nullptr;
    QString label;
    Answer recall;
    // The callback runs while the core's Set is in progress. The label is turned into a QString
    // there, since the copied record need not outlive the call.
    recall.inspect = [&](const void* record) {
        written = static_cast<const tagKXSCN*>(record);
        label = wideToString(written->label);
        // Different addresses with equal text prove a deep copy; a copied pointer would show the
        // same address.
        EXPECT_NE(written->label, scene.label);
    };
    script->script("core", "Set", DocGuid::ReceivedRecall, recall);
    EXPECT_EQ(services->PostReceived(&DocGuid::SceneRecall, DocPath("d/a/s").record(), int(kxScnRecordSize), &scene),
              S_OK);
    EXPECT_EQ(label, "Front");
    freeScnRecord(&scene);

    // A parameter record of the wrong size is written as a zero record.
    bool zero = false;
    Answer parameter;
    // The whole record area is compared, not only the parameter's bytes, so nothing may be left
    // behind the record either. The flag starts as false, which also catches a callback that never
    // runs.
    parameter.inspect = [&](const void* record) {
        const KXRecordArea none{};
        zero = std::memcmp(record, none.bytes, sizeof none.bytes) == 0;
    };
    script->script("core", "Set", DocGuid::ReceivedParameter, parameter);
    KXRecordArea shortRecord{};
    // No byte of the source is zero, so even a partial copy of the short record would be visible.
    std::memset(shortRecord.bytes, 0x7F, sizeof shortRecord.bytes);
    EXPECT_EQ(services->PostReceived(&DocGuid::Parameter, DocPath("d/a/1/p").record(), int(kxPrmRecordSize) - 4,
                                     shortRecord.bytes),
              S_OK);
    EXPECT_TRUE(zero);

    // Links are taken in but change nothing: only the transaction is announced.
    script->calls.clear();
    sink1.notes.clear();
    KXRecordArea link{};
    EXPECT_EQ(services->PostReceived(&DocGuid::LinkNew, DocPath("d").record(), int(kxLinkRecordSize), link.bytes),
              S_OK);
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::EndOfUpdate)});
}

TEST_F(ClientServices, APostInsideAnOpenTransactionLeavesItToItsOwner)
{
    // The test owns the transaction from here on, and the post has to join it instead of opening
    // and closing one.
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    tagKXDWORD value{5};
    EXPECT_EQ(services->PostReceived(&DocGuid::MemoryValue, DocPath("d").record(), int(kxDwordRecordSize), &value),
              S_OK);
    EXPECT_EQ(script->calls.size(), 1);
    EXPECT_TRUE(sink1.notes.isEmpty());
    // Still this thread's transaction.
    EXPECT_EQ(list->BeginUpdate(0), E_FAIL);
    // A single EndUpdate closes the transaction, and only now does its one EndOfUpdate arrive.
    EXPECT_EQ(list->EndUpdate(), S_OK);
    EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::EndOfUpdate)});
}

} // namespace
