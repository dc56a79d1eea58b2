// Devices stay found under a stream of writes, and a device that was lost is
// searched for until it answers again.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"

#include <ActiveSenseManager.h>
#include <HeapInUse.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// Past the device check (150 ticks, 30 s of silence).
constexpr int kStreamTicks = ActiveSenseManager::kCheckTicks + 2 * ActiveSenseManager::kKeepAliveTicks;
// What a runaway arrow piles up between two ticks, on two parameters.
constexpr int kWritesPerTick = 40;

int liveThreads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

using DeviceLossTest = ManagerFixture;

// Changes that want no answer go out on every tick: the device never idles
// and never answers them, and must still be asked whether it is there.
TEST_F(DeviceLossTest, AStreamOfWritesKeepsTheDevice)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    doc.statuses.insert(device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, 3);
    const QString key = device->guidString();
    const auto idle = [&] {
        const DeviceManagerSequence* seq = device->sequencer();
        return !seq->eventCount() && !seq->requestCount() && !seq->isRunning();
    };
    quint16 value = 0;
    for (int tick = 0; tick < kStreamTicks; ++tick) {
        SCOPED_TRACE(tick);
        for (int n = 0; n < kWritesPerTick; ++n)
            device->dispatch(0, kParameterRequest, parameterChange(device, ++value, false, 5 + n % 2), GUID{});
        const int before = requestsOf(0, 0x01, 0x00);
        manager->housekeepingTick();
        ASSERT_TRUE(pumpUntil([&] { return idle() && requestsOf(0, 0x01, 0x00) == before + 2; }));
        ASSERT_TRUE(ticks->step(1));
        ASSERT_TRUE(pumpUntil(idle));
        ASSERT_FALSE(removals.seen);
        ASSERT_EQ(manager->managerOfKey(key), device);
        ASSERT_EQ(sim.openConnections(0), 1);
    }
    // Asked every 50 ticks of silence.
    EXPECT_GE(requestsOf(0, 0xF0, 0x05), kStreamTicks / ActiveSenseManager::kKeepAliveTicks - 1);
}

// The device network goes and comes back 32 s later (the devices restarted):
// the lost device is searched for, not too often, and found again.
TEST_F(DeviceLossTest, ALostDeviceIsSearchedForUntilItAnswersAgain)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    const QString mainUnit = device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey;
    int searches = 0;
    manager->setDeviceSearch([&] {
        ++searches;
        discover();
        return true;
    });
    const quint16 port = sim.port();
    sim.stop();
    ASSERT_TRUE(waitForRemoval());
    manager->housekeepingTick();
    ASSERT_EQ(managerOf(0), nullptr);
    EXPECT_EQ(doc.statuses.value(mainUnit), 0u);
    EXPECT_EQ(manager->lostDevices(), QStringList{frameKey(sim.profile(0).mac)});

    // Gone for 32 s: searched after a second, then 5 s and 10 s later.
    constexpr int kAwayTicks = 160;
    QList<int> searchedAt;
    for (int tick = 1; tick < kAwayTicks; ++tick) {
        const int before = searches;
        manager->housekeepingTick();
        if (searches != before)
            searchedAt.append(tick);
    }
    constexpr int first = TranslatorManager::kFirstSearchTicks - 1;
    constexpr int interval = TranslatorManager::kSearchTicks;
    EXPECT_EQ(searchedAt, (QList<int>{first, first + interval, first + 3 * interval}));

    ASSERT_TRUE(sim.start(port));
    const int before = searches;
    for (int tick = 0; tick <= 4 * interval && searches == before; ++tick)
        manager->housekeepingTick();
    ASSERT_EQ(searches, before + 1);
    ASSERT_TRUE(pumpUntil([&] { return managerOf(0) != nullptr; }));
    EXPECT_EQ(managerOf(0)->guidString(), pathPart(mainUnit, 0));
    EXPECT_EQ(doc.statuses.value(mainUnit), 1u);
    EXPECT_TRUE(manager->lostDevices().isEmpty());
    EXPECT_TRUE(sim.waitUntil([&] { return sim.openConnections(0) == 1; }));
    // Found: no further searches.
    for (int tick = 0; tick < 2 * TranslatorManager::kMaxSearchTicks; ++tick)
        manager->housekeepingTick();
    EXPECT_EQ(searches, before + 1);
}

// Each time the device goes and is found again its manager, connection and
// threads are made anew: what the old ones held goes with them. A device's
// connection holds some 20 KB; what the simulator logs of a round is a few
// hundred bytes.
TEST_F(DeviceLossTest, FindingADeviceAgainLeavesNothingBehind)
{
    ASSERT_NE(startWithOneDevice(), nullptr);
    manager->setDeviceSearch([&] {
        discover();
        return true;
    });
    const auto goAndComeBack = [&] {
        ASSERT_TRUE(sim.waitUntil([&] { return sim.openConnections(0) == 1; }));
        sim.closeConnection(0);
        ASSERT_TRUE(waitForRemoval());
        manager->housekeepingTick();
        ASSERT_EQ(managerOf(0), nullptr);
        for (int tick = 0; tick < TranslatorManager::kFirstSearchTicks; ++tick)
            manager->housekeepingTick();
        ASSERT_TRUE(pumpUntil([&] {
            const DeviceManager* found = managerOf(0);
            const DeviceManagerSequence* seq = found ? found->sequencer() : nullptr;
            return seq && seq->state() == DeviceManagerSequence::State::Idle && !seq->isRunning() && !seq->eventCount()
                   && !seq->requestCount();
        }));
        // The test's own records of what happened.
        journal.entries.clear();
        doc.notes.clear();
    };
    for (int round = 0; round < 3; ++round)
        ASSERT_NO_FATAL_FAILURE(goAndComeBack());
    const int threads = liveThreads();
    const size_t heap = heapInUse();
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round)
        ASSERT_NO_FATAL_FAILURE(goAndComeBack());
    // A connection's threads start and end on their own, a moment after its
    // manager comes or goes, so either count may hold one of them or not: a
    // thread left behind by every round would show as twenty.
    EXPECT_TRUE(pumpUntil([&] { return liveThreads() <= threads + 1; }))
        << liveThreads() << " threads, " << threads << " before";
    const size_t grown = heapInUse() > heap ? heapInUse() - heap : 0;
    EXPECT_LT(grown, size_t(kRounds) * 2048) << grown << " bytes more after " << kRounds << " rounds";
    EXPECT_EQ(manager->managerCount(), 1);
}
