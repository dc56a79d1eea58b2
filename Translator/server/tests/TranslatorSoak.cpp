// 64 simulated devices kept alive by the whole Translator: the server object
// with its own receive pump, the Translator manager with its sequence pass and
// housekeeping, the device managers and their keep-alive threads. The
// simulator runs as its own process, so that the processor time this process
// uses is the Translator's alone. Run by hand, never by ctest: it takes about
// half a minute.
//
// Three phases: the Translator with no device, over which its idle cost is
// measured; the devices discovered, with the keep-alive ticks every 20 ms
// instead of 200 ms, so that keep-alives (every 50 ticks) and the device check
// (150 ticks) come round several times; then two keep-alive periods at the
// product's 200 ms, over which the processor time is measured again.

#include "ServerFixture.h"
#include "SimulatorProcess.h"
#include "TestPaths.h"

#include "DeviceManager.h"
#include "ExternalInterface.h"
#include "TranslatorManager.h"

#include <ActiveSenseManager.h>
#include <CommandGuids.h>
#include <KXInfo.h>
#include <TickSource.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <sys/resource.h>

namespace {

constexpr int kDevices = 64;
constexpr int kFirstDevice = 100; // 127.0.0.100 onwards
constexpr int kFastTickMs = 20;
constexpr int kIdleRunMs = 5000;
constexpr int kFastRunMs = 4000;
// Two keep-alive periods and a tick.
constexpr int kMeasuredRunMs = 2 * ActiveSenseManager::kKeepAliveTicks * ActiveSenseManager::kTickMs + 200;

// Ticks every interval milliseconds, each waiter on its own; the interval
// can change while threads wait.
class PacedTickSource : public TickSource {
public:
    explicit PacedTickSource(int intervalMs) : m_intervalMs(intervalMs) {}

    void setInterval(int intervalMs) { m_intervalMs.store(intervalMs); }

    bool waitForTick(const void*, const std::atomic<bool>& running) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs.load()), [&running] { return !running.load(); });
        return running.load();
    }

    void wakeAll() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

private:
    std::atomic<int> m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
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
    [[nodiscard]] TranslatorManager* manager() const { return object->externalInterface()->manager(); }

    // Device managers present (status 1 or more) of the 64.
    [[nodiscard]] int presentDevices() const
    {
        int present = 0;
        for (int n = 0; n < kDevices; ++n) {
            const SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(kFirstDevice + n));
            const DeviceManager* device = manager() ? manager()->managerOfMac(frameKey(profile.mac)) : nullptr;
            present += device && device->mainStatus() >= 1 ? 1 : 0;
        }
        return present;
    }
};

TEST_F(TranslatorSoak, SixtyFourDevicesStayAliveOnLittleProcessorTime)
{
    SimulatorProcess simulator(TARNEL_DEVSIM, {"--count", std::to_string(kDevices), "--first-address",
                                               "127.0.0." + std::to_string(kFirstDevice), "--port", "0"});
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
    ASSERT_TRUE(pumpUntil([&] { return presentDevices() == kDevices; }, 20000)) << presentDevices() << " present";

    keepAliveTicks.setInterval(kFastTickMs);
    const double fastPercent = cpuPercentOver(kFastRunMs);
    const int afterFast = presentDevices();
    keepAliveTicks.setInterval(ActiveSenseManager::kTickMs);
    const double busyPercent = cpuPercentOver(kMeasuredRunMs);
    const int lost = kDevices - presentDevices();

    std::cout << "soak: no device " << kIdleRunMs / 1000.0 << " s: " << idlePercent << " % of one core; " << kDevices
              << " devices " << kFastRunMs / 1000.0 << " s at " << kFastTickMs << " ms ticks: " << fastPercent << " %, "
              << kDevices - afterFast << " lost; then " << kMeasuredRunMs / 1000.0 << " s at "
              << ActiveSenseManager::kTickMs << " ms ticks: " << busyPercent << " %, " << lost << " lost" << std::endl;
    ::testing::Test::RecordProperty("idle_cpu_percent", std::to_string(idlePercent));
    ::testing::Test::RecordProperty("suite_cpu_percent", std::to_string(busyPercent));

    EXPECT_EQ(afterFast, kDevices);
    EXPECT_EQ(lost, 0);
    // Guards against a poll coming back: the goals are 0.2 % and 1 %, a
    // loaded machine shows more.
    EXPECT_LT(idlePercent, 1.0);
    EXPECT_LT(busyPercent, 5.0);

    trans.reset();
    if (init)
        init->Uninitialize();
    init.reset();
    EXPECT_EQ(simulator.finish(), 0) << simulator.report();
}
