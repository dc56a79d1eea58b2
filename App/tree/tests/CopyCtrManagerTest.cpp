// The copy buffer, "CopyType.xml", and the copy and paste of memories and
// component presets between amplifiers of one model and of two.

#include "CopyTestSupport.h"

#include "GuidPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Compared byte for byte with what writeCopyType writes, so attribute order, the one-space
// indentation and the final line break all count. SceneCopy "0" stands for the argument false.
const QByteArray copyTypeExample = "<!DOCTYPE TarnelCopyControlManager>\n"
                                   "<CopyControl Version=\"V1.0.0.0\">\n"
                                   " <Src Desc=\"TestAmp\" Series=\"GRx\" SceneCopy=\"0\" Work=\"1\">\n"
                                   "  <Current Path=\"1\"/>\n"
                                   "  <Current Path=\"2\"/>\n"
                                   "  <Cpt Path=\"1/5/x\"/>\n"
                                   " </Src>\n"
                                   "</CopyControl>\n";

// The source and target devices share one model, so a paste between their own amplifiers can copy
// files. The target also gets two amplifiers of other models: one that a paste converts to, and
// one whose memory lacks a component of the source.
class CopyManager : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
        // for here before devices are inserted.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(insertDevice(source, "TestAmp"), S_OK);
        ASSERT_EQ(insertDevice(target, "TestAmp"), S_OK);
        ASSERT_EQ(insertAmp(target, ampId(1), "TestRLQ"), S_OK);
        ASSERT_EQ(insertAmp(target, ampId(2), copyLackingModel), S_OK);
    }

    // The copy dialog's part: the settings of the source's memories into the buffer.
    void copyMemories(const QStringList& memories, bool recallSafe)
    {
        const auto copier = manager();
        ASSERT_TRUE(copier->executeCopy(ampOf(source), memories, recallSafe));
        ASSERT_TRUE(writeCopyType(bufferFolder(), "TestAmp", "GRx", false, memories, {}, 0));
        // Drops the entries made by the copy, so that a test's expected log starts with the
        // paste's own first request.
        log.clear();
    }

    const QString source = deviceId(1);
    const QString target = deviceId(2);
    // The id and the data folder count differently: this amplifier has ampId(1), but its files lie
    // under Devs/2/2, and those of ampId(2) under Devs/2/3.
    const QString rlqAmp = deviceId(2) + "/" + ampId(1);
    const QString lackingAmp = deviceId(2) + "/" + ampId(2);
};

TEST_F(CopyManager, TheBufferLiesBesideTheWorkingFolderAndTheDataFoldersUnderItsDevs)
{
    // The buffer is a sibling of the working folder: A/B/Setup/ gives A/B/TmpCopyBuffer. With
    // false as second argument the path is only worked out, so the folder must still be absent
    // afterwards.
    recordingServices->workingFolder = dir.filePath("A/B/Setup/");
    EXPECT_EQ(copyBufferPath(&*recordingServices, false), dir.filePath("A/B/TmpCopyBuffer"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("A/B/TmpCopyBuffer")));
    // Without services, or when they fail to give the working folder, the answer is a null string
    // and not merely an empty one.
    EXPECT_TRUE(copyBufferPath(nullptr, true).isNull());
    recordingServices->folderFails = true;
    EXPECT_TRUE(copyBufferPath(&*recordingServices, true).isNull());
    recordingServices->folderFails = false;

    // The real working folder: the data of device 1 lies in <folder>Devs/1/1.
    recordingServices->workingFolder.clear();
    const QString buffer = QFileInfo(setupFolder() + "../TmpCopyBuffer").absoluteFilePath();
    ASSERT_EQ(writeAttenuation(ampOf(source), 1, -20), S_OK);
    copyMemories({"1"}, false);
    EXPECT_EQ(QFileInfo(bufferFolder()).absoluteFilePath(), buffer);
    EXPECT_TRUE(QFileInfo(buffer).isDir());
    EXPECT_EQ(fileBytes(buffer + "/1/current"), fileBytes(setupFolder() + "Devs/1/1/1/current"));
    // Two empty results would also compare equal above; this shows that real settings were copied.
    EXPECT_FALSE(fileBytes(buffer + "/1/current").isEmpty());
}

TEST_F(CopyManager, CopyTypeIsWrittenExactlyAndReadBack)
{
    const QString folder = dir.filePath("buffer");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeCopyType(folder, "TestAmp", "GRx", false, {"1", "2"}, {"1/5/x"}, 1));
    EXPECT_EQ(fileBytes(folder + "/CopyType.xml"), copyTypeExample);

    QString desc;
    QString series;
    // The start values differ from the ones in the file, so a reader that leaves an argument alone
    // is noticed. The "9" shows that the lists are not cleared first.
    bool sceneCopy = true;
    QStringList memories{"9"};
    QStringList components;
    int work = 0;
    ASSERT_TRUE(readCopyType(folder, desc, series, sceneCopy, memories, components, work));
    EXPECT_EQ(desc, "TestAmp");
    EXPECT_EQ(series, "GRx");
    EXPECT_FALSE(sceneCopy);
    EXPECT_EQ(work, 1);
    EXPECT_EQ(memories, (QStringList{"9", "1", "2"})) << "the lists are appended to";
    EXPECT_EQ(components, QStringList{"1/5/x"});

    EXPECT_FALSE(writeCopyType(folder, "TestAmp", "", false, {}, {}, 0));
    // The refusal must come before the existing file is truncated or replaced.
    EXPECT_EQ(fileBytes(folder + "/CopyType.xml"), copyTypeExample) << "a refused write leaves the file";
}

TEST_F(CopyManager, AnUnparsableOrHostileCopyTypeIsRefusedWithNothingRead)
{
    const QString folder = dir.filePath("buffer");
    // Apart from the first, each text is well-formed XML with one path that must not become a file
    // name. Joined to the buffer folder, "1/../../x" would name x beside that folder, and a
    // backslash separates folders on Windows.
    const struct {
        const char* why;
        QByteArray text;
    } cases[] = {
        {"does not parse", "<CopyControl Version=\"V1.0.0.0\"><Src Desc=\"X\">"},
        {"parent folder", "<CopyControl><Src Desc=\"X\"><Current Path=\"..\"/></Src></CopyControl>"},
        {"climbs out", "<CopyControl><Src Desc=\"X\"><Current Path=\"1/../../x\"/></Src></CopyControl>"},
        {"absolute", "<CopyControl><Src Desc=\"X\"><Current Path=\"/etc\"/></Src></CopyControl>"},
        {"no number", "<CopyControl><Src Desc=\"X\"><Current Path=\"setup\"/></Src></CopyControl>"},
        {"empty", "<CopyControl><Src Desc=\"X\"><Current Path=\"\"/></Src></CopyControl>"},
        {"file climbs", "<CopyControl><Src Desc=\"X\"><Cpt Path=\"1/5/..\"/></Src></CopyControl>"},
        {"file path", "<CopyControl><Src Desc=\"X\"><Cpt Path=\"1/5/a/b\"/></Src></CopyControl>"},
        {"backslash", "<CopyControl><Src Desc=\"X\"><Cpt Path=\"1/5/..\\x\"/></Src></CopyControl>"},
        {"no component", "<CopyControl><Src Desc=\"X\"><Cpt Path=\"1/x\"/></Src></CopyControl>"},
        {"signed memory", "<CopyControl><Src Desc=\"X\"><Cpt Path=\"-1/5\"/></Src></CopyControl>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        writeBytes(folder + "/CopyType.xml", c.text);
        // A refused file must leave all six arguments as they were, so the reader may hand over
        // its results only after the whole file has passed. The lists start empty because an
        // accepted read appends to them.
        QString desc = "kept";
        QString series = "kept";
        bool sceneCopy = true;
        QStringList memories;
        QStringList components;
        int work = 7;
        EXPECT_FALSE(readCopyType(folder, desc, series, sceneCopy, memories, components, work));
        EXPECT_EQ(desc, "kept");
        EXPECT_EQ(series, "kept");
        EXPECT_TRUE(sceneCopy);
        EXPECT_EQ(work, 7);
        EXPECT_TRUE(memories.isEmpty());
        EXPECT_TRUE(components.isEmpty());
    }
    QString desc;
    QString series;
    bool sceneCopy = false;
    QStringList memories;
    QStringList components;
    int work = 0;
    EXPECT_FALSE(readCopyType(dir.filePath("missing"), desc, series, sceneCopy, memories, components, work));
}

TEST_F(CopyManager, ThePasteToTheSameModelCopiesTheFilesWithoutMemoryModelObjects)
{
    ASSERT_EQ(writeAttenuation(ampOf(source), 1, -20), S_OK);
    ASSERT_EQ(writeAttenuation(ampOf(source), 2, -30), S_OK);
    copyMemories({"1", "2"}, false);
    // Makes sure the target does not hold the copied value already; otherwise the check after the
    // paste would prove nothing.
    ASSERT_NE(readAttenuation(ampOf(target), 1), -20);

    const auto paster = manager();
    ASSERT_TRUE(paster->executePaste("TestAmp", ampOf(target), {"1", "2"}, false));
    // One save and one load request serve both memories. No "object" entry lies between them,
    // because equal models need no conversion. The values read below come through the amplifier
    // after the load.
    EXPECT_EQ(log, (QStringList{"save 1", "load 1"}));
    EXPECT_EQ(readAttenuation(ampOf(target), 1), -20);
    EXPECT_EQ(readAttenuation(ampOf(target), 2), -30);
}

TEST_F(CopyManager, RecallSafeSettingsTravelWithRequestWordThreeAlsoToAnotherModel)
{
    const QString rlqFolder = setupFolder() + "Devs/2/2/2/";
    copyMemories({"2"}, true);
    ASSERT_TRUE(QFileInfo::exists(bufferFolder() + "/2/recallsafe"));
    const auto paster = manager();
    ASSERT_TRUE(paster->executePaste("TestAmp", rlqAmp, {"2"}, true));
    // With the recall-safe argument true, both requests carry 3 where the other pastes carry 1.
    // Only the first and last entries are checked, since the conversion steps lie between them.
    EXPECT_EQ(log.first(), "save 3");
    EXPECT_EQ(log.last(), "load 3");
    // The recall-safe file arrives byte for byte even at another model, unlike the current
    // settings, which are converted.
    EXPECT_EQ(fileBytes(rlqFolder + "recallsafe"), fileBytes(bufferFolder() + "/2/recallsafe"));
}

// A memory's current settings must travel; its recall-safe settings may be
// missing, and are then left out.
TEST_F(CopyManager, AMissingCurrentFileFailsTheCopyOrPasteAndAMissingRecallSafeFileIsLeftOut)
{
    const auto copier = manager();
    // A memory the source's model lacks has no file to copy.
    EXPECT_FALSE(copier->executeCopy(ampOf(source), {"9"}, false));
    EXPECT_FALSE(QFileInfo::exists(bufferFolder() + "/9/current"));

    copyMemories({"2"}, true);
    ASSERT_TRUE(QFile::remove(bufferFolder() + "/2/recallsafe"));
    const auto paster = manager();
    EXPECT_TRUE(paster->executePaste("TestAmp", rlqAmp, {"2"}, true));
    EXPECT_EQ(log.last(), "load 3");

    ASSERT_TRUE(QFile::remove(bufferFolder() + "/2/current"));
    log.clear();
    EXPECT_FALSE(paster->executePaste("TestAmp", ampOf(target), {"2"}, false));
    // The save request goes out before the missing buffer file is noticed, and the failure then
    // keeps the load request from following.
    EXPECT_EQ(log, QStringList{"save 1"});
}

// The log fixes the whole order: save, create both objects, carry over values, links, components
// and preset blocks, read the target's values back, release both objects, and only then load.
TEST_F(CopyManager, ThePasteToAnotherModelConvertsThroughMemoryModelObjectsInOrder)
{
    ASSERT_EQ(writeAttenuation(ampOf(source), 2, -30), S_OK);
    copyMemories({"2"}, false);
    ASSERT_NE(readAttenuation(rlqAmp, 2), -30);

    const auto paster = manager();
    ASSERT_TRUE(paster->executePaste("TestAmp", rlqAmp, {"2"}, false));
    EXPECT_EQ(readAttenuation(rlqAmp, 2), -30);

    // The target's links are taken out one listed record at a time.
    QStringList expected{"save 1",
                         "object TestAmp/2",
                         "object TestRLQ/2",
                         "TestAmp/2 set values",
                         "TestRLQ/2 set values",
                         "TestRLQ/2 list links"};
    // The number of links depends on the target model, so it is taken from the log. The comparison
    // below thus checks where the removals stand, not how many there are.
    const qsizetype links = log.count("TestRLQ/2 remove link");
    for (qsizetype i = 0; i < links; ++i)
        expected << "TestRLQ/2 remove link";
    expected << "TestAmp/2 list components"
             << "TestRLQ/2 list components"
             << "TestAmp/2 get component preset"
             << "TestRLQ/2 set component preset"
             << "TestAmp/2 get preset block"
             << "TestRLQ/2 set preset block"
             << "TestRLQ/2 get values"
             << "TestAmp/2 released"
             << "TestRLQ/2 released"
             << "load 1";
    EXPECT_EQ(log, expected);
}

TEST_F(CopyManager, ATargetMemoryLackingASourceComponentStopsTheConversion)
{
    copyMemories({"2"}, false);
    const QString current = setupFolder() + "Devs/2/3/2/current";
    const auto paster = manager();
    ASSERT_TRUE(QFileInfo::exists(bufferFolder() + "/2/current"));
    EXPECT_FALSE(paster->executePaste("TestAmp", lackingAmp, {"2"}, false));
    ASSERT_TRUE(QFileInfo::exists(current)) << "the save request wrote it";
    const QByteArray before = fileBytes(current);
    EXPECT_FALSE(log.contains("load 1")) << "no load after a failed conversion";
    // Both objects must be released on the failure path too, not only after a complete conversion.
    EXPECT_TRUE(log.contains("CopyLacking/2 released"));
    EXPECT_TRUE(log.contains("TestAmp/2 released"));
    EXPECT_EQ(fileBytes(current), before);

    // A memory the target model does not have gives no object.
    log.clear();
    EXPECT_FALSE(paster->executePaste("TestAmp", lackingAmp, {"1"}, false));
    EXPECT_FALSE(log.contains("load 1"));
}

// In the buffer a file name takes the place of the component number: "1/1" is stored as 1/1, but
// "1/1/x" as 1/x. The paste of "1/1/x" finds that file again and applies it to component 1 of
// memory 1, giving -12.
TEST_F(CopyManager, ComponentPresetsUseTheirMemoryFolderAndTheirFileName)
{
    ASSERT_EQ(writeAttenuation(ampOf(source), 1, -12), S_OK);
    const auto copier = manager();
    ASSERT_TRUE(copier->copyComponentPresets(ampOf(source), {"1/1", "1/1/x"}));
    EXPECT_TRUE(QFileInfo(bufferFolder() + "/1/1").isFile());
    EXPECT_TRUE(QFileInfo(bufferFolder() + "/1/x").isFile());
    EXPECT_FALSE(copier->copyComponentPresets(ampOf(source), {"1"})) << "a path of one part";

    ASSERT_TRUE(copier->pasteComponentPresets(ampOf(target), {"1/1/x"}));
    EXPECT_EQ(readAttenuation(ampOf(target), 1), -12);
}

TEST_F(CopyManager, HostilePathsAreRefusedBeforeAnythingIsReadOrWritten)
{
    copyMemories({"1"}, true);
    const QString outside = dir.filePath("outside");
    // Leads from the buffer folder up and over to "outside", so joining it to the buffer path
    // would reach a place beyond the buffer.
    const QString climbing = QDir(bufferFolder()).relativeFilePath(outside);
    const QString absolute = outside;
    const auto paster = manager();
    for (const QString& memory : {QStringLiteral(".."), climbing, absolute, QStringLiteral("1/../../..")}) {
        SCOPED_TRACE(memory.toStdString());
        // The valid "1" comes first on purpose: the whole list has to be checked before the first
        // memory is handled, or a save request would already be in the log.
        EXPECT_FALSE(paster->executePaste("TestAmp", ampOf(target), {"1", memory}, true));
        EXPECT_FALSE(paster->executeCopy(ampOf(source), {memory}, true));
        EXPECT_FALSE(paster->pasteComponentPresets(ampOf(target), {"1/1/" + memory}));
        EXPECT_FALSE(paster->copyComponentPresets(ampOf(source), {"1/1/" + memory}));
        // Here the bad text stands in the memory's place, while the calls above put it in the file
        // name's place.
        EXPECT_FALSE(paster->pasteComponentPresets(ampOf(target), {memory + "/1"}));
    }
    // copyMemories cleared the log, so any entry would come from the refused calls.
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside));
}

} // namespace
