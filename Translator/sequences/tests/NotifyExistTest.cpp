// A device's announcements of its amplifier units reach the manager's unit
// list and the document's amplifiers.

#include "SeqFixture.h"

#include <DevSeqNotifyExist.h>
#include <ParameterData.h>
#include <RequestCodes.h>

namespace notify_exist_test {

// Has the simulated device announce amplifiers as lists of KEY=value texts and checks two places
// that must agree: the manager's unit registry and the document's amplifier list. Each test starts
// with amplifier 3, "Front", known to the document but not registered at the device. An ignored
// message leaves no trace to wait for, so the tests that send messages follow up with amplifier 7
// as a sentinel; amplifier counts include it, while statusNotes filters it out. The last test
// hands identify replies to the manager directly and tells them apart by amplifier number.
const QString kFrontKey = QStringLiteral("{6A1D2C3B-4E5F-4071-8293-A4B5C6D7E8F9}");

SimBlock announcement(const QStringList& entries)
{
    SimBlock block;
    for (const QString& entry : entries)
        block.append(SimParam::text(entry));
    return block;
}

class NotifyExistTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        use<DevSeqNotifySenseExist>(MessageCode::eventOf(MessageCode::ExistenceNotification));
        setStatus(3);
        // Needs the started device, whose GUID and unit registry it uses.
        resetAmplifiers();
    }

    // Amplifier 3 of the project: "Front", model "PA-T".
    void resetAmplifiers()
    {
        doc.amplifiers.clear();
        GUID front{};
        stringToGuid(kFrontKey, front);
        doc.amplifiers.append({device->guidString(), front, 3, QStringLiteral("Front"), QStringLiteral("PA-T")});
        device->removeUnit(3);
        // Amplifier 7 must be gone, or the next wait for the sentinel would end at once on the old
        // registration.
        device->removeUnit(7);
        // Cleared last, so that notes raised by removing the units are not counted.
        doc.notes.clear();
    }

    void announce(const SimBlock& message) { sim.sendMessage(0, 0x0000, 0xF0, 0x02, {message}); }

    // Announces amplifier 7 after whatever was sent before and waits until
    // it is in: messages are handled in order, so everything before it has
    // been handled too.
    void announceSentinelAndWait()
    {
        announce(announcement({"AMPNO=7", "AMPNAME=PA-S"}));
        ASSERT_TRUE(pumpUntil([&] { return !device->keyOfIndex(7).isEmpty(); }));
        ASSERT_TRUE(settle());
    }

    [[nodiscard]] QString pathOf(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }

    // The status notes for units other than the sentinel amplifier 7.
    [[nodiscard]] QList<QPair<QString, quint32>> statusNotes() const
    {
        QList<QPair<QString, quint32>> out;
        for (const FakeDocument::Note& note : doc.notesOf(TransGuid::DeviceStatus)) {
            // The sentinel's key is not known beforehand, so it is looked up by index. This works
            // only once the sentinel is in; until then its key is empty and nothing is filtered.
            if (note.path != pathOf(device->keyOfIndex(7)))
                out.append({note.path, note.value});
        }
        return out;
    }

    [[nodiscard]] const FakeDocument::Amplifier* amplifier(quint16 no) const
    {
        for (const FakeDocument::Amplifier& a : doc.amplifiers) {
            if (a.no == no)
                return &a;
        }
        return nullptr;
    }
};

TEST_F(NotifyExistTest, KnownAmplifierIsRegisteredOrForgotten)
{
    const struct {
        const char* name;
        quint32 status;
        bool registeredBefore;
        QStringList entries;
        bool registeredAfter;
        // Status 0 with the matching model PA-T registers the unit and raises it to 1. At status 3
        // the same announcement changes nothing, and one without AMPNAME removes the unit and sets
        // 0.
        QList<QPair<QString, quint32>> notes;
    } cases[] = {
        {"present while lost", 0, false, {"AMPNO=3", "AMPNAME=PA-T", "SERNO=A17"}, true, {{pathOf(kFrontKey), 1}}},
        {"present while online", 3, false, {"AMPNO=3", "AMPNAME=PA-T"}, false, {}},
        {"announced without a model", 3, true, {"AMPNO=3"}, false, {{pathOf(kFrontKey), 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetAmplifiers();
        doc.statuses.insert(pathOf(kFrontKey), c.status);
        if (c.registeredBefore)
            device->registerUnit(3, kFrontKey, DevExistInfo{});
        // Discards notes from the preparation, so that only those caused by the announcement are
        // compared.
        doc.notes.clear();
        announce(announcement(c.entries));
        announceSentinelAndWait();
        EXPECT_EQ(statusNotes(), c.notes);
        EXPECT_EQ(device->keyOfIndex(3), c.registeredAfter ? kFrontKey : QString());
        if (c.registeredAfter) {
            const DevExistInfo* unit = device->deviceOfKey(kFrontKey);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->serial, QStringLiteral("A17"));
            // No AMPLABEL was sent, so the model name stands in for the label.
            EXPECT_EQ(unit->ampLabel, QStringLiteral("PA-T"));
        }
        // Front and the sentinel; the announcement itself adds no amplifier.
        EXPECT_EQ(doc.amplifiers.size(), 2);
        EXPECT_TRUE(doc.notesOf(TransGuid::Message).isEmpty());
    }
}

TEST_F(NotifyExistTest, UnknownNumberAddsAmplifier)
{
    announce(announcement({"AMPNO=9", "AMPNAME=PA-Q", "AMPLABEL=Rear"}));
    announceSentinelAndWait();
    // Listed in the order announced, as the label notes are matched by index. Amplifier 7 came
    // without a label, so its model serves as one.
    const struct {
        quint16 no;
        const char* label;
        const char* model;
    } added[] = {{9, "Rear", "PA-Q"}, {7, "PA-S", "PA-S"}};
    QList<FakeDocument::Note> labels = doc.notesOf(TransGuid::ChannelLabels);
    ASSERT_EQ(labels.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(added[i].no);
        const FakeDocument::Amplifier* amp = amplifier(added[i].no);
        ASSERT_NE(amp, nullptr);
        EXPECT_EQ(amp->manager, device->guidString());
        EXPECT_NE(amp->id, GUID_NULL);
        EXPECT_EQ(amp->label, QLatin1String(added[i].label));
        EXPECT_EQ(amp->model, QLatin1String(added[i].model));
        // The new GUID links both sides: its text form is the key registered at the device and the
        // last part of the paths.
        const QString key = guidToString(amp->id);
        EXPECT_EQ(device->keyOfIndex(added[i].no), key);
        EXPECT_EQ(labels[i].path, pathOf(key));
        EXPECT_EQ(labels[i].size, int(kxAmpRecordSize));
        EXPECT_EQ(doc.statuses.value(pathOf(key)), 1u);
    }
    EXPECT_TRUE(doc.notesOf(TransGuid::Message).isEmpty());
}

TEST_F(NotifyExistTest, ChangedModelReplacesAmplifierAndTellsTheUser)
{
    device->registerUnit(3, kFrontKey, DevExistInfo{});
    announce(announcement({"AMPNO=3", "AMPNAME=PA-X", "AMPLABEL=Back"}));
    announceSentinelAndWait();

    const QList<FakeDocument::Note> messages = doc.notesOf(TransGuid::Message);
    ASSERT_EQ(messages.size(), 1);
    const QString path = pathOf(DeviceManager::kMainUnitKey);
    EXPECT_EQ(messages[0].path, path);
    EXPECT_EQ(messages[0].result, 0x80000000u);
    EXPECT_EQ(messages[0].progress, 0u);
    EXPECT_EQ(messages[0].guid, TransGuid::Message);
    // The user sees the number less one, so AMPNO=3 is shown as #2. The message goes out under the
    // main unit's path, not the amplifier's.
    EXPECT_EQ(messages[0].message,
              path + QStringLiteral("/Changed amplifier #2 from \"Front<PA-T>\" to \"Back<PA-X>\""));

    const FakeDocument::Amplifier* amp = amplifier(3);
    ASSERT_NE(amp, nullptr);
    const QString key = guidToString(amp->id);
    EXPECT_NE(key, kFrontKey);
    EXPECT_EQ(amp->model, QStringLiteral("PA-X"));
    // Replaced, not added: the new amplifier 3 and the sentinel. The new record has a GUID of its
    // own, so the old key must no longer resolve.
    EXPECT_EQ(doc.amplifiers.size(), 2);
    // The old unit goes with its record.
    EXPECT_EQ(device->keyOfIndex(3), key);
    EXPECT_EQ(device->deviceOfKey(kFrontKey), nullptr);
    EXPECT_EQ(doc.statuses.value(pathOf(kFrontKey)), 0u);
    EXPECT_EQ(doc.statuses.value(pathOf(key)), 1u);
}

// Two of the numbers would look valid if they were cut instead of refused: 65539 is 65536 + 3 and
// would become Front's number in 16 bits, and 256 would become 0 in a byte.
TEST_F(NotifyExistTest, MalformedAnnouncementsChangeNothing)
{
    const struct {
        const char* name;
        SimBlock message;
    } cases[] = {
        {"error word", SimBlock{SimParam::u32(0x80000000), SimParam::text("AMPNO=4"), SimParam::text("AMPNAME=PA-T")}},
        {"byte parameter", SimBlock{SimParam::u8(1), SimParam::text("AMPNO=4"), SimParam::text("AMPNAME=PA-T")}},
        {"no number", announcement({"AMPNAME=PA-T", "AMPLABEL=Lost"})},
        {"number that is no number", announcement({"AMPNO=4x", "AMPNAME=PA-T"})},
        {"number beyond 16 bits", announcement({"AMPNO=65539", "AMPNAME=PA-T"})},
        {"number of the unknown unit's address", announcement({"AMPNO=255", "AMPNAME=PA-T"})},
        {"number past the unit address's byte", announcement({"AMPNO=256", "AMPNAME=PA-T"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetAmplifiers();
        announce(c.message);
        announceSentinelAndWait();
        EXPECT_EQ(doc.amplifiers.size(), 2);
        // The one label note belongs to the sentinel; a number accepted as a new amplifier would
        // add a second.
        EXPECT_EQ(doc.notesOf(TransGuid::ChannelLabels).size(), 1);
        EXPECT_TRUE(statusNotes().isEmpty());
    }
}

// An identify reply that names an amplifier announces it, but only from the
// device's registered address.
TEST_F(NotifyExistTest, AnnouncementsComeOnlyFromTheRegisteredAddress)
{
    // Builds the parsed form of an identify reply. The MAC is the simulated device's own, so the
    // two calls below differ only in sender address and amplifier number.
    const auto reply = [&](const QString& number) {
        ParameterDatas items;
        for (const QString& item : {QStringLiteral("MAC=") + sim.profile(0).mac, QStringLiteral("DNAME=RLQ-8"),
                                    QStringLiteral("AMPNO=") + number, QStringLiteral("AMPNAME=PA-R")}) {
            auto p = std::make_unique<ParameterData>();
            p->setString(item);
            items.append(std::move(p));
        }
        return items;
    };
    // The reply from the unregistered address goes first: once amplifier 6 is in, amplifier 5 has
    // had its turn, so its absence means refusal and not delay.
    manager->identifyReplyReceived(frameKey(sim.profile(0).mac), loopback(99), reply(QStringLiteral("5")));
    manager->identifyReplyReceived(frameKey(sim.profile(0).mac), loopback(10), reply(QStringLiteral("6")));
    ASSERT_TRUE(pumpUntil([&] { return !device->keyOfIndex(6).isEmpty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(amplifier(5), nullptr);
    ASSERT_NE(amplifier(6), nullptr);
    EXPECT_TRUE(device->keyOfIndex(5).isEmpty());
}

} // namespace notify_exist_test
