// Many devices at once: a burst of parameter changes to 64 simulated
// devices reaches each of them whole and in order; a burst of discovery
// answers is taken in whole while the document is slow.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"
#include "TranslatorGuids.h"

#include <ActiveSenseManager.h>
#include <TransportTestSupport.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kDevices = 64;
constexpr int kChanges = 20;
// Discoveries while the document is slow: more answers than the socket's
// receive buffer holds, should nobody read them.
constexpr int kSlowBursts = 4;

} // namespace

using BurstTest = ManagerFixture;

TEST_F(BurstTest, ParameterChangesReachEveryDeviceInOrder)
{
    for (int n = 0; n < kDevices; ++n)
        sim.addDevice(SimDeviceProfile::numbered(n, loopback(10 + n)));
    start();
    discoverAll();
    ASSERT_EQ(manager->managerCount(), kDevices);

    QList<DeviceManager*> devices;
    for (int n = 0; n < kDevices; ++n) {
        devices.append(managerOf(n));
        ASSERT_NE(devices.last(), nullptr);
        // The document sends changes to online devices only.
        doc.statuses.insert(devices.last()->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, 3);
    }
    for (int value = 1; value <= kChanges; ++value) {
        for (DeviceManager* device : std::as_const(devices))
            device->dispatch(0, kParameterRequest, parameterChange(device, quint16(value), true), GUID{});
    }
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (DeviceManager* device : std::as_const(devices)) {
                const DeviceManagerSequence* seq = device->sequencer();
                if (seq->eventCount() || seq->requestCount() || seq->isRunning())
                    return false;
            }
            return true;
        },
        60000));

    QList<quint32> expected;
    for (int value = 1; value <= kChanges; ++value)
        expected.append(quint32(value));
    for (int n = 0; n < kDevices; ++n) {
        SCOPED_TRACE(n);
        QList<quint32> values;
        for (const SimRequest& r : sim.requests(n)) {
            if (r.record.commandClass == 0x01 && r.record.subClass == 0x00 && r.record.command == 0x8000) {
                const QByteArray v = r.record.blocks.at(0).at(8).value;
                values.append(quint32(quint8(v.at(0))) << 8 | quint8(v.at(1)));
            }
        }
        EXPECT_EQ(values, expected);
        // The control connection opened once and stayed open.
        EXPECT_EQ(requestsOf(n, 0x00, 0x02), 1);
    }
}

// The first device's announcement reaches a document that takes its time.
// Meanwhile that device's keep-alive answer and four discovery bursts of all
// 64 devices arrive: the UDP socket thread takes every datagram in while the
// document call still runs, and every device is found.
TEST_F(BurstTest, DiscoveryBurstDuringASlowDocumentCallLosesNoDatagram)
{
    for (int n = 0; n < kDevices; ++n)
        sim.addDevice(SimDeviceProfile::numbered(n, loopback(10 + n)));
    start();
    bool slowed = false;
    // -1 while the count is running, then whether every answer was taken in.
    std::atomic<int> takenIn{-1};
    std::thread counter;
    doc.onNotify = [&](const GUID& event, const QString&, int, void*) {
        if (event != TransGuid::DeviceStatus || std::exchange(slowed, true))
            return;
        // 50 idle ticks: the announced device's keep-alive goes out over UDP.
        EXPECT_TRUE(ticks->step(ActiveSenseManager::kKeepAliveTicks));
        for (int i = 0; i < kSlowBursts; ++i)
            discover();
        // Counted on a thread of its own: a socket thread stuck behind this
        // call would hold the queue's mutex.
        counter = std::thread(
            [&] { takenIn.store(waitFor([&] { return queue.queuedCount() >= kSlowBursts * kDevices; }) ? 1 : 0); });
        EXPECT_TRUE(waitFor([&] { return takenIn.load() >= 0; }, 2 * kWaitMs));
        EXPECT_EQ(takenIn.load(), 1);
    };
    discover();
    ASSERT_TRUE(pumpUntil([&] { return slowed; }));
    doc.onNotify = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return manager->managerCount() == kDevices && queue.queuedCount() == 0; }, 60000));
    if (counter.joinable())
        counter.join();
    for (int n = 0; n < kDevices; ++n)
        EXPECT_NE(managerOf(n), nullptr) << n;
}
