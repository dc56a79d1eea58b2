#include "MainTestSupport.h"

#include "SingleInstance.h"

#include <QSignalSpy>

#include <future>
#include <sys/socket.h>
#include <unistd.h>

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
