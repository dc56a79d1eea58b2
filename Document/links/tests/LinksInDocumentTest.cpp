// The component links against the whole document: the real device
// collection, memories and memory engine expand the components.

#include "DeviceTestSupport.h"
#include "CoreGuids.h"
#include "DocPath.h"
#include "GLinks.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "PrmValue.h"
#include "SameCLinks.h"

#include <gtest/gtest.h>

namespace {

// Runs the component links against real devices, with two devices of one type that every test
// starts from. A test adds the attenuation parameter of both devices to a link and then checks
// what the expansion left: the ganged paths, the inner links with their numbers, and the records
// in each device's own memory. The helpers name the same parameter in two ways, as a member record
// and as a path, and both must agree on the null amplifier and memory 1.
class LinksInDocument : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
    }
    // The amplifier is left at the null GUID by the zeroed record, which matches the null
    // amplifier part that ampOf puts in its path.
    static tagKXLINK_ITEM attenuationOf(int device)
    {
        tagKXLINK_ITEM item{};
        stringToGuid(deviceId(device), item.device);
        item.mem = 1;
        item.prm = attenuationId();
        return item;
    }
    static QString ampOf(int device) { return deviceId(device) + "/" + kxNullGuidText; }
    DWORD nextGlobalLink()
    {
        // The number is read through the client services, so it shows what the document holds and
        // not what a link collection believes.
        tagKXSTR path{};
        DWORD n = 0;
        EXPECT_EQ(services->Get(&DocGuid::NextGlobalLink, &path, int(sizeof n), &n), S_OK);
        return n;
    }
    // The member records that memory 1 of the device keeps for link n.
    QList<tagKXLINK_ITEM> membersInMemory(int device, DWORD n)
    {
        tagKXLINK_ITEMS items{};
        QList<tagKXLINK_ITEM> found;
        // The device collection looks paths up in lower case, while the GUID text may hold
        // capitals, hence toLower on the whole path.
        const QString path = (ampOf(device) + "/1/" + QString::number(n)).toLower();
        if (SUCCEEDED(devs().GetList(&DocGuid::LinkItems, path, &items))) {
            for (ULONG i = 0; items.items && i < items.count; ++i)
                found << items.items[i];
        }
        // Also reached when GetList fails; the list was zeroed at the start, so there is then an
        // empty list to free.
        freeLinkItemRecords(&items);
        return found;
    }
};

TEST_F(LinksInDocument, TheMemoryPairsTheParametersOfTwoComponents)
{
    DocLinkMemories memories(list.get());
    SameCLinks links(&devs(), &memories);
    tagKXLINK record{};
    record.cLinkId = 1;
    record.flags = 0x80008000;
    ASSERT_EQ(links.Insert(&DocGuid::SameCptLink, "1", &record, nullptr, nullptr), S_OK);
    for (int device : {1, 2}) {
        tagKXLINK_ITEM item = attenuationOf(device);
        ASSERT_EQ(links.Insert(&DocGuid::SameCptComponent, "1", &item, nullptr, nullptr), S_OK) << device;
    }
    SameCLink* link = links.item("1");
    ASSERT_FALSE(link->isEmpty());
    // The attenuation of one device is ganged with that of the other.
    const QString first = linkItemToPath(attenuationOf(1)).toLower();
    const QString second = linkItemToPath(attenuationOf(2)).toLower();
    QStringList ganged;
    // The result includes the path that was asked for, so two ganged members give two entries and
    // not one.
    links.collectSameCLinks(first, ganged);
    EXPECT_EQ(ganged, (QStringList{first, second}));
}

TEST_F(LinksInDocument, AGlobalComponentLinkGangsTheComponentsOfTwoDevices)
{
    DocLinkMemories memories(list.get());
    GCLinks links(&devs(), &memories);
    const DWORD first = nextGlobalLink();
    tagKXLINK record{};
    // The insert names no key, and the new link is then addressed as "1", the first one in this
    // empty collection.
    ASSERT_EQ(links.Insert(&DocGuid::GlobalCptLink, "", &record, nullptr, nullptr), S_OK);
    for (int device : {1, 2}) {
        tagKXLINK_ITEM item = attenuationOf(device);
        ASSERT_EQ(links.Insert(&DocGuid::GlobalCptAdd, "1", &item, nullptr, nullptr), S_OK) << device;
    }

    // One document-wide number per parameter of the component, drawn by the
    // first component only; each link holds that parameter of both devices
    // at the component's own address, in the document and in both memories.
    const Links& inner = links.item("1")->links();
    ASSERT_GT(inner.count(), 1);
    // The counter moves by the number of inner links, not twice that: with 10 parameters it would
    // go from first to first + 10, although two devices were added. The second device joins the
    // links that the first one made.
    EXPECT_EQ(nextGlobalLink(), first + DWORD(inner.count()));
    for (Link* link : inner) {
        const DWORD n = link->record()->id;
        SCOPED_TRACE(n);
        EXPECT_GE(n, first);
        tagKXLINK_ITEMS members{};
        ASSERT_EQ(link->GetList(&DocGuid::GlobalLinkMember, QString(), &members), S_OK);
        ASSERT_EQ(members.count, 2u);
        EXPECT_EQ(members.items[0].device, attenuationOf(1).device);
        EXPECT_EQ(members.items[1].device, attenuationOf(2).device);
        EXPECT_EQ(members.items[0].prm.cpt, attenuationId().cpt);
        // The whole address is compared byte for byte, so a member that was moved to another
        // component number on either device would show up here.
        EXPECT_EQ(std::memcmp(&members.items[0].prm, &members.items[1].prm, sizeof(KXPRM_ID)), 0);
        for (int device : {1, 2}) {
            const QList<tagKXLINK_ITEM> kept = membersInMemory(device, n);
            ASSERT_EQ(kept.size(), 1) << device;
            EXPECT_EQ(std::memcmp(&kept[0].prm, &members.items[0].prm, sizeof(KXPRM_ID)), 0);
        }
        freeLinkItemRecords(&members);
    }

    // A change of one device's attenuation reaches the other as an offset.
    const DWORD n = inner.findLinkByParameter(attenuationId());
    // A result of 0 stands for no link found, and the steps below need a real number for both the
    // offset record and the path.
    ASSERT_NE(n, 0u);
    // Both devices start from the same value, so that the difference after the offset can come
    // from the link alone.
    ASSERT_EQ(writeAttenuation(ampOf(1), 1, -20), S_OK);
    ASSERT_EQ(writeAttenuation(ampOf(2), 1, -20), S_OK);
    KXPrmInfo attenuation;
    attenuation.record()->id = attenuationId();
    DocPath prmPath(ampOf(1) + "/1");
    ASSERT_EQ(list->Get(&DocGuid::Parameter, prmPath.record(), attenuation.record()), S_OK);
    tagKXLINK_OFFSET offset{};
    offset.id = n;
    // The offset has to carry the parameter's own value type, which is read from the live record;
    // setPrmValue then fills in 5 for that type.
    offset.value.type = attenuation.record()->vals[kxPrmValueSlot].type;
    setPrmValue(&offset.value, 5, QString());
    // The path names the component link, then the inner link, then the member where the change
    // began.
    const QString origin = QStringLiteral("1/%1/").arg(n) + linkItemToPath(attenuationOf(1));
    ASSERT_EQ(links.Set(&DocGuid::LinkOffset, origin, &offset, nullptr), S_OK);
    // The offset is added to the other member, -20 + 5 = -15. The member named in the path keeps
    // -20, since the change is taken to have been made there already.
    EXPECT_EQ(readAttenuation(ampOf(2), 1), -15);
    EXPECT_EQ(readAttenuation(ampOf(1), 1), -20);
}

} // namespace
