#include "MainTestSupport.h"

#include "SingleInstance.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QThread>

#include <algorithm>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

namespace {

// Reads the program's diagnostics until `text` appears or the time is up.
bool waitForText(QProcess& process, QByteArray& seen, const QByteArray& text, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!seen.contains(text)) {
        if (timer.elapsed() > ms || process.state() == QProcess::NotRunning)
            return seen.contains(text);
        process.waitForReadyRead(200);
        seen += process.readAllStandardError();
    }
    return true;
}

// The milliseconds from the program's first diagnostic that holds `from` to
// its first that holds `to`, by the program's own clock (the time each line
// starts with, see ProgramTest::start); -1 when either is missing.
qint64 msBetween(const QByteArray& log, const QByteArray& from, const QByteArray& to)
{
    const auto secondsAt = [&log](const QByteArray& text) -> double {
        for (const QByteArray& line : log.split('\n')) {
            if (!line.contains(text))
                continue;
            bool ok = false;
            const double seconds = line.trimmed().split(' ').value(0).toDouble(&ok);
            return ok ? seconds : -1;
        }
        return -1;
    };
    const double start = secondsAt(from);
    const double end = secondsAt(to);
    return start < 0 || end < start ? -1 : qint64((end - start) * 1000);
}

// Every file below the folder with its bytes.
QMap<QString, QByteArray> folderContent(const QString& folder)
{
    QMap<QString, QByteArray> content;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        content.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return content;
}

} // namespace

class ProgramTest : public MainFixture {
protected:
    void start(QProcess& process, const QStringList& arguments = {}, bool unsavedChanges = false)
    {
        QProcessEnvironment environment = programEnvironment();
        if (unsavedChanges)
            environment.insert("TARNEL_DOUBLE_DIRTY", "1");
        // Each diagnostic starts with the seconds since the program's first,
        // so that a test can tell how long a step of the program took.
        environment.insert("QT_MESSAGE_PATTERN", "%{time process} %{if-category}%{category}: %{endif}%{message}");
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(TARNEL_TARNEL), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Returns once the running program's event loop answers a hand-over, so
    // that what a test measures next is not the rest of its start.
    static bool waitUntilIdle()
    {
        QByteArray program("Tarnel");
        char* argv[] = {program.data(), nullptr};
        return SingleInstance::sendPathToRunningInstance(1, argv, QStringLiteral("SORVEK_Tarnel"), 60000);
    }

    // Stops the program with the signal; true when it ended within 2 s, not
    // counting the time it took to write the unsaved changes. That write
    // returns once the disk holds every file of the copy (the save's
    // crash-safe steps sync each one), and on a disk that other programs keep
    // writing to, each sync waits for their data as well: over a second
    // behind a build, however small the project. The rest of the end, from
    // the signal through closing the windows to letting go of the servers,
    // is the program's own work and takes a few hundred milliseconds even
    // with every core busy. A program that does not end is given up after a
    // minute, as every wait here is.
    static bool stopsWithin2s(QProcess& program, int signal, QByteArray& log)
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(program.processId()), signal);
        const bool ended = program.waitForFinished(60000);
        const qint64 took = timer.elapsed();
        log += program.readAllStandardError();
        if (!ended) {
            ADD_FAILURE() << "still running after " << took << " ms";
            program.kill();
            program.waitForFinished(60000);
            return false;
        }
        const qint64 writing = std::max<qint64>(
            0, msBetween(log, "closing on request", "the unsaved changes were written to the recovery copy"));
        if (took - writing > 2000) {
            ADD_FAILURE() << "ended " << took << " ms after the signal, " << writing
                          << " ms of them writing the unsaved changes";
            return false;
        }
        return true;
    }
};

// A stop signal is nobody's decision to save: with auto-save off the unsaved
// changes go to a recovery copy beside the project, whose own files stay as
// they were, and the program ends however many windows it shows.
TEST_F(ProgramTest, AStopSignalWithUnsavedChangesEndsTheProgramAndLeavesTheProjectAsItWas)
{
    registerDocument(true);
    const QString shows = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    {
        // The project opens with every tool window shown.
        ProgramWindow window;
        ASSERT_TRUE(window.startedUp());
        ASSERT_TRUE(showStarted(&window));
        for (QAction* action : {window.actionTree, window.actionEventLog, window.actionDeviceInformation,
                                window.actionSceneManager, window.actionSceneLinkManager})
            action->setChecked(true);
        ModalScript save({ModalScript::name(QStringLiteral("Hall C")), ModalScript::folder(shows)});
        ASSERT_TRUE(window.actionSave_activated());
    }
    const QString project = QDir(shows).filePath(QStringLiteral("Hall C"));
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString recovery = project + QStringLiteral(".recovery");
        QDir(recovery).removeRecursively();
        QProcess program;
        start(program, {project}, true);
        QByteArray log;
        ASSERT_TRUE(waitForText(program, log, "main window shown: Tarnel - Hall C")) << log.toStdString();
        ASSERT_TRUE(waitUntilIdle());
        const QMap<QString, QByteArray> before = folderContent(project);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_TRUE(stopsWithin2s(program, signal, log)) << log.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
        EXPECT_TRUE(folderContent(project) == before) << log.toStdString();
        EXPECT_TRUE(log.contains("the unsaved changes were written to the recovery copy "
                                 + QDir::toNativeSeparators(recovery).toLocal8Bit()))
            << log.toStdString();
        EXPECT_FALSE(folderContent(recovery).isEmpty());
    }
}

// A second start shows the running program's window and ends. Beside an
// instance that holds the lock and takes connections but never answers them,
// a start says that it waits and runs only once that instance has let the
// lock go.
TEST_F(ProgramTest, ASecondStartRaisesTheFirstOrWaitsUntilASilentOneHasEnded)
{
    registerDocument();
    {
        QProcess running;
        start(running);
        QByteArray log;
        ASSERT_TRUE(waitForText(running, log, "main window shown")) << log.toStdString();
        ASSERT_TRUE(waitUntilIdle());
        QProcess second;
        start(second);
        ASSERT_TRUE(second.waitForFinished(60000));
        const QByteArray secondLog = second.readAllStandardError();
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(secondLog.contains("handed over to the running instance")) << secondLog.toStdString();
        EXPECT_TRUE(waitForText(running, log, "a new start raises the main window")) << log.toStdString();
        EXPECT_TRUE(stopsWithin2s(running, SIGTERM, log)) << log.toStdString();
    }

    auto lock = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("runtime/SORVEK_Tarnel.lock")));
    ASSERT_TRUE(lock->tryLock(0));
    const QString socketPath = dir.filePath(QStringLiteral("runtime/SORVEK_Tarnel"));
    // Not inherited by the program, which would keep it listening.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);

    QProcess program;
    start(program);
    QByteArray log;
    ASSERT_TRUE(waitForText(program, log, "the running instance does not answer: this start waits for it"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("main window shown")) << log.toStdString();
    EXPECT_TRUE(QFile::exists(socketPath));
    ::close(silent);
    QFile::remove(socketPath);
    lock.reset();
    EXPECT_TRUE(waitForText(program, log, "the running instance has ended: this start runs")) << log.toStdString();
    ASSERT_TRUE(waitForText(program, log, "main window shown")) << log.toStdString();
    // Later starts reach the one that runs now.
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(waitForText(program, log, "a new start raises the main window")) << log.toStdString();
    EXPECT_TRUE(stopsWithin2s(program, SIGTERM, log)) << log.toStdString();
}

// A running program that is stopped does not answer: a start meanwhile waits,
// leaves the program's working folder alone and hands over once it goes on.
// Once it has ended, the next start runs and takes the hand-overs after it.
TEST_F(ProgramTest, StartStopStartContinueEndStartHandsOverEveryTime)
{
    registerDocument();
    QProcess first;
    start(first);
    QByteArray firstLog;
    ASSERT_TRUE(waitForText(first, firstLog, "main window shown")) << firstLog.toStdString();
    ASSERT_TRUE(waitUntilIdle());
    // A file of the running program's working folder, which a second
    // program would empty at its start.
    const QString working = dir.filePath(QStringLiteral("documents"));
    QFile marker(working + QStringLiteral("/SORVEK/Tarnel/{134C4E0B-6A75-4EBA-B2A9-7C894D7F2E4A}/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    ::kill(pid_t(first.processId()), SIGSTOP);
    // Once it has stopped (left for its parent to see, not reaped), it can
    // write nothing.
    siginfo_t stopped{};
    ASSERT_EQ(::waitid(P_PID, id_t(first.processId()), &stopped, WSTOPPED | WNOWAIT), 0);
    const QMap<QString, QByteArray> before = folderContent(working);
    QProcess second;
    start(second);
    QByteArray secondLog;
    EXPECT_TRUE(waitForText(second, secondLog, "waiting for the running instance to take the hand-over"))
        << secondLog.toStdString();
    EXPECT_TRUE(waitForText(second, secondLog, "the running instance does not answer")) << secondLog.toStdString();
    // The folders, the lock and the socket are the stopped program's still.
    EXPECT_TRUE(folderContent(working) == before);
    ::kill(pid_t(first.processId()), SIGCONT);
    ASSERT_TRUE(second.waitForFinished(60000));
    secondLog += second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(secondLog.contains("handed over to the running instance")) << secondLog.toStdString();
    EXPECT_FALSE(secondLog.contains("main window shown")) << secondLog.toStdString();
    EXPECT_TRUE(waitForText(first, firstLog, "a new start raises the main window")) << firstLog.toStdString();
    EXPECT_TRUE(stopsWithin2s(first, SIGTERM, firstLog)) << firstLog.toStdString();

    QProcess third;
    start(third);
    QByteArray thirdLog;
    ASSERT_TRUE(waitForText(third, thirdLog, "main window shown")) << thirdLog.toStdString();
    QProcess fourth;
    start(fourth);
    ASSERT_TRUE(fourth.waitForFinished(60000));
    const QByteArray fourthLog = fourth.readAllStandardError();
    EXPECT_TRUE(fourthLog.contains("handed over to the running instance")) << fourthLog.toStdString();
    EXPECT_TRUE(waitForText(third, thirdLog, "a new start raises the main window")) << thirdLog.toStdString();
    EXPECT_TRUE(stopsWithin2s(third, SIGTERM, thirdLog)) << thirdLog.toStdString();
}

TEST_F(ProgramTest, TheProgramShowsItsWindowTakesAHandOverAndStopsCleanly)
{
    registerDocument();
    QProcess running;
    start(running);
    QByteArray log;
    ASSERT_TRUE(waitForText(running, log, "main window shown: Tarnel - Untitled")) << log.toStdString();

    const QString project = QStringLiteral("/shows/Hall A/project.xpj");
    QProcess second;
    start(second, {project});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitForText(running, log, "project path handed over: " + project.toLocal8Bit())) << log.toStdString();
    // The folder of the file is opened; its failure leaves a message box open,
    // which the stop request below closes too.
    EXPECT_TRUE(waitForText(running, log, "The project cannot be opened: /shows/Hall A")) << log.toStdString();

    QProcess bare;
    start(bare);
    ASSERT_TRUE(bare.waitForFinished(60000));
    EXPECT_EQ(bare.exitCode(), 0);

    ::kill(pid_t(running.processId()), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(60000));
    log += running.readAllStandardError();
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("servers still loaded: 0")) << log.toStdString();
}

TEST_F(ProgramTest, WithoutTheDocumentServerTheProgramEndsWith0AndShowsNothing)
{
    QProcess program;
    start(program);
    ASSERT_TRUE(program.waitForFinished(60000));
    const QByteArray log = program.readAllStandardError();
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    EXPECT_FALSE(log.contains("main window shown")) << log.toStdString();
}

TEST_F(ProgramTest, AProjectFileOnTheCommandLineNamesTheFolderToOpen)
{
    registerDocument();
    QProcess program;
    start(program, {QStringLiteral("/shows/Hall A/project.xpj")});
    QByteArray log;
    EXPECT_TRUE(waitForText(program, log, "The project cannot be opened: /shows/Hall A")) << log.toStdString();
    ASSERT_TRUE(waitForText(program, log, "main window shown")) << log.toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
}

// What File > Open takes, the project's folder, opens from the command line
// as its project file does.
TEST_F(ProgramTest, AProjectFolderOnTheCommandLineOpensThatFolder)
{
    registerDocument();
    const QString shows = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    {
        DocumentWindow window;
        ASSERT_TRUE(window.startedUp());
        window.show();
        ModalScript save({ModalScript::name(QStringLiteral("Hall B")), ModalScript::folder(shows)});
        ASSERT_TRUE(window.actionSave_activated());
    }
    QProcess program;
    start(program, {QDir(shows).filePath(QStringLiteral("Hall B"))});
    QByteArray log;
    EXPECT_TRUE(waitForText(program, log, "main window shown: Tarnel - Hall B")) << log.toStdString();
    EXPECT_FALSE(log.contains("The project cannot be opened")) << log.toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ProjectFolderOf, APathNamesTheFolderOrAFileInIt)
{
    QTemporaryDir dir;
    const QString hall = dir.filePath(QStringLiteral("Hall A"));
    ASSERT_TRUE(QDir().mkpath(hall));
    const struct {
        QString path;
        QString folder;
    } cases[] = {
        {hall + QStringLiteral("/Hall A.tnp"), hall},
        {hall, hall},
        {hall + QStringLiteral("/"), hall},
        // Nothing there to tell: a file's name.
        {dir.filePath(QStringLiteral("gone/Show.tnp")), dir.filePath(QStringLiteral("gone"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(MainPanel::projectFolderOf(c.path), c.folder);
    }
}
