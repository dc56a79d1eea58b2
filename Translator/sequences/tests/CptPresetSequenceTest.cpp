// The component preset sequence against a simulated device: the preset sent
// to the unit's component, the component's data handed to the document, and
// the replies that must not reach it.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqCptPreset.h>

namespace cptpreset {

const QString kPresetAmpKey = QStringLiteral("{1C9E2B44-7F3A-4D21-8E6B-0A5C3D2E1F47}");
constexpr int kPresetAmpIndex = 3;

class CptPresetTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        device->registerUnit(kPresetAmpIndex, kPresetAmpKey, DevExistInfo());
        use<DevSeqCptPreset>(21);
    }

    // A preset of the named data for the path's unit and component.
    std::unique_ptr<DevSeqData> preset(const QString& rest, const QByteArray& data)
    {
        auto d = std::make_unique<DSDCptPreset>();
        KXStrInfo path(device->guidString() + QLatin1Char('/') + rest);
        d->path = HeldRecord<KXStrInfo>(*path.record());
        tagKXCPT_PRESET record{};
        record.number = 99;
        record.preset.size = DWORD(data.size());
        record.preset.data = reinterpret_cast<BYTE*>(const_cast<char*>(data.constData()));
        d->preset = HeldRecord<KXCptPresetInfo>(record);
        return d;
    }

    [[nodiscard]] SimBlock lastPreset() const
    {
        SimBlock last;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == 0x01 && r.record.subClass == 0x20)
                last = r.record.blocks.value(0);
        }
        return last;
    }
};

TEST_F(CptPresetTest, SendsThePresetAndHandsTheComponentsDataToTheDocument)
{
    request(21, preset(kPresetAmpKey + QStringLiteral("/2/12/ignored"), "preset-bytes"));
    ASSERT_TRUE(settle());
    const SimBlock sent = lastPreset();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.at(0).type, 0x02);
    EXPECT_EQ(sent.at(0).toU32(), 0x0203u);
    EXPECT_EQ(sent.at(1).type, 0x04);
    EXPECT_EQ(sent.at(1).toU32(), 12u);
    EXPECT_EQ(sent.at(2).value, QByteArray("preset-bytes"));

    ASSERT_EQ(doc.received.size(), 1);
    const FakeDocument::Note& r = doc.received.at(0);
    EXPECT_EQ(r.event, CommandGuid::SetComponentPreset);
    EXPECT_EQ(r.path, device->guidString() + QLatin1Char('/') + kPresetAmpKey + QStringLiteral("/2/12"));
    EXPECT_EQ(r.size, int(kxCptPresetRecordSize));
    EXPECT_EQ(r.preset.number, 12u);
    EXPECT_EQ(r.presetData, QByteArray("preset-bytes"));
    EXPECT_EQ(r.preset.preset.size, 12u);
    EXPECT_EQ(r.preset.preset.flag, 0u);
    EXPECT_EQ(r.preset.mask, 0u);
    EXPECT_EQ(r.preset.select, DevSeqCptPreset::kReceivedKind);

    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::SetComponentPreset);
    EXPECT_EQ(results().at(0).path, device->guidString() + QLatin1Char('/') + kPresetAmpKey);
    EXPECT_EQ(sim.deviations(), QStringList());
}

// Replies that differ from the device's own; only those for the unit and
// component sent reach the document, with the data the device gave.
TEST_F(CptPresetTest, RepliesForAnotherUnitOrComponentStoreNothing)
{
    const struct {
        const char* name;
        SimBlock reply;
        bool refused; // the document refuses the data
        quint32 result;
        QByteArray stored;
    } cases[] = {
        {"another component",
         {SimParam::u32(0), SimParam::u16(0x0203), SimParam::u32(13), SimParam::blob("x")},
         false,
         0x80000000,
         {}},
        {"another unit",
         {SimParam::u32(0), SimParam::u16(0x0303), SimParam::u32(12), SimParam::blob("x")},
         false,
         0x80000000,
         {}},
        {"refusing status",
         {SimParam::u32(0x80000000), SimParam::u16(0x0203), SimParam::u32(12), SimParam::blob("x")},
         false,
         0x80000000,
         {}},
        {"three parameters", {SimParam::u32(0), SimParam::u16(0x0203), SimParam::u32(12)}, false, 0x80000000, {}},
        {"five parameters",
         {SimParam::u32(0), SimParam::u16(0x0203), SimParam::u32(12), SimParam::blob("held"), SimParam::u8(0)},
         false,
         0,
         "held"},
        {"document refuses",
         {SimParam::u32(0), SimParam::u16(0x0203), SimParam::u32(12), SimParam::blob("x")},
         true,
         0x80000000,
         "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        doc.received.clear();
        doc.receivedResult = c.refused ? E_FAIL : S_OK;
        sim.setReplyBlocks(0, 0x01, 0x20, {c.reply});
        request(21, preset(kPresetAmpKey + QStringLiteral("/2/12"), "p"));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(doc.received.size(), c.stored.isNull() ? 0 : 1);
        if (!doc.received.isEmpty()) {
            EXPECT_EQ(doc.received.at(0).presetData, c.stored);
        }
    }
}

// An amplifier number that is no number gives the unit address 0xFFFF, sent
// as it is; a request without its preset fails before anything is sent.
TEST_F(CptPresetTest, UnreadableAmplifierAndMissingPreset)
{
    request(21, preset(kPresetAmpKey + QStringLiteral("//7"), "p"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastPreset().value(0).toU32(), 0xFFFFu);
    EXPECT_EQ(lastPreset().value(1).toU32(), 7u);

    doc.notes.clear();
    const int sent = requestsOf(0, 0x01, 0x20);
    auto noPreset = std::make_unique<DSDCptPreset>();
    KXStrInfo path(device->guidString() + QLatin1Char('/') + kPresetAmpKey + QStringLiteral("/2/12"));
    noPreset->path = HeldRecord<KXStrInfo>(*path.record());
    request(21, std::move(noPreset));
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);
    EXPECT_EQ(requestsOf(0, 0x01, 0x20), sent);
}

} // namespace cptpreset
