// What the meters cost: the running program (its main window with the
// document, the editor server and the Translator, all in this process) with
// one simulated GR8x online on loopback, as the first journey takes it
// online. Three phases of one run, each timed over the same window: the
// device online with no window open (the baseline), its amplifier view open
// with the meters on (the view's meter blocks streaming, its 50 ms tick
// pushing the values to the controls), and the same view with the meters
// switched off in File > Preferences... . devsim runs as a child process, so
// its own time is not counted.
//
// Run by hand (the test run only sees that it runs):
//
//   taskset -c 2,3 build/release/bin/app_meters_bench
//
// Counters (shares of one core, in per cent): idle_pct, view_pct (meters
// on), view_off_pct (meters off); view_over_idle (view_pct - idle_pct, goal
// at most 1) and meters (view_pct - view_off_pct); gui_ and other_ the same
// for the main thread and for every other thread (the Translator's sockets,
// sequences and meter manager, the document's workers).
//
// faderOfOneView drags the view's fader at 50 changes a second with the
// meters off, against the same view with the fader still.
//
// metersOfASystemView does the same with 64 simulated devices online and,
// in place of the amplifier view, a system view of all 64 made with Tools >
// System View Creator (eight rows of eight cells; goal at most 5 over idle).

#include "JourneySupport.h"

#include <BenchRuns.h>
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

const int kWindowMs = benchRuns::windowMs(10000, 500);
// The view's meters come in before its cost is taken.
const int kSettleMs = benchRuns::windowMs(2000, 200);

// Processor time so far, in seconds: the whole process and its main thread.
struct Cpu {
    double process = 0;
    double gui = 0;
};

double taskSeconds(const QString& statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Fields 14 and 15 (user and system time in ticks) follow the
    // parenthesised name, which may hold blanks.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

Cpu cpuNow()
{
    Cpu cpu;
    const QString self = QStringLiteral("/proc/self/task/%1/stat").arg(::getpid());
    cpu.gui = taskSeconds(self);
    cpu.process = taskSeconds(QStringLiteral("/proc/self/stat"));
    return cpu;
}

struct Share {
    double process = 0;
    double gui = 0;
};

// Lets the program's event loop run for the window, as its own would; the
// share of one core it took meanwhile.
Share shareOver(int milliseconds)
{
    const Cpu before = cpuNow();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const Cpu after = cpuNow();
    const double seconds = double(wall.elapsed()) / 1000.0;
    return {100.0 * (after.process - before.process) / seconds, 100.0 * (after.gui - before.gui) / seconds};
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Outcome {
    Share idle, view, viewOff;
    bool ok = false;
};

class Rig : public JourneyTest {
public:
    explicit Rig(int devices = 1) { simulatorCount = devices; }
    using JourneyTest::SetUp;
    using JourneyTest::TearDown;
    void TestBody() override {}

    // The meter display switched on or off in File > Preferences... .
    void setMeters(bool on)
    {
        ModalScript script({expectDialog<QDialog>([&](QDialog* dialog) {
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("checkBoxMeterEnable"));
            ASSERT_TRUE(box);
            if (box->isChecked() != on)
                box->click();
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("buttonOk"));
            ASSERT_TRUE(ok);
            ok->click();
        })});
        window->actionPreference->trigger();
    }

    // The three phases with the devices online: no window, then the window
    // `open` gives with the meters on, then the same with them off.
    Outcome phases(const QStringList& devices, const std::function<QWidget*()>& open)
    {
        Outcome outcome;
        goOnline(devices, false);
        runFor(kSettleMs);
        outcome.idle = shareOver(kWindowMs);
        QPointer<QWidget> shown = open();
        if (!shown)
            return outcome;
        runFor(kSettleMs);
        outcome.view = shareOver(kWindowMs);
        setMeters(false);
        runFor(kSettleMs);
        outcome.viewOff = shareOver(kWindowMs);
        setMeters(true);
        outcome.ok = true;
        return outcome;
    }

    // The devices the simulator plays, each found and online.
    QStringList foundDevices()
    {
        QStringList devices;
        pump(
            [&] {
                devices.clear();
                for (int id = 1; id <= simulatorCount; ++id) {
                    const QString device = deviceWithId(id);
                    if (device.isEmpty() || statusOf(device) != 1)
                        return false;
                    devices << device;
                }
                return true;
            },
            60000);
        return devices.size() == simulatorCount ? devices : QStringList();
    }

    // A system view of every device, one cell each, made with Tools >
    // System View Creator.
    QWidget* systemView(int rows, int columns)
    {
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        ModalScript script({expectDialog<KXPanelCreatorDlg>([&](KXPanelCreatorDlg* dialog) {
            KXDevListView* list = dialog->listViewDevice;
            dialog->spinBoxRows->setValue(rows);
            dialog->spinBoxColumns->setValue(columns);
            for (int n = 0; n < list->topLevelItemCount() && n < rows * columns; ++n) {
                KXDevBox* cell = dialog->panelGrid->cell(n % columns, n / columns);
                if (cell)
                    dragIntoCell(list, list->topLevelItem(n), cell);
            }
            QTest::mouseClick(dialog->pushButtonCreate, Qt::LeftButton);
        })});
        window->actionSystemViewCreator->trigger();
        return newPanelWindow(before, 60000);
    }

    // The view's channel 1 fader dragged by the mouse as an operator drags
    // it, a step every 20 ms (50 changes a second) between a fifth and four
    // fifths of its length, against the same view with the fader still; the
    // meters off in both, so that the drag is all that differs.
    struct Drag {
        Share still, dragged;
        int moves = 0;
        int shown = 0; // the value's text changed on screen
        bool ok = false;
    };
    Drag dragFader()
    {
        Drag outcome;
        startWithNewProject();
        searchDevices();
        const QStringList devices = foundDevices();
        if (devices.isEmpty())
            return outcome;
        goOnline(devices, false);
        QPointer<QWidget> editor = openEditor(devices.first(), Opening::ShowMenu);
        QWidget* fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
        auto* value = editor ? editor->findChild<QLabel*>(QLatin1String(kJourneyFader) + "_value") : nullptr;
        if (!fader || !value)
            return outcome;
        liftIntoShownValues(fader, value);
        setMeters(false);
        runFor(kSettleMs);
        outcome.still = shareOver(kWindowMs);
        const int knob = knobLeftOf(fader);
        if (knob < 0)
            return outcome;
        const int length = isVerticalFader(fader) ? fader->height() : fader->width();
        int along = knob + 4;
        int direction = 1;
        QString shownText = value->text();
        QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, faderPoint(fader, along));
        QTimer step;
        step.setInterval(20);
        QObject::connect(&step, &QTimer::timeout, [&] {
            if (along >= length * 4 / 5)
                direction = -1;
            else if (along <= length / 5)
                direction = 1;
            along += 2 * direction;
            QTest::mouseMove(fader, faderPoint(fader, along));
            ++outcome.moves;
            if (value->text() != shownText) {
                shownText = value->text();
                ++outcome.shown;
            }
        });
        step.start();
        outcome.dragged = shareOver(kWindowMs);
        step.stop();
        QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, faderPoint(fader, along));
        setMeters(true);
        outcome.ok = outcome.shown > 0;
        return outcome;
    }

    // One device with its amplifier view, or every device in a system view
    // of eight rows of eight cells.
    Outcome measure()
    {
        startWithNewProject();
        searchDevices();
        const QStringList devices = foundDevices();
        if (devices.isEmpty())
            return {};
        if (devices.size() == 1)
            return phases(devices, [&] { return openEditor(devices.first(), Opening::ShowMenu); });
        return phases(devices, [&] { return systemView(8, 8); });
    }
};

// The mean of what pick takes of each run; -1 when there was none.
template <typename Run, typename Pick>
double meanOf(const std::vector<Run>& runs, Pick pick)
{
    double sum = 0;
    for (const Run& run : runs)
        sum += pick(run);
    return runs.empty() ? -1 : sum / double(runs.size());
}

// The case's rounds, each in a program and devsim of its own: what measure
// gives for each; none, with the case skipped, once a round could not run
// (failure says why when the program started).
template <typename Outcome, typename Measure>
std::optional<std::vector<Outcome>> roundsOf(benchmark::State& state, int devices, Measure measure, const char* failure)
{
    std::vector<Outcome> outcomes;
    for (auto _ : state) {
        Rig rig(devices);
        rig.SetUp();
        if (::testing::Test::HasFatalFailure()) {
            state.SkipWithError("the program or devsim did not start");
            return std::nullopt;
        }
        const Outcome outcome = measure(rig);
        rig.TearDown();
        if (!outcome.ok) {
            state.SkipWithError(failure);
            return std::nullopt;
        }
        state.SetIterationTime(kWindowMs / 1000.0);
        outcomes.push_back(outcome);
    }
    return outcomes;
}

void metersOf(benchmark::State& state, int devices)
{
    const std::optional<std::vector<Outcome>> rounds = roundsOf<Outcome>(
        state, devices, [](Rig& rig) { return rig.measure(); }, "the device did not get online with its view");
    if (!rounds)
        return;
    const std::vector<Outcome>& outcomes = *rounds;
    const auto mean = [&](auto pick) { return meanOf(outcomes, pick); };
    state.counters["idle_pct"] = mean([](const Outcome& o) { return o.idle.process; });
    state.counters["view_pct"] = mean([](const Outcome& o) { return o.view.process; });
    state.counters["view_off_pct"] = mean([](const Outcome& o) { return o.viewOff.process; });
    state.counters["view_over_idle"] = mean([](const Outcome& o) { return o.view.process - o.idle.process; });
    state.counters["meters"] = mean([](const Outcome& o) { return o.view.process - o.viewOff.process; });
    state.counters["gui_meters"] = mean([](const Outcome& o) { return o.view.gui - o.viewOff.gui; });
    state.counters["other_meters"] =
        mean([](const Outcome& o) { return (o.view.process - o.view.gui) - (o.viewOff.process - o.viewOff.gui); });
}

void metersOfOneView(benchmark::State& state)
{
    metersOf(state, 1);
}

void metersOfASystemView(benchmark::State& state)
{
    metersOf(state, 64);
}

// A fader dragged at 50 changes a second on the online GR8x view, over the
// view with the fader still. Counters as above: still_pct, drag_pct,
// drag_over_still (goal: at most 1 more than the build before), gui_ and
// other_ the same split; moves (mouse steps) and shown (value texts the
// window showed change) per window.
void faderOfOneView(benchmark::State& state)
{
    const std::optional<std::vector<Rig::Drag>> rounds = roundsOf<Rig::Drag>(
        state, 1, [](Rig& rig) { return rig.dragFader(); }, "the fader's drag changed nothing on screen");
    if (!rounds)
        return;
    const std::vector<Rig::Drag>& outcomes = *rounds;
    const auto mean = [&](auto pick) { return meanOf(outcomes, pick); };
    state.counters["still_pct"] = mean([](const Rig::Drag& o) { return o.still.process; });
    state.counters["drag_pct"] = mean([](const Rig::Drag& o) { return o.dragged.process; });
    state.counters["drag_over_still"] = mean([](const Rig::Drag& o) { return o.dragged.process - o.still.process; });
    state.counters["gui_drag"] = mean([](const Rig::Drag& o) { return o.dragged.gui - o.still.gui; });
    state.counters["other_drag"] =
        mean([](const Rig::Drag& o) { return (o.dragged.process - o.dragged.gui) - (o.still.process - o.still.gui); });
    state.counters["moves"] = mean([](const Rig::Drag& o) { return double(o.moves); });
    state.counters["shown"] = mean([](const Rig::Drag& o) { return double(o.shown); });
}

BENCHMARK(metersOfOneView)->Iterations(benchRuns::iterations(3))->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(metersOfASystemView)->Iterations(benchRuns::iterations(3))->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(faderOfOneView)->Iterations(benchRuns::iterations(3))->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
