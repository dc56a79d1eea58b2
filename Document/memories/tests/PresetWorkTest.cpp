// Component presets in the whole document: parameter writes flagged for the
// preset work memory leave the document alone until the next component
// preset commits them; online the preset goes to the device instead.

#include "DeviceTestSupport.h"
#include "DeviceWriteFixture.h"

#include "GuidPath.h"
#include "MemoryGuids.h"
#include "PrmValue.h"

#include <cstring>

namespace {

constexpr DWORD workMemoryKind0 = 0x4000000;
constexpr DWORD workMemoryKind1 = 0x8000000;
constexpr DWORD valueOnly = 0x10;
constexpr DWORD wholePreset = 0x4;

class PresetWork : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        amp = deviceId(1) + "/" + kxNullGuidText;
        core->setTranslator(&translator);
    }
    void TearDown() override
    {
        if (core)
            core->setTranslator(nullptr);
        DeviceFixture::TearDown();
    }

    // The attenuation of memory `mem` through the root's parameter write.
    HRESULT flaggedWrite(int mem, LONG value, DWORD flag)
    {
        KXPrmInfo read;
        read.record()->id = attenuationId();
        read.record()->select = valueOnly;
        DocPath path(amp + "/" + QString::number(mem));
        if (FAILED(list->Get(&DocGuid::Parameter, path.record(), read.record())))
            return E_FAIL;
        KXPrmInfo write;
        write.record()->id = attenuationId();
        write.record()->select = valueOnly | flag;
        write.record()->vals[kxPrmValueSlot].type = read.record()->vals[kxPrmValueSlot].type;
        setPrmValue(&write.record()->vals[kxPrmValueSlot], value, QString());
        return list->Set(&DocGuid::Parameter, path.record(), write.record());
    }
    HRESULT presetRequest(const GUID& type, int mem, KXCptPresetInfo& preset)
    {
        KXRecordArea area{};
        std::memcpy(area.bytes, preset.record(), sizeof(tagKXCPT_PRESET));
        DocPath path(amp + "/" + QString::number(mem));
        return list->Set(&type, path.record(), area.bytes);
    }
    HRESULT presetWrite(int mem, DWORD select)
    {
        KXCptPresetInfo preset;
        preset.record()->number = attenuationId().cpt;
        preset.record()->select = select;
        return presetRequest(DocGuid::CptPreset, mem, preset);
    }
    void setStatus(LONG status)
    {
        KXRecordArea area{};
        std::memcpy(area.bytes, &status, sizeof status);
        DocPath path(amp);
        ASSERT_EQ(list->Set(&DocGuid::DeviceStatus, path.record(), area.bytes), S_OK);
    }

    QString amp;
    RequestLog translator;
};

TEST_F(PresetWork, FlaggedWritesWaitInTheWorkMemoryUntilTheNextPresetWriteCommitsThem)
{
    const LONG before1 = readAttenuation(amp, 1);
    const LONG before2 = readAttenuation(amp, 2);
    KXCptPresetInfo original;
    original.record()->number = attenuationId().cpt;
    original.record()->select = 7;
    DocPath memory1(amp + "/1");
    ASSERT_EQ(list->Get(&DocGuid::CptPreset, memory1.record(), original.record()), S_OK);

    ASSERT_EQ(flaggedWrite(1, -20, workMemoryKind0), S_OK);
    EXPECT_EQ(readAttenuation(amp, 1), before1) << "the document is not touched";
    // A later flagged write goes into the same memory, whatever its path.
    ASSERT_EQ(flaggedWrite(2, -30, workMemoryKind1), S_OK);
    EXPECT_EQ(readAttenuation(amp, 2), before2);

    // The commit ignores the request's own values.
    ASSERT_EQ(presetWrite(1, wholePreset), S_OK);
    EXPECT_EQ(readAttenuation(amp, 1), -30);
    EXPECT_EQ(readAttenuation(amp, 2), before2);
    EXPECT_TRUE(translator.sent.isEmpty());

    // The memory is gone: its items are refused, and the next preset write
    // starts from a fresh memory and takes a whole preset as it is.
    DocPath item(amp + "/1/1");
    KXRecordArea area{};
    EXPECT_EQ(list->Set(&DocGuid::PresetWorkItem, item.record(), area.bytes), E_FAIL);
    original.record()->select = wholePreset;
    ASSERT_EQ(presetRequest(DocGuid::CptPreset, 1, original), S_OK);
    EXPECT_EQ(readAttenuation(amp, 1), before1);
}

TEST_F(PresetWork, AnAppliedEditIsRecalledOfflineAndSentOnline)
{
    const LONG before = readAttenuation(amp, 1);
    KXCptPresetInfo apply;
    apply.record()->number = attenuationId().cpt;

    ASSERT_EQ(flaggedWrite(1, -25, workMemoryKind0), S_OK);
    ASSERT_EQ(presetRequest(DocGuid::ApplyCptPreset, 1, apply), S_OK);
    EXPECT_EQ(readAttenuation(amp, 1), -25);
    EXPECT_TRUE(translator.sent.isEmpty());

    setStatus(3);
    ASSERT_EQ(flaggedWrite(1, before, workMemoryKind0), S_OK);
    ASSERT_EQ(presetRequest(DocGuid::ApplyCptPreset, 1, apply), S_OK);
    ASSERT_EQ(translator.sent.size(), 1);
    EXPECT_EQ(translator.sent.first().command, text(DocGuid::CptPreset));
    EXPECT_EQ(translator.sent.first().path, (amp + "/1").toLower());
    EXPECT_EQ(translator.sent.first().size, int(kxCptPresetRecordSize));
    EXPECT_EQ(readAttenuation(amp, 1), -25) << "the device's answer brings the change";

    // Without an edit the preset write sends once; the document's old preset
    // does not follow it to the device.
    translator.sent.clear();
    ASSERT_EQ(presetRequest(DocGuid::ApplyCptPreset, 1, apply), S_OK);
    EXPECT_EQ(translator.sent.size(), 1);
}

TEST_F(PresetWork, AnOnlinePresetWriteIsSentAndStoresNothing)
{
    const LONG before = readAttenuation(amp, 1);
    setStatus(3);
    ASSERT_EQ(flaggedWrite(1, -20, workMemoryKind0), S_OK);
    ASSERT_EQ(presetWrite(1, 0), S_OK);
    ASSERT_EQ(translator.sent.size(), 1);
    EXPECT_EQ(translator.sent.first().command, text(DocGuid::CptPreset));
    EXPECT_EQ(readAttenuation(amp, 1), before);
    setStatus(2);
    translator.sent.clear();
    EXPECT_EQ(presetWrite(1, 0), E_FAIL);
    EXPECT_TRUE(translator.sent.isEmpty());
}

} // namespace
