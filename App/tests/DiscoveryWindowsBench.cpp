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
// its own, where devsim makes its adapter. Run by hand (the test run only
// sees that it runs):
//
//   QT_QPA_PLATFORM=offscreen build/release/bin/app_discovery_bench
//
// Three cases, each on a project that has just found the devices (the
// first search is the figure of discoveryWindows and untimed in the others):
//   discoveryWindows  the first search, to the last device registered and
//                     shown (looked at every 5 ms);
//   treeRefresh       the tree's Refresh (a second search of devices the
//                     document holds), to the last notification the tree or
//                     the device information window takes, once none has
//                     come for 300 ms;
//   goingOnline       Tools > Synchronization, Online in the dialog's
//                     default direction, to every device online and the
//                     dialog ready to close.
// Counters: registered (of N), last_ms, floor_ms (the search's, see above),
// goal_ms (twice the floor plus 1 ms a device), ratio (last_ms over
// floor_ms), stretch_ms (the longest the main thread was busy at a stretch
// meanwhile; goal 50 ms); and the processor time spent meanwhile by the
// program's main thread (cpu_main_ms), its other threads (cpu_threads_ms)
// and devsim (cpu_devsim_ms). All of them share the two cores a run is
// pinned to, so the case can take no less than their sum over two.

#include <DiscoveryFloor.h>
#include "JourneySupport.h"
#include "SceneLinkDlg.h"

#include <BenchRuns.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTextStream>
#include <QTreeWidget>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr const char* kOwnNetwork = "TARNEL_DISCOVERY_WINDOWS_BENCH_OWN_NETWORK";
const QString kAdapter = QStringLiteral("tarnelsim");
constexpr int kTickMs = 2;
constexpr int kCheckMs = 5;
constexpr int kWaitMs = 60000;
constexpr int kQuietMs = 300;
// A folder to keep the windows' pictures and lists in after the search and
// after Going Online.
constexpr const char* kGrabFolder = "TARNEL_DISCOVERY_WINDOWS_BENCH_GRAB";

enum class Phase { Search, Refresh, Online };

// The main thread's lateness while it lives: each tick of a 2 ms timer notes
// how long after its due time it came.
class Lateness {
public:
    Lateness()
    {
        m_since.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(kTickMs);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.restart();
        });
        m_ticker.start();
    }
    [[nodiscard]] double longestMs() const { return double(m_longest) / 1e6 - kTickMs; }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// When the windows last took a notification of the document (their events
// of the user range).
class LastNotification : public QObject {
public:
    explicit LastNotification(const QElapsedTimer& clock, QList<QObject*> windows)
        : m_clock(clock), m_windows(std::move(windows))
    {
        qApp->installEventFilter(this);
    }
    ~LastNotification() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() >= QEvent::User && m_windows.contains(target))
            m_last = m_clock.nsecsElapsed();
        return false;
    }
    [[nodiscard]] qint64 last() const { return m_last; }

private:
    const QElapsedTimer& m_clock;
    QList<QObject*> m_windows;
    qint64 m_last = -1;
};

// Processor time of the main thread, the program's other threads and a
// second process, from the kernel's per-task run times (in nanoseconds,
// unlike the stat file's clock ticks). Reading the other process's tasks is
// main-thread work of the reading's own (milliseconds at 250 devices): a
// window's first reading takes the main thread last and its last reading
// takes it first, so that neither counts.
struct CpuUse {
    double mainMs = 0;
    double threadsMs = 0;
    double otherMs = 0;

    static CpuUse atStart(qint64 other)
    {
        CpuUse use;
        use.addOther(other);
        use.addOwn();
        return use;
    }

    static CpuUse atEnd(qint64 other)
    {
        CpuUse use;
        use.addOwn();
        use.addOther(other);
        return use;
    }

    CpuUse operator-(const CpuUse& before) const
    {
        return {mainMs - before.mainMs, threadsMs - before.threadsMs, otherMs - before.otherMs};
    }

private:
    void addOwn()
    {
        const qint64 self = QCoreApplication::applicationPid();
        for (const QString& task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const double ms = runMs(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
            (task.toLongLong() == self ? mainMs : threadsMs) += ms;
        }
    }

    void addOther(qint64 other)
    {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(other);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            otherMs += runMs(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
    }

    static double runMs(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readLine().split(' ').value(0).toDouble() / 1e6;
    }
};

struct Outcome {
    int registered = 0;
    double lastMs = -1;
    double stretchMs = -1;
    double floorMs = -1;
    CpuUse cpu;
};

// The device rows of the tree, kept as its model tells of each change: a
// walk of every row at each look would be main-thread work of the
// benchmark's own that grows with the list, a good part of a search's time
// at 250 devices. The search checks the kept count against a walk once it
// is over.
class ShownDevices : public QObject {
public:
    void watch(CTreeDeviceListView* rows)
    {
        if (rows == m_rows)
            return;
        if (m_rows)
            m_rows->model()->disconnect(this);
        m_rows = rows;
        QAbstractItemModel* model = rows->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
            for (int row = first; row <= last; ++row)
                take(itemAt(parent, row), true);
        });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& parent, int first, int last) {
                    for (int row = first; row <= last; ++row)
                        take(itemAt(parent, row), false);
                });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
            if (first.column() > CTreeDeviceListView::PathColumn || last.column() < CTreeDeviceListView::PathColumn)
                return;
            for (int row = first.row(); row <= last.row(); ++row) {
                const QTreeWidgetItem* item = itemAt(first.parent(), row);
                if (item && isDeviceRow(item))
                    m_devices.insert(item);
                else
                    m_devices.remove(item);
            }
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { walk(); });
        walk();
    }

    // The tree's model resets while the window is taken down, when the
    // view is no longer one: the watch ends before that.
    void stop()
    {
        if (m_rows)
            m_rows->model()->disconnect(this);
        m_rows = nullptr;
        m_devices.clear();
    }

    [[nodiscard]] int count() const { return int(m_devices.size()); }

    // The device rows found by a walk of every row.
    [[nodiscard]] int walked() const
    {
        int shown = 0;
        for (QTreeWidgetItemIterator it(m_rows); *it; ++it)
            shown += isDeviceRow(*it);
        return shown;
    }

private:
    static bool isDeviceRow(const QTreeWidgetItem* item)
    {
        return firstPathPart(item->text(CTreeDeviceListView::PathColumn)).toInt() == int(Kind::DeviceKind);
    }

    QTreeWidgetItem* itemAt(const QModelIndex& parent, int row) const
    {
        return m_rows->itemFromIndex(m_rows->model()->index(row, 0, parent));
    }

    // item and the rows below it, joining or leaving the list.
    void take(const QTreeWidgetItem* item, bool joins)
    {
        if (!item)
            return;
        if (isDeviceRow(item)) {
            if (joins)
                m_devices.insert(item);
            else
                m_devices.remove(item);
        }
        for (int child = 0; child < item->childCount(); ++child)
            take(item->child(child), joins);
    }

    void walk()
    {
        m_devices.clear();
        for (QTreeWidgetItemIterator it(m_rows); *it; ++it) {
            if (isDeviceRow(*it))
                m_devices.insert(*it);
        }
    }

    QPointer<CTreeDeviceListView> m_rows;
    QSet<const QTreeWidgetItem*> m_devices;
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
        shownRows.stop();
        window.reset();
        simulator.stop();
        MainFixture::TearDown();
    }

    // Devices both present in the document and shown as rows of the tree.
    [[nodiscard]] int shownAndPresent()
    {
        CTreeDeviceListView* rows = tree();
        if (!rows)
            return 0;
        shownRows.watch(rows);
        const int shown = shownRows.count();
        if (shown < m_count)
            return shown;
        int present = 0;
        for (const DocumentDevice& device : documentDevices(window->eventList.get()))
            present += mainUnitStatus(window->eventList.get(), device.id) == 1;
        return std::min(shown, present);
    }

    Outcome run(Phase phase)
    {
        Outcome outcome;
        const quint16 port = simulator.port();
        const double handshake = discoveryFloor::handshakeUs(m_count, port);
        const double answers = discoveryFloor::answersMs(m_count, port);
        outcome.floorMs = handshake < 0 || answers < 0 ? -1 : discoveryFloor::floorMs(m_count, answers, handshake);

        QElapsedTimer clock;
        CpuUse searchStart;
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
                searchStart = CpuUse::atStart(simulator.processId());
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

        std::optional<Lateness> lateness;
        if (phase == Phase::Search)
            lateness.emplace();
        qint64 found = waitForAll(clock);
        const CpuUse searchCpu = CpuUse::atEnd(simulator.processId()) - searchStart;
        outcome.registered = m_registered;
        if (found >= 0 && shownRows.count() != shownRows.walked()) {
            std::fprintf(stderr, "the kept count of device rows (%d) is not what a walk finds (%d)\n",
                         shownRows.count(), shownRows.walked());
            found = -1;
        }
        if (phase == Phase::Search) {
            outcome.lastMs = found < 0 ? -1 : double(found) / 1e6;
            outcome.stretchMs = lateness->longestMs();
            outcome.cpu = searchCpu;
            if (const char* folder = std::getenv(kGrabFolder); folder && found >= 0)
                grabWindows(QString::fromLocal8Bit(folder), QString());
            return outcome;
        }
        if (found < 0)
            return outcome;
        // What the first search set going settles before the case starts.
        pump([] { return false; }, kQuietMs);
        if (phase == Phase::Refresh)
            refresh(outcome);
        else
            goOnline(outcome);
        return outcome;
    }

private:
    // The time on clock when every device was registered and shown; -1 when
    // not within the bound.
    qint64 waitForAll(const QElapsedTimer& clock)
    {
        // Looked at now and then, not after every event: reading the
        // document and the tree is main-thread work of its own.
        qint64 last = -1;
        QTimer check;
        check.setInterval(kCheckMs);
        int registered = 0;
        QObject::connect(&check, &QTimer::timeout, [&] {
            registered = shownAndPresent();
            if (registered >= m_count && last < 0)
                last = clock.nsecsElapsed();
        });
        check.start();
        while (last < 0 && clock.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_registered = registered;
        return last;
    }

    // What the windows show once the search has settled, untimed: each
    // window's picture and, of each of its lists, the column widths and
    // every row's texts, to compare one build's windows with another's.
    // After Going Online the names end in "online", and the synchronisation
    // dialog is among the windows.
    void grabWindows(const QString& folder, const QString& after, QWidget* dialog = nullptr)
    {
        pump([] { return false; }, kQuietMs);
        QDir().mkpath(folder);
        const std::pair<const char*, QWidget*> windows[] = {
            {"main", window.get()},
            {"tree", treeWindow()},
            {"devinfo", window->subWindow(SubWindowId::DeviceInformationDlg)},
            {"sync", dialog},
        };
        // The scene windows are hidden through the search and Going Online:
        // each is opened for its picture, the link manager with its panel,
        // and closed again.
        auto* sceneMemory = window->subWindow(SubWindowId::SceneMemoryManager);
        auto* sceneLink = qobject_cast<SceneLinkDlg*>(window->subWindow(SubWindowId::SceneLinkDlg));
        const std::pair<const char*, QWidget*> sceneWindows[] = {{"scenememory", sceneMemory},
                                                                 {"scenelink", sceneLink}};
        std::vector<std::pair<const char*, QWidget*>> all(std::begin(windows), std::end(windows));
        for (const auto& [name, scene] : sceneWindows) {
            if (!scene || scene->isVisible())
                continue;
            scene->show();
            if (scene == sceneLink)
                sceneLink->pushButtonDetail->setChecked(true);
            all.emplace_back(name, scene);
        }
        pump([] { return false; }, kQuietMs);
        const auto hideAgain = qScopeGuard([&] {
            for (const auto& [name, scene] : sceneWindows) {
                if (scene)
                    scene->hide();
            }
        });
        for (const auto& [name, shown] : all) {
            if (!shown)
                continue;
            const QString base =
                folder + QLatin1Char('/') + QString::fromLatin1(name) + QString::number(m_count) + after;
            shown->grab().save(base + QStringLiteral(".png"));
            QFile rows(base + QStringLiteral(".txt"));
            if (!rows.open(QIODevice::WriteOnly | QIODevice::Truncate))
                continue;
            QTextStream out(&rows);
            for (const QTreeWidget* list : shown->findChildren<QTreeWidget*>()) {
                out << list->objectName() << " widths";
                for (int column = 0; column < list->columnCount(); ++column)
                    out << ' ' << (list->isColumnHidden(column) ? -1 : list->columnWidth(column));
                out << '\n';
                for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it) {
                    QStringList texts;
                    for (int column = 0; column < list->columnCount(); ++column)
                        texts << (*it)->text(column);
                    out << texts.join(QLatin1Char('|')) << '\n';
                }
            }
        }
    }

    // The tree's context menu's Refresh, as the tree window hands it on.
    void refresh(Outcome& outcome)
    {
        QElapsedTimer clock;
        QList<QObject*> windows{treeWindow(), window->subWindow(SubWindowId::DeviceInformationDlg)};
        LastNotification notified(clock, windows);
        // Read before the lateness timer starts and after it is read: with
        // hundreds of devsim threads to look at, a reading is milliseconds
        // of the main thread's own.
        const CpuUse start = CpuUse::atStart(simulator.processId());
        Lateness lateness;
        clock.start();
        emit tree()->updateRequested();
        QElapsedTimer quiet;
        quiet.start();
        qint64 seen = -1;
        while (clock.elapsed() < kWaitMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (notified.last() != seen) {
                seen = notified.last();
                quiet.restart();
            } else if (quiet.elapsed() >= kQuietMs) {
                break;
            }
        }
        outcome.stretchMs = lateness.longestMs();
        // Includes the quiet time at the end, which costs next to nothing.
        outcome.cpu = CpuUse::atEnd(simulator.processId()) - start;
        outcome.lastMs = seen < 0 ? 0 : double(seen) / 1e6;
        outcome.registered = shownAndPresent();
    }

    void goOnline(Outcome& outcome)
    {
        QStringList devices;
        for (const DocumentDevice& device : documentDevices(window->eventList.get()))
            devices << guidToString(device.id);
        const auto allOnline = [&] {
            return std::all_of(devices.cbegin(), devices.cend(),
                               [&](const QString& device) { return statusOf(device) == 3; });
        };
        synchronization([&](SynchronizationDlg* dialog) {
            ModalScript answers;
            answers.leaveAlone(dialog);
            QElapsedTimer clock;
            const CpuUse start = CpuUse::atStart(simulator.processId());
            Lateness lateness;
            clock.start();
            QTest::mouseClick(dialog->pushBtnOnline, Qt::LeftButton);
            qint64 done = -1;
            QTimer check;
            check.setInterval(kCheckMs);
            QObject::connect(&check, &QTimer::timeout, [&] {
                if (done < 0 && dialog->canClose() && allOnline())
                    done = clock.nsecsElapsed();
            });
            check.start();
            while (done < 0 && clock.elapsed() < kWaitMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            outcome.stretchMs = lateness.longestMs();
            outcome.cpu = CpuUse::atEnd(simulator.processId()) - start;
            outcome.lastMs = done < 0 ? -1 : double(done) / 1e6;
            if (const char* folder = std::getenv(kGrabFolder); folder && done >= 0)
                grabWindows(QString::fromLocal8Bit(folder), QStringLiteral("online"), dialog);
        });
        outcome.registered = int(std::count_if(devices.cbegin(), devices.cend(),
                                               [&](const QString& device) { return statusOf(device) == 3; }));
    }

    int m_count;
    int m_registered = 0;
    ShownDevices shownRows;
};

void runPhase(benchmark::State& state, Phase phase)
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
        const Outcome outcome = rig.run(phase);
        rig.TearDown();
        state.SetIterationTime(std::max(outcome.lastMs, 0.0) / 1000.0);
        const double cpuMs = outcome.cpu.mainMs + outcome.cpu.threadsMs + outcome.cpu.otherMs;
        std::fprintf(
            stderr,
            "%d devices: last %.1f ms; processor main %.1f, threads %.1f, devsim %.1f ms, %.1f ms over two cores\n",
            count, outcome.lastMs, outcome.cpu.mainMs, outcome.cpu.threadsMs, outcome.cpu.otherMs, cpuMs / 2);
        worst.registered = std::min(worst.registered, outcome.registered);
        worst.lastMs = std::max(worst.lastMs, outcome.lastMs);
        worst.stretchMs = std::max(worst.stretchMs, outcome.stretchMs);
        worst.floorMs = std::max(worst.floorMs, outcome.floorMs);
        worst.cpu.mainMs = std::max(worst.cpu.mainMs, outcome.cpu.mainMs);
        worst.cpu.threadsMs = std::max(worst.cpu.threadsMs, outcome.cpu.threadsMs);
        worst.cpu.otherMs = std::max(worst.cpu.otherMs, outcome.cpu.otherMs);
        if (outcome.floorMs > 0 && outcome.lastMs > 0)
            ratios.push_back(outcome.lastMs / outcome.floorMs);
    }
    state.counters["registered"] = worst.registered;
    state.counters["last_ms"] = worst.lastMs;
    state.counters["floor_ms"] = worst.floorMs;
    state.counters["goal_ms"] = 2 * worst.floorMs + count;
    state.counters["ratio"] = ratios.empty() ? -1 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["stretch_ms"] = worst.stretchMs;
    state.counters["cpu_main_ms"] = worst.cpu.mainMs;
    state.counters["cpu_threads_ms"] = worst.cpu.threadsMs;
    state.counters["cpu_devsim_ms"] = worst.cpu.otherMs;
}

void discoveryWindows(benchmark::State& state)
{
    runPhase(state, Phase::Search);
}

void treeRefresh(benchmark::State& state)
{
    runPhase(state, Phase::Refresh);
}

void goingOnline(benchmark::State& state)
{
    runPhase(state, Phase::Online);
}

BENCHMARK(discoveryWindows)
    ->Arg(64)
    ->Arg(250)
    ->Iterations(benchRuns::iterations(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(treeRefresh)
    ->Arg(64)
    ->Arg(250)
    ->Iterations(benchRuns::iterations(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(goingOnline)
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
