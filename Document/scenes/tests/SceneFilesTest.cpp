// Scene store, recall and removal in the document: which scene files of which
// memories they write, read and delete.

#include "DeviceTestSupport.h"

#include "DeviceGuids.h"
#include "GuidPath.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// One amplifier whose scenes are checked twice, as records in the document and as files below
// folder, where memory 1 keeps its own in "1/".
class SceneFiles : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        amp = deviceId(1) + "/" + kxNullGuidText;
        folder = setupFolder() + "Devs/1/1/";
    }

    HRESULT replaceItem(const QString& scene, DWORD mem, const QString& data)
    {
        DocPath path(amp + "/" + scene + "/" + QString::number(mem));
        KXRecordArea area{};
        // The result is left unchecked because the item may not exist, as for memory 9; the insert
        // only needs the key to be free.
        list->Remove(&DocGuid::SceneItem, path.record(), area.bytes);
        KXScnItemInfo item(mem, data);
        std::memcpy(area.bytes, item.record(), sizeof(tagKXSCN_ITEM));
        return list->Insert(&DocGuid::SceneItem, path.record(), area.bytes, nullptr);
    }

    // Goes to devs() and not through list, so the change GUID comes back to the caller; the path
    // is passed in lower case.
    HRESULT removeScene(const GUID& type, const QString& path, GUID* change)
    {
        return devs().Remove(&type, path.toLower(), nullptr, change);
    }

    QString amp;
    QString folder;
};

TEST_F(SceneFiles, StoreWritesEachSceneMemoryAndRecallReadsItBack)
{
    const QString scene = sceneId(1);
    ASSERT_EQ(writeAttenuation(amp, 1, -10), S_OK);
    ASSERT_EQ(writeAttenuation(amp, 2, -15), S_OK);
    sink1.notes.clear();
    ASSERT_EQ(storeScene(amp, scene, 5, "Mine"), S_OK);
    // Events ahead of SceneStore are left out, but nothing may follow the two. Should SceneStore
    // be missing, indexOf gives -1 and the comparison fails.
    EXPECT_EQ(sink1.events().mid(sink1.events().indexOf(text(DocGuid::SceneStore))),
              (QStringList{text(DocGuid::SceneStore), text(DocGuid::SceneEdited)}));
    EXPECT_TRUE(QFileInfo::exists(folder + "1/" + scene));
    EXPECT_TRUE(QFileInfo::exists(folder + "2/" + scene));
    EXPECT_FALSE(QFileInfo::exists(folder + "3/" + scene)) << "memory 3 keeps no scenes";
    EXPECT_FALSE(QFileInfo::exists(folder + "17/" + scene));
    EXPECT_EQ(sceneIds(amp), QStringList{scene});
    EXPECT_EQ(sceneItems(amp + "/" + scene), (QStringList{"1=" + scene, "2=" + scene}));
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, amp), 0u);
    // The edited flag announces only a change.
    DocPath ampPath(amp);
    KXRecordArea flag{};
    sink1.notes.clear();
    ASSERT_EQ(list->Set(&DocGuid::SceneEdited, ampPath.record(), flag.bytes), S_OK);
    EXPECT_TRUE(sink1.notes.isEmpty());
    // Setting the low byte makes the first word 1, a change from the 0 the store left.
    flag.bytes[0] = 1;
    ASSERT_EQ(list->Set(&DocGuid::SceneEdited, ampPath.record(), flag.bytes), S_OK);
    EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::SceneEdited)});

    ASSERT_EQ(writeAttenuation(amp, 1, -40), S_OK);
    ASSERT_EQ(writeAttenuation(amp, 2, -45), S_OK);
    // The flag was set to 1 above, so the 0 read afterwards shows that a recall clears it.
    ASSERT_EQ(recallScene(amp, scene), S_OK);
    EXPECT_EQ(readAttenuation(amp, 1), -10);
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, amp), 0u);
    EXPECT_EQ(readAttenuation(amp, 2), -15);

    // An item keeps its data name: the next store overwrites that file.
    ASSERT_EQ(replaceItem(scene, 1, "custom"), S_OK);
    ASSERT_EQ(writeAttenuation(amp, 1, -25), S_OK);
    ASSERT_EQ(storeScene(amp, scene), S_OK);
    EXPECT_TRUE(QFileInfo::exists(folder + "1/custom"));
    EXPECT_EQ(sceneItems(amp + "/" + scene), (QStringList{"1=custom", "2=" + scene}));
    // Level 0 makes sure that the -25 after the recall was read from "1/custom".
    ASSERT_EQ(writeAttenuation(amp, 1, 0), S_OK);
    // An item for a memory the amplifier lacks is passed over.
    ASSERT_EQ(replaceItem(scene, 9, "nine"), S_OK);
    ASSERT_EQ(recallScene(amp, scene), S_OK);
    EXPECT_EQ(readAttenuation(amp, 1), -25);

    // A recall of a scene the amplifier does not have changes nothing.
    EXPECT_TRUE(FAILED(recallScene(amp, sceneId(2))));
    EXPECT_EQ(readAttenuation(amp, 1), -25);
}

TEST_F(SceneFiles, RemovingASceneDeletesItsFilesAndNothingElse)
{
    // Three scenes, so that removing the first leaves neighbours to compare and the request for
    // all still has two to remove.
    ASSERT_EQ(storeScene(amp, sceneId(1)), S_OK);
    ASSERT_EQ(storeScene(amp, sceneId(2)), S_OK);
    ASSERT_EQ(storeScene(amp, sceneId(3)), S_OK);
    GUID change = GUID_NULL;
    ASSERT_EQ(removeScene(DocGuid::Scene, amp + "/" + sceneId(1), &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneDeleted);
    for (const char* mem : {"1/", "2/"}) {
        EXPECT_FALSE(QFileInfo::exists(folder + mem + sceneId(1)));
        EXPECT_TRUE(QFileInfo::exists(folder + mem + sceneId(2)));
    }
    EXPECT_EQ(sceneIds(amp), (QStringList{sceneId(2), sceneId(3)}));
    change = GUID_NULL;
    // A second removal fails and leaves change untouched, which is why it was reset first.
    EXPECT_EQ(removeScene(DocGuid::Scene, amp + "/" + sceneId(1), &change), E_FAIL);
    EXPECT_EQ(change, GUID_NULL);

    ASSERT_EQ(removeScene(DocGuid::AllScenes, amp, &change), S_OK);
    EXPECT_EQ(change, DocGuid::AllScenesRemoved);
    EXPECT_TRUE(sceneIds(amp).isEmpty());
    // The pattern picks files whose names start with a brace, as scene ids do; other files in the
    // memory folder do not count.
    for (const char* mem : {"1", "2"})
        EXPECT_EQ(QDir(folder + mem).entryList({"{*"}, QDir::Files), QStringList()) << mem;
}

TEST_F(SceneFiles, AnItemWhoseDataIsNoPlainFileNameIsNeitherWrittenNorRead)
{
    const QString scene = sceneId(1);
    ASSERT_EQ(storeScene(amp, scene), S_OK);
    const QString outside = setupFolder() + "Devs/outside";
    // From "Devs/1/1/2/" three steps up end in "Devs/", so the name would reach "Devs/outside" if
    // it were followed.
    ASSERT_EQ(replaceItem(scene, 2, "../../../outside"), S_OK);
    // One such item fails the whole call, although memory 1's item is a plain name.
    EXPECT_EQ(storeScene(amp, scene), E_FAIL);
    EXPECT_EQ(recallScene(amp, scene), E_FAIL);
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(setupFolder() + "outside"));
}

} // namespace
