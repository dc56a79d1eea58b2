// A project folder's project file and setup copy on disk: a save killed at
// any of its file operations leaves what opens as the old project or the new
// one and nothing else, and a setup copy of another project file is refused.

#include "ProjectTestSupport.h"

#include "FileOpKill.h"
#include "SetupFolderCopy.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSet>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Opened { Old, New, Neither };

// Copies everything below `from`, hidden entries too.
bool copyEverything(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir() ? !copyEverything(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class ProjectFolderTest : public ProjectFixture {
protected:
    static QString ampOf(int n) { return deviceId(n) + "/" + kxNullGuidText; }

    // The project as the user saved it: devices with a memory value and a
    // scene each, kept in `kept` to start every run from.
    void saveOldProject(int devices, const QString& kept)
    {
        for (int n = 1; n <= devices; ++n) {
            ASSERT_EQ(insertDevice(deviceId(n), "TestAmp"), S_OK);
            ASSERT_EQ(writeAttenuation(ampOf(n), 1, -12), S_OK);
            ASSERT_EQ(storeScene(ampOf(n), sceneId(1), 1, "Evening"), S_OK);
        }
        ASSERT_EQ(save(kept), S_OK);
        m_devices = devices;
        m_oldSetup = setupCopyFiles(kept);
    }
    // The changes since the old project was saved: every value, and one
    // device more without a scene.
    void changeProject()
    {
        for (int n = 1; n <= m_devices; ++n)
            ASSERT_EQ(writeAttenuation(ampOf(n), 1, -20), S_OK);
        ASSERT_EQ(insertDevice(deviceId(m_devices + 1), "TestAmp"), S_OK);
        ASSERT_EQ(writeAttenuation(ampOf(m_devices + 1), 1, -20), S_OK);
    }
    // The project folder as the old project was saved, and the document
    // changed since, from what the document holds: the old project or the new.
    void startOver(const QString& kept, const QString& project, Opened holding)
    {
        ASSERT_TRUE(removeTree(project));
        ASSERT_TRUE(copyEverything(kept, project));
        if (holding == Opened::Old)
            changeProject();
    }

    // Saves into `project` in a child process; true when the n-th operation
    // of the kind on a path below the project killed it, false when the save
    // ran to its end.
    bool saveKilledAt(const QString& project, FileOpKill::Op op, int n, const char* exactly = nullptr)
    {
        const QByteArray below = QFile::encodeName(project) + (exactly ? exactly : "");
        // The removal of what an open kept aside would have no thread in the
        // child, whose save waits for it.
        waitForOldCopies();
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (n > 0 && exactly)
                FileOpKill::killAtExactly(below.constData(), op, n);
            else if (n > 0)
                FileOpKill::killAt(below.constData(), op, n);
            save(project);
            // As the document's end does: the old copy's removal is the
            // save's last work.
            waitForOldCopies();
            std::_Exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return true;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0);
        return false;
    }

    // What the document holds: the old project, the new one, or a mix. The
    // old setup copy is known byte for byte; a new one is written scrambled
    // with key rows of its own, so it is known through the document.
    Opened opened()
    {
        auto holds = [&](int devices, LONG value) {
            if (deviceCount() != devices)
                return false;
            for (int n = 1; n <= devices; ++n) {
                if (readAttenuation(ampOf(n), 1) != value
                    || sceneIds(ampOf(n)) != (n <= m_devices ? QStringList{sceneId(1)} : QStringList{}))
                    return false;
            }
            return true;
        };
        if (holds(m_devices, -12) && tree(workingSetup()) == m_oldSetup)
            return Opened::Old;
        if (holds(m_devices + 1, -20))
            return Opened::New;
        return Opened::Neither;
    }

    [[nodiscard]] QString workingSetup() const { return docObject->workingSetupFolder(); }

    int m_devices = 0;
    QMap<QString, QByteArray> m_oldSetup;
};

using FileOpKill::Op;

// Where a save is killed, by the file operations below the project folder
// that it makes in turn (or, where `exactly` names one, on that path itself):
// the new copy's folders and links, its syncs after the stamp, the project
// folder's sync for the new copy's entry, the project file's sync and rename,
// the folder's sync, the switch's two renames and sync, and the removal of
// the old copy.
struct KillPoint {
    const char* name;
    Op op;
    int n;
    Opened expected;
    const char* exactly = nullptr;
};

TEST_F(ProjectFolderTest, ASaveKilledAnywhereOpensAsTheOldProjectOrTheNewOneAndLeavesNothingElse)
{
    const KillPoint points[] = {
        {"before the new setup copy", Op::MakeFolder, 1, Opened::Old},
        {"inside the new copy, among its folders", Op::MakeFolder, 2, Opened::Old},
        {"inside the new copy, among its linked files", Op::Link, 2, Opened::Old},
        {"the new copy stamped, before it is synced", Op::Sync, 1, Opened::Old},
        {"the new copy partly synced", Op::Sync, 5, Opened::Old},
        {"the new copy synced, before its entry is", Op::Sync, 1, Opened::Old, ""},
        {"the project file written, before it is synced", Op::Sync, 1, Opened::Old, "/Hall.tnp.saving"},
        {"the project file synced, before it is put in place", Op::Rename, 1, Opened::Old},
        {"the project file in place, before the switch", Op::Sync, 2, Opened::New, ""},
        {"the old copy moved aside, the new one not yet in place", Op::Rename, 3, Opened::New},
        {"the switch done, before it is synced", Op::Sync, 3, Opened::New, ""},
        {"inside the old copy's removal, its files", Op::Unlink, 2, Opened::New},
        {"inside the old copy's removal, its folders", Op::RemoveFolder, 1, Opened::New},
        {"not killed", Op::Sync, 0, Opened::New},
    };
    const QString kept = folder("kept/Hall");
    saveOldProject(2, kept);
    const QString project = dir.filePath("Hall");
    Opened holding = Opened::Old;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        startOver(kept, project, holding);
        EXPECT_EQ(saveKilledAt(project, point.op, point.n, point.exactly), point.n > 0);
        ASSERT_EQ(open(project), S_OK);
        holding = opened();
        EXPECT_EQ(holding, point.expected);
        ASSERT_NE(holding, Opened::Neither);
        EXPECT_EQ(entriesOf(project), (QStringList{"Hall.tnp", "Tarnel Setup"}));
    }
}

TEST_F(ProjectFolderTest, AFirstSaveKilledAnywhereLeavesNoProjectOrTheWholeOne)
{
    const struct {
        const char* name;
        Op op;
        int n;
        bool whole;
        const char* exactly = nullptr;
    } points[] = {
        {"before the setup copy", Op::MakeFolder, 1, false},
        {"inside the setup copy", Op::MakeFolder, 2, false},
        {"the project file synced, before it is put in place", Op::Rename, 1, false},
        {"the project file in place, before the setup copy", Op::Sync, 2, true, ""},
        {"the setup copy not yet in place", Op::Rename, 2, true},
        {"not killed", Op::Sync, 0, true},
    };
    saveOldProject(2, folder("kept/Stage"));
    const QString project = dir.filePath("Stage");
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        ASSERT_TRUE(removeTree(project));
        ASSERT_TRUE(QDir().mkdir(project));
        EXPECT_EQ(saveKilledAt(project, point.op, point.n, point.exactly), point.n > 0);
        // A refused open leaves the document as it was: the project saved.
        const bool whole = open(project) == S_OK;
        EXPECT_EQ(whole, point.whole);
        EXPECT_EQ(opened(), Opened::Old);
        EXPECT_EQ(entriesOf(project), whole ? QStringList({"Stage.tnp", "Tarnel Setup"}) : QStringList());
    }
}

// A whole file system's sync writes what other programs left unwritten as
// well, which behind a build took seconds: a save syncs what it wrote, each
// folder of its new copy and each file it wrote there. A file it linked from
// the old copy is that copy's own, whose save synced it: only its new name
// is synced, with its folder.
TEST_F(ProjectFolderTest, ASaveSyncsEveryFolderAndEveryFileItWroteAndNotTheWholeFileSystem)
{
    const QString kept = folder("kept/Hall");
    saveOldProject(2, kept);
    const QString project = dir.filePath("Hall");
    startOver(kept, project, Opened::Old);
    auto inodeOf = [](const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    QSet<ino_t> oldFiles;
    QDirIterator old(project + "/Tarnel Setup", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (old.hasNext())
        oldFiles.insert(inodeOf(old.next()));
    FileOpKill::listSyncs();
    (void)FileOpKill::takeSyncs();
    ASSERT_EQ(save(project), S_OK);
    const QByteArrayList syncs = FileOpKill::takeSyncs();
    waitForOldCopies();

    const QByteArray setup = QFile::encodeName(project + "/Tarnel Setup");
    QSet<QByteArray> synced;
    for (const QByteArray& line : syncs) {
        EXPECT_FALSE(line.startsWith("syncfs ")) << line.constData();
        // The new copy is synced under its name beside the old one.
        const QByteArray path = line.mid(line.indexOf(' ') + 1);
        if (path.startsWith(setup) && path.indexOf(".new") > 0) {
            const qsizetype below = path.indexOf('/', setup.size());
            synced.insert(below < 0 ? QByteArray() : path.mid(below));
        }
    }
    QStringList missing;
    int writtenFiles = 0;
    int linkedFiles = 0;
    QDirIterator entries(project + "/Tarnel Setup", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const bool linked = entries.fileInfo().isFile() && oldFiles.contains(inodeOf(path));
        (linked ? linkedFiles : writtenFiles) += entries.fileInfo().isFile() ? 1 : 0;
        const bool wasSynced = synced.contains(QFile::encodeName(path.mid(setup.size())));
        if (!linked && !wasSynced)
            missing << path.mid(setup.size());
        EXPECT_FALSE(linked && wasSynced) << "synced again: " << qPrintable(path);
    }
    EXPECT_TRUE(synced.contains(QByteArray())) << "the copy's own folder";
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(' '));
    // Every value changed and a device came in: files written anew; the
    // scenes and the other memories stayed and are linked.
    EXPECT_GT(writtenFiles, 2);
    EXPECT_GT(linkedFiles, 2);
    EXPECT_TRUE(synced.contains("/Devs/3")) << "the new device's folder";
    EXPECT_TRUE(syncs.contains("fsync " + QFile::encodeName(project)));
}

// A file of the working folder with a second name (the working folder shares
// a model's preset files among its amplifiers) is linked into a first save's
// copy without ever having been synced: it is synced there, as the older
// copy's own files are not.
TEST_F(ProjectFolderTest, AFirstSaveSyncsAWorkingFileThatHasASecondName)
{
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    const QString shared = workingSetup() + "/Shared.dat";
    QFile written(shared);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    ASSERT_EQ(written.write("a preset"), 8);
    written.close();
    ASSERT_EQ(::link(QFile::encodeName(shared).constData(), QFile::encodeName(shared + ".second").constData()), 0);
    const QString project = dir.filePath("Stage");
    ASSERT_TRUE(QDir().mkdir(project));
    FileOpKill::listSyncs();
    (void)FileOpKill::takeSyncs();
    ASSERT_EQ(save(project), S_OK);
    const QByteArrayList syncs = FileOpKill::takeSyncs();
    const QByteArray below = QFile::encodeName(shared.mid(workingSetup().size()));
    const QByteArray setup = QFile::encodeName(project + "/Tarnel Setup");
    const bool synced = std::any_of(syncs.begin(), syncs.end(), [&](const QByteArray& line) {
        const QByteArray path = line.mid(line.indexOf(' ') + 1);
        return path.startsWith(setup) && path.endsWith(below);
    });
    EXPECT_TRUE(synced) << below.constData() << "\n" << syncs.join("\n").constData();
}

TEST_F(ProjectFolderTest, ASetupCopySavedWithAnotherProjectFileIsToldAndOpensAsItIsWhenAsked)
{
    const QString stage = folder("Stage");
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
    ASSERT_EQ(save(stage), S_OK);
    ASSERT_EQ(open(QString()), S_OK);
    const QString kept = folder("kept/Hall");
    saveOldProject(1, kept);
    const QString hall = dir.filePath("Hall");
    const struct {
        const char* name;
        std::function<void()> change;
        const char* differs;
    } cases[] = {
        {"another project's setup copy, stamp and all",
         [&] {
             ASSERT_TRUE(removeTree(hall + "/Tarnel Setup"));
             ASSERT_TRUE(copyEverything(stage + "/Tarnel Setup", hall + "/Tarnel Setup"));
         },
         "It holds data of 1 device the file does not name (folders 2)."},
        {"the project file written again outside the program",
         [&] {
             QString text;
             ASSERT_TRUE(readScrambledFileText(hall + "/Hall.tnp", text));
             QFile file(hall + "/Hall.tnp");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(scrambledBytes(text.replace("Rack", "Stand").toUtf8()));
         },
         "Both hold data of the same 1 device; the values may differ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(stage), S_OK);
        ASSERT_TRUE(removeTree(hall));
        ASSERT_TRUE(copyEverything(kept, hall));
        c.change();
        const QStringList before = entriesOf(hall);
        const QMap<QString, QByteArray> setup = tree(hall + "/Tarnel Setup");

        EXPECT_EQ(open(hall), DocResult::SetupOfAnotherFile);
        EXPECT_EQ(projectPath(), stage);
        EXPECT_EQ(deviceCount(), 2);
        const QStringList why = openFailure().split('\n');
        EXPECT_EQ(why.value(0), hall + ": its setup folder belongs to another project file")
            << why.join('\n').toStdString();
        EXPECT_TRUE(why.value(1).startsWith("The project file was last changed ")) << why.join('\n').toStdString();
        EXPECT_EQ(why.value(2), c.differs) << why.join('\n').toStdString();

        // Asked to, the project opens with the setup folder as it is, and
        // nothing of the folder is deleted.
        EXPECT_EQ(keyedWrite(DocGuid::OpenProjectAsItIs, hall), S_OK);
        EXPECT_EQ(projectPath(), hall);
        EXPECT_EQ(deviceCount(), 1);
        EXPECT_EQ(entriesOf(hall), before);
        EXPECT_EQ(tree(hall + "/Tarnel Setup"), setup);
    }
}

TEST_F(ProjectFolderTest, AProjectSavedBeforeStampsOpensAndKeepsTheBackupsOtherSavesLeft)
{
    const QString hall = folder("Hall");
    saveOldProject(1, hall);
    ASSERT_TRUE(QFile::remove(hall + "/Tarnel Setup/" + ProjectFolder::stampName));
    // What killed saves of older builds left: backups of old setup copies
    // (one with hidden entries), which may hold the only intact data, and a
    // new copy of this build's, which no project file names; and a folder of
    // the user's own.
    const QString guid = "{0BAD0000-0000-4000-8000-000000000001}";
    const QStringList backups = {"Tarnel Setup20251231-235959" + guid, "Tarnel Setup20260101-000001"};
    const QString newCopy = "Tarnel Setup20260101-000000" + guid + ".new";
    for (const QString& name : backups + QStringList{newCopy}) {
        ASSERT_TRUE(copyEverything(hall + "/Tarnel Setup", hall + "/" + name));
        QFile hidden(hall + "/" + name + "/.hidden");
        ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    }
    const QMap<QString, QByteArray> backup = tree(hall + "/" + backups.first());
    ASSERT_TRUE(QDir().mkpath(hall + "/Tarnel Setup copy"));
    ASSERT_EQ(open(QString()), S_OK);

    ASSERT_EQ(open(hall), S_OK);
    EXPECT_EQ(opened(), Opened::Old);
    EXPECT_EQ(entriesOf(hall), (QStringList{"Hall.tnp", "Tarnel Setup", "Tarnel Setup copy"} + backups));
    EXPECT_EQ(tree(hall + "/" + backups.first()), backup);
    // A save of this build leaves them too.
    ASSERT_EQ(save(hall), S_OK);
    waitForOldCopies();
    EXPECT_EQ(entriesOf(hall), (QStringList{"Hall.tnp", "Tarnel Setup", "Tarnel Setup copy"} + backups));
}

// By hand, not by ctest (--gtest_also_run_disabled_tests): a resave of a
// project of 50 devices killed at 100 random instants of its run time.
TEST_F(ProjectFolderTest, DISABLED_ResavesOfFiftyDevicesKilledAtRandomInstants)
{
    const QString kept = folder("kept/Hall");
    saveOldProject(50, kept);
    const QString project = dir.filePath("Hall");
    startOver(kept, project, Opened::Old);
    QElapsedTimer clock;
    clock.start();
    ASSERT_FALSE(saveKilledAt(project, Op::Sync, 0));
    const qint64 saveMicroseconds = clock.nsecsElapsed() / 1000;

    QMap<Opened, int> seen;
    int leftBehind = 0;
    int refused = 0;
    Opened holding = Opened::New;
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE(run);
        startOver(kept, project, holding);
        int started[2] = {-1, -1};
        ASSERT_EQ(::pipe(started), 0);
        waitForOldCopies();
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(started[0]);
            const char go = 'x';
            (void)!::write(started[1], &go, 1);
            save(project);
            waitForOldCopies();
            std::_Exit(0);
        }
        ::close(started[1]);
        char go = 0;
        ASSERT_EQ(::read(started[0], &go, 1), 1);
        ::close(started[0]);
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(saveMicroseconds)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (entriesOf(project) != QStringList{"Hall.tnp", "Tarnel Setup"}) {
            ++leftBehind;
            std::printf("run %d left %s\n", run, qPrintable(entriesOf(project).join(", ")));
        }
        if (open(project) != S_OK) {
            ++refused;
            std::printf("run %d: refused\n", run);
            break;
        }
        holding = opened();
        ++seen[holding];
        // One line a run, so that runs in parallel can be added up.
        std::printf("run %d: %s\n", run, holding == Opened::Old ? "old" : holding == Opened::New ? "new" : "a mix");
        std::fflush(stdout);
        ASSERT_NE(holding, Opened::Neither);
        EXPECT_EQ(entriesOf(project), (QStringList{"Hall.tnp", "Tarnel Setup"}));
    }
    std::printf("save %lld us; opened old %d, new %d, a mix %d, refused %d; left more than the project before the "
                "open %d\n",
                saveMicroseconds, seen.value(Opened::Old), seen.value(Opened::New), seen.value(Opened::Neither),
                refused, leftBehind);
    EXPECT_EQ(seen.value(Opened::Neither), 0);
    EXPECT_EQ(refused, 0);
}

} // namespace
