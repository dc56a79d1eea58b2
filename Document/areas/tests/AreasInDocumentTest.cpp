// The root's wiring of the areas and of the scene-link items that wait for
// their scene, against the whole document.

#include "AreaGuids.h"
#include "CoreGuids.h"
#include "KXData.h"
#include "Areas.h"
#include "DeviceTestSupport.h"
#include "DocPath.h"
#include "LinkGuids.h"
#include "SLinkMaps.h"
#include "SceneGuids.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The event list reads a whole record area from every record it is given.
template <class T>
KXRecordArea areaOf(const T& record)
{
    // Zeroed first, so the bytes past the end of a shorter record read as zero. T has to be
    // trivially copyable and no larger than area.bytes.
    KXRecordArea area{};
    std::memcpy(area.bytes, &record, sizeof record);
    return area;
}

class AreasInDocument : public DeviceFixture {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs before anything here touches core or list.
        DeviceFixture::SetUp();
        // Lower case because the tests also hand this key straight to the collection, as in
        // areas().item(area), and its keys are lower case.
        area = guidToString(core->currentArea()).toLower();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        // The device belongs to the project's area.
        ASSERT_EQ(joinArea(deviceId(1), core->currentArea()), S_OK);
    }
    // The cast is unchecked and relies on the slot DocCollection::Areas holding an Areas object.
    Areas& areas() const { return *static_cast<Areas*>(core->collection(DocCollection::Areas)); }
    // The null GUID as the amplifier part matches the amplifier field that addGroupMember and the
    // link items leave zeroed.
    QString ampPath() const { return deviceId(1) + "/" + kxNullGuidText; }
    template <class T>
    HRESULT insert(const GUID& type, const QString& path, const T& record)
    {
        DocPath p(path);
        // The temporary from areaOf lives until the end of the full expression, so its bytes stay
        // valid for the whole Insert call. The null last argument means that a number assigned by
        // the document is not reported back.
        return list->Insert(&type, p.record(), areaOf(record).bytes, nullptr);
    }
    // The last test uses 3 to put device 1 online and 0 to take it offline again.
    HRESULT setStatus(DWORD status)
    {
        DocPath p(ampPath());
        return list->Set(&DocGuid::DeviceStatus, p.record(), areaOf(status).bytes);
    }
    // A group of the area with channel 1 of device 1 as its member.
    void addGroupMember()
    {
        // The group has to exist before its member. The member is named twice, by the path
        // area/group/device/amplifier/channel and by the record's fields, and the two are kept in
        // step: device 1, null amplifier, channel 1.
        tagKXGP group{};
        ASSERT_EQ(insert(Grp::groupType, area + "/" + groupKey, group), S_OK);
        tagKXGP_ITEM member{};
        stringToGuid(deviceId(1), member.dev);
        member.ch = 1;
        ASSERT_EQ(insert(Grp::memberType, area + "/" + groupKey + "/" + ampPath() + "/1", member), S_OK);
    }
    // Keeps the order of arrival, counted from the last time a test cleared sink1.notes.
    QList<Note> notesOf(const GUID& event) const
    {
        QList<Note> found;
        for (const Note& note : sink1.notes) {
            if (note.event == guidToString(event))
                found << note;
        }
        return found;
    }
    QString area;
    const QString groupKey = "{60000000-0000-4000-8000-000000000001}";
};

TEST_F(AreasInDocument, ANewProjectHoldsOneWorkspaceThatIsTheCurrentArea)
{
    KXAreaData all;
    // The braces matter: with QString() this line would declare a function instead of a variable.
    DocPath any(QString{});
    ASSERT_EQ(list->GetList(&DocGuid::Area, any.record(), all.list()), S_OK);
    ASSERT_EQ(all.count(), 1u);
    EXPECT_EQ(all.items()[0].id, core->currentArea());
    EXPECT_EQ(wideToString(all.items()[0].name), "Workspace");
}

TEST_F(AreasInDocument, RemovingADevicePurgesItFromItsAreaAndResetsTheSceneLink)
{
    addGroupMember();
    tagKXSLINK link{3, nullptr};
    ASSERT_EQ(insert(DocGuid::SceneLink, area + "/3", link), S_OK);
    // The recall gives the area a nonzero current link. Without it the check for 0 after the
    // removal would prove nothing.
    DWORD number = 3;
    DocPath recallPath(area + "/3");
    ASSERT_EQ(list->Set(&DocGuid::SceneLinkRecall, recallPath.record(), areaOf(number).bytes), S_OK);
    ASSERT_EQ(areas().item(area)->currentSceneLink(), 3u);

    DocPath device(deviceId(1));
    ASSERT_EQ(list->Remove(&DocGuid::Device, device.record(), nullptr), S_OK);
    EXPECT_EQ(areas().item(area)->currentSceneLink(), 0u);
    KXGpItemData members;
    DocPath groupPath(area + "/" + groupKey);
    // The list still succeeds with a count of 0: the group itself outlives the purge and just its
    // member goes.
    ASSERT_EQ(list->GetList(&Grp::memberType, groupPath.record(), members.list()), S_OK);
    EXPECT_EQ(members.count(), 0u);
}

TEST_F(AreasInDocument, ADeviceThatMovesLeavesItsOldArea)
{
    addGroupMember();
    KXAreaInfo other;
    stringToGuid("{A1000000-0000-4000-8000-000000000002}", other.record()->id);
    ASSERT_EQ(insert(DocGuid::Area, "{A1000000-0000-4000-8000-000000000002}", *other.record()), S_OK);

    // No request takes the device out of the first area; joining the second one has to do that by
    // itself.
    ASSERT_EQ(joinArea(deviceId(1), other.record()->id), S_OK);
    KXGpItemData members;
    DocPath groupPath(area + "/" + groupKey);
    ASSERT_EQ(list->GetList(&Grp::memberType, groupPath.record(), members.list()), S_OK);
    EXPECT_EQ(members.count(), 0u);
}

TEST_F(AreasInDocument, AParameterWriteReachesTheParametersGangedWithIt)
{
    ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
    ASSERT_EQ(joinArea(deviceId(2), core->currentArea()), S_OK);
    tagKXLINK link{};
    link.flags = 0x8000;
    // The path names just the area, because the link gets its number on insertion. As the first
    // one in the area it becomes 1, which the member path below relies on.
    ASSERT_EQ(insert(DocGuid::SameLink, area, link), S_OK);
    for (int device : {1, 2}) {
        tagKXLINK_ITEM item{};
        stringToGuid(deviceId(device), item.device);
        item.mem = 1;
        item.prm = attenuationId();
        ASSERT_EQ(insert(DocGuid::SameLinkMember, area + "/1", item), S_OK);
    }
    KXPrmInfo write;
    write.record()->id = attenuationId();
    write.record()->select = 16;
    write.record()->vals[kxPrmValueSlot].type = KXPrmType::Int16;
    write.record()->vals[kxPrmValueSlot].value.i16 = -33;
    DocPath path(ampPath() + "/1");
    ASSERT_EQ(list->Set(&DocGuid::Parameter, path.record(), write.record()), S_OK);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -33);
    EXPECT_EQ(readAttenuation(deviceId(2) + "/" + kxNullGuidText, 1), -33);

    // A store-only write, as a gang makes them, is not ganged again.
    write.record()->select = 16 | 0x100;
    // A value unlike the first one shows which parameter was reached: device 1 goes to -44 while
    // device 2 stays at -33, so linked parameters can differ after such a write.
    write.record()->vals[kxPrmValueSlot].value.i16 = -44;
    ASSERT_EQ(list->Set(&DocGuid::Parameter, path.record(), write.record()), S_OK);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -44);
    EXPECT_EQ(readAttenuation(deviceId(2) + "/" + kxNullGuidText, 1), -33);
}

TEST_F(AreasInDocument, ALinkItemWaitsForTheSceneItsAmplifierStoredWhileOnline)
{
    tagKXSLINK link{1, nullptr};
    ASSERT_EQ(insert(DocGuid::SceneLink, area + "/1", link), S_OK);
    ASSERT_EQ(setStatus(3), S_OK);

    // An online store of scene 5: the device keeps it under the old GUID.
    KXScnInfo stored;
    stringToGuid(sceneId(5), stored.record()->id);
    stored.record()->no = 5;
    DocPath storePath(ampPath() + "/" + sceneId(5));
    list->Set(&DocGuid::SceneStore, storePath.record(), stored.record());
    EXPECT_EQ(core->sLinkMaps()->storedNumbers().size(), 1);

    // An item naming that scene waits: S_OK, nothing inserted, nothing announced.
    tagKXSLINK_ITEM item{};
    stringToGuid(deviceId(1), item.device);
    // The scene is traced by number: the item names sceneId(5), which was stored as number 5, and
    // later sceneId(6) arrives with number 5, so the item ends up naming sceneId(6).
    item.scene = stored.record()->id;
    const QString itemPath = area + "/1/" + ampPath();
    // Not cleared again in this test, so the later counts add up: 1 after the scene arrives, 2
    // after the offline insert.
    sink1.notes.clear();
    EXPECT_EQ(insert(DocGuid::SceneLinkItem, itemPath, item), S_OK);
    EXPECT_TRUE(notesOf(DocGuid::SceneLinkItemInserted).isEmpty());
    tagKXSLINK_ITEMS items{};
    ASSERT_EQ(areas().GetList(&DocGuid::SceneLinkItem, area + "/1", &items), S_OK);
    EXPECT_EQ(items.count, 0u);
    // The raw record has no wrapper to release it, so the test frees the array itself;
    // CoTaskMemFree accepts a null pointer.
    CoTaskMemFree(items.items);

    // The scene arrives under a new GUID and the same number: the item
    // appears naming it, announced once.
    ASSERT_EQ(setStatus(0), S_OK);
    KXScnInfo arrived;
    stringToGuid(sceneId(6), arrived.record()->id);
    arrived.record()->no = 5;
    arrived.setName("From the device");
    ASSERT_EQ(insert(DocGuid::Scene, ampPath() + "/" + sceneId(6), *arrived.record()), S_OK);
    const QList<Note> inserted = notesOf(DocGuid::SceneLinkItemInserted);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0].path, itemPath);
    tagKXSLINK_ITEM now{};
    // A direct call needs the lower-case path, while the announced path above keeps the spelling
    // the caller used.
    ASSERT_EQ(areas().Get(&DocGuid::SceneLinkItem, itemPath.toLower(), &now), S_OK);
    EXPECT_EQ(guidToString(now.scene), sceneId(6));
    EXPECT_TRUE(core->sLinkMaps()->pending().isEmpty());

    // Offline an item is inserted as it comes, named scene or not.
    tagKXSLINK_ITEM offline = item;
    // Another amplifier gives this item a key of its own beside the first one. Its scene is still
    // sceneId(5), a GUID under which no scene was inserted.
    stringToGuid(ampId(9), offline.amp);
    EXPECT_EQ(insert(DocGuid::SceneLinkItem, area + "/1/" + deviceId(1) + "/" + ampId(9), offline), S_OK);
    EXPECT_EQ(notesOf(DocGuid::SceneLinkItemInserted).size(), 2);
}

} // namespace
