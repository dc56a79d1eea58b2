// 64 simulated devices online, kept alive by the whole Translator with the
// product's own sequences: the server object with its own receive pump, the
// Translator manager with its sequence pass and housekeeping, the device
// managers and their keep-alive threads. The simulator runs as its own
// process, so that the processor time this process uses is the Translator's
// alone. Run by hand: it takes about a minute. The test run has it run once
// through with windows of a fraction of a second (TARNEL_BENCH_ONCE), to see
// that it starts and keeps its devices; its processor shares mean nothing
// there.
//
// Phases: the Translator with no device, over which its idle cost is
// measured; the devices discovered and registered (their label and identity
// reads), with the keep-alive ticks every 20 ms instead of 200 ms, so that
// keep-alives (every 50 ticks) and the device check (150 ticks) come round
// several times; then every device online, as a synchronisation leaves it
// (status 3, its control connection open), over two keep-alive periods at the
// product's 200 ms, with the meters off and then with one meter block of
// every device streaming.

#include "ServerFixture.h"
#include <BenchRuns.h>
#include "SimulatorProcess.h"
#include "TestPaths.h"

#include "DeviceManager.h"
#include "ExternalInterface.h"
#include "TranslatorManager.h"

#include <ActiveSenseManager.h>
#include <DeviceManagerSequence.h>
#include <TranslatorGuids.h>
#include <CommandGuids.h>
#include <KXInfo.h>
#include <TickSource.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <sys/resource.h>

namespace {

constexpr int kDevices = 64;
constexpr int kFirstDevice = 100; // 127.0.0.100 onwards
constexpr int kFastTickMs = 20;
const int kIdleRunMs = benchRuns::windowMs(5000, 300);
const int kFastRunMs = benchRuns::windowMs(4000, 300);
// Two keep-alive periods and a tick.
const int kMeasuredRunMs =
    benchRuns::windowMs(2 * ActiveSenseManager::kKeepAliveTicks * ActiveSenseManager::kTickMs + 200, 500);
// The block each device streams.
constexpr DWORD kMeterBlock = 1;

// Ticks every interval milliseconds; the interval can change while threads
// wait, the ticks counted so far staying.
class PacedTickSource : public TickSource {
public:
    explicit PacedTickSource(int intervalMs) : m_intervalMs(intervalMs), m_since(Clock::now()) {}

    void setInterval(int intervalMs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_base = ticks();
        m_since = Clock::now();
        m_intervalMs = intervalMs;
        m_wake.notify_all();
    }

    [[nodiscard]] quint64 now() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ticks();
    }

    bool waitUntil(const void*, quint64 due, const std::atomic<bool>& running) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (running.load() && ticks() < due) {
            if (due == kNever)
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, m_since + std::chrono::milliseconds(m_intervalMs) * qint64(due - m_base));
        }
        return running.load();
    }

    void wakeAll() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;

    // With the lock held.
    [[nodiscard]] quint64 ticks() const
    {
        return m_base + quint64((Clock::now() - m_since) / std::chrono::milliseconds(m_intervalMs));
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_intervalMs;
    quint64 m_base = 0;
    Clock::time_point m_since;
};

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets the event loop run for the window, as the program's own would; the
// share of one core the process took meanwhile.
double cpuPercentOver(int milliseconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
}

} // namespace

class TranslatorSoak : public ServerFixture {
protected:
    TranslatorSoak() { realSequences = true; }

    void SetUp() override
    {
        ServerFixture::SetUp();
        // The shipped device descriptions, whose model the simulator plays.
        qputenv("TARNEL_APPDIR", TARNEL_SHIPPED_APPDIR);
        // Meter values come several times a second from every device; the
        // document double need not keep them all.
        doc.keepsNotes = false;
    }

    [[nodiscard]] TranslatorManager* manager() const { return object->externalInterface()->manager(); }

    [[nodiscard]] QList<DeviceManager*> devices() const
    {
        QList<DeviceManager*> found;
        for (const QString& key : manager()->managerKeys())
            found.append(manager()->managerOfKey(key));
        return found;
    }

    // Devices with a status of at least the one given.
    [[nodiscard]] int withStatus(quint32 status) const
    {
        int count = 0;
        for (const DeviceManager* device : devices())
            count += device->mainStatus() >= status ? 1 : 0;
        return count;
    }

    // Nothing queued or running on any device, each in the state given.
    [[nodiscard]] bool allIn(DeviceManagerSequence::State state) const
    {
        const QList<DeviceManager*> all = devices();
        return all.size() == kDevices && std::all_of(all.cbegin(), all.cend(), [&](const DeviceManager* device) {
                   const DeviceManagerSequence* seq = device->sequencer();
                   return seq && seq->eventCount() == 0 && seq->requestCount() == 0 && !seq->isRunning()
                          && seq->state() == state;
               });
    }

    // As a synchronisation ends: the device is announced online, and its
    // control connection, opened for the next request (here the label read),
    // stays open.
    void goOnline()
    {
        for (DeviceManager* device : devices()) {
            device->notifyDevStatus(DeviceManager::kMainUnitKey, 3);
            KXAmpInfo amplifier;
            amplifier.record()->desc = toWideString(device->deviceOfIndex(0)->model);
            KXStrInfo path(device->guidString());
            manager()->requestChannelLabels(GUID{}, path.record(), int(kxAmpRecordSize), amplifier.record());
        }
    }

    // The meter switch on, and one block of every device's main unit
    // registered, as the program's windows ask for them.
    void startMeters()
    {
        tagKXPREFERENCE on{};
        on.kind = TransGuid::MeterSwitch;
        on.value.value.u32 = 1;
        ASSERT_TRUE(
            manager()->meterManager().setPreference(TransGuid::MeterPreference, nullptr, int(kxPrefRecordSize), &on));
        for (DeviceManager* device : devices()) {
            tagKXCPT block{};
            block.number = kMeterBlock;
            tagKXCPTS list{1, &block};
            KXStrInfo path(device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey
                           + QStringLiteral("/0"));
            ASSERT_EQ(trans->Query(&CommandGuid::StartMeters, path.record(), int(kxCptRecordSize), &list), S_OK);
        }
    }

    [[nodiscard]] int meterNotes() const { return m_meterNotes; }

    void countMeters()
    {
        doc.onNotify = [this](const GUID& event, const QString&, int, void*) {
            m_meterNotes += event == TransGuid::Meters ? 1 : 0;
        };
    }

private:
    int m_meterNotes = 0;
};

TEST_F(TranslatorSoak, SixtyFourDevicesStayOnlineOnLittleProcessorTime)
{
    SimulatorProcess simulator(TARNEL_DEVSIM,
                               {"--count", std::to_string(kDevices), "--first-address",
                                "127.0.0." + std::to_string(kFirstDevice), "--port", "0", "--model", "GR8x"});
    const quint16 port = simulator.readyPort();
    ASSERT_NE(port, 0) << simulator.report();

    PacedTickSource keepAliveTicks(ActiveSenseManager::kTickMs);
    ExternalInterface::Ports ports;
    ports.device = port;
    ports.local = 0;
    ports.keepAliveTicks = &keepAliveTicks;
    create(ports);
    ASSERT_EQ(setNetworkInterface(), S_OK);
    const double idlePercent = cpuPercentOver(kIdleRunMs);

    KXStrInfo path(QString{});
    ASSERT_EQ(trans->Request(&CommandGuid::Discovery, path.record(), 0, nullptr), S_OK);
    ASSERT_TRUE(
        pumpUntil([&] { return withStatus(1) == kDevices && allIn(DeviceManagerSequence::State::Idle); }, 20000))
        << withStatus(1) << " present";

    keepAliveTicks.setInterval(kFastTickMs);
    const double fastPercent = cpuPercentOver(kFastRunMs);
    const int afterFast = withStatus(1);
    keepAliveTicks.setInterval(ActiveSenseManager::kTickMs);

    goOnline();
    ASSERT_TRUE(pumpUntil([&] { return allIn(DeviceManagerSequence::State::Online); }, 20000));
    const double onlinePercent = cpuPercentOver(kMeasuredRunMs);
    const int onlineAfter = withStatus(3);

    countMeters();
    startMeters();
    const double metersPercent = cpuPercentOver(kMeasuredRunMs);
    const int meterNotesSeen = meterNotes();
    const int lost = kDevices - withStatus(3);
    const double meterInterval = manager()->meterManager().adjuster().interval();

    std::cout << "soak: no device " << kIdleRunMs / 1000.0 << " s: " << idlePercent << " % of one core; " << kDevices
              << " devices " << kFastRunMs / 1000.0 << " s at " << kFastTickMs << " ms ticks: " << fastPercent << " %, "
              << kDevices - afterFast << " lost; online " << kMeasuredRunMs / 1000.0 << " s at "
              << ActiveSenseManager::kTickMs << " ms ticks, meters off: " << onlinePercent << " %, "
              << kDevices - onlineAfter << " lost; meters on (" << meterNotesSeen << " meter notifications, "
              << meterInterval << " ms interval): " << metersPercent << " %, " << lost << " lost" << std::endl;
    ::testing::Test::RecordProperty("idle_cpu_percent", std::to_string(idlePercent));
    ::testing::Test::RecordProperty("online_cpu_percent", std::to_string(onlinePercent));
    ::testing::Test::RecordProperty("meters_cpu_percent", std::to_string(metersPercent));

    EXPECT_EQ(afterFast, kDevices);
    EXPECT_EQ(onlineAfter, kDevices);
    EXPECT_EQ(lost, 0);
    if (!benchRuns::once()) {
        EXPECT_GT(meterNotesSeen, kDevices);
        // Guards against a poll coming back: the goals are 0.2 % and 1 %, a
        // loaded machine shows more.
        EXPECT_LT(idlePercent, 1.0);
        EXPECT_LT(onlinePercent, 5.0);
    }

    doc.onNotify = nullptr;
    trans.reset();
    if (init)
        init->Uninitialize();
    init.reset();
    EXPECT_EQ(simulator.finish(), 0) << simulator.report();
}
