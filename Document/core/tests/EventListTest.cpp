// The event list: update transactions, the broadcast of changes and their
// follow-ups, the link-insert numbering and the modified flag.

#include "DocTestSupport.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "LinkGuids.h"
#include "LogGuids.h"
#include "PreferenceGuids.h"
#include "RecordRoutines.h"
#include "SceneGuids.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// The sinks' events are compared as GUID texts, so the announcement that closes a write
// transaction is kept in that form.
const QString endOfUpdate = text(DocGuid::EndOfUpdate);

// Runs the event list over a core that records its calls and gives scripted answers. A test
// scripts the answer for an operation and type, calls the list, then checks what reached the core
// and what the two sinks were told.
class EventList : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        registerServers(Servers::None);
        createDocument(Core::Recording);
    }

    // Asks the client services for the document's modified flag, with no path because the flag
    // belongs to the whole document. The start value 7 makes a Get that succeeds without writing
    // read as modified, so the tests that expect a clear flag would notice.
    bool modified()
    {
        DWORD flag = 7;
        EXPECT_EQ(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), &flag), S_OK);
        return flag != 0;
    }
};

TEST_F(EventList, TransactionsDoNotNestAndRefuseBadModes)
{
    // Only modes 0 (read) and 1 (write) exist. A bad mode must not take the gate, or the valid
    // BeginUpdate after these two would fail.
    EXPECT_EQ(list->BeginUpdate(2), E_INVALIDARG);
    EXPECT_EQ(list->BeginUpdate(-1), E_INVALIDARG);
    EXPECT_EQ(list->BeginUpdate(1), S_OK);
    // Refused at once on the owning thread: the test would hang if it waited.
    EXPECT_EQ(list->BeginUpdate(1), E_FAIL);
    // A read inside a write is refused just like a second write; the mode makes no difference to
    // nesting.
    EXPECT_EQ(list->BeginUpdate(0), E_FAIL);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    // The refused one left nothing open: one EndUpdate closed the gate.
    EXPECT_EQ(list->EndUpdate(), E_FAIL);
    // The stray EndUpdate must leave the gate usable, so a new transaction can still be opened and
    // closed.
    EXPECT_EQ(list->BeginUpdate(0), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    // The write transaction, even the one with a refused nested read inside, is
    // announced once; the read transaction and the stray EndUpdate are not.
    EXPECT_EQ(sink1.events(), QStringList{endOfUpdate});
}

// Mode 0 ends silently, while mode 1 ends with one announcement to both sinks that has a null
// path, size 0 and no data pointer.
TEST_F(EventList, EndOfAWriteTransactionIsAnnouncedWithoutData)
{
    EXPECT_EQ(list->BeginUpdate(0), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    EXPECT_TRUE(sink1.notes.isEmpty());

    EXPECT_EQ(list->BeginUpdate(1), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    ASSERT_EQ(sink1.notes.size(), 1);
    const Note& end = sink1.notes.first();
    EXPECT_EQ(end.event, endOfUpdate);
    EXPECT_TRUE(end.pathIsNull);
    EXPECT_EQ(end.size, 0);
    EXPECT_EQ(end.dataPointer, nullptr);
    EXPECT_EQ(sink2.events(), QStringList{endOfUpdate});
}

// The gate belongs to a thread: the owner is refused at once when it nests, but any other thread
// blocks in BeginUpdate until the owner calls EndUpdate.
TEST_F(EventList, AnotherThreadWaitsUntilEndUpdate)
{
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    // The other thread copies this flag as soon as it gets in. If the gate let it through during
    // the sleep below, it would copy false and the test would fail.
    std::atomic<bool> ended{false};
    std::atomic<bool> enteredAfterEnd{false};
    std::promise<void> starting;
    std::thread other([&] {
        starting.set_value();
        const HRESULT hr = list->BeginUpdate(0);
        enteredAfterEnd = ended.load();
        if (SUCCEEDED(hr))
            list->EndUpdate();
    });
    starting.get_future().wait();
    // Gives the other thread time to reach the gate; the check below holds
    // whether or not it got there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Must be set before EndUpdate, because the waiting thread may pass the gate before EndUpdate
    // returns here. Set afterwards, a correct run could still read false.
    ended = true;
    EXPECT_EQ(list->EndUpdate(), S_OK);
    // Joining makes the thread's result final before it is checked. Only EXPECT checks stand
    // between starting and joining: an ASSERT would return early and destroy a joinable thread,
    // which terminates the process.
    other.join();
    EXPECT_TRUE(enteredAfterEnd);
    // A sink may open its own transaction from the end-of-update notification.
    HRESULT fromSink = E_UNEXPECTED;
    // The announcement must come after the gate has been released, since this runs on the thread
    // that owned it and a held gate would answer E_FAIL. The inner transaction uses mode 0, whose
    // end is not announced; with mode 1 the sink would call itself again and again.
    sink1.onNotify = [&](const Note&) {
        fromSink = list->BeginUpdate(0);
        if (SUCCEEDED(fromSink))
            list->EndUpdate();
    };
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    EXPECT_EQ(fromSink, S_OK);
}

// The announced event and its size come from the change GUID the core hands back, not from the
// type the caller wrote.
TEST_F(EventList, SetAnnouncesTheChangeWithItsRecordSizeThenTheEnd)
{
    const GUID changed = kxGuid("{6B5551F5-C6FF-4064-9F54-33F02C26B083}"); // a device changed
    // The scripted answer pairs the result with the change to report. It differs from
    // DocGuid::Device on purpose, so announcing the written type by mistake would show.
    script->script("core", "Set", DocGuid::Device, {S_OK, changed});
    KXRecordArea device{};
    device.bytes[0] = 0x5A;
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    EXPECT_EQ(list->Set(&DocGuid::Device, DocPath("Dev/Path").record(), device.bytes), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);

    for (RecordingSink* sink : {&sink1, &sink2}) {
        ASSERT_EQ(sink->events(), (QStringList{text(changed), endOfUpdate}));
        const Note& note = sink->notes.first();
        EXPECT_EQ(note.path, "Dev/Path");
        EXPECT_EQ(note.size, int(kxDevRecordSize));
        // The sinks get the caller's record, not the core's copy.
        EXPECT_EQ(note.dataPointer, device.bytes);
    }
    // The core worked on a copy of the whole record area.
    // (The modified rule read the device's record before.)
    const QList<Call> calls = script->callsOf("core");
    // The Set must be the last call the core received, as reads made to decide on the modified
    // flag come before it. Its data address differs from the caller's because the list passes a
    // copy.
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().op, "Set");
    EXPECT_NE(calls.last().data, device.bytes);
}

// A change is announced when the write succeeds and the core reports a change other than
// GUID_NULL. The result goes back to the caller unaltered in every row, S_FALSE included, which
// counts as success.
TEST_F(EventList, SetAnnouncesOnlyWhatSucceededAndChanged)
{
    struct Case {
        const char* name;
        GUID type;
        QString path;
        Answer answer;
        HRESULT result;
        QStringList events;
        QList<int> sizes;
        QStringList paths;
    };
    // RecordSizeTest gives this GUID a size of 0, so it is announced with its path but without
    // data.
    const GUID unknownChange = kxGuid("{0D15EA5E-0000-4000-8000-000000000001}");
    const QString store = text(DocGuid::SceneStore);
    const QString recall = text(DocGuid::SceneRecall);
    const QString cleared = text(DocGuid::SceneStateCleared);
    // Storing or recalling a scene brings a second event, SceneStateCleared, on the path with its
    // last section removed: "Dev/Amp/Scn" gives "Dev/Amp", and the single section "Dev" gives an
    // empty path.
    const Case cases[] = {
        {"failed write", DocGuid::Device, "d", {E_INVALIDARG, DocGuid::Device}, E_INVALIDARG, {}, {}, {}},
        {"nothing changed", DocGuid::Device, "d", {S_OK, GUID_NULL}, S_OK, {}, {}, {}},
        {"change of unknown size",
         DocGuid::Device,
         "d",
         {S_FALSE, unknownChange},
         S_FALSE,
         {text(unknownChange)},
         {0},
         {"d"}},
        {"scene store on an amplifier's scene",
         DocGuid::SceneStore,
         "Dev/Amp/Scn",
         {S_OK, DocGuid::SceneStore},
         S_OK,
         {store, cleared},
         {int(kxScnRecordSize), int(kxDwordRecordSize)},
         {"Dev/Amp/Scn", "Dev/Amp"}},
        {"scene recall on one section",
         DocGuid::SceneRecall,
         "Dev",
         {S_OK, DocGuid::SceneRecall},
         S_OK,
         {recall, cleared},
         {int(kxScnRecordSize), int(kxDwordRecordSize)},
         {"Dev", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink1.notes.clear();
        // Several rows use the same type, so the answer is scripted again for each row and takes
        // the place of the one before.
        script->script("core", "Set", c.type, c.answer);
        KXRecordArea record{};
        EXPECT_EQ(list->Set(&c.type, DocPath(c.path).record(), record.bytes), c.result);
        EXPECT_EQ(sink1.events(), c.events);
        // Bounded by both lists, so a wrong number of notes is reported by the events check above
        // instead of reading past the end of the sizes.
        for (int i = 0; i < sink1.notes.size() && i < c.sizes.size(); ++i) {
            EXPECT_EQ(sink1.notes[i].size, c.sizes[i]);
            EXPECT_EQ(sink1.notes[i].path, c.paths[i]);
            // The data pointer is null exactly when the size is 0.
            EXPECT_EQ(sink1.notes[i].dataPointer == nullptr, c.sizes[i] == 0);
        }
        // Two notes occur only in the scene rows, where the second carries a DWORD of value zero.
        if (sink1.notes.size() == 2) {
            EXPECT_EQ(sink1.notes[1].data, QByteArray(int(kxDwordRecordSize), '\0'));
        }
    }
}

// Recalling a scene link makes the list fetch the link's items, read each scene by its
// device/amplifier/scene path and send a SceneRecall for those that can be read. One of the two
// items here has no scene behind it.
TEST_F(EventList, SceneLinkRecallRecallsEveryLinkedSceneThatExists)
{
    const GUID dev = kxGuid("{AAAAAAAA-0000-0000-0000-000000000001}");
    const GUID amp = kxGuid("{AAAAAAAA-0000-0000-0000-000000000002}");
    const GUID present = kxGuid("{AAAAAAAA-0000-0000-0000-000000000003}");
    const GUID missing = kxGuid("{AAAAAAAA-0000-0000-0000-000000000004}");
    const QString presentPath = text(dev) + "/" + text(amp) + "/" + text(present);

    script->script("core", "Set", DocGuid::SceneLinkRecall, {S_OK, DocGuid::SceneLinkRecall});
    Answer items;
    // The items are allocated with CoTaskMemAlloc and no pointer to them is kept here, so freeing
    // them falls to the receiver of the list.
    items.fill = [&](void* out) {
        // This local hides the fixture's event list of the same name inside the lambda.
        auto* list = static_cast<tagKXSLINK_ITEMS*>(out);
        list->count = 2;
        list->items = static_cast<tagKXSLINK_ITEM*>(CoTaskMemAlloc(2 * sizeof(tagKXSLINK_ITEM)));
        list->items[0] = {dev, amp, present};
        list->items[1] = {dev, amp, missing};
    };
    script->script("core", "GetList", DocGuid::SceneLinkItem, items);
    Answer scene;
    // Only the present scene's path is answered. E_FAIL for the other one stands for a scene that
    // does not exist, which must be skipped without failing the whole recall.
    scene.byPath = [&](const QString& path, void* out) {
        if (path != presentPath)
            return E_FAIL;
        auto* record = static_cast<tagKXSCN*>(out);
        record->no = 4;
        record->label = toWideString("Scene 4");
        return S_OK;
    };
    script->script("core", "Get", DocGuid::Scene, scene);
    Answer recall{S_OK, DocGuid::SceneRecall};
    QStringList recalled;
    // Copies the label while the call is running, as the record belongs to the caller of Set. It
    // shows that the recall carries the scene record just read, not the link's record.
    recall.inspect = [&](const void* record) {
        recalled.append(wideToString(static_cast<const tagKXSCN*>(record)->label));
    };
    script->script("core", "Set", DocGuid::SceneRecall, recall);

    KXRecordArea link{};
    EXPECT_EQ(list->Set(&DocGuid::SceneLinkRecall, DocPath("area/1").record(), link.bytes), S_OK);

    // The core also receives the Get and GetList calls of the lookup, so only the writes are kept
    // for the comparison.
    QStringList sets;
    for (const Call& c : script->callsOf("core")) {
        if (c.op == "Set")
            sets.append(c.type + " " + c.path);
    }
    EXPECT_EQ(sets, (QStringList{text(DocGuid::SceneLinkRecall) + " area/1",
                                 text(DocGuid::SceneRecall) + " " + presentPath}));
    EXPECT_EQ(recalled, QStringList{"Scene 4"});
    // The recall and its follow-up are announced before the link's own change.
    EXPECT_EQ(sink1.events(), (QStringList{text(DocGuid::SceneRecall), text(DocGuid::SceneStateCleared),
                                           text(DocGuid::SceneLinkRecall)}));
}

// The core returns two numbers through the index array, and the change GUID decides which one is
// used. The chosen number is appended to the announced path and written into the announced copy of
// the link record.
TEST_F(EventList, ANewLinkIsAnnouncedWithItsNumber)
{
    struct Case {
        const char* name;
        GUID change;
        QString path;
        bool withIndex;
        QString announcedPath;
        DWORD word0;
        DWORD word1;
    };
    // With the numbers 7 and 9 and a record holding id 1 and cLinkId 2, LinkNew and LinkAdded use
    // the first number as the id (a/b/7, words 7 and 2). LinkNumbered uses the second as cLinkId
    // (a/b/9, words 1 and 9). LinkCreate does the same on three sections, but leaves path and
    // record alone on two. Without an index array nothing is numbered.
    const Case cases[] = {
        {"device link", DocGuid::LinkNew, "a/b", true, "a/b/7", 7, 2},
        {"added link", DocGuid::LinkAdded, "a/b", true, "a/b/7", 7, 2},
        {"numbered link", DocGuid::LinkNumbered, "a/b", true, "a/b/9", 1, 9},
        {"created on a three-section path", DocGuid::LinkCreate, "a/b/c", true, "a/b/c/9", 1, 9},
        {"created on a two-section path", DocGuid::LinkCreate, "a/b", true, "a/b", 1, 2},
        {"no index", DocGuid::LinkNew, "a/b", false, "a/b", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink1.notes.clear();
        Answer a{S_OK, c.change};
        a.index = std::array<int, 2>{7, 9};
        script->script("core", "Insert", DocGuid::Link, a);
        KXRecordArea record{};
        auto* link = reinterpret_cast<tagKXLINK*>(record.bytes);
        // The start values differ from 7 and 9, so a word that was replaced can be told from one
        // that was left alone.
        link->id = 1;
        link->cLinkId = 2;
        // Zeroed so that a 7 or 9 in the announcement can only come from the core's answer.
        int index[2] = {0, 0};
        EXPECT_EQ(list->Insert(&DocGuid::Link, DocPath(c.path).record(), record.bytes, c.withIndex ? index : nullptr),
                  S_OK);
        ASSERT_EQ(sink1.notes.size(), 1);
        const Note& note = sink1.notes.first();
        EXPECT_EQ(note.path, c.announcedPath);
        ASSERT_EQ(note.size, int(kxLinkRecordSize));
        tagKXLINK announced{};
        std::memcpy(&announced, note.data.constData(), sizeof announced);
        EXPECT_EQ(announced.id, c.word0);
        EXPECT_EQ(announced.cLinkId, c.word1);
        // The caller's record is never changed.
        EXPECT_EQ(link->id, 1u);
    }
    // Any other change goes out with its own size.
    sink1.notes.clear();
    // This change is not one of the link changes, so no number is added and the size is that of a
    // device record.
    script->script("core", "Insert", DocGuid::Device, {S_OK, kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}")});
    KXRecordArea device{};
    EXPECT_EQ(list->Insert(&DocGuid::Device, DocPath("d").record(), device.bytes, nullptr), S_OK);
    ASSERT_EQ(sink1.notes.size(), 1);
    EXPECT_EQ(sink1.notes.first().size, int(kxDevRecordSize));
}

TEST_F(EventList, ReadsRemovalsAndBatches)
{
    KXRecordArea out{};
    // A null output is refused by Get before the core is called, whereas GetList passes the null
    // on and leaves the answer to the core.
    EXPECT_EQ(list->Get(&DocGuid::Device, DocPath("d").record(), nullptr), E_POINTER);
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_EQ(list->GetList(&DocGuid::Device, DocPath("d").record(), nullptr), S_OK);
    ASSERT_EQ(script->calls.size(), 1);
    EXPECT_EQ(script->calls.first().data, nullptr);
    // A null type reaches the core as GUID_NULL.
    EXPECT_EQ(list->Get(nullptr, nullptr, out.bytes), S_OK);
    EXPECT_EQ(script->calls.last().type, text(GUID_NULL));

    const GUID removed = kxGuid("{3F774413-EAE2-494C-8101-D59566245022}");
    script->script("core", "Remove", DocGuid::Device, {S_OK, removed});
    EXPECT_EQ(list->Remove(&DocGuid::Device, DocPath("d").record(), nullptr), S_OK);
    ASSERT_EQ(sink1.notes.size(), 1);
    // No record given, none announced.
    EXPECT_EQ(sink1.notes.first().size, 0);
    EXPECT_EQ(sink1.notes.first().dataPointer, nullptr);

    // The batch is passed through as it is and announces nothing itself.
    tagKXSOLO_ITEMS batch{0, nullptr};
    // SetParams hands over the caller's own batch, so the addresses match, unlike Set, which
    // copies. The note count stays at the 1 left by the removal above.
    EXPECT_EQ(list->SetParams(&DocGuid::SoloState, DocPath("area").record(), &batch), S_OK);
    EXPECT_EQ(script->calls.last().data, &batch);
    EXPECT_EQ(sink1.notes.size(), 1);
}

// For Set, the written type decides whether the document counts as modified, while Insert, Remove
// and SetParams mark it in each row here. Success plays no part: the failing writes set the flag
// too.
TEST_F(EventList, ModifiedFlagFollowsTheTypeOfTheWrite)
{
    enum class Op { Set, Insert, Remove, SetParams };
    struct Case {
        const char* name;
        Op op;
        GUID type;
        DWORD currentStateParts;
        bool projectParameter;
        HRESULT result;
        bool modified;
    };
    // DeviceStatus shows the difference between operations: a Set leaves the flag clear, an insert
    // or removal sets it. For CurrentState the flags in the record decide, 0x01 leaving the
    // document unmodified and 0x10 or 0x20 modifying it. For Parameter it depends on whether the
    // project keeps the parameter.
    const Case cases[] = {
        {"device status", Op::Set, DocGuid::DeviceStatus, 0, false, S_OK, false},
        {"a preference", Op::Set, DocGuid::EditorPreferences, 0, false, S_OK, false},
        {"log setup", Op::Set, DocGuid::LogSetup, 0, false, S_OK, false},
        {"current area", Op::Set, DocGuid::CurrentState, 0x01, false, S_OK, false},
        {"current scene", Op::Set, DocGuid::CurrentState, 0x10, false, S_OK, true},
        {"current scene link", Op::Set, DocGuid::CurrentState, 0x20, false, S_OK, true},
        {"parameter the project does not keep", Op::Set, DocGuid::Parameter, 0, false, S_OK, false},
        {"parameter the project keeps", Op::Set, DocGuid::Parameter, 0, true, S_OK, true},
        {"received parameter it keeps", Op::Set, DocGuid::ReceivedParameter, 0, true, S_OK, true},
        {"any other write", Op::Set, DocGuid::Amplifier, 0, false, S_OK, true},
        {"a write that fails", Op::Set, DocGuid::Amplifier, 0, false, E_FAIL, true},
        {"an insert", Op::Insert, DocGuid::DeviceStatus, 0, false, S_OK, true},
        {"a removal", Op::Remove, DocGuid::DeviceStatus, 0, false, E_FAIL, true},
        {"a batch", Op::SetParams, DocGuid::SoloState, 0, false, S_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A flag set by one row would carry over to the next, so each row gets a new document and
        // script. The ASSERT below confirms that the flag starts clear.
        releaseDocument();
        script = std::make_shared<DocScript>();
        script->projectParameter = c.projectParameter;
        createDocument(Core::Recording);
        ASSERT_FALSE(modified());

        // Indexed by the value of Op, so the names must stay in the order of the enumerators:
        // Op::Remove is 2 and picks "Remove".
        const char* opNames[] = {"Set", "Insert", "Remove", "SetParams"};
        // GUID_NULL reports no change, so the flag must follow from the write itself and not from
        // an announcement.
        script->script("core", opNames[int(c.op)], c.type, {c.result, GUID_NULL});
        KXRecordArea record{};
        // Filled in for every row, but nonzero only in the CurrentState rows.
        auto* state = reinterpret_cast<tagKXCUR*>(record.bytes);
        state->flags = c.currentStateParts;
        DocPath path("d/a/1/p");
        // No row expects E_UNEXPECTED, so an Op without a case in the switch would fail the result
        // check.
        HRESULT hr = E_UNEXPECTED;
        switch (c.op) {
        case Op::Set:
            hr = list->Set(&c.type, path.record(), record.bytes);
            break;
        case Op::Insert:
            hr = list->Insert(&c.type, path.record(), record.bytes, nullptr);
            break;
        case Op::Remove:
            hr = list->Remove(&c.type, path.record(), record.bytes);
            break;
        case Op::SetParams:
            hr = list->SetParams(&c.type, path.record(), record.bytes);
            break;
        }
        EXPECT_EQ(hr, c.result);
        EXPECT_EQ(modified(), c.modified);
    }
}

// Once the document is uninitialized, reads and writes alike must fail, even with a null path, and
// the sinks must hear nothing.
TEST_F(EventList, AfterUninitializeEveryCallFails)
{
    ASSERT_EQ(init->Uninitialize(), S_OK);
    KXRecordArea record{};
    EXPECT_EQ(list->Get(&DocGuid::Device, nullptr, record.bytes), E_FAIL);
    EXPECT_EQ(list->Set(&DocGuid::Device, nullptr, record.bytes), E_FAIL);
    EXPECT_EQ(list->Insert(&DocGuid::Device, nullptr, record.bytes, nullptr), E_FAIL);
    EXPECT_EQ(list->Remove(&DocGuid::Device, nullptr, record.bytes), E_FAIL);
    EXPECT_TRUE(sink1.notes.isEmpty());
}

} // namespace
