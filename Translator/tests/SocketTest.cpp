// The socket threads on loopback: refusals, connect time-out, partial sends,
// the peer's close, datagrams from the socket's own address.

#include "TransportTestSupport.h"

#include <DevTcpc.h>
#include <TcpClientSocket.h>
#include <ThreadStarter.h>
#include <UdpServerSocket.h>

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class RecordingTcp : public TcpClientSocket {
public:
    ~RecordingTcp() override { stopThread(); }

    [[nodiscard]] QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    std::atomic<int> closes{0};

protected:
    void dataReceived(const SocketRecvdata& chunk) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received += chunk.data;
    }
    void closed() override { ++closes; }

private:
    mutable std::mutex m_mutex;
    QByteArray m_received;
};

class RecordingUdp : public UdpServerSocket {
public:
    ~RecordingUdp() override { stopThread(); }

    [[nodiscard]] std::vector<std::pair<quint32, QByteArray>> chunks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_chunks;
    }

protected:
    void dataReceived(const SocketRecvdata& chunk) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_chunks.emplace_back(chunk.address, chunk.data);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<quint32, QByteArray>> m_chunks;
};

} // namespace

TEST(Socket, SendingNothingOrWithoutASocketIsRefused)
{
    const quint8 bytes[] = {1, 2, 3};
    RecordingTcp tcp;
    EXPECT_FALSE(tcp.send(bytes, 3));
    ASSERT_TRUE(tcp.create(false));
    EXPECT_FALSE(tcp.send(bytes, 0));
    EXPECT_FALSE(tcp.send(nullptr, 3));
    EXPECT_EQ(tcp.queuedBytes(), 0);

    RecordingUdp udp;
    EXPECT_FALSE(udp.sendTo(loopback(1), 9, bytes, 3));
    ASSERT_TRUE(udp.create(true));
    EXPECT_FALSE(udp.sendTo(loopback(1), 9, bytes, 0));
}

TEST(Socket, FailedConnectLeavesNothingOpen)
{
    // A listener whose one-place backlog is taken drops further SYNs, so the
    // connect can only time out; a closed port refuses at once.
    Fd full(boundSocket(SOCK_STREAM, loopback(40)));
    ASSERT_GE(full.get(), 0);
    ASSERT_EQ(::listen(full.get(), 0), 0);
    const quint16 fullPort = portOf(full.get());
    Fd first(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in target = endpoint(loopback(40), fullPort);
    ASSERT_EQ(::connect(first.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target), 0);

    Fd closed(boundSocket(SOCK_STREAM, loopback(41)));
    const quint16 closedPort = portOf(closed.get());
    closed.reset();

    struct Case {
        const char* name;
        quint32 address;
        quint16 port;
        qint64 atLeastMs;
        qint64 atMostMs;
    };
    const Case cases[] = {
        {"refused", loopback(41), closedPort, 0, 500},
        {"no answer", loopback(40), fullPort, 900, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevTcpc connection(nullptr);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_FALSE(connection.open(c.address, c.port));
        EXPECT_GE(elapsed.elapsed(), c.atLeastMs);
        EXPECT_LE(elapsed.elapsed(), c.atMostMs);
        EXPECT_FALSE(connection.isOpen());
        EXPECT_FALSE(connection.isRunning());
    }
}

// Far more than the kernel takes at once: sends stop part-way through items,
// and what the peer reads must be every byte once, in order.
TEST(Socket, PartlyAcceptedSendsResumeWhereTheyStopped)
{
    Fd listener(boundSocket(SOCK_STREAM, loopback(42)));
    const int small = 4096;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    DevTcpc connection(nullptr);
    ASSERT_TRUE(connection.open(loopback(42), portOf(listener.get())));
    Fd peer(::accept(listener.get(), nullptr, nullptr));
    ASSERT_GE(peer.get(), 0);

    QByteArray expected;
    for (int item = 0; item < 64; ++item) {
        QByteArray bytes(256 * 1024 + item, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(item * 31 + i);
        ASSERT_TRUE(connection.send(reinterpret_cast<const quint8*>(bytes.constData()), int(bytes.size())));
        expected += bytes;
    }
    EXPECT_GT(connection.queuedBytes(), 0);

    const timeval timeout{5, 0};
    ::setsockopt(peer.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    QByteArray received;
    received.reserve(expected.size());
    char buffer[65536];
    while (received.size() < expected.size()) {
        const ssize_t n = ::recv(peer.get(), buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0) << "after " << received.size() << " bytes";
        received.append(buffer, qsizetype(n));
    }
    EXPECT_TRUE(received == expected);
    EXPECT_TRUE(waitFor([&] { return connection.queuedBytes() == 0; }));
}

// Work posted before the stop runs before the thread ends, and what it sends
// reaches the peer ahead of the close: here the stop comes from work the
// thread runs, after it posted the send.
TEST(Socket, WorkPostedBeforeTheStopStillLeaves)
{
    Fd listener(boundSocket(SOCK_STREAM, loopback(46)));
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    DevTcpc connection(nullptr);
    ASSERT_TRUE(connection.open(loopback(46), portOf(listener.get())));
    Fd peer(::accept(listener.get(), nullptr, nullptr));
    ASSERT_GE(peer.get(), 0);
    std::atomic<bool> posted{false};
    std::atomic<bool> stopped{false};
    ASSERT_TRUE(connection.post([&] {
        posted = connection.post([&] { connection.send(reinterpret_cast<const quint8*>("last"), 4); });
        connection.stopThread();
        stopped = true;
    }));
    // The thread starts from another one: not running says nothing before
    // the posted work has run.
    ASSERT_TRUE(waitFor([&] { return stopped.load() && !connection.isRunning(); }));
    connection.close();
    EXPECT_TRUE(posted.load());

    const timeval timeout{5, 0};
    ::setsockopt(peer.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    QByteArray received;
    char buffer[16];
    ssize_t n;
    while ((n = ::recv(peer.get(), buffer, sizeof buffer, 0)) > 0)
        received.append(buffer, qsizetype(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(received, QByteArray("last"));
}

// The thread starts from another one, so a stop may come before it ran: the
// stop still lets it run the work posted before, whose bytes reach the peer
// ahead of the close. Many connections, so that most stops come that early.
TEST(Socket, StopBeforeTheThreadRanStillRunsWhatWasPosted)
{
    Fd listener(boundSocket(SOCK_STREAM, loopback(47)));
    ASSERT_EQ(::listen(listener.get(), 64), 0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        DevTcpc connection(nullptr);
        ASSERT_TRUE(connection.open(loopback(47), portOf(listener.get())));
        Fd peer(::accept(listener.get(), nullptr, nullptr));
        ASSERT_GE(peer.get(), 0);
        std::atomic<bool> ran{false};
        ASSERT_TRUE(connection.post([&] {
            ran = true;
            connection.send(reinterpret_cast<const quint8*>("x"), 1);
        }));
        connection.close();
        EXPECT_TRUE(ran.load());
        char byte = 0;
        EXPECT_EQ(::recv(peer.get(), &byte, 1, 0), 1);
        EXPECT_EQ(byte, 'x');
    }
}

// The thread that starts the sockets' threads runs code of the Translator's
// module, which is unloaded once no object of it is left: it ends with the
// last socket that used it.
TEST(Socket, TheStartersThreadEndsWithTheLastSocket)
{
    Fd listener(boundSocket(SOCK_STREAM, loopback(48)));
    ASSERT_EQ(::listen(listener.get(), 4), 0);
    std::weak_ptr<ThreadStarter> starter;
    {
        DevTcpc first(nullptr);
        DevTcpc second(nullptr);
        ASSERT_TRUE(first.open(loopback(48), portOf(listener.get())));
        ASSERT_TRUE(second.open(loopback(48), portOf(listener.get())));
        starter = ThreadStarter::acquire();
        first.close();
        EXPECT_FALSE(starter.expired());
    }
    EXPECT_TRUE(starter.expired());
}

TEST(Socket, PeerCloseReachesClosedOnce)
{
    Fd listener(boundSocket(SOCK_STREAM, loopback(43)));
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    RecordingTcp connection;
    ASSERT_TRUE(connection.create(false));
    ASSERT_TRUE(connection.connectWithTimeout(loopback(43), portOf(listener.get()), 1000));
    ASSERT_TRUE(connection.startThread());
    Fd peer(::accept(listener.get(), nullptr, nullptr));
    ASSERT_EQ(::send(peer.get(), "abc", 3, 0), 3);
    peer.reset();
    ASSERT_TRUE(waitFor([&] { return connection.closes.load() > 0; }));
    EXPECT_EQ(connection.received(), QByteArray("abc"));
    connection.stopThread();
    EXPECT_EQ(connection.closes.load(), 1);
}

TEST(Socket, DatagramFromTheOwnAddressIsSkipped)
{
    RecordingUdp server;
    ASSERT_TRUE(server.create(true));
    ASSERT_TRUE(server.bind(loopback(44), 0));
    ASSERT_TRUE(server.startThread());
    const sockaddr_in target = endpoint(loopback(44), server.boundPort());
    Fd own(boundSocket(SOCK_DGRAM, loopback(44)));
    Fd other(boundSocket(SOCK_DGRAM, loopback(45)));
    for (const auto& [fd, text] : {std::pair{own.get(), "own"}, std::pair{other.get(), "other"},
                                   std::pair{own.get(), "own again"}, std::pair{other.get(), "last"}}) {
        ASSERT_GT(::sendto(fd, text, strlen(text), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target), 0);
    }
    ASSERT_TRUE(waitFor([&] { return server.chunks().size() >= 2; }));
    const auto chunks = server.chunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], std::make_pair(loopback(45), QByteArray("other")));
    EXPECT_EQ(chunks[1], std::make_pair(loopback(45), QByteArray("last")));
}
