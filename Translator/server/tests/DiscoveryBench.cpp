// One search answered by N simulated devices (16, 64, 250) on a network of
// their own, as a venue's amplifiers answer: the time from the search to each
// device's registration (its "present" status notification, as the document
// sees it), against the floor that the registration's own pacing allows:
// the answers, the 1 ms drain that takes them, then one TCP handshake per
// device, one after the other. Both are timed in the same run: the search
// sent from a plain socket until the last answer is in, and N plain connects
// to the devices, one after the other. After the last registration the label
// and identity reads of every device run at once; the time until every
// device's sequencer is idle again is shown as "settled", against that floor
// plus four sequence steps, each a round trip and a 1 ms pass.
//
// The devices are played by devsim --netns; so that its adapter never meets
// another run's or this machine's networks, the program runs itself again
// inside a network namespace of its own (it needs root, as devsim --netns
// does). Run by hand (the test run only sees that 16 devices run):
//
//   build/release/bin/trans_discovery_bench
//
// Counters: registered (devices registered of N), first_ms and last_ms
// (search to the first and the last registration), cpu_ms (the processor
// time of this process meanwhile, the simulator's not included), floor_ms and goal_ms (twice the floor and 1 ms per device),
// handshake_us (one handshake), answers_ms (the plain search's answers),
// settled_ms, rcvbuf_errors (answers the
// kernel dropped for want of room in the receive buffer, from /proc/net/snmp).

#include <DiscoveryFloor.h>
#include "ServerFixture.h"
#include "SimulatorProcess.h"
#include "TestPaths.h"

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ExternalInterface.h"
#include "TranslatorManager.h"

#include <CommandGuids.h>
#include <KXInfo.h>
#include <SharedGuids.h>
#include <TranslatorGuids.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <BenchRuns.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kOwnNetwork = "TARNEL_DISCOVERY_BENCH_OWN_NETWORK";
using discoveryFloor::answersMs;
using discoveryFloor::handshakeUs;
using discoveryFloor::kDrainMs;
using discoveryFloor::kNetmask;
using discoveryFloor::kPcAddress;
constexpr int kWaitMs = 20000;
constexpr int kSequenceSteps = 4;

// The kernel's count of datagrams dropped at full receive buffers, in this
// network namespace.
long rcvbufErrors()
{
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly))
        return -1;
    // A file of /proc tells no size: read it whole rather than to its end.
    QList<QByteArray> names;
    for (const QByteArray& line : snmp.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) != "Udp:")
            continue;
        if (names.isEmpty()) {
            names = words;
            continue;
        }
        const qsizetype at = names.indexOf("RcvbufErrors");
        return at > 0 ? words.value(at).toLong() : -1;
    }
    return -1;
}

qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The Translator with its own sequences, its document double and the
// simulator's network.
class Rig : public ServerFixture {
public:
    Rig() { realSequences = true; }
    void TestBody() override {}
    using ServerFixture::doc;
    using ServerFixture::trans;

    bool open(quint16 port)
    {
        SetUp();
        // The shipped device descriptions, which the simulator plays.
        qputenv("TARNEL_APPDIR", TARNEL_SHIPPED_APPDIR);
        ExternalInterface::Ports ports;
        ports.device = port;
        ports.local = 0;
        // The product's own keep-alive pacing.
        ports.keepAliveTicks = nullptr;
        create(ports);
        return trans && setNetworkInterface(kPcAddress, kNetmask) == S_OK;
    }

    void close() { TearDown(); }

    [[nodiscard]] bool settled() const
    {
        TranslatorManager* manager = object->externalInterface()->manager();
        for (const QString& key : manager->managerKeys()) {
            const DeviceManagerSequence* seq = manager->managerOfKey(key)->sequencer();
            if (seq
                && (seq->eventCount() != 0 || seq->requestCount() != 0 || seq->isRunning()
                    || seq->state() != DeviceManagerSequence::State::Idle))
                return false;
        }
        return true;
    }
};

struct Outcome {
    int registered = 0;
    double firstMs = -1;
    double lastMs = -1;
    double settledMs = -1;
    double cpuMs = -1;
    long dropped = 0;
};

Outcome searchOnce(quint16 port, int count)
{
    Outcome outcome;
    Rig rig;
    if (!rig.open(port))
        return outcome;
    QElapsedTimer clock;
    QSet<QString> registered;
    qint64 first = 0;
    qint64 cpuEnd = 0;
    qint64 last = 0;
    rig.doc.onNotify = [&](const GUID& event, const QString& path, int size, void* data) {
        quint32 status = 0;
        if (event != TransGuid::DeviceStatus || size != int(sizeof status)
            || !path.endsWith(DeviceManager::kMainUnitKey))
            return;
        std::memcpy(&status, data, sizeof status);
        if (status == 1 && !registered.contains(path)) {
            registered.insert(path);
            last = clock.nsecsElapsed();
            if (registered.size() == 1)
                first = last;
            if (registered.size() == count)
                cpuEnd = processCpuNs();
        }
    };
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] { late = true; });
    const long droppedBefore = rcvbufErrors();
    const qint64 cpuStart = processCpuNs();
    KXStrInfo path(QString{});
    clock.start();
    deadline.start(kWaitMs);
    if (rig.trans->Request(&CommandGuid::Discovery, path.record(), 0, nullptr) == S_OK) {
        while (registered.size() < count && !late)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        while (!late && !rig.settled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        outcome.settledMs = late ? -1 : double(clock.nsecsElapsed()) / 1e6;
    }
    outcome.registered = int(registered.size());
    outcome.firstMs = double(first) / 1e6;
    outcome.cpuMs = cpuEnd ? double(cpuEnd - cpuStart) / 1e6 : -1;
    outcome.lastMs = double(last) / 1e6;
    outcome.dropped = rcvbufErrors() - droppedBefore;
    rig.doc.onNotify = nullptr;
    rig.close();
    return outcome;
}

void discovery(benchmark::State& state)
{
    const int count = int(state.range(0));
    SimulatorProcess sim(TARNEL_DEVSIM,
                         {"--netns", "--model", "GR8x", "--count", std::to_string(count), "--port", "0"});
    const quint16 port = sim.readyPort();
    if (port == 0) {
        state.SkipWithError(("devsim did not start: " + sim.report()).c_str());
        return;
    }
    const double handshake = handshakeUs(count, port);
    const double answers = answersMs(count, port);
    Outcome worst;
    worst.registered = count;
    worst.settledMs = 0;
    bool unsettled = false;
    for (auto _ : state) {
        const Outcome outcome = searchOnce(port, count);
        state.SetIterationTime(std::max(outcome.lastMs, 0.0) / 1000.0);
        worst.registered = std::min(worst.registered, outcome.registered);
        worst.firstMs = std::max(worst.firstMs, outcome.firstMs);
        worst.lastMs = std::max(worst.lastMs, outcome.lastMs);
        worst.cpuMs = std::max(worst.cpuMs, outcome.cpuMs);
        worst.settledMs = std::max(worst.settledMs, outcome.settledMs);
        unsettled = unsettled || outcome.settledMs < 0;
        worst.dropped += outcome.dropped;
    }
    const double floorMs = discoveryFloor::floorMs(count, answers, handshake);
    state.counters["registered"] = worst.registered;
    state.counters["first_ms"] = worst.firstMs;
    state.counters["last_ms"] = worst.lastMs;
    state.counters["cpu_ms"] = worst.cpuMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["goal_ms"] = 2 * floorMs + count;
    state.counters["handshake_us"] = handshake;
    state.counters["answers_ms"] = answers;
    state.counters["settled_ms"] = unsettled ? -1 : worst.settledMs;
    state.counters["settled_floor_ms"] = floorMs + kSequenceSteps * (kDrainMs + 2 * handshake / 1000.0);
    state.counters["rcvbuf_errors"] = double(worst.dropped);
    const int simExit = sim.finish();
    if (simExit != 0)
        state.SkipWithError(("devsim found deviations: " + sim.report()).c_str());
}

// Each repetition starts its own simulator; the iterations of one are
// separate searches, each by a fresh Translator with a fresh document.
BENCHMARK(discovery)
    ->Arg(16)
    ->Arg(64)
    ->Arg(250)
    ->Iterations(benchRuns::iterations(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv(kOwnNetwork))
        discoveryFloor::runInOwnNetwork(kOwnNetwork, argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
