// The component locks against the whole document: the lock file's blocks
// marked in the parameters' flag words by the preset's mask, the links of a
// locked parameter switched off once per operation, the bracket
// notifications, and the common parameters kept in step with the preset.

#include "AreaGuids.h"
#include "CoreGuids.h"
#include "KXData.h"
#include "CptLockCore.h"
#include "DeviceTestSupport.h"
#include "DocPath.h"
#include "KXData.h"
#include "KXLinkRecords.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "MemoryGuids.h"
#include "SceneGuids.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The pair of events that brackets one lock operation. The tests require lockBegins as the first
// note after the sink is cleared, and exactly one lockEnds, however many parameters are marked in
// between.
const GUID lockBegins = kxGuid("{DF51F3C5-F9CA-4834-8193-133F698BB6A9}");
const GUID lockEnds = kxGuid("{87787601-FB93-41E3-B601-A27725519CBF}");

// Component 1 of memory 1 of "TestLock" ("UVO  4 Channel"): the attenuation
// of channel 1 in block 1, of channel 2 in block 2, of channel 3 in block
// 10; blocks "0" and "x" are not blocks.
constexpr char lockFile[] = R"(<CptLock>
 <Cpt address="1/1">
  <Block id="1" label="Ch1"><Prm address="p/1/5/0/0/1/0"/><Prm address="p/1/5/0/0/2/0"/></Block>
  <Block id="2" label="Ch2"><Prm address="p/1/5/1/0/1/0"/></Block>
  <Block id="10" label="Ch3"><Prm address="p/1/5/2/0/1/0"/></Block>
  <Block id="0" label="none"><Prm address="p/1/5/3/0/1/0"/></Block>
  <Block id="x" label="none"><Prm address="p/1/5/3/0/2/0"/></Block>
 </Cpt>
</CptLock>)";

// "TestAmp" with lock file 7 and common parameters of component 1 of memory 1.
constexpr char lockModel[] = R"(<DeviceDescription>
 <Dev model="TestLock" version="V1.0" type="Slave" ch="4" ui_type="2" series="GRx" cptlock="7"/>
 <Mems>
  <Mem id="1" storage="scn" role="1" alert="0" linkmax="16" label="Amp Control" safe="1">
   <Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Amp" library="0" link="1" uid="1"/>
   <CommonPrms>
    <CommonPrm baseName="1/4/1/0/1/0"/>
    <CommonPrm userName="1/1/0/0/2/0"/>
    <CommonPrm protection="1/4/0/0/3/0"/>
    <CommonPrm readOnly="1/1/0/0/1/0"/>
   </CommonPrms>
  </Mem>
 </Mems>
</DeviceDescription>)";

// Parameter ids in the shape the lock file writes them: channelAtt(1) is address "p/1/5/1/0/1/0".
// The channel counts from zero, so channelAtt(1) belongs to the channel labelled "Ch2", while prm
// counts from one.
KXPRM_ID channelAtt(WORD channel, WORD prm = 1)
{
    return KXPRM_ID{1, 5, channel, 0, prm, 0, 0};
}

// One "TestLock" device in the current area, with helpers for two routes into the document. Calls
// on `list` take a DocPath in the case it was written; calls on `devs()` take the lower-case
// memoryPath(). Helpers check with EXPECT, so a failed read is reported but the test runs on.
class CptLock : public DeviceFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the core, the device list and the folder under appDir used
        // below are its work.
        DeviceFixture::SetUp();
        ASSERT_TRUE(writeFile("CptLock7", lockFile));
        ASSERT_TRUE(writeFile("TestLock", lockModel));
        // Read as at start-up: the service reads the folder when it is made.
        core->cptLockCore()->loadLockFile("CptLock7");
        // Inserted after both files are written, since the device is of the model that "TestLock"
        // describes. That model names lock file 7 through its cptlock attribute.
        ASSERT_EQ(insertDevice(deviceId(1), "TestLock"), S_OK);
        ASSERT_EQ(joinArea(deviceId(1), core->currentArea()), S_OK);
        area = guidToString(core->currentArea());
    }
    // Replaces a file of the same name. The Devices folder must exist already, because opening a
    // QFile creates no directory. An empty text would count as a failure, as nothing is written.
    bool writeFile(const QString& name, const char* text)
    {
        QFile file(appDir + "/Devices/" + name);
        return file.open(QIODevice::WriteOnly) && file.write(text) > 0;
    }
    static QString ampPath() { return deviceId(1) + "/" + kxNullGuidText; }
    static QString memoryPath() { return (ampPath() + "/1").toLower(); }
    // Stores the preset of component 1 in memory 1: the "/1/1" ending is memory, then component.
    // It goes through the device list, the route that marks the blocks, switches links off, sends
    // the bracket events and updates the common parameters.
    HRESULT storePreset(DWORD mask, const QString& name = "Preset")
    {
        KXCptPresetInfo preset;
        preset.record()->number = 1;
        preset.record()->name = toWideString(name);
        preset.record()->mask = mask;
        preset.record()->select = 3;
        DocPath path(ampPath() + "/1/1");
        return list->Set(&DocGuid::CptPreset, path.record(), preset.record());
    }
    // The two lock bits of a parameter's flag word as stored now: 0x1000 follows the lower mask
    // bit of its block, 0x2000 the upper one. Other flags are masked out so that results compare
    // exactly.
    DWORD lockBits(const KXPRM_ID& id)
    {
        KXPrmInfo prm;
        prm.record()->id = id;
        prm.record()->select = 256;
        EXPECT_EQ(devs().Get(&DocGuid::Parameter, memoryPath(), prm.record()), S_OK);
        return prm.record()->flags & 0x3000;
    }
    // Fills the caller's record and returns its address, so that a value can be read in the same
    // expression. The pointer is good only as long as the caller's `prm`.
    KXPrmInfo* readParameter(const QString& address, KXPrmInfo& prm)
    {
        stringToPrmId(&prm.record()->id, address);
        prm.record()->select = 16;
        EXPECT_EQ(devs().Get(&DocGuid::Parameter, memoryPath(), prm.record()), S_OK);
        return &prm;
    }
    HRESULT writeNumber(const QString& address, DWORD value)
    {
        KXPrmInfo prm;
        // Read first, so that the record written back keeps the id, type and select it came with
        // and differs only in its value.
        readParameter(address, prm);
        // The wider view is cleared before the 16-bit one is set, so nothing of the value just
        // read stays in the upper half. Numbers above 0xFFFF are cut to their low word.
        prm.record()->vals[kxPrmValueSlot].value.u32 = 0;
        prm.record()->vals[kxPrmValueSlot].value.u16 = WORD(value);
        return devs().Set(&DocGuid::Parameter, memoryPath(), prm.record(), nullptr);
    }
    // A memory link of memory 1 holding the parameters; its number.
    DWORD memoryLink(std::initializer_list<KXPRM_ID> members)
    {
        tagKXLINK link{};
        link.flags = KXLinkFlag::On | KXLinkFlag::ApplyOn;
        // Insert reports the new link's number in index[0]; it becomes the last part of the path
        // under which the members are added.
        int index[2] = {0, 0};
        EXPECT_EQ(devs().Insert(&DocGuid::Link, memoryPath(), &link, index, nullptr), S_OK);
        for (const KXPRM_ID& id : members) {
            tagKXLINK_ITEM item{};
            stringToGuid(deviceId(1), item.device);
            item.mem = 1;
            item.prm = id;
            EXPECT_EQ(devs().Insert(&DocGuid::LinkData, memoryPath() + "/" + QString::number(index[0]), &item, nullptr,
                                    nullptr),
                      S_OK);
        }
        return DWORD(index[0]);
    }
    DWORD memoryLinkFlags(DWORD number)
    {
        KXLinkInfo link;
        link.record()->id = number;
        EXPECT_EQ(devs().Get(&DocGuid::Link, memoryPath(), link.record()), S_OK);
        return link.record()->flags;
    }
    // A same-value link of the area that is on, holding the parameters; its number.
    DWORD sameLink(std::initializer_list<KXPRM_ID> members)
    {
        tagKXLINK link{};
        link.flags = KXLinkFlag::On;
        int index[2] = {0, 0};
        DocPath path(area);
        // The list interface is handed a zeroed record area with the link copied to its start,
        // where the devs() calls of memoryLink() take the record itself.
        KXRecordArea linkArea{};
        std::memcpy(linkArea.bytes, &link, sizeof link);
        EXPECT_EQ(list->Insert(&DocGuid::SameLink, path.record(), linkArea.bytes, index), S_OK);
        for (const KXPRM_ID& id : members) {
            tagKXLINK_ITEM item{};
            stringToGuid(deviceId(1), item.device);
            item.mem = 1;
            item.prm = id;
            DocPath memberPath(area + "/" + QString::number(index[0]));
            KXRecordArea itemArea{};
            std::memcpy(itemArea.bytes, &item, sizeof item);
            EXPECT_EQ(list->Insert(&DocGuid::SameLinkMember, memberPath.record(), itemArea.bytes, nullptr), S_OK);
        }
        return DWORD(index[0]);
    }
    DWORD sameLinkFlags(DWORD number)
    {
        KXLinkInfo link;
        DocPath path(area + "/" + QString::number(number));
        EXPECT_EQ(list->Get(&DocGuid::SameLink, path.record(), link.record()), S_OK);
        return link.record()->flags;
    }
    QStringList events() const { return sink1.events(); }
    int count(const GUID& event) const { return int(sink1.events().count(guidToString(event))); }

    // The current area's id as text, set at the end of SetUp; the paths of same-value links and
    // component links start with it.
    QString area;
};

// Ids sort as text, so "10" comes before "2". The reader keeps "0" and "x" as well; they are
// dropped only when a mask is applied.
TEST_F(CptLock, TheLockFileIsReadInBlockTextOrder)
{
    const CCptLockCore::LockMap* locks = core->cptLockCore()->findLockDescription("CptLock7");
    ASSERT_NE(locks, nullptr);
    ASSERT_EQ(locks->count("1/1"), 1u);
    QStringList blocks;
    locks->at("1/1")->blockIds(blocks);
    EXPECT_EQ(blocks, (QStringList{"0", "1", "10", "2", "x"}));
    QStringList prms;
    ASSERT_TRUE(locks->at("1/1")->prmAddresses("1", prms));
    EXPECT_EQ(prms, (QStringList{"p/1/5/0/0/1/0", "p/1/5/0/0/2/0"}));
    // An id the file does not have is told by the return value.
    EXPECT_FALSE(locks->at("1/1")->prmAddresses("3", prms));
    // Names are matched with case: a lower-case file is no lock file.
    ASSERT_TRUE(writeFile("cptlock8", lockFile));
    core->cptLockCore()->loadLockFiles();
    EXPECT_EQ(core->cptLockCore()->findLockDescription("cptlock8"), nullptr);
}

// Block n owns mask bits 2(n-1) and 2(n-1)+1, which become 0x1000 and 0x2000. For 0x4 | 0x80000,
// bit 2 is the lower bit of block 2 and bit 19 the upper bit of block 10, giving 0x1000 and
// 0x2000.
TEST_F(CptLock, APresetMarksTheBlocksOfItsMaskInTheFlagWords)
{
    const struct {
        DWORD mask;
        DWORD block1;
        DWORD block2;
        DWORD block10;
    } cases[] = {
        {0x1, 0x1000, 0, 0}, {0x2, 0x2000, 0, 0}, {0x3, 0x3000, 0, 0}, {0x4 | 0x80000, 0, 0x1000, 0x2000},
        {0x0, 0, 0, 0},
    };
    // The cases share one device and build on each other: after 0x3 the next mask has no bits for
    // block 1, so its 0x3000 must be cleared as well as the new marks set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        sink1.notes.clear();
        ASSERT_EQ(storePreset(c.mask), S_OK);
        EXPECT_EQ(lockBits(channelAtt(0)), c.block1);
        EXPECT_EQ(lockBits(channelAtt(0, 2)), c.block1);
        EXPECT_EQ(lockBits(channelAtt(1)), c.block2);
        EXPECT_EQ(lockBits(channelAtt(2)), c.block10);
        // Blocks "0" and "x" are skipped.
        EXPECT_EQ(lockBits(channelAtt(3)), 0u);
        const QStringList seen = events();
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_GE(seen.size(), 2);
        EXPECT_EQ(seen.first(), guidToString(lockBegins));
        EXPECT_EQ(count(lockEnds), 1);
        // For a stored preset the bracket names the component, in the case the caller used.
        EXPECT_EQ(sink1.notes.first().path, ampPath() + "/1/1");
    }
}

TEST_F(CptLock, ALockedParameterSwitchesItsLinksOffOncePerOperation)
{
    // One locked member is enough: channel 2 is not locked by mask 0x1, yet this link must go off.
    // The links on channel 4 are the controls that must stay on.
    const DWORD memLink = memoryLink({channelAtt(0), channelAtt(1)});
    const DWORD untouched = memoryLink({channelAtt(3)});
    const DWORD first = sameLink({channelAtt(0), channelAtt(0, 2)});
    const DWORD second = sameLink({channelAtt(0)});
    const DWORD other = sameLink({channelAtt(3)});
    // Without this the later checks for "off" would also pass for links that were never on.
    ASSERT_EQ(memoryLinkFlags(memLink) & KXLinkFlag::On, KXLinkFlag::On);
    ASSERT_EQ(sameLinkFlags(first) & KXLinkFlag::On, KXLinkFlag::On);
    sink1.notes.clear();

    ASSERT_EQ(storePreset(0x1), S_OK);
    EXPECT_EQ(memoryLinkFlags(memLink) & KXLinkFlag::On, 0u);
    EXPECT_EQ(memoryLinkFlags(untouched) & KXLinkFlag::On, KXLinkFlag::On);
    EXPECT_EQ(sameLinkFlags(first) & KXLinkFlag::On, 0u);
    EXPECT_EQ(sameLinkFlags(second) & KXLinkFlag::On, 0u);
    EXPECT_EQ(sameLinkFlags(other) & KXLinkFlag::On, KXLinkFlag::On);
    // The first link holds two locked parameters: written and announced once.
    int sameNotes = 0;
    for (const Note& note : sink1.notes) {
        if (note.event == guidToString(DocGuid::SameLinkChanged)) {
            ++sameNotes;
            EXPECT_EQ(note.size, int(kxLinkRecordSize));
        }
    }
    // Three locked memberships, two in `first` and one in `second`, but two links and so two
    // notes.
    EXPECT_EQ(sameNotes, 2);
    EXPECT_EQ(count(DocGuid::LinkChanged), 1);

    // Clearing the lock switches nothing back on.
    sink1.notes.clear();
    ASSERT_EQ(storePreset(0x0), S_OK);
    // The flags are not read again here; a link switched back on would show as a change note.
    EXPECT_EQ(count(DocGuid::SameLinkChanged), 0);
    EXPECT_EQ(lockBits(channelAtt(0)), 0u);
}

// A component link holds sub-links, one for a set of matching parameters, and the lock must reach
// those. Only device 1 gets a preset, so a lock on one side is enough to switch a sub-link off.
TEST_F(CptLock, ALockedParameterSwitchesTheSubLinksOfAComponentLinkOff)
{
    ASSERT_EQ(insertDevice(deviceId(2), "TestLock"), S_OK);
    ASSERT_EQ(joinArea(deviceId(2), core->currentArea()), S_OK);
    KXRecordArea link{};
    reinterpret_cast<tagKXLINK*>(link.bytes)->flags = KXLinkFlag::ApplyOn | KXLinkFlag::On;
    DocPath areaPath(area);
    // No index is asked for: as the first link of the area it is addressed as number 1 below.
    ASSERT_EQ(list->Insert(&DocGuid::SameCptLink, areaPath.record(), link.bytes, nullptr), S_OK);
    for (int device : {1, 2}) {
        KXRecordArea item{};
        auto* member = reinterpret_cast<tagKXLINK_ITEM*>(item.bytes);
        stringToGuid(deviceId(device), member->device);
        member->mem = 1;
        member->prm = channelAtt(0);
        DocPath linkPath(area + "/1");
        ASSERT_EQ(list->Insert(&DocGuid::SameCptComponent, linkPath.record(), item.bytes, nullptr), S_OK);
    }
    // Which sub-links hold the parameters of block 1, and one that holds none.
    DocPath linkPath(area + "/1");
    KXLinkData subLinks;
    ASSERT_EQ(list->GetList(&DocGuid::SameSubLink, linkPath.record(), subLinks.list()), S_OK);
    QSet<QString> locked;
    QString free;
    const QString dev1 = (ampPath() + "/1/").toLower();
    for (ULONG i = 0; i < subLinks.count(); ++i) {
        const QString sub = QString::number(subLinks.items()[i].id);
        KXLinkItemData members;
        DocPath subPath(area + "/1/" + sub);
        ASSERT_EQ(list->GetList(&DocGuid::SameSubLinkMembers, subPath.record(), members.list()), S_OK);
        for (ULONG m = 0; m < members.count(); ++m) {
            // Both sides are lower case, as the device id may come back in another case. Only
            // members of device 1 are matched, so a sub-link is not judged by its device 2 member.
            const QString key = linkItemToPath(members.items()[m]).toLower();
            if (key == dev1 + prmIdToString(channelAtt(0)) || key == dev1 + prmIdToString(channelAtt(0, 2)))
                locked.insert(sub);
            else if (key == dev1 + prmIdToString(channelAtt(3)))
                free = sub;
        }
    }
    // Block 1 lists two parameters of channel 1, each in a sub-link of its own. Were the set
    // empty, the loop over it at the end would check nothing.
    ASSERT_EQ(locked.size(), 2);
    ASSERT_FALSE(free.isEmpty());

    sink1.notes.clear();
    ASSERT_EQ(storePreset(0x1), S_OK);
    EXPECT_EQ(count(DocGuid::SameSubLinkChanged), 2);
    auto subLinkOn = [&](const QString& sub) {
        KXLinkInfo record;
        DocPath subPath(area + "/1/" + sub);
        EXPECT_EQ(list->Get(&DocGuid::SameSubLink, subPath.record(), record.record()), S_OK);
        return (record.record()->flags & KXLinkFlag::On) != 0;
    };
    for (const QString& sub : locked)
        EXPECT_FALSE(subLinkOn(sub)) << sub.toStdString();
    EXPECT_TRUE(subLinkOn(free));
}

// A preset arriving under ReceivedCptPreset is announced under CptPreset. The lock work must not
// add a second announcement of the same preset.
TEST_F(CptLock, ADevicesPresetForALockedComponentIsAnnouncedOnceAsReadBack)
{
    KXCptPresetInfo preset;
    preset.record()->number = 1;
    preset.record()->name = toWideString("From the device");
    preset.record()->mask = 0x1;
    preset.record()->select = 3;
    DocPath path(ampPath() + "/1/1");
    sink1.notes.clear();
    ASSERT_EQ(list->Set(&DocGuid::ReceivedCptPreset, path.record(), preset.record()), S_OK);
    QList<Note> announced;
    for (const Note& note : sink1.notes) {
        if (note.event == guidToString(DocGuid::CptPreset))
            announced << note;
    }
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0].size, int(kxCptPresetRecordSize));
    tagKXCPT_PRESET readBack{};
    std::memcpy(&readBack, announced[0].data.constData(), sizeof readBack);
    EXPECT_EQ(readBack.mask, 0x1u);
    // Sent with select 3 but announced with 7, which shows that the note carries the record read
    // back from the document and not the one passed in.
    EXPECT_EQ(readBack.select, 7u);
    EXPECT_EQ(lockBits(channelAtt(0)), 0x1000u);
}

// The mask is split into its two bits per block: upper bits go to the protection parameter, lower
// bits to the read-only one, with block n at bit n-1. In 0x8002, bits 1 and 15 are the upper bits
// of blocks 1 and 8, so protection is 0x81 (129) and read-only is 0.
TEST_F(CptLock, AStoredPresetGivesItsNameAndBitsToTheCommonParameters)
{
    KXPrmInfo baseBefore;
    const QString base =
        wideToString(readParameter("1/4/1/0/1/0", baseBefore)->record()->vals[kxPrmValueSlot].value.str);
    ASSERT_EQ(storePreset(0x8002, "Main"), S_OK);
    KXPrmInfo baseAfter;
    EXPECT_EQ(wideToString(readParameter("1/4/1/0/1/0", baseAfter)->record()->vals[kxPrmValueSlot].value.str), base)
        << "a base name is neither read nor written";
    KXPrmInfo name;
    readParameter("1/1/0/0/2/0", name);
    EXPECT_EQ(name.record()->vals[kxPrmValueSlot].type, KXPrmType::Text);
    EXPECT_EQ(wideToString(name.record()->vals[kxPrmValueSlot].value.str), "Main");
    KXPrmInfo protection;
    EXPECT_EQ(readParameter("1/4/0/0/3/0", protection)->record()->vals[kxPrmValueSlot].value.u16, 129);
    KXPrmInfo readOnly;
    EXPECT_EQ(readParameter("1/1/0/0/1/0", readOnly)->record()->vals[kxPrmValueSlot].value.u16, 0);
}

// The reverse direction: for an element marked safe the parameter wins and the preset is changed
// to match.
TEST_F(CptLock, ARecallSafeElementHandsItsValueToThePreset)
{
    ASSERT_EQ(storePreset(0xFFFF, "Main"), S_OK);
    // Written after the preset, since storing a preset sets both parameters from its mask and
    // would overwrite these values.
    ASSERT_EQ(writeNumber("1/1/0/0/1/0", 0x81), S_OK);
    ASSERT_EQ(writeNumber("1/4/0/0/3/0", 0x5), S_OK);
    // Element 1 (name and read-only bits) is safe; element 4 has no mark.
    tagKXELM_SAFE mark{1, 1, 0, 0, 0, 1};
    const tagKXELM_SAFES marks{1, &mark};
    const QString amp = ampPath().toLower();
    ASSERT_TRUE(core->cptLockCore()->applyComponentCommonParams("TestLock", amp, "1", "1", marks));
    KXCptPresetInfo preset;
    preset.record()->number = 1;
    preset.record()->select = 3;
    ASSERT_EQ(devs().Get(&DocGuid::CptPreset, memoryPath(), preset.record()), S_OK);
    // Read-only 0x81 stands for blocks 1 and 8, which spreads to mask bits 0 and 14, or 0x4001.
    // The upper bits of 0xFFFF stay as 0xAAAA, and together they make 0xEAAB.
    EXPECT_EQ(preset.record()->mask, 0xEAABu);
    KXPrmInfo protection;
    EXPECT_EQ(readParameter("1/4/0/0/3/0", protection)->record()->vals[kxPrmValueSlot].value.u16, 0x5)
        << "no mark: left alone";

    // Starts as true so that the false written by the lookup can be seen. An empty list is an
    // answer, "not safe", and the preset's value applies; a list without an entry for the
    // component and element gives no answer, and the parameter is left alone.
    bool safe = true;
    const tagKXELM_SAFES none{0, nullptr};
    EXPECT_TRUE(CCptLockCore::findRecallSafe("1", "4/0/0/3/0", none, safe));
    EXPECT_FALSE(safe);
    EXPECT_FALSE(CCptLockCore::findRecallSafe("1", "4/0/0/3/0", marks, safe));
    EXPECT_FALSE(CCptLockCore::findRecallSafe("2", "1/0/0/1/0", marks, safe));
}

TEST_F(CptLock, ARecallBracketsTheLockedMemoriesAndAppliesThePreset)
{
    ASSERT_EQ(storePreset(0x1, "Main"), S_OK);
    // Set after the preset and before the scene is stored, so scene and preset disagree: 0x81
    // against the 0x1 that mask 0x1 gives. The final check can then tell which of them won.
    ASSERT_EQ(writeNumber("1/1/0/0/1/0", 0x81), S_OK);
    ASSERT_EQ(storeScene(ampPath(), kSecondScene, 2), S_OK);

    sink1.notes.clear();
    ASSERT_EQ(recallScene(ampPath(), kSecondScene), S_OK);
    EXPECT_EQ(lockBits(channelAtt(0)), 0x1000u);
    ASSERT_GE(sink1.notes.size(), 2);
    EXPECT_EQ(sink1.notes.first().event, guidToString(lockBegins));
    // A recall is bracketed for the whole memory, so the path ends at the memory, without the
    // component that a stored preset's bracket names.
    EXPECT_EQ(sink1.notes.first().path, ampPath() + "/1");
    EXPECT_EQ(count(lockEnds), 1);
    // Without recall-safe marks every common parameter takes the preset's
    // value, over what the scene held.
    KXPrmInfo readOnly;
    EXPECT_EQ(readParameter("1/1/0/0/1/0", readOnly)->record()->vals[kxPrmValueSlot].value.u16, 0x1);
}

} // namespace
