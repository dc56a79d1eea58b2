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
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kDevices = 64;
constexpr int kFirstDevice = 100; // 127.0.0.100 onwards
constexpr int kFastTickMs = 20;
constexpr int kIdleRunMs = 5000;
constexpr int kFastRunMs = 4000;
// Two keep-alive periods and a tick.
constexpr int kMeasuredRunMs = 2 * ActiveSenseManager::kKeepAliveTicks * ActiveSenseManager::kTickMs + 200;

// The devsim program with its standard input and output on pipes; closing its
// input ends it.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& arguments)
    {
        int input[2];
        int output[2];
        int errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
        std::vector<char*> argv{const_cast<char*>(TARNEL_DEVSIM)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, TARNEL_DEVSIM, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        ::close(errors[1]);
        m_input = input[1];
        m_output = ::fdopen(output[0], "r");
        m_errors = errors[0];
    }

    ~SimulatorProcess()
    {
        if (m_pid > 0) {
            finish();
        }
        if (m_output)
            ::fclose(m_output);
        if (m_errors >= 0)
            ::close(m_errors);
    }

    // The port from the "ready <port>" line; 0 when the program failed.
    quint16 readyPort()
    {
        unsigned port = 0;
        if (!m_output || std::fscanf(m_output, "ready %u", &port) != 1)
            return 0;
        return quint16(port);
    }

    // Ends the program; its exit code, and what it wrote to its error output.
    int finish()
    {
        if (m_input >= 0) {
            ::close(m_input);
            m_input = -1;
        }
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_errors, buffer, sizeof buffer)) > 0)
            m_report.append(buffer, size_t(n));
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    [[nodiscard]] const std::string& report() const { return m_report; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    FILE* m_output = nullptr;
    int m_errors = -1;
    std::string m_report;
};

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
    SimulatorProcess simulator({"--count", std::to_string(kDevices), "--first-address",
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
