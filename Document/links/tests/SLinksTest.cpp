// Scene links: requests and their changes, the purge, the "SLinkMap" section,
// and link items that wait for the scene an online store makes.

#include "LinkTestSupport.h"
#include "SLinkMaps.h"
#include "SLinks.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

using namespace linktest;

// Drives the scene links through the same requests a client makes, mostly on link "2", which the
// fixture inserts before each test. An item is addressed by link number, device and amplifier,
// while its scene is in the record, so one amplifier has at most one scene per link. The later
// tests purge items by path, write and read the XML section, and hold back an item until the scene
// it waits for arrives under a new GUID. The amplifier GUIDs differ in their last digit, which
// fixes the order in which items are written.
constexpr char sDev[] = "{7A000000-0000-4000-8000-000000000001}";
constexpr char sAmp1[] = "{7B000000-0000-4000-8000-000000000001}";
constexpr char sAmp2[] = "{7B000000-0000-4000-8000-000000000002}";
constexpr char sScene[] = "{7C000000-0000-4000-8000-000000000001}";
constexpr char sScene2[] = "{7C000000-0000-4000-8000-000000000002}";

tagKXSLINK_ITEM sceneItem(const char* amp, const char* scene)
{
    return {guidOf(sDev), guidOf(amp), guidOf(scene)};
}

// The key stops at the amplifier and leaves the scene out, so two scenes for one amplifier
// collide. It is lower case, as are the paths that the purge is given.
QString itemKey(const char* amp)
{
    return concatPath(sDev, amp).toLower();
}

class SLinksTest : public ::testing::Test {
protected:
    SLinks links;

    void SetUp() override
    {
        KXSLinkInfo record;
        record.record()->number = 2;
        record.setName("Show");
        GUID change = GUID_NULL;
        ASSERT_EQ(links.Insert(&DocGuid::SceneLink, "2", record.record(), nullptr, &change), S_OK);
        EXPECT_EQ(change, DocGuid::SceneLinkInserted);
    }
    HRESULT insertItem(const char* amp, const char* scene, GUID* change = nullptr)
    {
        tagKXSLINK_ITEM item = sceneItem(amp, scene);
        return links.Insert(&DocGuid::SceneLinkItem, "2/" + itemKey(amp), &item, nullptr, change);
    }
    QList<tagKXSLINK_ITEM> items()
    {
        tagKXSLINK_ITEMS list{};
        EXPECT_EQ(links.GetList(&DocGuid::SceneLinkItem, "2", &list), S_OK);
        QList<tagKXSLINK_ITEM> found;
        for (ULONG i = 0; i < list.count; ++i)
            found << list.items[i];
        // The caller owns the returned array; its records hold plain GUIDs, so freeing the array
        // is enough.
        CoTaskMemFree(list.items);
        return found;
    }
};

TEST_F(SLinksTest, RequestsAnswerWithTheirChanges)
{
    KXSLinkInfo record;
    // A taken link number is refused with E_FAIL, whereas a taken item key below gives
    // E_INVALIDARG.
    EXPECT_EQ(links.Insert(&DocGuid::SceneLink, "2", record.record(), nullptr, nullptr), E_FAIL);

    GUID change = GUID_NULL;
    EXPECT_EQ(insertItem(sAmp1, sScene, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneLinkItemInserted);
    // The scene differs but the amplifier is the same, so the key is taken. Changing the scene
    // goes through Set.
    EXPECT_EQ(insertItem(sAmp1, sScene2), E_INVALIDARG);

    tagKXSLINK_ITEM replaced = sceneItem(sAmp1, sScene2);
    change = GUID_NULL;
    EXPECT_EQ(links.Set(&DocGuid::SceneLinkItem, "2/" + itemKey(sAmp1), &replaced, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneLinkItemChanged);
    // Set replaces and does not insert: there is no item under the second amplifier yet, so the
    // request fails.
    EXPECT_EQ(links.Set(&DocGuid::SceneLinkItem, "2/" + itemKey(sAmp2), &replaced, nullptr), E_FAIL);
    tagKXSLINK_ITEM got{};
    EXPECT_EQ(links.Get(&DocGuid::SceneLinkItem, "2/" + itemKey(sAmp1), &got), S_OK);
    EXPECT_EQ(got.scene, guidOf(sScene2));

    // Setting a link changes only its label.
    KXSLinkInfo renamed;
    // This number must be ignored, because the link is keyed by 2; the Get below still reads 2
    // beside the new label.
    renamed.record()->number = 99;
    renamed.setName("Encore");
    change = GUID_NULL;
    EXPECT_EQ(links.Set(&DocGuid::SceneLink, "2", renamed.record(), &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneLinkChanged);
    KXSLinkInfo out;
    EXPECT_EQ(links.Get(&DocGuid::SceneLink, "2", out.record()), S_OK);
    EXPECT_EQ(out.record()->number, 2u);
    EXPECT_EQ(wideToString(out.record()->label), "Encore");

    // A recall only announces, also for a link without items.
    tagKXSLINK empty{};
    links.Insert(&DocGuid::SceneLink, "3", &empty, nullptr, nullptr);
    change = GUID_NULL;
    // The recall takes no record, so null is passed, and the result shows in the change GUID.
    EXPECT_EQ(links.Set(&DocGuid::SceneLinkRecall, "3", nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneLinkRecall);

    change = GUID_NULL;
    // The removal fails because the item is missing, yet the change has been written by then. A
    // caller has to look at the result before acting on the change.
    EXPECT_EQ(links.Remove(&DocGuid::SceneLinkItem, "2/" + itemKey(sAmp2), nullptr, &change), E_FAIL);
    EXPECT_EQ(change, DocGuid::SceneLinkItemRemoved);
    // A link is removed by a path of one part; the extra "x" is refused and link "2" stays for the
    // removal that follows.
    EXPECT_EQ(links.Remove(&DocGuid::SceneLink, "2/x", nullptr, nullptr), E_FAIL);
    change = GUID_NULL;
    EXPECT_EQ(links.Remove(&DocGuid::SceneLink, "2", nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneLinkRemoved);
    EXPECT_EQ(links.Remove(&DocGuid::SceneLink, "2", nullptr, nullptr), E_FAIL);
    EXPECT_EQ(links.Get(&DocGuid::SceneLink, "2", out.record()), E_FAIL);
}

TEST_F(SLinksTest, ThePurgeOfAnAmplifierLeavesTheLink)
{
    insertItem(sAmp1, sScene);
    insertItem(sAmp2, sScene);
    // The purge goes by path prefix: device and amplifier drop that one item, and the device
    // alone, further down, drops what is left on it.
    links.Broadcast(nullptr, itemKey(sAmp1), nullptr, nullptr);
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0].amp, guidOf(sAmp2));
    links.Broadcast(nullptr, QString(sDev).toLower(), nullptr, nullptr);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(links.contains("2"));
}

TEST_F(SLinksTest, TheSectionReadsBackWhatWasWritten)
{
    // Inserted in reverse, so that finding the first amplifier's item at the front proves the
    // section follows key order and not insertion order.
    insertItem(sAmp2, sScene2);
    insertItem(sAmp1, sScene);
    QDomDocument doc;
    QDomElement section = doc.createElement("SLinkMap");
    doc.appendChild(section);
    EXPECT_TRUE(links.writeXml(section));
    const QDomElement first = section.firstChildElement("SLink").firstChildElement("SLinkItem");
    EXPECT_EQ(first.attribute("Amp"), QString(sAmp1));
    EXPECT_EQ(first.attribute("Scene"), QString(sScene));

    // A link without "Id" is skipped; one without "Label" gets the default.
    QDomElement noId = doc.createElement("SLink");
    section.appendChild(noId);
    QDomElement unnamed = doc.createElement("SLink");
    unnamed.setAttribute("Id", "10");
    section.appendChild(unnamed);

    SLinks read;
    ASSERT_EQ(read.readXml(section), S_OK);
    // Keys sort as text, so "10" comes before "2". The element without "Id" has left no key.
    EXPECT_EQ(read.keys(), (QStringList{"10", "2"}));
    KXSLinkInfo out;
    read.Get(&DocGuid::SceneLink, "10", out.record());
    EXPECT_EQ(wideToString(out.record()->label), "SceneLink");
    tagKXSLINK_ITEM got{};
    EXPECT_EQ(read.Get(&DocGuid::SceneLinkItem, "2/" + itemKey(sAmp2), &got), S_OK);
    EXPECT_EQ(got.scene, guidOf(sScene2));

    // An item that names no scene refuses the whole section.
    unnamed.appendChild(doc.createElement("SLinkItem"));
    unnamed.firstChildElement().setAttribute("Device", sDev);
    unnamed.firstChildElement().setAttribute("Amp", sAmp1);
    unnamed.firstChildElement().setAttribute("Scene", "scene five");
    QString error;
    EXPECT_FALSE(SLinks::checkXml(section, error));
    EXPECT_TRUE(error.contains("scene five")) << error.toStdString();
    // This leaves one item in link "2", while the section still holds two. The count of 1 after
    // the refused read therefore shows that the old content was kept and nothing was merged in.
    links.Broadcast(nullptr, itemKey(sAmp1), nullptr, nullptr);
    EXPECT_EQ(links.readXml(section), E_FAIL);
    EXPECT_EQ(links.keys(), QStringList{"2"});
    EXPECT_EQ(items().size(), 1);
}

TEST(SLinkMaps, AnItemWaitingForAStoredSceneFollowsItToItsNewGuid)
{
    FakeDevices devices;
    FakeServices services;
    SLinks areas; // stands for the area collection: link "2" at the item path
    tagKXSLINK record{2, nullptr};
    areas.Insert(&DocGuid::SceneLink, "2", &record, nullptr, nullptr);
    SLinkMaps maps(&services, &devices, &areas);

    const QString ampPath = concatPath(sDev, sAmp1).toLower();
    // Scene number 5 was stored while online under sScene.
    tagKXSCN stored{};
    stored.id = guidOf(sScene);
    stored.no = 5;
    // Ties number 5 on this amplifier to sScene, the GUID that the waiting item will name.
    maps.recordSceneNumber(ampPath + "/1", stored);

    const QString itemPath = "2/" + itemKey(sAmp1);
    devices.scenes.insert(concatPath(ampPath, sScene2).toLower());
    // The device has this scene, so the item can go in at once and nothing is left waiting.
    EXPECT_TRUE(maps.checkSceneOfItem(ampPath, itemPath, sceneItem(sAmp1, sScene2)));
    // The device does not have sScene, but its number was recorded above. False tells the caller
    // to hold the item back, and it is kept as pending under itemPath.
    EXPECT_FALSE(maps.checkSceneOfItem(ampPath, itemPath, sceneItem(sAmp1, sScene)));

    // Another number changes nothing.
    tagKXSCN other{};
    other.id = guidOf(sScene2);
    // The GUID is the one that will match later, but 6 is not the recorded 5, which shows that the
    // match is made by number.
    other.no = 6;
    maps.onSceneInserted(ampPath + "/" + QString(sScene2).toLower(), other);
    EXPECT_TRUE(services.notified.isEmpty());

    tagKXSCN arrived{};
    arrived.id = guidOf(sScene2);
    arrived.no = 5;
    // Number 5 matches, so the pending item is inserted with the GUID that arrived, sScene2, in
    // place of sScene, and the clients are notified under the item's own path.
    maps.onSceneInserted(ampPath + "/" + QString(sScene2).toLower(), arrived);
    ASSERT_EQ(services.notified.size(), 1);
    EXPECT_EQ(services.notified[0].type, DocGuid::SceneLinkItemInserted);
    EXPECT_EQ(services.notified[0].path, itemPath);
    tagKXSLINK_ITEM got{};
    ASSERT_EQ(areas.Get(&DocGuid::SceneLinkItem, itemPath, &got), S_OK);
    EXPECT_EQ(got.scene, guidOf(sScene2));
    EXPECT_TRUE(maps.pending().isEmpty());
    EXPECT_TRUE(maps.storedNumbers().isEmpty());

    // Both entries are consumed: the same scene again does nothing.
    maps.onSceneInserted(ampPath + "/" + QString(sScene2).toLower(), arrived);
    EXPECT_EQ(services.notified.size(), 1);
}

} // namespace
