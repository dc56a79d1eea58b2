#include "MainTestSupport.h"

#include "SingleInstance.h"

#include <QFile>
#include <QSignalSpy>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <future>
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

    // Without an argument nothing is sent.
    EXPECT_FALSE(SingleInstance::sendPathToRunningInstance(1, argv, "TarnelTest"));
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
