// The root's scene and element-preset requests by device status: stored in
// the document, sent to the device or refused; the device-received twins;
// and what the scene clipboard and the preset work memory refuse while they
// are empty. Through the ordinary core with recording collections and a
// recording Translator.

#include "DeviceWriteFixture.h"

#include "GuidPath.h"
#include "SceneGuids.h"

namespace scene_request_tests {

using SceneRequest = DeviceWriteFixture;

// Requests enter through the list's Set, Remove and Get, with deviceStatus set beforehand to
// choose the route. The result is read from three recorders: the "Devs" calls for what was stored,
// translator.sent for what went to the device, and sink1 for the change announced to clients. They
// accumulate, so the status loop clears all three before each request. The mixed case of this path
// is deliberate input to the checks: the collection sees it in lower case, the device as written.
const QString scenePath = "Dev/Amp/{5CE00000-0000-4000-8000-00000000000A}";

// op is kept as text because the same string scripts the collection, picks the method in run and
// filters the calls in devsCalls.
struct Write {
    const char* name;
    const char* op; // as the collections record it: "Set" or "Remove"
    GUID type;
    GUID command; // sent when online
    // 0 means that only the path is sent, which holds for the scene removal and also for the
    // element preset, although that is a Set with a record.
    int sentSize;
};

// Each request once per status; returns the Devs calls of the request's type.
class StatusRule : public SceneRequest {
protected:
    // Any op other than "Remove" is run as a Set.
    HRESULT run(const Write& w, KXRecordArea& record)
    {
        DocPath path(scenePath);
        return QString(w.op) == "Remove" ? list->Remove(&w.type, path.record(), record.bytes)
                                         : list->Set(&w.type, path.record(), record.bytes);
    }
    // Filtering by op and type keeps the core's own reads, such as that of the status, out of the
    // count.
    QStringList devsCalls(const Write& w) const
    {
        QStringList calls;
        for (const Call& call : script->callsOf("Devs")) {
            if (call.op == w.op && call.type == text(w.type))
                calls << call.path;
        }
        return calls;
    }
};

TEST_F(StatusRule, OfflineStoresOnlineSendsOtherwiseRefuses)
{
    const Write writes[] = {
        {"scene write", "Set", DocGuid::Scene, DocGuid::SceneSet, int(kxScnRecordSize)},
        {"scene removal", "Remove", DocGuid::Scene, DocGuid::SceneDeleted, 0},
        {"scene store", "Set", DocGuid::SceneStore, DocGuid::SceneStore, int(kxScnRecordSize)},
        {"element preset", "Set", DocGuid::ElmPreset, DocGuid::ElmPreset, 0},
    };
    KXRecordArea record{};
    // Rising non-zero bytes let the comparison of the sent data notice a shifted or blank record;
    // the rest of the area stays zero.
    for (BYTE i = 0; i < 28; ++i)
        record.bytes[i] = BYTE(i + 1);
    for (const Write& w : writes) {
        script->script("Devs", w.op, w.type, {S_OK, storedChange});
        // 0 and 1 store, 3 sends, 2 and 4 are refused without reaching either side.
        for (const LONG status : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE(QString("%1 at status %2").arg(w.name).arg(status).toStdString());
            deviceStatus = status;
            script->calls.clear();
            translator.sent.clear();
            sink1.notes.clear();
            const HRESULT hr = run(w, record);
            if (status == 0 || status == 1) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_EQ(devsCalls(w), QStringList{scenePath.toLower()});
                EXPECT_TRUE(translator.sent.isEmpty());
                // The change GUID scripted for the collection must come out as an event, which
                // shows that the stored write was announced.
                EXPECT_TRUE(sink1.events().contains(text(storedChange)));
            } else if (status == 3) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_TRUE(devsCalls(w).isEmpty()) << "nothing is stored for an online device";
                EXPECT_TRUE(sink1.notes.isEmpty()) << "the change GUID stays zero";
                ASSERT_EQ(translator.sent.size(), 1);
                const RequestLog::Sent& s = translator.sent.first();
                EXPECT_EQ(s.command, text(w.command));
                EXPECT_EQ(s.path, scenePath) << "sent with the path as it came";
                EXPECT_EQ(s.size, w.sentSize);
                // With a sentSize of 0 this compares against an empty array, so the command must
                // carry no data at all.
                EXPECT_EQ(s.data, QByteArray(reinterpret_cast<const char*>(record.bytes), w.sentSize));
            } else {
                EXPECT_EQ(hr, E_FAIL);
                EXPECT_TRUE(devsCalls(w).isEmpty());
                EXPECT_TRUE(translator.sent.isEmpty());
            }
        }
    }
    // A refusal of the Translator is the request's answer.
    deviceStatus = 3;
    // Set after the loop because the result stays in force for every later command.
    translator.result = E_ACCESSDENIED;
    EXPECT_EQ(run(writes[0], record), E_ACCESSDENIED);
}

// Unlike the writes above, a recall sent to the device leaves no call of its type in the
// collection.
TEST_F(StatusRule, ARecallIsSentOnlineAndRefusedAtStatusTwo)
{
    const Write recall{"recall", "Set", DocGuid::SceneRecall, DocGuid::SceneRecall, int(kxScnRecordSize)};
    KXRecordArea record{};
    deviceStatus = 2;
    EXPECT_EQ(run(recall, record), E_FAIL);
    EXPECT_TRUE(translator.sent.isEmpty());
    deviceStatus = 3;
    EXPECT_EQ(run(recall, record), S_OK);
    ASSERT_EQ(translator.sent.size(), 1);
    EXPECT_EQ(translator.sent.first().command, text(DocGuid::SceneRecall));
    EXPECT_TRUE(devsCalls(recall).isEmpty());
}

// The status is 3, where a client's write would be sent to the device. These types report what the
// device did, so they must be stored instead, under the document's own type: ReceivedScene, for
// example, arrives as Scene.
TEST_F(SceneRequest, DeviceAnswersAreStoredUnderTheDocumentTypeAndNeverSent)
{
    deviceStatus = 3;
    const struct {
        const char* op;
        GUID received;
        GUID stored;
    } cases[] = {
        {"Set", DocGuid::ReceivedScene, DocGuid::Scene},
        {"Remove", DocGuid::SceneRemoved, DocGuid::Scene},
        {"Set", DocGuid::ReceivedElmPreset, DocGuid::ElmPreset},
    };
    KXRecordArea record{};
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.received).toStdString());
        script->calls.clear();
        DocPath path(scenePath);
        const HRESULT hr = QString(c.op) == "Remove" ? list->Remove(&c.received, path.record(), record.bytes)
                                                     : list->Set(&c.received, path.record(), record.bytes);
        EXPECT_EQ(hr, S_OK);
        const QList<Call> calls = script->callsOf("Devs");
        ASSERT_FALSE(calls.isEmpty());
        // The core may read from the collection first, so the write is looked for in the last
        // call.
        EXPECT_EQ(calls.last().op, c.op);
        EXPECT_EQ(calls.last().type, text(c.stored));
        EXPECT_EQ(calls.last().path, scenePath.toLower());
    }
    // The sent list is not cleared between the cases, so this holds for all three.
    EXPECT_TRUE(translator.sent.isEmpty());
}

TEST_F(SceneRequest, EmptyClipboardAndNoPresetEditRefuseTheirRequests)
{
    // Every amplifier has a model name, the empty one included.
    Answer amp;
    amp.fill = [](void* out) { static_cast<tagKXAMP*>(out)->desc = toWideString(QString()); };
    script->script("Devs", "Get", DocGuid::Amplifier, amp);
    KXRecordArea record{};
    DocPath path(scenePath);
    ASSERT_EQ(list->Get(&DocGuid::ClipboardModel, path.record(), record.bytes), S_OK);
    KXStrInfo model;
    // The answer comes back in the untyped record area and is copied into a string record to read
    // its text.
    std::memcpy(model.record(), record.bytes, sizeof(tagKXSTR));
    EXPECT_EQ(wideToString(model.record()->str), "");
    // Nothing has been copied yet; the same paste is tried again after a copy that had nothing to
    // take.
    EXPECT_EQ(list->Set(&DocGuid::ScenePaste, path.record(), record.bytes), E_FAIL);

    // The copy of an unreadable scene leaves the clipboard empty and succeeds.
    script->script("Devs", "Get", DocGuid::Scene, {E_FAIL});
    EXPECT_EQ(list->Set(&DocGuid::SceneCopy, path.record(), record.bytes), S_OK);
    EXPECT_EQ(list->Set(&DocGuid::ScenePaste, path.record(), record.bytes), E_FAIL);

    DocPath item("Dev/Amp/1/2");
    // The preset work memory has not been filled in this test, so there is no item to set.
    EXPECT_EQ(list->Set(&DocGuid::PresetWorkItem, item.record(), record.bytes), E_FAIL);
    // Without a current area there is no store into every current scene.
    EXPECT_EQ(list->Set(&DocGuid::StoreAllScenes, path.record(), record.bytes), E_FAIL);
}

} // namespace scene_request_tests
