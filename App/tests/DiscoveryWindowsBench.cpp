// One search answered by N simulated devices (64, 250) through the running
// program: its main window with the document, the tree window and the
// device information window (offscreen), and the shipped Translator against
// devsim --netns, as a user's first search after picking the adapter. The
// figure: the time from the search to the last device both registered in
// the document (its main unit present) and shown in the tree, against the
// floor of the registration's own pacing, timed in the same run (see
// DiscoveryFloor.h); and the main thread's longest stretch without turning
// to its event loop, measured by a 2 ms timer of its own that notes how late
// it comes, as a user feels a frozen window.
//
// Needs root: the program runs itself again inside a network namespace of
// its own, where devsim makes its adapter. Run by hand; ctest does not:
//
//   QT_QPA_PLATFORM=offscreen build/release/bin/app_discovery_bench
//
// Counters: registered (of N), last_ms (search to the last device registered
// and shown, looked at every 5 ms), floor_ms, goal_ms (twice the floor plus 1 ms a device), ratio
// (last_ms over floor_ms), stretch_ms (the longest the main thread was
// busy at a stretch meanwhile; goal 50 ms).

#include <DiscoveryFloor.h>
#include "JourneySupport.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kOwnNetwork = "TARNEL_DISCOVERY_WINDOWS_BENCH_OWN_NETWORK";
const QString kAdapter = QStringLiteral("tarnelsim");
constexpr int kTickMs = 2;
constexpr int kCheckMs = 5;
constexpr int kWaitMs = 60000;

struct Outcome {
    int registered = 0;
    double lastMs = -1;
    double stretchMs = -1;
    double floorMs = -1;
};

class Rig : public JourneyTest {
public:
    explicit Rig(int count) : m_count(count) {}
    void TestBody() override {}

    void SetUp() override
    {
        MainFixture::SetUp();
        qApp->setProperty("version", QStringLiteral("V1.4.1"));
        qputenv("TARNEL_APPDIR", TARNEL_JOURNEY_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        for (const char* server : {TARNEL_JOURNEY_DOC_SERVER, TARNEL_JOURNEY_REAL_TRANSLATOR,
                                   TARNEL_JOURNEY_EDITOR_SERVER, TARNEL_JOURNEY_ADDRESS_SERVER})
            ASSERT_EQ(runRegsvr({QStringLiteral("/s"), QString::fromUtf8(server)}), 0);
        ASSERT_TRUE(simulator.start({QStringLiteral("--netns"), QStringLiteral("--model"), kJourneyModel,
                                     QStringLiteral("--count"), QString::number(m_count)}))
            << qPrintable(simulator.errors());
    }

    void TearDown() override
    {
        window.reset();
        simulator.stop();
        MainFixture::TearDown();
    }

    // Devices both present in the document and shown as rows of the tree.
    [[nodiscard]] int shownAndPresent() const
    {
        CTreeDeviceListView* rows = tree();
        if (!rows)
            return 0;
        int shown = 0;
        for (QTreeWidgetItemIterator it(rows); *it; ++it)
            shown += firstPathPart((*it)->text(CTreeDeviceListView::PathColumn)).toInt() == int(Kind::DeviceKind);
        if (shown < m_count)
            return shown;
        int present = 0;
        for (const DocumentDevice& device : documentDevices(window->eventList.get()))
            present += mainUnitStatus(window->eventList.get(), device.id) == 1;
        return std::min(shown, present);
    }

    Outcome searchOnce()
    {
        Outcome outcome;
        const quint16 port = simulator.port();
        const double handshake = discoveryFloor::handshakeUs(m_count, port);
        const double answers = discoveryFloor::answersMs(m_count, port);
        outcome.floorMs = handshake < 0 || answers < 0 ? -1 : discoveryFloor::floorMs(m_count, answers, handshake);

        QElapsedTimer clock;
        bool searched = false;
        {
            ModalScript start({expectDialog<AutoIpAssignDlg>([&](AutoIpAssignDlg* dialog) {
                const int entry = dialog->comboBoxNIC->findText(kAdapter, Qt::MatchContains);
                ASSERT_GE(entry, 0) << "no adapter " << qPrintable(kAdapter);
                dialog->comboBoxNIC->setCurrentIndex(entry);
                emit dialog->comboBoxNIC->activated(entry);
                if (dialog->dhcpServerEnable->isChecked())
                    QTest::mouseClick(dialog->dhcpServerEnable, Qt::LeftButton);
                // The search leaves as the dialog closes.
                clock.start();
                searched = true;
                QTest::mouseClick(dialog->buttonStart, Qt::LeftButton);
            })});
            window = std::make_unique<JourneyWindow>();
            if (!window->startedUp())
                return outcome;
            window->show();
            window->actionTree->setChecked(true);
            window->actionDeviceInformation->setChecked(true);
        }
        if (!searched)
            return outcome;

        // The main thread's lateness: each tick notes how long after its due
        // time it came.
        qint64 longest = 0;
        QElapsedTimer since;
        since.start();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(kTickMs);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, since.nsecsElapsed());
            since.restart();
        });
        ticker.start();
        // Looked at now and then, not after every event: reading the
        // document and the tree is main-thread work of its own.
        qint64 last = -1;
        QTimer check;
        check.setInterval(kCheckMs);
        QObject::connect(&check, &QTimer::timeout, [&] {
            outcome.registered = shownAndPresent();
            if (outcome.registered >= m_count && last < 0)
                last = clock.nsecsElapsed();
        });
        check.start();
        while (last < 0 && clock.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        check.stop();
        ticker.stop();
        outcome.lastMs = last < 0 ? -1 : double(last) / 1e6;
        outcome.stretchMs = double(longest) / 1e6 - kTickMs;
        return outcome;
    }

private:
    int m_count;
};

void discoveryWindows(benchmark::State& state)
{
    const int count = int(state.range(0));
    Outcome worst;
    worst.registered = count;
    std::vector<double> ratios;
    for (auto _ : state) {
        Rig rig(count);
        rig.SetUp();
        if (::testing::Test::HasFatalFailure()) {
            state.SkipWithError("the program or devsim did not start");
            return;
        }
        const Outcome outcome = rig.searchOnce();
        rig.TearDown();
        state.SetIterationTime(std::max(outcome.lastMs, 0.0) / 1000.0);
        worst.registered = std::min(worst.registered, outcome.registered);
        worst.lastMs = std::max(worst.lastMs, outcome.lastMs);
        worst.stretchMs = std::max(worst.stretchMs, outcome.stretchMs);
        worst.floorMs = std::max(worst.floorMs, outcome.floorMs);
        if (outcome.floorMs > 0 && outcome.lastMs > 0)
            ratios.push_back(outcome.lastMs / outcome.floorMs);
    }
    state.counters["registered"] = worst.registered;
    state.counters["last_ms"] = worst.lastMs;
    state.counters["floor_ms"] = worst.floorMs;
    state.counters["goal_ms"] = 2 * worst.floorMs + count;
    state.counters["ratio"] = ratios.empty() ? -1 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["stretch_ms"] = worst.stretchMs;
}

BENCHMARK(discoveryWindows)->Arg(64)->Arg(250)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv(kOwnNetwork))
        discoveryFloor::runInOwnNetwork(kOwnNetwork, argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
