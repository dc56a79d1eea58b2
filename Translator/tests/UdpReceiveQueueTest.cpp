// The shared UDP server and its receive queue: keep-alive answers on the
// socket thread, routing on drain, the decoder pairs, start and stop, and
// device identity by address. Discovery and impostors run against the
// simulator.

#include "ProtocolTestUtil.h"
#include "TransportTestSupport.h"

#include <DeviceSimulator.h>
#include <PrmBuilder.h>
#include <TxCommandData.h>
#include <TxPacketData.h>

#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kServerAddress = 2;
const QString kDeviceMac = QStringLiteral("02:5A:00:00:00:07");

// A datagram socket of the test's own at address:0.
class RawUdp {
public:
    explicit RawUdp(quint32 address) : m_fd(boundSocket(SOCK_DGRAM, address)) {}

    [[nodiscard]] bool bound() const { return m_fd.get() >= 0; }
    [[nodiscard]] quint16 port() const { return portOf(m_fd.get()); }
    bool send(quint32 address, quint16 port, const QByteArray& bytes) const
    {
        const sockaddr_in a = endpoint(address, port);
        return ::sendto(m_fd.get(), bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&a),
                        sizeof a)
               == bytes.size();
    }

private:
    Fd m_fd;
};

// The SLIP frames of one record from the device with hardware address mac,
// one per 4096-byte fragment.
std::vector<QByteArray> deviceFrames(const QString& mac, quint16 command, quint16 commandClass, quint16 subClass,
                                     const ParameterDatas& list, const quint8* destination = nullptr)
{
    ProByteArray block;
    EXPECT_TRUE(list.serialize(block));
    TxCommandData record;
    EXPECT_TRUE(record.build(0, 1, command, commandClass, subClass, 1, block));
    quint8 source[kMacLength];
    EXPECT_TRUE(macTextToWire(macDigits(mac), source));
    const quint8 suite[kMacLength] = {0x55, 0x44, 0x33, 0x22, 0x11, 0x02};
    TxPacketDatas frames;
    EXPECT_TRUE(buildFragments(record.record(), destination ? destination : suite, source, 0, frames));
    std::vector<QByteArray> bytes;
    for (const auto& frame : frames)
        bytes.push_back(toQByteArray(frame->bytes()));
    return bytes;
}

// One record in one frame.
QByteArray deviceFrame(const QString& mac, quint16 command, quint16 commandClass, quint16 subClass,
                       const ParameterDatas& list, const quint8* destination = nullptr)
{
    return deviceFrames(mac, command, commandClass, subClass, list, destination).at(0);
}

QByteArray keepAliveAnswer(const QString& mac)
{
    return deviceFrame(mac, 0x8011, 0x00, 0x00, parameters({u32(0)}));
}

QByteArray identifyAnswer(const QString& mac)
{
    return deviceFrame(mac, 0x8011, 0xF0, 0x02, parameters({blob("MAC=" + mac.toLatin1())}));
}

QByteArray meterValues(const QString& mac)
{
    return deviceFrame(mac, 0x0000, 0x03, 0x00, parameters({u16(0x0100), u32(3), blob(hexBytes("00 01 00 0A 00 0B"))}));
}

class UdpReceiveQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(queue.startServer(loopback(kServerAddress), 0));
        queue.setManager(&manager);
    }

    void TearDown() override
    {
        queue.setManager(nullptr);
        queue.stopServer();
    }

    // Sends and waits until the datagram is queued, which the socket thread
    // does after decoding it with its own pair.
    void deliver(const RawUdp& from, const QByteArray& bytes)
    {
        const int before = queue.queuedCount();
        ASSERT_TRUE(from.send(loopback(kServerAddress), queue.serverPort(), bytes));
        ASSERT_TRUE(waitFor([&] { return queue.queuedCount() > before; }));
    }

    UdpReceiveQueue queue;
    FakeUdpManager manager;
    RawUdp device{loopback(20)};
};

TEST_F(UdpReceiveQueueTest, KeepAliveAnswerIsHandedOnAtOnceAndStillQueued)
{
    deliver(device, keepAliveAnswer(kDeviceMac));
    ASSERT_EQ(manager.keepAlives(), std::vector<QString>{frameKey(kDeviceMac)});
    EXPECT_NE(manager.keepAliveThreads().front(), QThread::currentThread());
    EXPECT_EQ(queue.queuedCount(), 1);
    queue.drainReceiveQueue();
    EXPECT_EQ(queue.queuedCount(), 0);
    EXPECT_TRUE(manager.routed().empty());
}

TEST_F(UdpReceiveQueueTest, CommandsOfOneDatagramAreRoutedInOrder)
{
    deliver(device, meterValues(kDeviceMac) + keepAliveAnswer(kDeviceMac) + identifyAnswer(kDeviceMac));
    queue.drainReceiveQueue();
    const auto routed = manager.routed();
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0].what, QStringLiteral("meter"));
    EXPECT_EQ(routed[0].parameters, 3);
    EXPECT_EQ(routed[1].what, QStringLiteral("identify"));
    EXPECT_EQ(routed[1].key, frameKey(kDeviceMac));
    EXPECT_EQ(routed[1].address, loopback(20));
}

// A pass with a budget routes at least one datagram and leaves the rest
// queued ahead of what arrives meanwhile, so every answer of a burst is
// routed once and in arrival order over the passes.
TEST_F(UdpReceiveQueueTest, ABudgetedDrainLeavesTheRestQueuedInOrder)
{
    const QStringList macs = {QStringLiteral("02:5A:00:00:00:01"), QStringLiteral("02:5A:00:00:00:02"),
                              QStringLiteral("02:5A:00:00:00:03"), QStringLiteral("02:5A:00:00:00:04")};
    for (int i = 0; i < 3; ++i)
        deliver(device, identifyAnswer(macs[i]));
    EXPECT_TRUE(queue.drainReceiveQueueFor(std::chrono::nanoseconds(1)));
    ASSERT_EQ(manager.routed().size(), 1u);
    EXPECT_EQ(queue.queuedCount(), 2);
    deliver(device, identifyAnswer(macs[3]));
    EXPECT_TRUE(queue.drainReceiveQueueFor(std::chrono::nanoseconds(1)));
    EXPECT_EQ(queue.queuedCount(), 2);
    // A generous budget takes the rest in one pass.
    EXPECT_FALSE(queue.drainReceiveQueueFor(std::chrono::seconds(10)));
    EXPECT_EQ(queue.queuedCount(), 0);
    const auto routed = manager.routed();
    ASSERT_EQ(routed.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(routed[size_t(i)].key, frameKey(macs[i])) << i;
}

// Each decoder pair sees the whole stream of a sender: a frame in two
// datagrams gives its command with the second.
TEST_F(UdpReceiveQueueTest, FrameInTwoDatagramsGivesOneCommandInBothPairs)
{
    const QByteArray keepAlive = keepAliveAnswer(kDeviceMac);
    deliver(device, keepAlive.left(10));
    EXPECT_TRUE(manager.keepAlives().empty());
    deliver(device, keepAlive.mid(10));
    EXPECT_EQ(manager.keepAlives().size(), 1u);

    const QByteArray identify = identifyAnswer(kDeviceMac);
    deliver(device, identify.left(20));
    queue.drainReceiveQueue();
    EXPECT_TRUE(manager.routed().empty());
    deliver(device, identify.mid(20));
    queue.drainReceiveQueue();
    EXPECT_EQ(manager.routed().size(), 1u);
}

// Dropped entries are not decoded at all: the second half of a frame whose
// first half was dropped makes no command.
TEST_F(UdpReceiveQueueTest, IgnoredOrUnmanagedDatagramsAreRemovedUndecoded)
{
    const QByteArray identify = identifyAnswer(kDeviceMac);
    for (const bool ignoring : {true, false}) {
        SCOPED_TRACE(ignoring ? "ignored address" : "no manager");
        if (ignoring)
            manager.ignored = loopback(20);
        else
            queue.setManager(nullptr);
        deliver(device, identify.left(20));
        queue.drainReceiveQueue();
        EXPECT_EQ(queue.queuedCount(), 0);
        manager.ignored = 0;
        queue.setManager(&manager);
        deliver(device, identify.mid(20));
        queue.drainReceiveQueue();
        EXPECT_TRUE(manager.routed().empty());
    }
    deliver(device, identify);
    queue.drainReceiveQueue();
    EXPECT_EQ(manager.routed().size(), 1u);
}

TEST_F(UdpReceiveQueueTest, StartingOnATakenPortLeavesNoServer)
{
    RawUdp squatter(loopback(kServerAddress));
    ASSERT_TRUE(squatter.bound());
    EXPECT_FALSE(queue.startServer(loopback(kServerAddress), squatter.port()));
    EXPECT_FALSE(queue.hasServer());
    EXPECT_FALSE(queue.sendTo(loopback(20), 9, reinterpret_cast<const quint8*>("x"), 1));
    queue.drainReceiveQueue();
}

TEST_F(UdpReceiveQueueTest, StoppingKeepsQueuedDatagramsForTheNextDrains)
{
    deliver(device, identifyAnswer(kDeviceMac));
    queue.stopServer();
    EXPECT_EQ(queue.queuedCount(), 1);
    // Without decoders the entry can only be dropped.
    queue.drainReceiveQueue();
    EXPECT_EQ(queue.queuedCount(), 0);
    EXPECT_TRUE(manager.routed().empty());
    ASSERT_TRUE(queue.startServer(loopback(kServerAddress), 0));
    deliver(device, identifyAnswer(kDeviceMac));
    queue.drainReceiveQueue();
    EXPECT_EQ(manager.routed().size(), 1u);
}

// A handler that stops or restarts the server runs while the drain holds no
// lock: it returns, and after a stop the rest of the batch is dropped without
// decoders, after a restart it is decoded by the new ones.
TEST_F(UdpReceiveQueueTest, HandlerMayStopOrRestartTheServer)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "stop");
        ASSERT_TRUE(queue.startServer(loopback(kServerAddress), 0));
        const size_t before = manager.routed().size();
        int calls = 0;
        manager.onIdentify = [&] {
            if (++calls > 1)
                return;
            queue.stopServer();
            if (restart) {
                EXPECT_TRUE(queue.startServer(loopback(kServerAddress), 0));
            }
        };
        deliver(device, identifyAnswer(kDeviceMac));
        deliver(device, identifyAnswer(kDeviceMac));
        queue.drainReceiveQueue();
        manager.onIdentify = nullptr;
        EXPECT_EQ(queue.queuedCount(), 0);
        EXPECT_EQ(queue.hasServer(), restart);
        EXPECT_EQ(manager.routed().size(), before + (restart ? 2 : 1));
        if (!restart)
            continue;
        deliver(device, identifyAnswer(kDeviceMac));
        queue.drainReceiveQueue();
        EXPECT_EQ(manager.routed().size(), before + 3) << "receiving goes on";
    }
}

// The socket thread queues and hands on keep-alive answers while a handler
// is still at work.
TEST_F(UdpReceiveQueueTest, SlowHandlerDoesNotStallReceiving)
{
    bool keptAlive = false;
    manager.onIdentify = [&] {
        ASSERT_TRUE(device.send(loopback(kServerAddress), queue.serverPort(), keepAliveAnswer(kDeviceMac)));
        keptAlive = waitFor([&] { return manager.keepAlives().size() == 1; });
    };
    deliver(device, identifyAnswer(kDeviceMac));
    queue.drainReceiveQueue();
    manager.onIdentify = nullptr;
    EXPECT_TRUE(keptAlive);
    EXPECT_EQ(queue.queuedCount(), 1);
}

// Every device on the network answers one search at once. A burst of
// answers sent while the socket thread is held up (here in its wake of the
// drain) waits whole in the socket until the thread takes it.
TEST_F(UdpReceiveQueueTest, ABurstOfAnswersToOneSearchIsKeptWhileTheSocketThreadIsBusy)
{
    constexpr int kAnswers = 300;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    queue.stopServer();
    queue.setWakeup([released] { released.wait(); });
    ASSERT_TRUE(queue.startServer(loopback(kServerAddress), 0));
    ASSERT_TRUE(device.send(loopback(kServerAddress), queue.serverPort(), identifyAnswer(kDeviceMac)));
    ASSERT_TRUE(waitFor([&] { return queue.queuedCount() == 1; }));
    // About the size of a real device's identify reply.
    const QByteArray answer = deviceFrame(
        kDeviceMac, 0x8011, 0xF0, 0x02,
        parameters({blob("MAC=" + kDeviceMac.toLatin1()), blob("DNAME=GR8x"),
                    blob(QByteArray("DLABEL=") + QByteArray(48, 'L')), blob(QByteArray("SERNO=") + QByteArray(32, '0')),
                    blob("PVER=1.20"), blob("CNAME01=NZ-DA4")}));
    for (int n = 0; n < kAnswers; ++n)
        ASSERT_TRUE(device.send(loopback(kServerAddress), queue.serverPort(), answer));
    release.set_value();
    waitFor([&] { return queue.queuedCount() == 1 + kAnswers; }, 2000);
    EXPECT_EQ(queue.queuedCount(), 1 + kAnswers);
    queue.stopServer();
    queue.setWakeup(nullptr);
}

// A record of two fragments whose second comes kTimeoutTicks housekeeping
// ticks after the first is lost in both decoder pairs; one tick earlier it
// still completes.
TEST_F(UdpReceiveQueueTest, HalfBuiltRecordsTimeOutOnTheHousekeepingTick)
{
    const ParameterDatas big = parameters({blob(QByteArray(5000, 'x'))});
    const auto identify = deviceFrames(kDeviceMac, 0x8011, 0xF0, 0x02, big);
    // From another device: a record under the same message id from the same
    // device would replace the first.
    const auto keepAlive = deviceFrames(QStringLiteral("02:5A:00:00:00:08"), 0x8011, 0x00, 0x00, big);
    ASSERT_EQ(identify.size(), 2u);
    for (const quint64 ticks : {PrmBuilder::kTimeoutTicks - 1, PrmBuilder::kTimeoutTicks}) {
        SCOPED_TRACE(ticks);
        const bool lost = ticks >= PrmBuilder::kTimeoutTicks;
        const size_t routed = manager.routed().size();
        const size_t keptAlive = manager.keepAlives().size();
        deliver(device, identify[0]);
        deliver(device, keepAlive[0]);
        queue.drainReceiveQueue();
        for (quint64 i = 0; i < ticks; ++i)
            queue.tick();
        deliver(device, identify[1]);
        deliver(device, keepAlive[1]);
        queue.drainReceiveQueue();
        EXPECT_EQ(manager.routed().size(), routed + (lost ? 0 : 1));
        EXPECT_EQ(manager.keepAlives().size(), keptAlive + (lost ? 0 : 1));
    }
}

// The discovery record of the external interface, broadcast on loopback:
// every simulated device answers from its own address.
TEST_F(UdpReceiveQueueTest, DiscoveryReachesEverySimulatedDevice)
{
    DeviceSimulator sim;
    for (int n = 0; n < 3; ++n)
        sim.addDevice(SimDeviceProfile::numbered(n, loopback(10 + n)));
    ASSERT_TRUE(sim.start());

    ProByteArray block;
    ASSERT_TRUE(ParameterDatas().serialize(block));
    TxCommandData record;
    ASSERT_TRUE(record.build(0, 1, 0x8010, 0x00F0, 0x0002, 1, block));
    ASSERT_EQ(hexOf(record.record()), hexOf(hexBytes("00 00 01 80 10 00 F0 00 02 00 01 84 00 00 00 08")));
    const quint8 everyone[kMacLength] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const quint8 suite[kMacLength] = {0x55, 0x44, 0x33, 0x22, 0x11, 0x02};
    TxPacketDatas frames;
    ASSERT_TRUE(buildFragments(record.record(), everyone, suite, 0, frames));
    const ProByteArray& bytes = frames.at(0)->bytes();
    ASSERT_TRUE(queue.sendTo(0x7FFFFFFF, sim.port(), bytes.data(), int(bytes.length())));

    ASSERT_TRUE(waitFor([&] { return queue.queuedCount() == 3; }));
    queue.drainReceiveQueue();
    auto routed = manager.routed();
    ASSERT_EQ(routed.size(), 3u);
    std::sort(routed.begin(), routed.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(routed[size_t(n)].what, QStringLiteral("identify"));
        EXPECT_EQ(routed[size_t(n)].address, loopback(10 + n));
        EXPECT_EQ(routed[size_t(n)].key, frameKey(sim.profile(n).mac));
    }
    const std::vector<QString> texts = manager.identifyTexts();
    for (const char* item : {"MAC=02:5A:00:00:00:00", "IP=7F.00.00.0A", "DNAME=RLQ-8", "DEVID=1", "SERNO=SIM00001",
                             "PVER=1.20", "AMPNO=0", "CNAME01=NZ-DA4"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromLatin1(item)), texts.end()) << item;
    }
    sim.stop();
    EXPECT_EQ(sim.deviations(), QStringList());
}

// Two simulated devices claim one hardware address. Once the genuine one is
// registered, the impostor's identify and keep-alive answers and meter values
// are dropped, and the genuine one's still pass.
TEST_F(UdpReceiveQueueTest, KnownHardwareAddressCountsOnlyFromItsAddress)
{
    DeviceSimulator sim;
    SimDeviceProfile genuine = SimDeviceProfile::numbered(7, loopback(10));
    SimDeviceProfile impostor = genuine;
    impostor.address = loopback(11);
    sim.addDevice(impostor);
    sim.addDevice(genuine);
    ASSERT_TRUE(sim.start());
    const QString key = frameKey(genuine.mac);
    queue.registerDeviceAddress(key, loopback(10));

    const quint8 everyone[kMacLength] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const QByteArray discovery =
        deviceFrame(QStringLiteral("02:11:22:33:44:55"), 0x8010, 0xF0, 0x02, ParameterDatas(), everyone);
    quint8 deviceMac[kMacLength];
    ASSERT_TRUE(macTextToWire(macDigits(genuine.mac), deviceMac));
    const QByteArray keepAlive =
        deviceFrame(QStringLiteral("02:11:22:33:44:55"), 0x8010, 0x00, 0x00, ParameterDatas(), deviceMac);
    auto send = [&](quint32 to, const QByteArray& bytes) {
        return queue.sendTo(to, sim.port(), reinterpret_cast<const quint8*>(bytes.constData()), int(bytes.size()));
    };
    // The impostor first: once the genuine answer is queued, the impostor's
    // was handled before it.
    ASSERT_TRUE(send(loopback(11), keepAlive));
    ASSERT_TRUE(waitFor([&] { return queue.queuedCount() == 1; }));
    ASSERT_TRUE(send(loopback(10), keepAlive));
    ASSERT_TRUE(waitFor([&] { return queue.queuedCount() == 2; }));
    EXPECT_EQ(manager.keepAlives().size(), 1u);

    ASSERT_TRUE(send(0x7FFFFFFF, discovery));
    ASSERT_TRUE(waitFor([&] { return queue.queuedCount() == 4; }));
    RawUdp impostorMeters(loopback(11));
    deliver(impostorMeters, meterValues(genuine.mac));
    queue.drainReceiveQueue();
    const auto routed = manager.routed();
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].what, QStringLiteral("identify"));
    EXPECT_EQ(routed[0].address, loopback(10));

    queue.forgetDeviceAddress(key);
    ASSERT_TRUE(send(loopback(11), keepAlive));
    ASSERT_TRUE(waitFor([&] { return manager.keepAlives().size() == 2; }));
    sim.stop();
    EXPECT_EQ(sim.deviations(), QStringList());
}

} // namespace
