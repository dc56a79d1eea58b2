// A parameter change with its answer, from the manager to a simulated device
// on loopback and back, against a plain loopback TCP round trip of the same
// bytes in the same run. The manager runs as in the program: its own timers
// and sequence pass, driven by the event loop, which sleeps until something
// arrives; a further case changes eight devices at once. Run by hand (the
// test run only sees that it runs). Once all cases have run it prints the
// raw loopback round trip, the raw client's round trip to the simulator, the
// suite's to the simulator, and the suite's share (the last less the one
// before) against the raw loopback round trip.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"
#include "ManagerRequests.h"

#include <DeviceInterface.h>
#include <TransportTestSupport.h>
#include <TxCommandData.h>
#include <TxPacketData.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <BenchRuns.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <iomanip>
#include <map>
#include <thread>

namespace {

// The processor time that the process's other threads (the simulated device's,
// the echo's, the connection's) spend per round trip: the process's time less
// the calling thread's. Unlike the round trip's wall time, a loaded machine
// hardly moves it.
class PeerClock {
public:
    PeerClock() : m_start(peerNow()) {}
    void report(benchmark::State& state) const
    {
        const double us = double(peerNow() - m_start) / 1000.0;
        state.counters["peer_cpu_us"] = state.iterations() ? us / double(state.iterations()) : 0.0;
    }

private:
    static std::int64_t peerNow()
    {
        timespec process{};
        timespec thread{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
        return (std::int64_t(process.tv_sec) - thread.tv_sec) * 1000000000 + process.tv_nsec - thread.tv_nsec;
    }
    std::int64_t m_start;
};

// The manager, its document and one simulated device, online.
class Rig : public ManagerFixture {
public:
    void TestBody() override {}

    bool open()
    {
        managerTimers = true;
        SetUp();
        device = startWithOneDevice();
        if (!device)
            return false;
        doc.statuses.insert(device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, 3);
        return true;
    }

    // Eight devices, as a group or a parameter link changes them together.
    bool openGroup()
    {
        managerTimers = true;
        SetUp();
        for (int n = 0; n < kGroup; ++n)
            sim.addDevice(SimDeviceProfile::numbered(n, loopback(10 + n)));
        start();
        discoverAll();
        for (int n = 0; n < kGroup; ++n) {
            DeviceManager* member = managerOf(n);
            if (!member)
                return false;
            group.append(member);
            doc.statuses.insert(member->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, 3);
        }
        return true;
    }

    // The same change of every member, until every answer is in.
    bool changeGroup(quint16 value)
    {
        for (DeviceManager* member : std::as_const(group))
            member->dispatch(0, kParameterRequest, parameterChange(member, value, true), GUID{});
        QElapsedTimer wall;
        wall.start();
        const auto busy = [&] {
            return std::any_of(group.cbegin(), group.cend(), [](DeviceManager* member) {
                const DeviceManagerSequence* seq = member->sequencer();
                return seq->eventCount() != 0 || seq->requestCount() != 0 || seq->isRunning();
            });
        };
        while (busy()) {
            if (wall.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    void close() { TearDown(); }
    using ManagerFixture::parameterChange;
    [[nodiscard]] quint16 devicePort() const { return sim.port(); }

    // One change with its answer; false when it did not come back.
    bool change(quint16 value)
    {
        device->dispatch(0, kParameterRequest, parameterChange(device, value, true), GUID{});
        DeviceManagerSequence* seq = device->sequencer();
        QElapsedTimer wall;
        wall.start();
        while (seq->eventCount() != 0 || seq->requestCount() != 0 || seq->isRunning()) {
            if (wall.elapsed() > 5000)
                return false;
            // Blocks until an event comes: the manager's wake, a timer.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    // The frame that carries a change, as the device receives it.
    QByteArray changeFrame()
    {
        QByteArray frame;
        for (const DeviceSimulator::FrameLog& f : sim.frames(0))
            frame = f.decoded;
        return frame;
    }

    static constexpr int kGroup = 8;
    DeviceManager* device = nullptr;
    QList<DeviceManager*> group;
};

void managerRoundTrip(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("the device was not found");
        return;
    }
    quint16 value = 0;
    const PeerClock peer;
    for (auto _ : state) {
        if (!rig.change(++value)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    peer.report(state);
    rig.close();
}

// One change of eight devices at once, as a group or a parameter link
// makes it, until every answer is in: the answers that come back while the
// pass still sends to the others must not wait for a timer.
void groupRoundTrip(benchmark::State& state)
{
    Rig rig;
    if (!rig.openGroup()) {
        state.SkipWithError("the devices were not found");
        return;
    }
    quint16 value = 0;
    const PeerClock peer;
    for (auto _ : state) {
        if (!rig.changeGroup(++value)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    peer.report(state);
    rig.close();
}

// The same change sent straight through the device interface, its answer
// taken from the sequencer's event queue: the transport and the simulated
// device without the manager.
void transportRoundTrip(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("the device was not found");
        return;
    }
    DeviceInterface* device = rig.device->deviceInterface();
    DeviceManagerSequence* seq = rig.device->sequencer();
    quint16 value = 0;
    const PeerClock peer;
    for (auto _ : state) {
        std::unique_ptr<DevSeqData> change = Rig::parameterChange(rig.device, ++value, true);
        const tagKXPRM& r = *static_cast<DSDPrm*>(change.get())->record->record();
        const quint8 bytes[2] = {quint8(value >> 8), quint8(value)};
        ParameterDatas list =
            parameters({u16(0), u32(r.id.cpt), u16(r.id.elm), u16(r.id.x), u16(r.id.y), u16(r.id.prm), u32(r.id.index),
                        u16(0x0102), blob(QByteArray(reinterpret_cast<const char*>(bytes), 2))});
        device->send(DeviceCommand::Cmd0100, 2, list, 1);
        while (seq->eventCount() == 0)
            std::this_thread::yield();
        seq->run();
    }
    peer.report(state);
    rig.close();
}

// An echo server on loopback and a client that sends n bytes and waits for
// them back: the floor under any request and answer over TCP.
void rawTcpRoundTrip(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("the device was not found");
        return;
    }
    rig.change(1);
    const QByteArray bytes = rig.changeFrame();
    rig.close();

    Fd listener(boundSocket(SOCK_STREAM, loopback(1)));
    ::listen(listener.get(), 1);
    const sockaddr_in to = endpoint(loopback(1), portOf(listener.get()));
    Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ::connect(client.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
    Fd server(::accept(listener.get(), nullptr, nullptr));
    const int on = 1;
    ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(server.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::thread echo([&] {
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::recv(server.get(), buffer, sizeof buffer, 0);
            if (got <= 0 || ::send(server.get(), buffer, size_t(got), 0) != got)
                return;
        }
    });
    char buffer[8192];
    const PeerClock peer;
    for (auto _ : state) {
        ::send(client.get(), bytes.constData(), size_t(bytes.size()), 0);
        qsizetype back = 0;
        while (back < bytes.size()) {
            const ssize_t got = ::recv(client.get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            back += got;
        }
    }
    peer.report(state);
    ::shutdown(client.get(), SHUT_RDWR);
    echo.join();
}

// The change frame sent by a plain socket straight to the simulated device,
// its answer read back: what the simulator itself takes.
void simulatorRoundTrip(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("the device was not found");
        return;
    }
    rig.change(1);
    QByteArray frame(1, char(0xC0));
    for (const char c : rig.changeFrame()) {
        if (c == char(0xC0))
            frame += QByteArray::fromHex("DBDC");
        else if (c == char(0xDB))
            frame += QByteArray::fromHex("DBDD");
        else
            frame += c;
    }
    frame += char(0xC0);
    Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in to = endpoint(loopback(10), rig.devicePort());
    ::connect(client.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
    const int on = 1;
    ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[8192];
    const PeerClock peer;
    for (auto _ : state) {
        ::send(client.get(), frame.constData(), size_t(frame.size()), 0);
        // The answer ends with its frame's END byte.
        for (bool done = false; !done;) {
            const ssize_t got = ::recv(client.get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            done = got > 2 && buffer[got - 1] == char(0xC0);
        }
    }
    peer.report(state);
    client.reset();
    rig.close();
}

// Shows every result as the console does and keeps each case's time (the
// median when repeated) to print, once all have run, what the suite adds on
// top of the simulated device, measured against the bare TCP round trip.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, as the library's own reporter does.
    ShareReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            Kept& kept = m_kept[run.run_name.function_name];
            if (median || (run.run_type == Run::RT_Iteration && !kept.median)) {
                const auto peer = run.counters.find("peer_cpu_us");
                kept = {run.GetAdjustedRealTime(), median, true,
                        peer == run.counters.end() ? -1.0 : peer->second.value};
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const Kept raw = m_kept["rawTcpRoundTrip"];
        const Kept simulator = m_kept["simulatorRoundTrip"];
        if (!raw.seen || !simulator.seen || raw.us <= 0)
            return;
        std::ostream& out = GetOutputStream();
        out << std::fixed << std::setprecision(1) << "\nraw loopback round trip: " << raw.us << " us";
        if (raw.peerUs >= 0)
            out << " (the echo's processor time " << std::setprecision(2) << raw.peerUs << " us)";
        out << std::setprecision(1) << "\nraw client to simulator: " << simulator.us << " us, " << simulator.us - raw.us
            << " us above the raw round trip";
        if (simulator.peerUs >= 0)
            out << " (the other threads' processor time, the simulator's answer with it, " << std::setprecision(2)
                << simulator.peerUs << " us)";
        out << "\n";
        share(out, "suite", m_kept["managerRoundTrip"], simulator, raw);
        share(out, "transport", m_kept["transportRoundTrip"], simulator, raw);
    }

private:
    struct Kept {
        double us = 0;
        bool median = false;
        bool seen = false;
        double peerUs = -1; // the other threads' processor time per round trip, -1 when not measured
    };

    static void share(std::ostream& out, const char* what, const Kept& whole, const Kept& simulator, const Kept& raw)
    {
        if (!whole.seen)
            return;
        const double us = whole.us - simulator.us;
        out << std::fixed << std::setprecision(1) << what << " to simulator: " << whole.us << " us; the " << what
            << "'s share: " << whole.us << " - " << simulator.us << " = " << us << " us, " << std::setprecision(2)
            << us / raw.us << "x the raw loopback round trip";
        if (whole.peerUs >= 0)
            out << " (the other threads' processor time " << whole.peerUs << " us)";
        out << "\n";
    }

    std::map<std::string, Kept> m_kept;
};

} // namespace

BENCHMARK(simulatorRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(benchRuns::minTime(2.0));
BENCHMARK(rawTcpRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(benchRuns::minTime(2.0));
BENCHMARK(transportRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(benchRuns::minTime(2.0));
BENCHMARK(managerRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(benchRuns::minTime(2.0));
BENCHMARK(groupRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(benchRuns::minTime(2.0));

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
