#include "MainTestSupport.h"

#include "TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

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

} // namespace

class ProgramTest : public MainFixture {
protected:
    void start(QProcess& process, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(programEnvironment());
        process.start(QString::fromUtf8(TARNEL_TARNEL), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
};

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
