// 64 simulated devices kept alive for a few seconds: half with an open
// control connection (keep-alive on TCP), half without (keep-alive by UDP).
// The simulator runs as its own process, so that the CPU time this process
// uses is the suite side's alone.
//
// Two phases: first the ticks come every 20 ms instead of 200 ms, so that
// keep-alives (every 50 ticks) and the device check (150 ticks) come round
// several times; then at the product's 200 ms, over which the processor time
// is measured.

#include "TestPaths.h"
#include "TransportTestSupport.h"

#include <DeviceSimulator.h>

#include <gtest/gtest.h>

#include <ActiveSenseManager.h>

#include <QElapsedTimer>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kDevices = 64;
constexpr int kFirstDevice = 100; // 127.0.0.100 onwards
constexpr int kLocalAddress = 3;
constexpr int kFastTickMs = 20;
constexpr int kFastRunMs = 4000;
constexpr int kMeasuredRunMs = 3000;
const QString kLocalMac = QStringLiteral("021122334403");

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

} // namespace

TEST(TransportSoak, SixtyFourDevicesStayAliveOnLittleProcessorTime)
{
    SimulatorProcess simulator({"--count", std::to_string(kDevices), "--first-address",
                                "127.0.0." + std::to_string(kFirstDevice), "--port", "0"});
    const quint16 port = simulator.readyPort();
    ASSERT_NE(port, 0) << simulator.report();

    UdpReceiveQueue queue;
    FakeUdpManager manager;
    ASSERT_TRUE(queue.startServer(loopback(kLocalAddress), 0));
    queue.setManager(&manager);
    PacedTickSource ticks(kFastTickMs);
    std::vector<std::unique_ptr<FakeDeviceOwner>> owners;
    std::vector<std::unique_ptr<DeviceInterface>> devices;
    for (int n = 0; n < kDevices; ++n) {
        const SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(kFirstDevice + n));
        owners.push_back(std::make_unique<FakeDeviceOwner>());
        owners.back()->udp = &queue;
        devices.push_back(std::make_unique<DeviceInterface>(owners.back().get(), &ticks));
        devices.back()->setDevicePort(port);
        manager.addDevice(frameKey(profile.mac), devices.back().get());
    }
    const QByteArray blank(16, '\0');
    for (int n = 0; n < kDevices; ++n) {
        const SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(kFirstDevice + n));
        ASSERT_TRUE(
            devices[size_t(n)]->open(kLocalMac, loopback(kLocalAddress), macDigits(profile.mac), profile.address));
        if (n % 2 == 0) {
            ASSERT_TRUE(devices[size_t(n)]->send(DeviceCommand::Cmd0001, 2,
                                                 parameters({u8(1), blob(blank), u32(0), blob(blank), u32(0)}), 1));
        }
    }
    for (int n = 0; n < kDevices; n += 2) {
        ASSERT_TRUE(owners[size_t(n)]->waitForMessages(1));
        ASSERT_EQ(owners[size_t(n)]->messages().front().code, 1);
        owners[size_t(n)]->connected = true;
    }

    auto removals = [&] {
        int total = 0;
        for (const auto& owner : owners)
            total += owner->removals();
        return total;
    };
    // The product's 1 ms pump drains the queue; it is part of the cost.
    auto pump = [&](int milliseconds) {
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < milliseconds && removals() == 0) {
            queue.drainReceiveQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return double(wall.elapsed()) / 1000.0;
    };
    const double fastCpuBefore = cpuSeconds();
    const double fastSeconds = pump(kFastRunMs);
    const double fastCpuPercent = 100.0 * (cpuSeconds() - fastCpuBefore) / fastSeconds;
    ticks.setInterval(ActiveSenseManager::kTickMs);
    const double cpuBefore = cpuSeconds();
    const double measuredSeconds = pump(kMeasuredRunMs);
    const double cpuPercent = 100.0 * (cpuSeconds() - cpuBefore) / measuredSeconds;

    std::map<QString, int> udpAnswers;
    for (const QString& key : manager.keepAlives())
        ++udpAnswers[key];
    int fewestAnswers = INT_MAX;
    for (int n = 0; n < kDevices; ++n) {
        int answers = 0;
        if (n % 2 == 0) {
            for (const FakeDeviceOwner::Message& m : owners[size_t(n)]->messages())
                answers += m.code == 9 ? 1 : 0;
        } else {
            answers = udpAnswers[frameKey(SimDeviceProfile::numbered(n, 0).mac)];
        }
        fewestAnswers = std::min(fewestAnswers, answers);
    }
    const int lost = removals();
    std::cout << "soak: " << kDevices << " devices, " << fastSeconds << " s at " << kFastTickMs << " ms ticks then "
              << measuredSeconds << " s at " << ActiveSenseManager::kTickMs << " ms ticks: " << lost
              << " lost, fewest keep-alive answers per device " << fewestAnswers << ", suite CPU " << cpuPercent
              << " % of one core (" << fastCpuPercent << " % at the fast ticks)" << std::endl;
    ::testing::Test::RecordProperty("lost_devices", lost);
    ::testing::Test::RecordProperty("suite_cpu_percent", std::to_string(cpuPercent));

    EXPECT_EQ(lost, 0);
    EXPECT_GE(fewestAnswers, kFastRunMs / (kFastTickMs * ActiveSenseManager::kKeepAliveTicks) - 1);
    // A guard against a design that wakes per socket on a timer (that took
    // 30 to 50 % here); a quiet machine shows about 3 %, a loaded one more.
    EXPECT_LT(cpuPercent, 20.0);

    // The socket thread routes keep-alive answers to the devices until the
    // queue lets go of its manager, and the devices' keep-alive threads send
    // through the queue's socket until they end.
    queue.setManager(nullptr);
    devices.clear();
    queue.stopServer();
    EXPECT_EQ(simulator.finish(), 0) << simulator.report();
}
