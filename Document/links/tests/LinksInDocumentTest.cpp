// The component links against the whole document: the real device
// collection, memories and memory engine expand the components.

#include "DeviceTestSupport.h"
#include "DocPath.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "SameCLinks.h"

#include <gtest/gtest.h>

namespace {

class LinksInDocument : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
    }
    static tagKXLINK_ITEM attenuationOf(int device)
    {
        tagKXLINK_ITEM item{};
        stringToGuid(deviceId(device), item.device);
        item.mem = 1;
        item.prm = attenuationId();
        return item;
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
    links.collectSameCLinks(first, ganged);
    EXPECT_EQ(ganged, (QStringList{first, second}));
}

} // namespace
