// The transfers of scene tables, presets and table files: project to devices
// deletes and writes exactly what differs, devices to project takes the
// device's presets, current scene and table files into the project; a file
// the device changed after reporting its digest ends the run naming it.

#include "OnlineScenesFixture.h"

#include <SharedGuids.h>

#include <sys/stat.h>
#include <unistd.h>

TEST_F(OnlineScenesTest, ToDevicesDeletesAndWritesExactlyWhatDiffers)
{
    prepare(Scenario::ToDevices);
    const FakeDocument::Note last = run(QStringLiteral("3/0"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();

    // The device's table is read; presets of memory 2 never move; new presets
    // go before changed ones, the scene table and other files after them.
    EXPECT_EQ(fileNames(sent(0x02, 0x00)), QStringList({"g:\\AMP00\\SCENE\\SCN_LST.DAT"}));
    EXPECT_EQ(fileNames(sent(0x02, 0x02)),
              QStringList({"g:\\AMP00\\SCENE\\AMPSGPR\\OLD.PST", "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"}));
    EXPECT_EQ(fileNames(sent(0x02, 0x01)),
              QStringList({"g:\\AMP00\\SCENE\\AMPSGPR\\P3.PST", "g:\\AMP00\\SCENE\\AMPCTRL\\P1.PST",
                           "g:\\AMP00\\SCENE\\SCN_LST.DAT", "CURRENT:\\0302\\CURRENT.PST"}));

    // The device now holds the project's presets and table, unscrambled.
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP00\\SCENE\\AMPSGPR\\P3.PST")), "p3-project");
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\P1.PST")), "p1-project");
    EXPECT_EQ(sim.file(0, QStringLiteral("CURRENT:\\0302\\CURRENT.PST")), "amp-current-project");
    CCreateSceneTable project(kDeviceModel, device->guidString(), kMainKey, 4);
    ASSERT_TRUE(project.createTable(localPath(kMainKey)));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT")), project.image());
    for (const char* gone : {"g:\\AMP00\\SCENE\\AMPSGPR\\OLD.PST", "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"})
        EXPECT_TRUE(sim.file(0, QString::fromLatin1(gone)).isNull()) << gone;
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

TEST_F(OnlineScenesTest, FromDevicesStoresPresetsTablesAndTheCurrentScene)
{
    prepare(Scenario::FromDevices);
    const FakeDocument::Note last = run(QStringLiteral("3/1"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();

    // Nothing is written to or deleted on the device.
    EXPECT_EQ(fileNames(sent(0x02, 0x00)),
              QStringList({"g:\\AMP00\\SCENE\\SCN_LST.DAT", "g:\\AMP00\\SCENE\\AMPCTRL\\" + kSceneGuid + ".PST",
                           "g:\\AMP00\\SCENE\\AMPSGPR\\A.PST", "CURRENT:\\0100\\CURRENT.PST",
                           "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"}));
    EXPECT_TRUE(sent(0x02, 0x01).isEmpty());
    EXPECT_TRUE(sent(0x02, 0x02).isEmpty());

    // The device's files are in the project; the project-only copy is gone.
    expectDeviceFilesTaken();
    EXPECT_FALSE(QFile::exists(localPath(kMainKey + QStringLiteral("/1/recallsafe"))));

    // The device's scene is in the document and is its current scene.
    bool taken = false;
    for (const FakeDocument::Scene& scene : std::as_const(doc.scenes))
        taken = taken || (scene.unit == unitPath(kMainKey) && scene.no == 2);
    EXPECT_TRUE(taken);
    ASSERT_EQ(online.currentStateWrites.size(), 1);
    EXPECT_EQ(online.currentStateWrites.at(0).path, unitPath(kMainKey));
    EXPECT_EQ(online.currentStateWrites.at(0).no, 2u);
    EXPECT_EQ(online.currentStateWrites.at(0).label, QStringLiteral("Opening"));
}

// A preset the project already holds is replaced by a new file renamed over
// it: the saved project's file, a second name of the old one, keeps its
// bytes, and no hidden file is left beside it.
TEST_F(OnlineScenesTest, PresetFromTheDeviceReplacesTheProjectsFile)
{
    prepare(Scenario::FromDevices);
    const QString preset = localPath(kMainKey + QStringLiteral("/1/") + kSceneGuid);
    const QString saved = dir.filePath(QStringLiteral("saved-preset"));
    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(preset, "ctrl-project"));
    ASSERT_EQ(::link(QFile::encodeName(preset).constData(), QFile::encodeName(saved).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(preset).constData(), &before), 0);

    const FakeDocument::Note last = run(QStringLiteral("3/1"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(scrambledFile(preset), "ctrl-device");
    EXPECT_EQ(scrambledFile(saved), "ctrl-project");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(preset).constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    for (const QString& name : QDir(QFileInfo(preset).path()).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << "left behind: " << name.toStdString();
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

// A preset no other name links takes the device's bytes in place: the
// journal holds the old ones, and no new file is made nor the old freed.
TEST_F(OnlineScenesTest, PresetFromTheDeviceOverwritesAProjectFileOfItsOwn)
{
    prepare(Scenario::FromDevices);
    const QString preset = localPath(kMainKey + QStringLiteral("/1/") + kSceneGuid);
    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(preset, "ctrl-project"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(preset).constData(), &before), 0);

    const FakeDocument::Note last = run(QStringLiteral("3/1"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(scrambledFile(preset), "ctrl-device");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(preset).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 1u);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

// A document that names its folders by the device's and units' folder
// indexes: the project's files are read and written in the numbered
// folders. The device is numbered anew after the check, while the run waits
// for the device's scene table, as when the project changes between two
// replies: the rest of the run goes to the new folder.
TEST_F(OnlineScenesTest, FilesGoToTheFoldersTheDocumentNumbersAsTheyAreNow)
{
    prepare(Scenario::FromDevices);
    const QString devices = online.dataFolder + QStringLiteral("Devs/");
    const QString guid = device->guidString();
    ASSERT_TRUE(QDir().rename(localPath(kMainKey), localPath(QStringLiteral("1"))));
    ASSERT_TRUE(QDir().rename(localPath(kAmpKey), localPath(QStringLiteral("2"))));
    ASSERT_TRUE(QDir().rename(devices + guid, devices + QStringLiteral("4")));
    LONG deviceIndex = 4;
    const QMap<QString, LONG> unitIndexes{{guid + QLatin1Char('/') + kMainKey, 1},
                                          {guid + QLatin1Char('/') + kAmpKey, 2}};
    online.getOverride = [&](const GUID& type, const QString& path, void* out) -> std::optional<HRESULT> {
        if (type != DocGuid::PathNumber)
            return std::nullopt;
        if (path != guid && !unitIndexes.contains(path))
            return E_FAIL;
        const LONG index = path == guid ? deviceIndex : unitIndexes.value(path);
        std::memcpy(out, &index, sizeof index);
        return S_OK;
    };
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Hold);
    goOnline(QStringLiteral("3/1"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x00).size() == 1; }));
    ASSERT_TRUE(QDir().rename(devices + QStringLiteral("4"), devices + QStringLiteral("5")));
    deviceIndex = 5;
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());

    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    const QString unit = devices + QStringLiteral("5/1/");
    EXPECT_EQ(scrambledFile(unit + QStringLiteral("1/") + kSceneGuid), "ctrl-device");
    EXPECT_EQ(scrambledFile(unit + QStringLiteral("3/A")), "sgpr-device");
    EXPECT_EQ(scrambledFile(unit + QStringLiteral("1/current")), "current-device");
    QFile safe(devices + QStringLiteral("5/2/1/recallsafe"));
    ASSERT_TRUE(safe.open(QIODevice::ReadOnly));
    EXPECT_EQ(safe.readAll(), "amp-safe-device");
    for (const QString& other : {QStringLiteral("4"), guid})
        EXPECT_FALSE(QFileInfo::exists(devices + other)) << other.toStdString();
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

namespace onlinescenes {

struct NoFolderCase {
    const char* name;
    // The device reports a current scene its table lacks: the run stops at
    // "Read preset file.", after the presets went in.
    bool unknownCurrentScene;
};

const NoFolderCase kNoFolderCases[] = {{"Finishes", false}, {"StopsAfterThePresets", true}};

} // namespace onlinescenes

// A project whose units have no memory folders yet, as one that a device was
// just added to: the transfer from the devices makes the folders it stores
// into, and takes them away again when it does not finish.
class OnlineNoFolderTest : public OnlineScenesTest, public ::testing::WithParamInterface<NoFolderCase> {};

TEST_P(OnlineNoFolderTest, MakesTheMemoryFoldersItStoresInto)
{
    const NoFolderCase& c = GetParam();
    prepare(Scenario::FromDevices);
    for (const QString& key : {kMainKey, kAmpKey})
        ASSERT_TRUE(QDir(localPath(key)).removeRecursively());
    if (c.unknownCurrentScene)
        sim.setTextFlag(0, "CURSCNNO[0]", QByteArray(1, '\x09'));
    const FakeDocument::Note last = run(QStringLiteral("3/1"));

    if (c.unknownCurrentScene) {
        EXPECT_EQ(last.result, DevSeqBase::kFailed);
        for (const QString& key : {kMainKey, kAmpKey})
            EXPECT_FALSE(QFileInfo::exists(localPath(key))) << key.toStdString();
        return;
    }
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    expectDeviceFilesTaken();
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineNoFolderTest, ::testing::ValuesIn(kNoFolderCases),
                         [](const ::testing::TestParamInfo<NoFolderCase>& info) {
                             return std::string(info.param.name);
                         });

// A scene stored on the device, then the devices' side synchronised into
// the project: the scene, its preset (the unit's state when it was stored)
// and the device's current scene reach the project.
TEST_F(OnlineScenesTest, SceneStoredOnTheDeviceReachesTheProject)
{
    online.keepsScenes = true;
    startDevice({{QStringLiteral("CURRENT:\\0100\\CURRENT.PST"), "ctrl-state"}});
    SimSceneState stored;
    stored.scenes.insert({0, 2}, {"Evening", false});
    sim.setScenes(0, stored);

    const FakeDocument::Note last = run(QStringLiteral("3/1"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    const FakeDocument::Scene* taken = nullptr;
    for (const FakeDocument::Scene& scene : std::as_const(doc.scenes)) {
        if (scene.unit == unitPath(kMainKey) && scene.no == 2)
            taken = &scene;
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->label, QStringLiteral("Evening"));
    EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/") + guidToString(taken->id))), "ctrl-state");
    ASSERT_EQ(online.currentStateWrites.size(), 1);
    EXPECT_EQ(online.currentStateWrites.at(0).no, 2u);
}

// The project's current scene has the number the device reports, but the
// device names the scene's preset otherwise: taking the device's table in
// replaces that scene, and the unit's current scene is then the device's
// one of that number, not the scene that is gone.
TEST_F(OnlineScenesTest, CurrentSceneReplacedByTheDevicesTableIsTheDevicesAgain)
{
    online.keepsScenes = true;
    const QString deviceScene = QStringLiteral("{5CE00000-0000-0000-0000-000000000007}");
    const QList<ScenePreset> onDevice = {{1, deviceScene, "ctrl-device"}};
    QMap<QString, QByteArray> files{{QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT"), deviceTable(2, onDevice)}};
    files.insert(presetName(onDevice.first()), onDevice.first().content);
    startDevice(files);
    addScene(unitPath(kMainKey), 2, {{1, kSceneGuid, "ctrl-project"}}, localPath(kMainKey));
    sim.setTextFlag(0, "CURSCNNO[0]", QByteArray(1, '\x02'));

    // The unit's current scene as the document keeps it: by its id, read
    // only while the unit holds a scene of that id.
    GUID current{};
    stringToGuid(kSceneGuid, current);
    const auto isCurrentState = [](const GUID& type, const void* record) {
        return type == onlinedoc::kCurrentStateType && static_cast<const tagKXCUR*>(record)->flags == 16;
    };
    online.getOverride = [&](const GUID& type, const QString& path, void* out) -> std::optional<HRESULT> {
        if (!isCurrentState(type, out) || path != unitPath(kMainKey))
            return std::nullopt;
        for (const FakeDocument::Scene& scene : std::as_const(doc.scenes)) {
            if (scene.unit == path && scene.id == current) {
                static_cast<tagKXCUR*>(out)->scn.id = scene.id;
                static_cast<tagKXCUR*>(out)->scn.no = scene.no;
                return S_OK;
            }
        }
        return E_FAIL;
    };
    online.setOverride = [&](const GUID& type, const QString& path, const void* in) -> std::optional<HRESULT> {
        if (isCurrentState(type, in) && path == unitPath(kMainKey))
            current = static_cast<const tagKXCUR*>(in)->scn.id;
        return std::nullopt;
    };

    const FakeDocument::Note last = run(QStringLiteral("3/1"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(guidToString(current), deviceScene);
    ASSERT_FALSE(online.currentStateWrites.isEmpty());
    EXPECT_EQ(online.currentStateWrites.last().no, 2u);
}

namespace onlinescenes {

// A name from the device's scene table that would lead out of the memory
// folder, on a preset the project lacks (read into the project) or that
// only the device holds (deleted there).
struct HostileCase {
    const char* name;
    const char* request;
    const char* preset;
};

const HostileCase kHostileCases[] = {
    {"ClimbsOutFromDevices", "3/1", "..\\..\\..\\..\\evil"},
    {"SlashFromDevices", "3/1", "../../evil"},
    {"ClimbsOutToDevices", "3/0", "..\\..\\evil"},
};

} // namespace onlinescenes

class OnlineHostileSceneTest : public OnlineScenesTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(OnlineHostileSceneTest, TouchesNothingOutsideTheMemoryFolders)
{
    const HostileCase& c = GetParam();
    online.keepsScenes = true;
    // The project side never lists such a name, so the device's table is
    // built with a stand-in of the same length and then given the name.
    const QByteArray hostile = QByteArray(c.preset) + ".PST";
    const QByteArray standIn = QByteArray(hostile.size() - 4, 'Q') + ".PST";
    QByteArray table =
        deviceTable(2, {{1, kSceneGuid, "ctrl-device"}, {3, QString::fromLatin1(standIn.chopped(4)), "evil"}});
    ASSERT_TRUE(table.contains(standIn));
    table.replace(standIn, hostile);
    startDevice(
        {{QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT"), table}, {presetName({1, kSceneGuid, {}}), "ctrl-device"}});
    run(QString::fromLatin1(c.request));

    const QStringList touched = fileNames(sent(0x02, 0x00)) + fileNames(sent(0x02, 0x01)) + fileNames(sent(0x02, 0x02));
    // The table was taken: the scene's other preset moved.
    EXPECT_TRUE(touched.contains(presetName({1, kSceneGuid, {}})));
    for (const QString& name : std::as_const(touched))
        EXPECT_FALSE(name.contains(QLatin1String("evil"))) << name.toStdString();
    QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        EXPECT_FALSE(files.next().contains(QLatin1String("evil")));
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineHostileSceneTest, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

namespace onlinescenes {

// A reply a step cannot take, or a document that cannot take the device's
// state: the sequence closes with that step's text.
struct SceneFailureCase {
    const char* name;
    Scenario scenario;
    const char* request;
    quint16 subClass; // the file command answered with blocks; 0xFF for none
    QList<SimBlock> blocks;
    bool missingPreset; // the device's table names a preset it does not hold
    int currentScene;   // the device's current scene; -1 for the scenario's
    const char* message;
};

const SceneFailureCase kSceneFailureCases[] = {
    {"TableOfAnotherFile",
     Scenario::ToDevices,
     "3/0",
     0x00,
     {{SimParam::u32(0), SimParam::text(QStringLiteral("g:\\AMP02\\SCENE\\SCN_LST.DAT")), SimParam::blob({})}},
     false,
     -1,
     "Internal error. (translator 0x80020602)"},
    {"PresetDeleteRefused",
     Scenario::ToDevices,
     "3/0",
     0x02,
     {{SimParam::u32(0x80000000), SimParam::text(QStringLiteral("g:\\AMP00\\SCENE\\AMPSGPR\\OLD.PST"))}},
     false,
     -1,
     "Internal error. (translator 0x80020702)"},
    // A write has no exception for a missing file.
    {"PresetWriteNoSuchFile",
     Scenario::ToDevices,
     "3/0",
     0x01,
     {{SimParam::u32(0x80000201), SimParam::text(QStringLiteral("g:\\AMP00\\SCENE\\AMPSGPR\\P3.PST")),
       SimParam::u32(0)}},
     false,
     -1,
     "Internal error. (translator 0x80020802)"},
    {"TableFileDeleteRefused",
     Scenario::FilesToDevices,
     "3/0",
     0x02,
     {{SimParam::u32(0x80000000), SimParam::text(QStringLiteral("g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"))}},
     false,
     -1,
     "Internal error. (translator 0x80020902)"},
    {"TableFileWriteRefused",
     Scenario::FilesToDevices,
     "3/0",
     0x01,
     {{SimParam::u32(0x80000000), SimParam::text(QStringLiteral("CURRENT:\\0302\\CURRENT.PST")), SimParam::u32(0)}},
     false,
     -1,
     "Internal error. (translator 0x80020A02)"},
    {"PresetMissingOnTheDevice",
     Scenario::FromDevices,
     "3/1",
     0xFF,
     {},
     true,
     -1,
     "Internal error. (translator 0x80030802)"},
    {"CurrentSceneUnknown",
     Scenario::FromDevices,
     "3/1",
     0xFF,
     {},
     false,
     3,
     "The current scene 3 of the device is not in its scene table \"g:\\AMP00\\SCENE\\SCN_LST.DAT\"."},
    // Every read answered as for a scene table the device lacks, though it
    // reported one in the check: the table does not match its digest.
    {"TableFileOfAnotherName",
     Scenario::FromDevices,
     "3/1",
     0x00,
     {{SimParam::u32(0x80000201), SimParam::text(QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT")), SimParam::blob({})}},
     false,
     0,
     "The file \"g:\\AMP00\\SCENE\\SCN_LST.DAT\" on the device does not match the digest it reported."},
};

} // namespace onlinescenes

class OnlineSceneFailureTest : public OnlineScenesTest, public ::testing::WithParamInterface<SceneFailureCase> {};

TEST_P(OnlineSceneFailureTest, ClosesWithTheStepsText)
{
    const SceneFailureCase& c = GetParam();
    QStringList leaveOut;
    if (c.missingPreset)
        leaveOut.append(QStringLiteral("g:\\AMP00\\SCENE\\AMPSGPR\\A.PST"));
    prepare(c.scenario, leaveOut);
    if (c.subClass != 0xFF)
        sim.setReplyBlocks(0, 0x02, c.subClass, c.blocks);
    if (c.currentScene >= 0)
        sim.setTextFlag(0, "CURSCNNO[0]", QByteArray(1, char(c.currentScene)));
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, QString::fromLatin1(c.message));
    EXPECT_EQ(last.progress, 100u);
    // The units are back in normal mode before the result.
    EXPECT_EQ(sim.syncMode(0, 0), 0);
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineSceneFailureTest, ::testing::ValuesIn(kSceneFailureCases),
                         [](const ::testing::TestParamInfo<SceneFailureCase>& info) {
                             return std::string(info.param.name);
                         });

namespace onlinescenes {

// A file of the device that changes after the device reported its digest;
// empty bytes stand for the project's own scene table, which lacks scene 2.
struct ChangedFile {
    const char* name;
    const char* file;
    const char* bytes;
};

const ChangedFile kChangedFiles[] = {
    {"SceneTable", "g:\\AMP00\\SCENE\\SCN_LST.DAT", ""},
    {"TableFile", "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST", "amp-safe-changed"},
};

} // namespace onlinescenes

class OnlineChangedFileTest : public OnlineScenesTest, public ::testing::WithParamInterface<ChangedFile> {};

// The device reports its digests, then a file changes before it is read. The
// scene table taken in as it is now would drop scene 2, still the device's
// current one, from the project, and the run would end at the current scene
// with an internal error; a table file would bring in bytes the check never
// compared.
TEST_P(OnlineChangedFileTest, EndsTheRunNamingTheFile)
{
    const ChangedFile& c = GetParam();
    prepare(Scenario::FromDevices);
    const QString file = QString::fromLatin1(c.file);
    const QByteArray bytes = *c.bytes ? QByteArray(c.bytes) : sceneImage(kDeviceModel);
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
    goOnline(QStringLiteral("3/3"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x04).size() == 1; }));
    sim.editDevice(0, [&](SimDevice& d) { d.putFile(file, bytes); });
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message,
              QStringLiteral("The file \"%1\" on the device does not match the digest it reported.").arg(file));
    EXPECT_EQ(statusOf(kMainKey), 1u);
    EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/current"))), "(none)");
}

INSTANTIATE_TEST_SUITE_P(OnlineScenes, OnlineChangedFileTest, ::testing::ValuesIn(kChangedFiles),
                         [](const ::testing::TestParamInfo<ChangedFile>& info) {
                             return std::string(info.param.name);
                         });
