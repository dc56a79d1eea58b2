// Changes made at a simulated device reach the document: a parameter changed
// at the device and a library recalled into a component, each gated by the
// unit's status.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <DevSeqNotifyMem.h>

namespace {

// Raises two kinds of change at the simulated device and checks the single record an accepted one
// posts to the document. Both messages name their unit by a 16-bit word whose low byte is the
// amplifier's index and whose high byte goes into the path: 0x0203 means index 3 and a path going
// on with /2. SetUp registers index 3; deliver sets that unit's status, sends one message and
// returns the record, or null when the message was dropped.
const QString kAmpKey = QStringLiteral("{6A1C0C56-3F0E-4B5C-9C1D-2B7E8E0A1F33}");

// Nine parameters, with the small numbers all different so that a mixed-up position shows: 1 must
// come back as cpt, 5 as prm and 6 as index.
SimBlock changeMessage(quint16 unit, quint16 word, const QByteArray& value)
{
    return {SimParam::u16(unit), SimParam::u32(1), SimParam::u16(2),    SimParam::u16(3),     SimParam::u16(4),
            SimParam::u16(5),    SimParam::u32(6), SimParam::u16(word), SimParam::blob(value)};
}

SimBlock recallMessage(quint32 status, quint16 unit, quint32 component, const QByteArray& data)
{
    return {SimParam::u32(status), SimParam::u16(unit), SimParam::u32(component), SimParam::blob(data)};
}

} // namespace

class NotifyMemTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        use<DevSeqNotifyMemAbsmem>(63);
        use<DevSeqNotifyMemLibraryRecall>(65);
        device->registerUnit(3, kAmpKey, DevExistInfo{});
        doc.statuses.insert(ampPath(), 3);
    }

    [[nodiscard]] QString ampPath() const { return device->guidString() + QLatin1Char('/') + kAmpKey; }

    // The device raises the message with its unit at status; the one record
    // the document received, or null when none came.
    const FakeDocument::Note* deliver(quint16 subClass, const SimBlock& message, quint32 status, bool expectPost)
    {
        // The pointer returned below points into this list, so it is valid only until the next
        // call clears it.
        doc.received.clear();
        doc.statuses.insert(ampPath(), status);
        sim.sendMessage(0, 0x0000, 0x01, subClass, {message});
        if (expectPost)
            EXPECT_TRUE(pumpUntil([&] { return !doc.received.isEmpty(); }));
        else
            pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(settle());
        EXPECT_LE(doc.received.size(), 1);
        return doc.received.isEmpty() ? nullptr : &doc.received.first();
    }
};

TEST_F(NotifyMemTest, ParameterChangedAtTheDevice)
{
    const struct {
        const char* name;
        // Of the lengths tried only nine parameters pass; mid(0, 8) and the appended byte give
        // eight and ten.
        SimBlock message;
        quint32 status;
        bool posted;
        DWORD type;
        // The value is read in big-endian order: 0x12 0x34 under word 0x0102 gives type 5 and
        // 0x1234. Word 0x0004 has no type code, yet the change is still posted, with type and
        // value 0.
        quint32 value;
    } cases[] = {
        {"16-bit value", changeMessage(0x0203, 0x0102, QByteArray("\x12\x34", 2)), 3, true, 5, 0x1234},
        {"value type without a code", changeMessage(0x0203, 0x0004, QByteArray(4, 1)), 3, true, 0, 0},
        {"eight parameters", changeMessage(0x0203, 0x0102, "ab").mid(0, 8), 3, false, 0, 0},
        {"ten parameters", changeMessage(0x0203, 0x0102, "ab") << SimParam::u8(0), 3, false, 0, 0},
        {"unit offline", changeMessage(0x0203, 0x0102, "ab"), 1, false, 0, 0},
        {"unit lost", changeMessage(0x0203, 0x0102, "ab"), 0, false, 0, 0},
        {"unknown unit", changeMessage(0x0207, 0x0102, "ab"), 3, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeDocument::Note* posted = deliver(0x00, c.message, c.status, c.posted);
        ASSERT_EQ(posted != nullptr, c.posted);
        if (!posted)
            continue;
        const FakeDocument::Note& post = *posted;
        EXPECT_EQ(post.event, CommandGuid::SetParameter);
        EXPECT_EQ(post.path, ampPath() + QStringLiteral("/2"));
        EXPECT_EQ(post.size, 152);
        EXPECT_EQ(post.parameter.select, 0x10u);
        EXPECT_EQ(post.parameter.id.cpt, 1);
        EXPECT_EQ(post.parameter.id.prm, 5);
        EXPECT_EQ(post.parameter.id.index, 6u);
        EXPECT_EQ(post.parameter.vals[kxPrmValueSlot].type, c.type);
        EXPECT_EQ(post.parameter.vals[kxPrmValueSlot].value.u32, c.value);
    }
    EXPECT_TRUE(results().isEmpty());
    // The change is taken from the message alone; no request goes back to the device for it.
    EXPECT_EQ(sim.countRequests(0, 0x01, 0x00, SimTransport::Tcp), 0);
}

TEST_F(NotifyMemTest, LibraryRecalledAtTheDevice)
{
    QByteArray data(100, '\0');
    // Each byte equals its position, so a shifted, cut or reordered copy would not compare equal.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i);
    const struct {
        const char* name;
        // A recall starts with a status word of its own; 0x80000000 there drops the message even
        // with the unit at status 3.
        SimBlock message;
        quint32 status;
        bool posted;
    } cases[] = {
        {"recalled", recallMessage(0, 0x0203, 17, data), 3, true},
        {"refused", recallMessage(0x80000000, 0x0203, 17, data), 3, false},
        {"five parameters", recallMessage(0, 0x0203, 17, data) << SimParam::u8(0), 3, false},
        {"three parameters", recallMessage(0, 0x0203, 17, data).mid(0, 3), 3, false},
        {"unit offline", recallMessage(0, 0x0203, 17, data), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeDocument::Note* posted = deliver(0x20, c.message, c.status, c.posted);
        ASSERT_EQ(posted != nullptr, c.posted);
        if (!posted)
            continue;
        const FakeDocument::Note& post = *posted;
        EXPECT_EQ(post.event, CommandGuid::SetComponentPreset);
        // The word 0x0203 gives the /2 and component 17 gives the /17. The same 17 also comes back
        // as the number in the preset record.
        EXPECT_EQ(post.path, ampPath() + QStringLiteral("/2/17"));
        EXPECT_EQ(post.size, int(kxCptPresetRecordSize));
        EXPECT_EQ(post.preset.number, 17u);
        EXPECT_EQ(post.preset.preset.size, 100u);
        EXPECT_EQ(post.presetData, data);
        EXPECT_EQ(post.preset.select, 4u);
    }
}
