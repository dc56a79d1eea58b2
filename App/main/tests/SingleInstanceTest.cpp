#include "MainTestSupport.h"

#include "KXApplication.h"
#include "SingleInstance.h"

#include <QFile>
#include <QSignalSpy>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <future>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child process as user `uid`: connects to the socket, sends a path and
// waits for the acknowledgement. Exit code 0 refused (closed without an
// answer), 1 acknowledged, 2 no connection.
int handOverAs(uid_t uid, const QByteArray& socketPath)
{
    if (setgid(uid) != 0 || setuid(uid) != 0)
        return 2;
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 2;
    const char block[] = "/shows/x";
    if (write(s, block, sizeof block) != ssize_t(sizeof block))
        return 0;
    pollfd wait{s, POLLIN, 0};
    char answer = 0;
    if (poll(&wait, 1, 5000) <= 0)
        return 0;
    return read(s, &answer, 1) == 1 ? 1 : 0;
}

} // namespace

using SingleInstanceTest = MainFixture;

TEST_F(SingleInstanceTest, OnlyTheFirstTakesTheLockAndHearsTheHandOver)
{
    SingleInstance first(QStringLiteral("TarnelTest"));
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    SingleInstance second(QStringLiteral("TarnelTest"));
    EXPECT_FALSE(second.tryLock());

    QSignalSpy received(&first, &SingleInstance::pathReceived);
    QByteArray program("Tarnel");
    QByteArray path("/shows/Hall A/project.xpj");
    char* argv[] = {program.data(), path.data(), nullptr};
    auto sent = std::async(std::launch::async,
                           [&] { return SingleInstance::sendPathToRunningInstance(2, argv, "TarnelTest"); });
    ASSERT_TRUE(received.wait(10000));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(received.at(0).at(0).toByteArray(), path + QByteArray(1, '\0'));

    // Without an argument the running instance is asked to show itself: an
    // empty path.
    auto shown = std::async(std::launch::async,
                            [&] { return SingleInstance::sendPathToRunningInstance(1, argv, "TarnelTest"); });
    ASSERT_TRUE(received.wait(10000));
    EXPECT_TRUE(shown.get());
    EXPECT_EQ(received.at(1).at(0).toByteArray(), QByteArray(1, '\0'));
}

// A start beside an instance that holds the lock but does not answer (its
// loop stuck or the process stopped) waits for it and never takes its socket
// or its lock: it gives up when told to, and it holds the lock only once the
// instance has let it go.
TEST_F(SingleInstanceTest, AStartBesideASilentInstanceWaitsAndTakesNothingOfIt)
{
    enum class Then { GiveUp, InstanceEnds, InstanceAnswers };
    const struct {
        const char* what;
        Then then;
        SingleInstance::HandOver result;
    } cases[] = {
        {"the user gives up", Then::GiveUp, SingleInstance::HandOver::GivenUp},
        {"the instance ends", Then::InstanceEnds, SingleInstance::HandOver::InstanceEnded},
        {"the instance answers late", Then::InstanceAnswers, SingleInstance::HandOver::Taken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stuck = std::make_unique<SingleInstance>(QStringLiteral("TarnelStuck"));
        ASSERT_TRUE(stuck->tryLock());
        const QString socketPath = stuck->socketPath();
        const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path);
        ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(silent, 4), 0);

        SingleInstance next(QStringLiteral("TarnelStuck"));
        ASSERT_FALSE(next.tryLock());
        int told = 0;
        int accepted = -1;
        const SingleInstance::HandOver result = next.handOver(QByteArray("/shows/Hall A\0", 14), 0, [&] {
            ++told;
            // The socket and the lock are the silent instance's still.
            if (stuck) {
                EXPECT_TRUE(QFile::exists(socketPath));
                EXPECT_TRUE(QFile::exists(socketPath + ".lock"));
            }
            if (told < 3)
                return true;
            switch (c.then) {
            case Then::GiveUp:
                return false;
            case Then::InstanceEnds:
                if (stuck) {
                    close(silent);
                    QFile::remove(socketPath);
                    stuck.reset();
                }
                return true;
            case Then::InstanceAnswers:
                if (accepted < 0) {
                    accepted = accept(silent, nullptr, nullptr);
                    pollfd block{accepted, POLLIN, 0};
                    EXPECT_EQ(poll(&block, 1, 10000), 1);
                    char received[14] = {};
                    EXPECT_EQ(read(accepted, received, sizeof received), ssize_t(sizeof received));
                    const char ack = 1;
                    EXPECT_EQ(write(accepted, &ack, 1), 1);
                }
                return true;
            }
            return false;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_GE(told, 3);
        if (c.then == Then::InstanceEnds) {
            // This start now holds the lock and listens in the ended one's place.
            SingleInstance third(QStringLiteral("TarnelStuck"));
            EXPECT_FALSE(third.tryLock());
            EXPECT_TRUE(next.listen());
        } else {
            EXPECT_TRUE(QFile::exists(socketPath));
            EXPECT_TRUE(QFile::exists(socketPath + ".lock"));
            close(silent);
        }
        if (accepted >= 0)
            close(accepted);
        stuck.reset();
        QFile::remove(socketPath);
    }
}

// What the running instance does with a hand-over: its main window shows,
// raised, and a path opens through event 1079.
TEST(HandOver, TheMainWindowShowsAndOpensTheHandedOverPath)
{
    RecordingPanel panel;
    panel.dispatch = false;
    panel.showMinimized();
    KXApplication::handOver(&panel, QByteArray(1, '\0'));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isMinimized());
    QCoreApplication::sendPostedEvents(&panel, 0);
    EXPECT_TRUE(panel.posted.isEmpty());

    panel.hide();
    KXApplication::handOver(&panel, QByteArray("/shows/Hall A\0", 14));
    EXPECT_TRUE(panel.isVisible());
    QCoreApplication::sendPostedEvents(&panel, 0);
    ASSERT_EQ(panel.posted.size(), 1);
    EXPECT_EQ(panel.posted.at(0).code, 1079);
    EXPECT_EQ(panel.posted.at(0).path, QStringLiteral("/shows/Hall A"));
    // Nothing to show without a main window.
    KXApplication::handOver(nullptr, QByteArray("/shows/Hall A\0", 14));
}

TEST_F(SingleInstanceTest, TheHandOverSocketIsOpenToItsOwnerOnlyAndGoesWithTheInstance)
{
    QString path;
    {
        SingleInstance instance(QStringLiteral("TarnelTest"));
        ASSERT_TRUE(instance.tryLock());
        path = instance.socketPath();
        // One a dead instance left behind is taken over.
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(stale);
        ASSERT_TRUE(instance.listen());
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, mode_t(S_IRWXU));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SingleInstanceTest, WithNobodyListeningTheHandOverFails)
{
    QByteArray program("Tarnel");
    QByteArray path("x");
    char* argv[] = {program.data(), path.data(), nullptr};
    EXPECT_FALSE(SingleInstance::sendPathToRunningInstance(2, argv, "TarnelNobody"));
}

TEST(SingleInstance, APeerOfTheSameUserIsRecognised)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(SingleInstance::peerIsSameUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(SingleInstance::peerIsSameUser(-1));
}

TEST_F(SingleInstanceTest, AHandOverFromAnotherUserIsRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    SingleInstance first(QStringLiteral("TarnelPeer"));
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::pathReceived);
    // Open the way that the runtime folder normally closes, so that only the
    // check on the socket stands between the other user and the window.
    const QByteArray socketPath = QFile::encodeName(first.socketPath());
    for (const QString& folder : {dir.path(), dir.filePath("runtime")})
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0711), 0);
    ASSERT_EQ(chmod(socketPath.constData(), 0777), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(handOverAs(65534, socketPath));
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    while (waitpid(child, &status, WNOHANG) == 0 && timer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
}
