// Scenes operated at a simulated device reach the project: progress and
// outcome as device messages, the unit's scene list, and a stored scene's
// preset files fetched from the device and kept scrambled.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <DevSeqNotifyScene.h>
#include <FileDigest.h>
#include <RequestCodes.h>
#include <SimScript.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace notify_scene_test {

// Lets the simulated device report scene operations and checks the message shown to the user, the
// scene list, the posts to the document and the preset files on disk. SetUp writes a unit
// description, starts a device that holds the files, registers unit 4 and puts scene 5 into the
// project. deliver sends a progress report after the others and waits for its message; as reports
// are handled in order, a store that fetches files is finished by then. fileRequests covers the
// whole test so far, so tests that repeat compare counts or look at the last entry.
const QString kSceneUnitKey = QStringLiteral("{2B7C9D1E-3F40-4A51-8C62-7D83E94FA5B6}");
const QString kSceneFive = QStringLiteral("{5E5E5E5E-1111-4222-8333-444455556666}");
// The GUID in the control preset's file name also becomes the ID of a newly stored scene, so it
// serves for both checks.
const QString kCtrlGuid = QStringLiteral("{C0C0C0C0-AAAA-4BBB-8CCC-DDDDEEEEFFFF}");
const QString kSgprGuid = QStringLiteral("{5A5A5A5A-1234-4567-89AB-CDEF01234567}");
// Also decides the folder on the device: presets of index 4 are read from AMP04.
constexpr quint8 kSceneUnitIndex = 4;

// Sent as the 16-bit first parameter of a report. The values end at 3, and a report with 4 is
// expected to show nothing.
enum Operation : quint16 { Recall = 0, Store = 1, Clear = 2, Update = 3 };

SimBlock sceneReport(quint16 operation, quint16 scene, quint32 status, const QStringList& entries = {},
                     quint8 index = kSceneUnitIndex)
{
    // These four come first and with these types; a scene number sent as a byte makes the report
    // invalid. Optional KEY=value texts follow.
    SimBlock block{SimParam::u16(operation), SimParam::u8(index), SimParam::u16(scene), SimParam::u32(status)};
    for (const QString& entry : entries)
        block.append(SimParam::text(entry));
    return block;
}

// A report as the simulator's script gives it.
SimBlock scripted(const char* line)
{
    SimScriptMessage message;
    QString error;
    EXPECT_TRUE(parseSimScriptLine(QString::fromLatin1(line), message, error)) << error.toStdString();
    return message.parameters;
}

GUID guidOf(const QString& text)
{
    GUID guid{};
    stringToGuid(text, guid);
    return guid;
}

QByteArray unscrambled(const QString& path)
{
    std::unique_ptr<quint8[]> bytes;
    qint32 length = 0;
    // A marker instead of an empty result, so that a failed read cannot pass for an empty file and
    // shows up in the comparison.
    if (!readFileUnscrambled(path, bytes, length))
        return QByteArray("<unreadable>");
    return QByteArray(reinterpret_cast<const char*>(bytes.get()), length);
}

class NotifySceneTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        // The unit's description: its scene memories of the two components.
        QFile description(dir.filePath(QStringLiteral("app/Devices/PA-T")));
        ASSERT_TRUE(description.open(QIODevice::WriteOnly));
        // The scene memories are 2 for the AMPCTRL preset and 5 for the AMPSGPR one. Memory 9 has
        // the same label as 2 but another storage, so choosing by label alone would be ambiguous.
        description.write(R"(<D><Mem id="9" storage="prm" label="Amp Control"/>)"
                          R"(<Mem id="2" storage="scn" label="Amp Control"/>)"
                          R"(<Mem id="5" storage="scn" label="Signal Path"/></D>)");
        description.close();
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        const auto addFile = [&](const char* folder, const QString& name, const QByteArray& bytes) {
            profile.files.insert(QStringLiteral("g:\\AMP04\\SCENE\\%1\\").arg(QLatin1String(folder)) + name, bytes);
        };
        addFile("AMPCTRL", kCtrlGuid + ".PST", "ctrl preset");
        addFile("AMPSGPR", kSgprGuid + ".PST", "signal path preset");
        addFile("AMPCTRL", "SCN07.PST", "plain named preset");
        // The device does hold files by these names, so a store that fails does so because the
        // name is refused and not because the file is absent.
        for (const QString& hostile : hostileNames())
            addFile("AMPCTRL", hostile, "hostile");
        startSimulated(profile);
        // A failed ASSERT inside startSimulated returns only from there, so SetUp has to stop by
        // itself before it uses the device.
        if (HasFatalFailure())
            return;
        use<DevSeqNotifySystemScene>(MessageCode::eventOf(MessageCode::SceneReport));
        DevExistInfo unit;
        // Must equal the name of the description file written above, which lists the unit's scene
        // memories.
        unit.ampName = QStringLiteral("PA-T");
        device->registerUnit(kSceneUnitIndex, kSceneUnitKey, unit);
        setStatus(3);
        doc.statuses.insert(unitPath(kSceneUnitKey), 3);
        doc.scenes.append({unitPath(kSceneUnitKey), guidOf(kSceneFive), 5, QStringLiteral("Five"), 0});
        doc.dataFolder = dir.filePath(QStringLiteral("setup")) + QLatin1Char('/');
        // Makes folders but no files; the later check for unwanted files counts on a setup folder
        // without any.
        for (const char* memory : {"2", "5"})
            ASSERT_TRUE(QDir().mkpath(memoryFolder(memory)));
    }

    static QStringList hostileNames()
    {
        // Four steps up from Devs/device/unit/2 lead to the setup folder itself, the second name
        // needs a subfolder, and the third is a folder reference rather than a file name.
        return {QStringLiteral("../../../../outside.PST"), QStringLiteral("sub/inner.PST"), QStringLiteral("..")};
    }

    [[nodiscard]] QString unitPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }
    [[nodiscard]] QString scenePath(const QString& scene) const { return unitPath(kSceneUnitKey) + '/' + scene; }
    [[nodiscard]] QString memoryFolder(const char* memory) const
    {
        return dir.filePath(
            QStringLiteral("setup/Devs/%1/%2/%3").arg(device->guidString(), kSceneUnitKey, QLatin1String(memory)));
    }

    // Sends the reports, then an update progress report for scene 1 (shown
    // whatever the unit's status), and waits for the latter's message:
    // reports are handled in order.
    QList<FakeDocument::Note> deliver(const QList<SimBlock>& reports)
    {
        doc.notes.clear();
        doc.received.clear();
        for (const SimBlock& report : reports)
            sim.sendMessage(0, 0x0000, 0x00, 0x06, {report});
        sim.sendMessage(0, 0x0000, 0x00, 0x06, {sceneReport(Update, 1, 1)});
        const QString sentinel = unitPath(kSceneUnitKey) + QStringLiteral("/Updating Scene 01...");
        EXPECT_TRUE(pumpUntil(
            [&] {
                const QList<FakeDocument::Note> notes = doc.notesOf(TransGuid::Message);
                // Looks at the last message only, as the reports sent before may have left
                // messages of their own.
                return !notes.isEmpty() && notes.last().message == sentinel;
            },
            15000));
        EXPECT_TRUE(settle());
        QList<FakeDocument::Note> notes = doc.notesOf(TransGuid::Message);
        // Takes the closing message off again, so callers see just what their reports caused.
        // Progress reports post nothing to received, so that list needs no trimming.
        if (!notes.isEmpty())
            notes.removeLast();
        return notes;
    }

    [[nodiscard]] QStringList fileRequests() const
    {
        QStringList paths;
        for (const SimRequest& request : sim.requests(0)) {
            if (request.record.commandClass == 0x02 && request.record.subClass == 0x00
                && !request.record.blocks.isEmpty() && !request.record.blocks[0].isEmpty())
                paths.append(request.record.blocks[0][0].toText());
        }
        return paths;
    }

    void expectMessage(const QList<FakeDocument::Note>& notes, const GUID& command, quint32 result, const QString& text,
                       const QString& key = kSceneUnitKey)
    {
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes[0].path, unitPath(key));
        // The unit's path appears twice: as the path of the note and at the start of the text
        // shown.
        EXPECT_EQ(notes[0].message, unitPath(key) + QLatin1Char('/') + text);
        EXPECT_EQ(notes[0].result, result);
        EXPECT_EQ(notes[0].progress, 1u);
        EXPECT_EQ(notes[0].guid, command);
    }
};

TEST_F(NotifySceneTest, ReportsWithoutDocumentChange)
{
    const struct {
        const char* name;
        SimBlock report;
        const GUID* command; // null: nothing shown
        // Status 1 means progress and is passed on as 1, with the scene number in two digits, 5 as
        // 05. The failures here are shown as 0x80000000, whether the report had 0x80000001, an
        // unknown status such as 2, or a 0 that could not be applied.
        quint32 result;
        QString text;
    } cases[] = {
        {"recall in progress", sceneReport(Recall, 5, 1), &CommandGuid::RecallScene, 1, "Recalling Scene 05..."},
        {"store in progress", sceneReport(Store, 12, 1), &CommandGuid::StoreScene, 1, "Storing Scene 12..."},
        {"clear with error bit", sceneReport(Clear, 5, 0x80000001), &CommandGuid::DeleteScene, 0x80000000,
         "Failed deleting Scene."},
        {"update with unknown status", sceneReport(Update, 5, 2, {"PROTECT=ON"}), &CommandGuid::SetScene, 0x80000000,
         "Failed updating Scene."},
        {"clear of an unlisted scene", sceneReport(Clear, 9, 0), &CommandGuid::DeleteScene, 0x80000000,
         "Failed deleting Scene."},
        {"recall of an unlisted scene", sceneReport(Recall, 9, 0), &CommandGuid::RecallScene, 0x80000000,
         "Failed recalling Scene."},
        {"update without PROTECT", sceneReport(Update, 5, 0, {"NAME=X"}), &CommandGuid::SetScene, 0x80000000,
         "Failed updating Scene."},
        {"store without CTRLPST", sceneReport(Store, 5, 0, {"NAME=X"}), &CommandGuid::StoreScene, 0x80000000,
         "Failed storing Scene."},
        {"operation 4", sceneReport(4, 5, 0), nullptr, 0, {}},
        {"scene number as a byte",
         SimBlock{SimParam::u16(Recall), SimParam::u8(kSceneUnitIndex), SimParam::u8(5), SimParam::u32(1)},
         nullptr,
         0,
         {}},
        {"three parameters",
         SimBlock{SimParam::u16(Recall), SimParam::u8(kSceneUnitIndex), SimParam::u16(5)},
         nullptr,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<FakeDocument::Note> notes = deliver({c.report});
        if (c.command)
            expectMessage(notes, *c.command, c.result, c.text);
        else
            EXPECT_TRUE(notes.isEmpty());
        EXPECT_TRUE(doc.received.isEmpty());
        // Holds for the store without CTRLPST too: it has no file to ask for and fails before a
        // request goes out.
        EXPECT_TRUE(fileRequests().isEmpty());
    }
    EXPECT_EQ(doc.scenes.size(), 1);
}

TEST_F(NotifySceneTest, DoneReportsChangeTheSceneList)
{
    const QString five = scenePath(kSceneFive);
    const struct {
        const char* name;
        SimBlock report;
        const GUID* command;
        // A clear posts its event and path without a record, so the size is 0 and the scene fields
        // are not compared.
        int size;
        // EMERGENCY=ON gives the top bit, 0x80000000, and PROTECT=ON gives 1. OTHER=1 and NOEQUALS
        // are passed over without failing the report.
        quint32 flags;
        QString label;
    } cases[] = {
        {"emergency recall", scripted("message 0 0000 00 06 u16:0 u8:4 u16:5 u32:0 text:EMERGENCY=ON"),
         &CommandGuid::RecallScene, int(kxScnRecordSize), 0x80000000u, "Five"},
        {"plain recall", sceneReport(Recall, 5, 0, {"EMERGENCY=OFF", "OTHER=1"}), &CommandGuid::RecallScene,
         int(kxScnRecordSize), 0, "Five"},
        {"update", sceneReport(Update, 5, 0, {"NAME=Late show", "PROTECT=ON", "NOEQUALS"}), &CommandGuid::SetScene,
         int(kxScnRecordSize), 1, "Late show"},
        {"clear", sceneReport(Clear, 5, 0), &CommandGuid::DeleteScene, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<FakeDocument::Note> notes = deliver({c.report});
        expectMessage(notes, *c.command, 0, QStringLiteral("Completed."));
        ASSERT_EQ(doc.received.size(), 1);
        const FakeDocument::Note& post = doc.received[0];
        EXPECT_EQ(post.event, *c.command);
        EXPECT_EQ(post.path, five);
        EXPECT_EQ(post.size, c.size);
        if (c.size > 0) {
            EXPECT_EQ(post.scene.id, guidOf(kSceneFive));
            EXPECT_EQ(post.scene.no, 5u);
            EXPECT_EQ(post.scene.flags, c.flags);
            EXPECT_EQ(post.sceneLabel, c.label);
        }
    }
}

TEST_F(NotifySceneTest, StatusGateAndUnitsWithoutKey)
{
    // Recall, store and clear wait for a reachable unit; an update does not.
    doc.statuses.insert(unitPath(kSceneUnitKey), 1);
    // At status 1 even the progress report of a recall is held back, and the store is dropped
    // before it asks for its file.
    QList<FakeDocument::Note> notes = deliver({sceneReport(Recall, 5, 1), sceneReport(Clear, 5, 0),
                                               sceneReport(Store, 5, 0, {"CTRLPST=" + kCtrlGuid + ".PST"})});
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(doc.received.isEmpty());
    notes = deliver({sceneReport(Update, 5, 0, {"PROTECT=OFF"})});
    expectMessage(notes, CommandGuid::SetScene, 0, QStringLiteral("Completed."));

    // Unit 3 has no key: its messages go to the null key, named "Amp 2:".
    notes = deliver({sceneReport(Update, 5, 0, {"PROTECT=ON"}, 3)});
    // The index is shown less one, so unit 3 appears as 2. The update fails because there is no
    // key under which a scene could be found.
    expectMessage(notes, CommandGuid::SetScene, 0x80000000, QStringLiteral("Amp 2:Failed updating Scene."),
                  DeviceManager::kMainUnitKey);
    EXPECT_TRUE(fileRequests().isEmpty());
}

TEST_F(NotifySceneTest, StoreOfANewSceneFetchesBothPresetFiles)
{
    // A project never saved has no memory folders yet: the store makes them.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("setup/Devs"))).removeRecursively());
    const QList<FakeDocument::Note> notes = deliver(
        {sceneReport(Store, 7, 0, {"NAME=Night", "CTRLPST=" + kCtrlGuid + ".PST", "SGPRPST=" + kSgprGuid + ".PST"})});
    expectMessage(notes, CommandGuid::StoreScene, 0, QStringLiteral("Completed."));
    // The control preset is fetched first, then the signal path preset, each from its own folder
    // on the device.
    EXPECT_EQ(fileRequests(), QStringList({"g:\\AMP04\\SCENE\\AMPCTRL\\" + kCtrlGuid + ".PST",
                                           "g:\\AMP04\\SCENE\\AMPSGPR\\" + kSgprGuid + ".PST"}));

    ASSERT_EQ(doc.scenes.size(), 2);
    const FakeDocument::Scene& scene = doc.scenes[1];
    EXPECT_EQ(scene.unit, unitPath(kSceneUnitKey));
    EXPECT_EQ(scene.id, guidOf(kCtrlGuid));
    EXPECT_EQ(scene.no, 7u);
    EXPECT_EQ(scene.label, QStringLiteral("Night"));
    EXPECT_EQ(scene.flags, 0u);
    const QString path = scenePath(kCtrlGuid);
    // Each memory gets an item of its own, which pairs the memory's number with the GUID of the
    // preset kept there.
    EXPECT_EQ(doc.sceneItems.value(path + "/2"), qMakePair(2u, kCtrlGuid));
    EXPECT_EQ(doc.sceneItems.value(path + "/5"), qMakePair(5u, kSgprGuid));

    // Kept in the folder of its memory under the bare GUID, without .PST.
    EXPECT_EQ(unscrambled(memoryFolder("2") + '/' + kCtrlGuid), QByteArray("ctrl preset"));
    EXPECT_EQ(unscrambled(memoryFolder("5") + '/' + kSgprGuid), QByteArray("signal path preset"));
    // Reads the bytes as they lie on disk, where the plain text must not appear.
    QFile raw(memoryFolder("2") + '/' + kCtrlGuid);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("ctrl preset"));

    // The stored scene is the recalled one, not in emergency.
    ASSERT_EQ(doc.received.size(), 1);
    EXPECT_EQ(doc.received[0].event, CommandGuid::RecallScene);
    EXPECT_EQ(doc.received[0].path, path);
    EXPECT_EQ(doc.received[0].scene.flags, 0u);
}

TEST_F(NotifySceneTest, StoreVariants)
{
    const struct {
        const char* name;
        quint16 scene;
        QStringList entries;
        quint32 result;
        // The null GUID is refused before anything is requested, while the plain name and the
        // preset the device lacks are each asked for once.
        int requests;
        int scenes;
        // A failed store still leaves its new scene behind, and the preset the device lacks leaves
        // its item too, so both are entered before the file arrives. The plain name and the null
        // GUID give no item.
        int items;
        quint32 storedFlags; // of the scene the store names, after it
    } cases[] = {
        // An existing scene stays protected when the store names no protection.
        {"existing scene", 5, {"NAME=Again", "CTRLPST=" + kCtrlGuid + ".PST"}, 0, 1, 1, 0, 1},
        {"existing scene unprotected", 5, {"PROTECT=OFF", "CTRLPST=" + kCtrlGuid + ".PST"}, 0, 1, 1, 0, 0},
        // A file name that is no GUID: a new GUID and no scene item.
        {"plain preset name", 8, {"PROTECT=ON", "CTRLPST=SCN07.PST"}, 0, 1, 2, 0, 1},
        {"preset missing on the device",
         8,
         {"CTRLPST={0D0D0D0D-0000-4000-8000-000000000001}.PST"},
         0x80000000,
         1,
         2,
         1,
         0},
        {"null GUID preset", 8, {"CTRLPST={00000000-0000-0000-0000-000000000000}.PST"}, 0x80000000, 0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scene a former case added, so that each case starts from scene 5 alone.
        doc.scenes.resize(1);
        doc.scenes[0].flags = 0;
        doc.sceneItems.clear();
        const int before = int(fileRequests().size());
        const QList<FakeDocument::Note> notes = deliver({sceneReport(Store, c.scene, 0, c.entries)});
        expectMessage(notes, CommandGuid::StoreScene, c.result,
                      c.result == 0 ? QStringLiteral("Completed.") : QStringLiteral("Failed storing Scene."));
        EXPECT_EQ(fileRequests().size() - before, c.requests);
        EXPECT_EQ(doc.scenes.size(), c.scenes);
        EXPECT_EQ(doc.sceneItems.size(), c.items);
        for (const FakeDocument::Note& post : doc.received) {
            if (post.event == CommandGuid::SetScene) {
                EXPECT_EQ(post.scene.flags, c.storedFlags);
            }
        }
        if (c.scenes == 2) {
            // Holds for the null GUID preset as well: the scene then gets a different ID.
            EXPECT_NE(doc.scenes[1].id, GUID_NULL);
            EXPECT_EQ(doc.scenes[1].flags, c.storedFlags);
        }
    }
    EXPECT_TRUE(QFile::exists(memoryFolder("2") + "/SCN07"));
}

// A file that never comes ends the store once its request times out.
TEST_F(NotifySceneTest, StoreEndsWhenThePresetFileNeverComes)
{
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Silent);
    doc.notes.clear();
    // Not sent through deliver, whose closing report would have to wait behind this store, and the
    // store stays open until the test moves time forward.
    sim.sendMessage(0, 0x0000, 0x00, 0x06, {sceneReport(Store, 7, 0, {"CTRLPST=" + kCtrlGuid + ".PST"})});
    // Time may move only once the request is out, or the ticks would not count towards its
    // time-out.
    ASSERT_TRUE(pumpUntil([&] { return fileRequests().size() == 1 && seq->isRunning(); }));
    // After 600 the request is still pending and after 605 it has failed, so the limit lies
    // between the two.
    tick(600);
    EXPECT_TRUE(doc.notesOf(TransGuid::Message).isEmpty());
    tick(5);
    ASSERT_TRUE(pumpUntil([&] { return !doc.notesOf(TransGuid::Message).isEmpty(); }));
    expectMessage(doc.notesOf(TransGuid::Message), CommandGuid::StoreScene, 0x80000000,
                  QStringLiteral("Failed storing Scene."));
    EXPECT_TRUE(settle());
    EXPECT_FALSE(seq->isRunning());
}

// A preset file name from the device becomes a local file only as one plain
// name: anything else is refused and nothing is written outside the unit's
// memory folder.
TEST_F(NotifySceneTest, HostilePresetNamesWriteNothing)
{
    for (const QString& name : hostileNames()) {
        SCOPED_TRACE(name.toStdString());
        const QList<FakeDocument::Note> notes = deliver({sceneReport(Store, 9, 0, {"CTRLPST=" + name})});
        expectMessage(notes, CommandGuid::StoreScene, 0x80000000, QStringLiteral("Failed storing Scene."));
        // The name goes to the device unchanged; the refusal concerns the local file that would be
        // made from it.
        EXPECT_EQ(fileRequests().last(), "g:\\AMP04\\SCENE\\AMPCTRL\\" + name);
    }
    // Nothing in the project's setup folder, nothing by these names anywhere
    // in the test's folders.
    QStringList written;
    // Walks the whole test folder, hidden files included, so that a file written outside the setup
    // folder is found too.
    QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString name = QFileInfo(file).fileName();
        // The setup folder may hold no file at all. Elsewhere names are matched by their
        // beginning, because presets are kept without their extension.
        if (file.startsWith(dir.filePath(QStringLiteral("setup"))) || name.startsWith(QLatin1String("outside"))
            || name.startsWith(QLatin1String("inner")))
            written.append(file);
    }
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
}

} // namespace notify_scene_test
