// The scene clipboard and the store into every current scene in the whole
// document: a scene copied with its data files and pasted onto another
// amplifier of the same model, and what a paste refuses.

#include "DeviceTestSupport.h"

#include "DeviceGuids.h"
#include "GuidPath.h"
#include "SceneGuids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// Two devices of one model stand ready, so a scene can travel from source to target through
// list->Set, while the two folders let a test compare the files behind it.
class SceneClipboard : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
        source = deviceId(1) + "/" + kxNullGuidText;
        target = deviceId(2) + "/" + kxNullGuidText;
        // Folder indexes: device 1 and 2, each with its one amplifier 1.
        sourceFolder = setupFolder() + "Devs/1/1/";
        targetFolder = setupFolder() + "Devs/2/1/";
    }

    // Serves copy and paste alike, as type picks the request. A copy names just the scene to take;
    // a paste also puts the new scene's id and number into the record.
    HRESULT clipboard(const GUID& type, const QString& scenePath, const QString& newScene = {}, DWORD no = 0)
    {
        // The area starts zeroed and only id and no are filled in, so a label or flag found on a
        // pasted scene came from the clipboard and not from this record.
        KXRecordArea area{};
        auto* scene = reinterpret_cast<tagKXSCN*>(area.bytes);
        stringToGuid(newScene, scene->id);
        scene->no = no;
        DocPath path(scenePath);
        return list->Set(&type, path.record(), area.bytes);
    }
    // The answer is a string pointer laid into the first bytes of the area, which the caller has
    // to free once the text is converted. EXPECT is used because a gtest ASSERT cannot stand in a
    // function that returns a value.
    QString clipboardModel()
    {
        KXRecordArea area{};
        DocPath path(source);
        EXPECT_EQ(list->Get(&DocGuid::ClipboardModel, path.record(), area.bytes), S_OK);
        LPWSTR model = nullptr;
        std::memcpy(&model, area.bytes, sizeof model);
        const QString text = wideToString(model);
        CoTaskMemFree(model);
        return text;
    }
    struct SceneState {
        DWORD no;
        DWORD flags;
        QString label;
    };
    SceneState scene(const QString& scenePath)
    {
        KXScnInfo record;
        DocPath path(scenePath);
        EXPECT_EQ(list->Get(&DocGuid::Scene, path.record(), record.record()), S_OK);
        return {record.record()->no, record.record()->flags, wideToString(record.record()->label)};
    }
    // Through the root's scene write, which an offline device stores.
    void setSceneFlags(const QString& scenePath, DWORD flags)
    {
        // Reads the whole record and changes one field, so the write puts number and label back as
        // they were.
        KXScnInfo record;
        DocPath path(scenePath);
        ASSERT_EQ(list->Get(&DocGuid::Scene, path.record(), record.record()), S_OK);
        record.record()->flags = flags;
        ASSERT_EQ(list->Set(&DocGuid::Scene, path.record(), record.record()), S_OK);
        ASSERT_EQ(scene(scenePath).flags, flags);
    }

    QString source;
    QString target;
    // A scene file lies at folder, memory number, file name: memory 2 of the source keeps its
    // files in "Devs/1/1/2/", under the name its item gives.
    QString sourceFolder;
    QString targetFolder;
};

TEST_F(SceneClipboard, APastedSceneGetsItsItemsAndTheCopiedFilesInTheTargetsFolders)
{
    ASSERT_EQ(writeAttenuation(source, 1, -10), S_OK);
    ASSERT_EQ(writeAttenuation(source, 2, -15), S_OK);
    ASSERT_EQ(storeScene(source, sceneId(1), 5, "Mine"), S_OK);
    setSceneFlags(source + "/" + sceneId(1), 0x10000);
    EXPECT_EQ(clipboardModel(), "");
    ASSERT_EQ(clipboard(DocGuid::SceneCopy, source + "/" + sceneId(1)), S_OK);
    EXPECT_EQ(clipboardModel(), "TestAmp");

    sink1.notes.clear();
    // Scene 2 is not on the target yet, so this paste creates it. Number 6 comes from the record,
    // not the 5 the source was stored with.
    ASSERT_EQ(clipboard(DocGuid::ScenePaste, target + "/" + sceneId(2), sceneId(2), 6), S_OK);
    EXPECT_FALSE(sink1.events().contains(text(DocGuid::SceneInserted))) << "the paste's own insert is not announced";
    const SceneState pasted = scene(target + "/" + sceneId(2));
    EXPECT_EQ(pasted.no, 6u);
    EXPECT_EQ(pasted.label, "Mine");
    // The source carries 0x10000 and the pasted scene shows 1, so the flag is translated and not
    // copied.
    EXPECT_EQ(pasted.flags, 1u) << "a protected copy stays protected";
    // New items name their files after the pasted scene, not after sceneId(1) as on the source.
    EXPECT_EQ(sceneItems(target + "/" + sceneId(2)), (QStringList{"1=" + sceneId(2), "2=" + sceneId(2)}));
    for (const char* mem : {"1/", "2/"}) {
        SCOPED_TRACE(mem);
        const QByteArray copied = fileContent(sourceFolder + mem + sceneId(1));
        // Two absent files would compare equal, so the source file has to be there first.
        EXPECT_NE(copied, QByteArray("<missing>"));
        EXPECT_EQ(fileContent(targetFolder + mem + sceneId(2)), copied);
    }
    // The target recalls what the source stored.
    ASSERT_EQ(recallScene(target, sceneId(2)), S_OK);
    EXPECT_EQ(readAttenuation(target, 1), -10);
    EXPECT_EQ(readAttenuation(target, 2), -15);
}

TEST_F(SceneClipboard, APasteOntoAnExistingSceneKeepsItsItemsAndRefusesProtectedOnes)
{
    ASSERT_EQ(writeAttenuation(source, 1, -20), S_OK);
    ASSERT_EQ(storeScene(source, sceneId(1)), S_OK);
    ASSERT_EQ(clipboard(DocGuid::SceneCopy, source + "/" + sceneId(1)), S_OK);
    ASSERT_EQ(storeScene(target, sceneId(3)), S_OK);
    ASSERT_EQ(storeScene(target, sceneId(4)), S_OK);

    // Either flag alone has to stop the paste. Each round overwrites the flags, so the second one
    // runs with 0x10000 only.
    for (const DWORD flags : {0x1u, 0x10000u}) {
        SCOPED_TRACE(flags);
        const QString locked = target + "/" + sceneId(4);
        setSceneFlags(locked, flags);
        const QByteArray before = fileContent(targetFolder + "1/" + sceneId(4));
        EXPECT_EQ(clipboard(DocGuid::ScenePaste, locked, sceneId(4), 8), E_FAIL);
        EXPECT_EQ(fileContent(targetFolder + "1/" + sceneId(4)), before);
        EXPECT_NE(scene(locked).no, 8u);
    }

    // An existing scene keeps its items and their file names; 0x20000 stays.
    const QString open = target + "/" + sceneId(3);
    setSceneFlags(open, 0x20000);
    // The item list must come out as it was, with files still named sceneId(3), while the bytes
    // under that name become those of the source's sceneId(1).
    const QStringList items = sceneItems(open);
    ASSERT_EQ(clipboard(DocGuid::ScenePaste, open, sceneId(3), 9), S_OK);
    EXPECT_EQ(sceneItems(open), items);
    EXPECT_EQ(scene(open).no, 9u);
    EXPECT_EQ(scene(open).flags, 0x20000u);
    EXPECT_EQ(fileContent(targetFolder + "1/" + sceneId(3)), fileContent(sourceFolder + "1/" + sceneId(1)));
    ASSERT_EQ(recallScene(target, sceneId(3)), S_OK);
    EXPECT_EQ(readAttenuation(target, 1), -20);
}

TEST_F(SceneClipboard, APasteNeedsTheSameModelAndAClipboardEntryForEveryItem)
{
    ASSERT_EQ(insertDevice(deviceId(3), "TestRLQ"), S_OK);
    ASSERT_EQ(storeScene(source, sceneId(1)), S_OK);
    // Nothing copied yet.
    EXPECT_EQ(clipboard(DocGuid::ScenePaste, target + "/" + sceneId(2), sceneId(2)), E_FAIL);
    ASSERT_EQ(clipboard(DocGuid::SceneCopy, source + "/" + sceneId(1)), S_OK);
    const QStringList otherAmps = ampIds(deviceId(3));
    ASSERT_FALSE(otherAmps.isEmpty());
    const QString other = deviceId(3) + "/" + otherAmps.first() + "/" + sceneId(2);
    EXPECT_EQ(clipboard(DocGuid::ScenePaste, other, sceneId(2)), E_FAIL);
    EXPECT_EQ(sceneItems(other), QStringList{"no scene"});

    // An existing scene with an item for a memory the copy lacks: the scene
    // is written, the missing entry fails the paste.
    ASSERT_EQ(storeScene(target, sceneId(3)), S_OK);
    const QString existing = target + "/" + sceneId(3);
    // Memory 9 gets its item straight through Insert, with no store behind it, so the clipboard
    // has no entry for it.
    DocPath itemPath(existing + "/9");
    KXScnItemInfo extra(9, "nine");
    KXRecordArea area{};
    std::memcpy(area.bytes, extra.record(), sizeof(tagKXSCN_ITEM));
    ASSERT_EQ(list->Insert(&DocGuid::SceneItem, itemPath.record(), area.bytes, nullptr), S_OK);
    // A failed paste is not undone: number 4 is already in the scene, so E_FAIL does not mean that
    // nothing changed.
    EXPECT_EQ(clipboard(DocGuid::ScenePaste, existing, sceneId(3), 4), E_FAIL);
    EXPECT_EQ(scene(existing).no, 4u);
}

TEST_F(SceneClipboard, ACopyRefusesADataFileNameThatLeavesTheFolder)
{
    ASSERT_EQ(storeScene(source, sceneId(1)), S_OK);
    DocPath itemPath(source + "/" + sceneId(1) + "/1");
    KXRecordArea area{};
    // The item has to go first, because an insert under an existing key is refused.
    ASSERT_EQ(list->Remove(&DocGuid::SceneItem, itemPath.record(), area.bytes), S_OK);
    // Memory 2's own file of the scene, reached from memory 1's folder.
    KXScnItemInfo hostile(1, "../2/" + sceneId(1));
    // The path leads from memory 1 to a file that exists, so the copy cannot be failing over a
    // missing file.
    ASSERT_TRUE(QFileInfo::exists(sourceFolder + "1/../2/" + sceneId(1)));
    std::memcpy(area.bytes, hostile.record(), sizeof(tagKXSCN_ITEM));
    ASSERT_EQ(list->Insert(&DocGuid::SceneItem, itemPath.record(), area.bytes, nullptr), S_OK);
    EXPECT_EQ(clipboard(DocGuid::SceneCopy, source + "/" + sceneId(1)), E_FAIL);
    // One bad item spoils the whole copy: the good entry of memory 2 is not kept either, and the
    // paste after it finds an empty clipboard.
    EXPECT_EQ(clipboardModel(), "");
    EXPECT_EQ(clipboard(DocGuid::ScenePaste, target + "/" + sceneId(2), sceneId(2)), E_FAIL);
}

TEST_F(SceneClipboard, StoreIntoEveryCurrentSceneSkipsProtectedScenes)
{
    const LONG initial = readAttenuation(source, 1);
    ASSERT_EQ(storeScene(source, sceneId(1)), S_OK);
    setSceneFlags(source + "/" + sceneId(1), 0x1);
    ASSERT_EQ(storeScene(target, sceneId(2)), S_OK);
    ASSERT_EQ(writeAttenuation(source, 1, -31), S_OK);
    ASSERT_EQ(writeAttenuation(target, 1, -32), S_OK);
    sink1.notes.clear();
    // The path names the source amplifier, yet the target's current scene is stored as well.
    DocPath path(source);
    KXRecordArea area{};
    ASSERT_EQ(list->Set(&DocGuid::StoreAllScenes, path.record(), area.bytes), S_OK);
    EXPECT_FALSE(sink1.events().contains(text(DocGuid::SceneStore))) << "the single stores are not announced";
    // Both levels go to 0, so the -32 read after the recall can only come from the file the common
    // store wrote.
    for (const QString& amp : {source, target})
        ASSERT_EQ(writeAttenuation(amp, 1, 0), S_OK);
    ASSERT_EQ(recallScene(target, sceneId(2)), S_OK);
    EXPECT_EQ(readAttenuation(target, 1), -32);
    ASSERT_EQ(recallScene(source, sceneId(1)), S_OK);
    EXPECT_EQ(readAttenuation(source, 1), initial) << "a protected scene keeps what it had";
}

} // namespace
