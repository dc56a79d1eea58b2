// Scene copy and paste: "CopyScene.xml", matching by scene number, locked
// scenes, the data files of the items, and buffers that do not parse, name
// scenes without items or files that are not there, or climb out.

#include "CopyTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFileInfo>

namespace {

class CopyScenes : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
    }

    // Scene sceneId(id) numbered `number`, stored with the amplifier's
    // attenuation in memory 1 set to `attenuation`.
    void store(const QString& amp, int id, DWORD number, LONG attenuation, const QString& label)
    {
        ASSERT_EQ(writeAttenuation(amp, 1, attenuation), S_OK);
        ASSERT_EQ(storeScene(amp, sceneId(id), number, label), S_OK);
    }

    void setFlags(const QString& amp, int n, DWORD flags)
    {
        KXScnInfo scene;
        KXStrInfo path(amp + "/" + sceneId(n));
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Scene, path.record(), scene.record()));
        scene.record()->flags = flags;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Scene, path.record(), scene.record()));
    }

    // "number:GUID:name" per scene of the amplifier.
    QStringList scenesOf(const QString& amp)
    {
        KXScnData scenes;
        KXStrInfo path(amp);
        EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::Scene, path.record(), scenes.list()));
        QStringList texts;
        for (ULONG i = 0; i < scenes.count(); ++i) {
            const tagKXSCN& scene = scenes.items()[i];
            texts << QStringLiteral("%1:%2:%3").arg(scene.no).arg(guidToString(scene.id), wideToString(scene.label));
        }
        texts.sort();
        return texts;
    }

    // Pastes what the buffer holds into the target with the range 3 to 5.
    bool pasteBuffer(QStringList& lockedIds)
    {
        const auto paster = manager();
        QString desc;
        QString series;
        bool all = true;
        int min = 0;
        int max = 0;
        tagKXSCNS scenes{0, nullptr};
        QMap<QString, QStringList> items;
        if (!paster->readCopyScene(desc, series, all, min, max, scenes, items))
            return false;
        const bool pasted = paster->pasteScenes(scenes, items, target, all, uint(min), uint(max), lockedIds);
        freeScnRecords(&scenes);
        return pasted;
    }

    void writeCopyScene(const QByteArray& scenes)
    {
        writeBytes(bufferFolder() + "/CopyScene.xml", "<!DOCTYPE TarnelCopySceneList>\n<CopyScene Version=\"V1.0.0.0\" "
                                                      "Desc=\"TestAmp\" Series=\"GRx\" All=\"0\" Min=\"3\" Max=\"5\">\n"
                                                          + scenes + "</CopyScene>\n");
    }

    // The target holds scenes 3, 4 and 6; the source 1, 3, 5 and 7.
    void prepareScenes()
    {
        for (int n : {1, 3, 5, 7})
            store(source, n, DWORD(n), -n, QStringLiteral("Source %1").arg(n));
        for (int n : {3, 4, 6})
            store(target, 10 + n, DWORD(n), -10 - n, QStringLiteral("Target %1").arg(n));
    }

    bool copyRange() { return manager()->copyScenes("TestAmp", "GRx", source, false, 3, 5); }

    const QString source = ampOf(deviceId(1));
    const QString target = ampOf(deviceId(2));
};

TEST_F(CopyScenes, ARangeCopiesItsScenesWithTheirFilesIntoAnExactCopyScene)
{
    prepareScenes();
    ASSERT_TRUE(copyRange());
    const QString s3 = sceneId(3);
    const QString s5 = sceneId(5);
    const QByteArray expected = "<!DOCTYPE TarnelCopySceneList>\n"
                                "<CopyScene Version=\"V1.0.0.0\" Desc=\"TestAmp\" Series=\"GRx\" All=\"0\" Min=\"3\" "
                                "Max=\"5\">\n"
                                " <Scene Id=\""
                                + s3.toUtf8()
                                + "\" No=\"3\" Name=\"Source 3\" Protect=\"0\">\n"
                                  "  <Item Mem=\"1\" Data=\""
                                + s3.toUtf8()
                                + "\"/>\n"
                                  "  <Item Mem=\"2\" Data=\""
                                + s3.toUtf8()
                                + "\"/>\n"
                                  " </Scene>\n"
                                  " <Scene Id=\""
                                + s5.toUtf8()
                                + "\" No=\"5\" Name=\"Source 5\" Protect=\"0\">\n"
                                  "  <Item Mem=\"1\" Data=\""
                                + s5.toUtf8()
                                + "\"/>\n"
                                  "  <Item Mem=\"2\" Data=\""
                                + s5.toUtf8()
                                + "\"/>\n"
                                  " </Scene>\n"
                                  "</CopyScene>\n";
    EXPECT_EQ(fileBytes(bufferFolder() + "/CopyScene.xml"), expected);
    EXPECT_EQ(fileBytes(bufferFolder() + "/1/" + s3), fileBytes(setupFolder() + "Devs/1/1/1/" + s3));
    EXPECT_FALSE(QFileInfo::exists(bufferFolder() + "/1/" + sceneId(1)));

    const auto reader = manager();
    QString desc;
    QString series;
    bool all = true;
    int min = 0;
    int max = 0;
    tagKXSCNS scenes{0, nullptr};
    QMap<QString, QStringList> items;
    ASSERT_TRUE(reader->readCopyScene(desc, series, all, min, max, scenes, items));
    EXPECT_EQ(desc, "TestAmp");
    EXPECT_EQ(series, "GRx");
    EXPECT_FALSE(all);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 5);
    ASSERT_EQ(scenes.count, 2u);
    EXPECT_EQ(guidToString(scenes.items[1].id), s5);
    EXPECT_EQ(scenes.items[1].no, 5u);
    EXPECT_EQ(wideToString(scenes.items[1].label), "Source 5");
    EXPECT_EQ(items.value(s3), (QStringList{"1/" + s3, "2/" + s3}));
    freeScnRecords(&scenes);
}

TEST_F(CopyScenes, APasteOverwritesByNumberInsertsTheMissingAndDeletesTheRestOfTheRange)
{
    prepareScenes();
    ASSERT_TRUE(copyRange());
    QStringList lockedIds;
    ASSERT_TRUE(pasteBuffer(lockedIds));
    EXPECT_TRUE(lockedIds.isEmpty());

    const QStringList scenes = scenesOf(target);
    ASSERT_EQ(scenes.size(), 3) << scenes.join(", ").toStdString();
    EXPECT_EQ(scenes[0], "3:" + sceneId(13) + ":Source 3") << "overwritten, its GUID kept";
    EXPECT_TRUE(scenes[1].startsWith("5:")) << "inserted";
    EXPECT_TRUE(scenes[1].endsWith(":Source 5"));
    EXPECT_NE(scenes[1].section(':', 1, 1), sceneId(5)) << "under a GUID of its own";
    EXPECT_EQ(scenes[2], "6:" + sceneId(16) + ":Target 6") << "outside the range";

    // The existing items keep their file names; the files hold the source's values.
    EXPECT_EQ(sceneItems(target + "/" + sceneId(13)), (QStringList{"1=" + sceneId(13), "2=" + sceneId(13)}));
    ASSERT_EQ(recallScene(target, sceneId(13)), S_OK);
    EXPECT_EQ(readAttenuation(target, 1), -3);
    const QString inserted = scenes[1].section(':', 1, 1);
    EXPECT_EQ(sceneItems(target + "/" + inserted), (QStringList{"1=" + inserted, "2=" + inserted}));
    ASSERT_EQ(recallScene(target, inserted), S_OK);
    EXPECT_EQ(readAttenuation(target, 1), -5);
}

TEST_F(CopyScenes, ProtectedAndFixedTargetScenesAreLeftAlone)
{
    prepareScenes();
    ASSERT_TRUE(copyRange());
    const struct {
        DWORD flags;
        int listed;
    } cases[] = {{0x00000001u, 2}, {0x00010000u, 0}, {0x00010001u, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        setFlags(target, 13, c.flags);
        setFlags(target, 14, c.flags);
        QStringList lockedIds;
        ASSERT_TRUE(pasteBuffer(lockedIds));
        // Scene 3 once for its match by number and once in the removal pass;
        // scene 4 in the removal pass.
        const QStringList expected = c.listed ? QStringList{sceneId(13), sceneId(13), sceneId(14)} : QStringList{};
        EXPECT_EQ(lockedIds, expected);
        const QStringList scenes = scenesOf(target);
        EXPECT_TRUE(scenes.contains("3:" + sceneId(13) + ":Target 3"));
        EXPECT_TRUE(scenes.contains("4:" + sceneId(14) + ":Target 4"));
    }
}

TEST_F(CopyScenes, AScenesWhoseItemsCannotBeReadFailsTheCopy)
{
    prepareScenes();
    recordingList->failSceneItems = true;
    EXPECT_FALSE(copyRange());
    EXPECT_FALSE(QFileInfo::exists(bufferFolder() + "/CopyScene.xml"));
}

TEST_F(CopyScenes, AListedSceneWithoutItemsOrIdLeavesTheTargetsSceneOfItsNumber)
{
    prepareScenes();
    writeCopyScene(" <Scene Id=\"" + sceneId(4).toUtf8()
                   + "\" No=\"4\" Name=\"Empty\" Protect=\"0\"/>\n"
                     " <Scene Id=\"not a GUID\" No=\"3\" Name=\"Zero\" Protect=\"0\">\n"
                     "  <Item Mem=\"1\" Data=\"x\"/>\n"
                     " </Scene>\n");
    writeBytes(bufferFolder() + "/1/x", "data");
    QStringList lockedIds;
    ASSERT_TRUE(pasteBuffer(lockedIds));
    EXPECT_EQ(scenesOf(target), (QStringList{"3:" + sceneId(13) + ":Target 3", "4:" + sceneId(14) + ":Target 4",
                                             "6:" + sceneId(16) + ":Target 6"}));
}

// A scene whose data file is gone from the source is carried without items:
// the rest of the copy pastes, and the target keeps its scene of that number.
TEST_F(CopyScenes, ASourceSceneWithAMissingDataFileIsLeftOutOfTheCopy)
{
    prepareScenes();
    ASSERT_TRUE(QFile::remove(setupFolder() + "Devs/1/1/2/" + sceneId(5)));
    store(target, 15, 5, -15, QStringLiteral("Target 5"));
    ASSERT_TRUE(copyRange());
    const QByteArray buffer = fileBytes(bufferFolder() + "/CopyScene.xml");
    EXPECT_TRUE(buffer.contains("<Scene Id=\"" + sceneId(5).toUtf8() + "\" No=\"5\" Name=\"Source 5\" Protect=\"0\"/>"))
        << buffer.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bufferFolder() + "/1/" + sceneId(5)));

    QStringList lockedIds;
    ASSERT_TRUE(pasteBuffer(lockedIds));
    EXPECT_EQ(scenesOf(target), (QStringList{"3:" + sceneId(13) + ":Source 3", "5:" + sceneId(15) + ":Target 5",
                                             "6:" + sceneId(16) + ":Target 6"}));
    ASSERT_EQ(recallScene(target, sceneId(15)), S_OK);
    EXPECT_EQ(readAttenuation(target, 1), -15);
}

TEST_F(CopyScenes, AMissingDataFileFailsThePasteBeforeAnythingChanges)
{
    prepareScenes();
    ASSERT_TRUE(copyRange());
    ASSERT_TRUE(QFile::remove(bufferFolder() + "/2/" + sceneId(5)));
    const QStringList before = scenesOf(target);
    QStringList lockedIds;
    EXPECT_FALSE(pasteBuffer(lockedIds));
    EXPECT_EQ(scenesOf(target), before);
}

TEST_F(CopyScenes, UnparsableOrHostileSceneBuffersAreRefusedWithNothingWritten)
{
    prepareScenes();
    const QString outside = dir.filePath("outside");
    const QString climbing = QDir(setupFolder() + "Devs/2/1/1").relativeFilePath(outside);
    const struct {
        const char* why;
        QByteArray scenes;
    } cases[] = {
        {"does not parse", " <Scene Id=\"x\">\n"},
        {"climbing data", "<Scene Id=\"{5CE00000-0000-4000-8000-000000000099}\" No=\"3\"><Item Mem=\"1\" Data=\""
                              + climbing.toUtf8() + "\"/></Scene>\n"},
        {"absolute data", "<Scene Id=\"{5CE00000-0000-4000-8000-000000000099}\" No=\"3\"><Item Mem=\"1\" Data=\""
                              + outside.toUtf8() + "\"/></Scene>\n"},
        {"parent data", "<Scene Id=\"{5CE00000-0000-4000-8000-000000000099}\" No=\"3\"><Item Mem=\"1\" "
                        "Data=\"..\"/></Scene>\n"},
        {"memory path", "<Scene Id=\"{5CE00000-0000-4000-8000-000000000099}\" No=\"3\"><Item Mem=\"../..\" "
                        "Data=\"x\"/></Scene>\n"},
        {"no number", "<Scene Id=\"{5CE00000-0000-4000-8000-000000000099}\" No=\"3\"><Item Mem=\"one\" "
                      "Data=\"x\"/></Scene>\n"},
    };
    const QStringList before = scenesOf(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        writeCopyScene(c.scenes);
        const auto reader = manager();
        QString desc = "kept";
        QString series;
        bool all = true;
        int min = 9;
        int max = 9;
        tagKXSCNS scenes{0, nullptr};
        QMap<QString, QStringList> items;
        EXPECT_FALSE(reader->readCopyScene(desc, series, all, min, max, scenes, items));
        EXPECT_EQ(desc, "kept");
        EXPECT_EQ(min, 9);
        EXPECT_EQ(scenes.count, 0u);
        EXPECT_TRUE(items.isEmpty());
    }

    // The same items handed to the paste directly.
    KXScnInfo scene;
    stringToGuid(sceneId(99), scene.record()->id);
    scene.record()->no = 3;
    const tagKXSCNS scenes{1, scene.record()};
    for (const QString& text : {"1/" + climbing, "1/" + outside, QStringLiteral("1/.."), QStringLiteral("x/y"),
                                QStringLiteral("../../1/y")}) {
        SCOPED_TRACE(text.toStdString());
        QStringList lockedIds;
        EXPECT_FALSE(manager()->pasteScenes(scenes, {{sceneId(99), {text}}}, target, false, 3, 5, lockedIds));
    }
    EXPECT_EQ(scenesOf(target), before);
    EXPECT_FALSE(QFileInfo::exists(outside));
}

} // namespace
