// Group parameter links against the whole document: numbering of links and
// mirror components, switching a link on (the devices' values pulled in with
// the link off), moving its value, and the memory's reports written to the
// real parameters.

#include "AreaGuids.h"
#include "CoreGuids.h"
#include "KXData.h"
#include "DeviceTestSupport.h"
#include "DocPath.h"
#include "GPLinks.h"
#include "KXData.h"
#include "KXLinkRecords.h"
#include "LinkGuids.h"
#include "LinkRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GPLinksInDocument : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
        ASSERT_EQ(insert(DocGuid::GroupLinkSet, "G", nullptr), S_OK);
    }
    GPLinks& gpLinks() const { return *static_cast<GPLinks*>(core->collection(DocCollection::GPLinks)); }
    GPLink& group() const { return *gpLinks().item("g"); }
    static QString ampOf(int device) { return deviceId(device) + "/" + kxNullGuidText; }
    static tagKXLINK_ITEM memberOf(int device, KXPRM_ID prm = attenuationId())
    {
        tagKXLINK_ITEM item{};
        stringToGuid(deviceId(device), item.device);
        item.mem = 1;
        item.prm = prm;
        return item;
    }
    HRESULT insert(const GUID& type, const QString& path, const void* record, int* index = nullptr)
    {
        KXRecordArea area{};
        if (record)
            std::memcpy(area.bytes, record,
                        type == DocGuid::GroupLinkMember ? sizeof(tagKXLINK_ITEM) : sizeof(tagKXLINK));
        DocPath p(path);
        return list->Insert(&type, p.record(), area.bytes, index);
    }
    DWORD insertLink(DWORD flags = 0)
    {
        tagKXLINK link{};
        link.flags = flags;
        int index[2] = {0, 0};
        EXPECT_EQ(insert(DocGuid::GroupLink, "G", &link, index), S_OK);
        return DWORD(index[0]);
    }
    HRESULT addMember(DWORD link, const tagKXLINK_ITEM& item)
    {
        return insert(DocGuid::GroupLinkMember, QString("G/%1/").arg(link) + linkItemToPath(item), &item);
    }
    HRESULT setOnLink(const GUID& type, DWORD link, const void* record)
    {
        KXRecordArea area{};
        if (record)
            std::memcpy(area.bytes, record, 24);
        DocPath p(QString("G/%1").arg(link));
        return list->Set(&type, p.record(), area.bytes);
    }
    HRESULT moveLink(DWORD link, SHORT request)
    {
        BYTE record[24] = {};
        KXPRM_VAL value{};
        value.type = KXPrmType::Int16;
        value.value.i16 = request;
        std::memcpy(record + 8, &value, sizeof value);
        return setOnLink(DocGuid::GroupLinkValue, link, record);
    }
    int notesOf(const GUID& event) const
    {
        int n = 0;
        for (const Note& note : sink1.notes)
            n += note.event == guidToString(event) ? 1 : 0;
        return n;
    }
};

TEST_F(GPLinksInDocument, LinksAndMirrorComponentsTakeTheSmallestFreeNumbers)
{
    // A second insert of the same key keeps the first group link.
    sink1.notes.clear();
    EXPECT_EQ(insertLink(), 1u);
    EXPECT_EQ(insert(DocGuid::GroupLinkSet, "g", nullptr), S_OK);
    EXPECT_EQ(notesOf(DocGuid::GroupLinkSetInserted), 0);
    EXPECT_EQ(insertLink(), 2u);
    EXPECT_EQ(insertLink(), 3u);
    EXPECT_EQ(notesOf(DocGuid::GroupLinkInserted), 3);
    DocPath two("G/2");
    KXRecordArea record{};
    EXPECT_EQ(list->Remove(&DocGuid::GroupLink, two.record(), record.bytes), S_OK);
    EXPECT_EQ(insertLink(), 2u);

    // Two parameters of one component share its mirror; another device's gets the next.
    EXPECT_EQ(addMember(1, memberOf(1)), S_OK);
    EXPECT_EQ(addMember(1, memberOf(1, KXPRM_ID{1, 5, 1, 0, 1, 0, 0})), S_OK);
    EXPECT_EQ(addMember(1, memberOf(2)), S_OK);
    EXPECT_EQ(addMember(1, memberOf(2)), E_FAIL) << "the member is there already";
    // A link never inserted refuses the member, but its component keeps the number.
    tagKXLINK_ITEM card = memberOf(1, KXPRM_ID{3, 1, 0, 0, 1, 0, 0});
    card.mem = 3;
    EXPECT_EQ(addMember(9, card), E_FAIL);
    const QString dev1 = (ampOf(1) + "/1/1").toLower();
    const QString dev2 = (ampOf(2) + "/1/1").toLower();
    const QString dev1Card = (ampOf(1) + "/3/3").toLower();
    EXPECT_EQ(group().componentNumbers(), (QMap<QString, QString>{{dev1, "0"}, {dev2, "1"}, {dev1Card, "2"}}));

    // Nothing of a group link can be read through the document.
    DocPath path("G/1");
    for (const GUID& type : {DocGuid::GroupLinkSet, DocGuid::GroupLink, DocGuid::GroupLinkMember, DocGuid::LinkWrite,
                             DocGuid::GroupLinkValue}) {
        SCOPED_TRACE(guidToString(type).toStdString());
        EXPECT_EQ(list->Get(&type, path.record(), record.bytes), E_FAIL);
        EXPECT_EQ(list->GetList(&type, path.record(), record.bytes), E_FAIL);
    }
}

TEST_F(GPLinksInDocument, SwitchingOnPullsTheDevicesValuesAndAValueReachesEveryMember)
{
    ASSERT_EQ(writeAttenuation(ampOf(1), 1, -10), S_OK);
    ASSERT_EQ(writeAttenuation(ampOf(2), 1, -10), S_OK);
    const DWORD link = insertLink();
    ASSERT_EQ(addMember(link, memberOf(1)), S_OK);
    ASSERT_EQ(addMember(link, memberOf(2)), S_OK);
    ASSERT_EQ(setOnLink(DocGuid::LinkWrite, link, nullptr), S_OK);
    // Pulled with the link off: the devices keep their values.
    EXPECT_EQ(readAttenuation(ampOf(1), 1), -10);
    EXPECT_EQ(readAttenuation(ampOf(2), 1), -10);

    sink1.notes.clear();
    ASSERT_EQ(moveLink(link, -3), S_OK);
    const LONG moved = readAttenuation(ampOf(1), 1);
    EXPECT_LT(moved, -10);
    EXPECT_EQ(readAttenuation(ampOf(2), 1), moved) << "ganged by the private memory";
    EXPECT_GE(notesOf(DocGuid::GroupLinkValue), 1);

    // A device that moved on its own is pulled in again by a refresh.
    ASSERT_EQ(writeAttenuation(ampOf(2), 1, -40), S_OK);
    ASSERT_EQ(setOnLink(DocGuid::LinkWrite, link, nullptr), S_OK);
    EXPECT_EQ(readAttenuation(ampOf(1), 1), moved);
    EXPECT_EQ(readAttenuation(ampOf(2), 1), -40);
    // The link clamps at the parameter's limits (-99 to 0 dB).
    ASSERT_EQ(moveLink(link, 2000), S_OK);
    EXPECT_EQ(readAttenuation(ampOf(1), 1), 0);

    // A link without members takes no value.
    EXPECT_EQ(moveLink(insertLink(), 1), E_FAIL);

    // A link inserted under a number of the caller's is switched on and
    // moved under that number, whatever id its record carries.
    tagKXLINK numbered{};
    ASSERT_EQ(insert(DocGuid::GroupLink, "G/7", &numbered), S_OK);
    ASSERT_EQ(addMember(7, memberOf(1, KXPRM_ID{1, 5, 1, 0, 1, 0, 0})), S_OK);
    EXPECT_EQ(setOnLink(DocGuid::LinkWrite, 7, nullptr), S_OK);
    EXPECT_EQ(moveLink(7, 1), S_OK);
}

TEST_F(GPLinksInDocument, OnlyParameterListsOfFullRecordsReachTheDevices)
{
    const DWORD link = insertLink();
    ASSERT_EQ(addMember(link, memberOf(1)), S_OK);
    ASSERT_EQ(setOnLink(DocGuid::LinkWrite, link, nullptr), S_OK);
    tagKXPRM mirrored{};
    mirrored.id = attenuationId();
    mirrored.id.cpt = 0; // the mirror of device 1's component
    mirrored.select = 16 | 0x100;
    mirrored.vals[kxPrmValueSlot].type = KXPrmType::Int16;
    mirrored.vals[kxPrmValueSlot].value.i16 = -55;
    tagKXPRMS reported{1, &mirrored};
    tagKXSTR path{nullptr};

    sink1.notes.clear();
    group().onMemoryNotify(&DocGuid::GroupLinkValue, &path, 100, &reported);
    EXPECT_EQ(notesOf(DocGuid::GroupLinkValue), 0);
    EXPECT_NE(readAttenuation(ampOf(1), 1), -55);

    group().onMemoryNotify(&DocGuid::GroupLinkValue, &path, int(kxPrmRecordSize), &reported);
    EXPECT_EQ(notesOf(DocGuid::GroupLinkValue), 1);
    EXPECT_EQ(readAttenuation(ampOf(1), 1), -55);
}

} // namespace
