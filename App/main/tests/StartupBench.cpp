// Cold start of the program to its main window shown, beside a bare
// QMainWindow shown by a process of its own, in the same run: both are
// started afresh each round and timed to the line they log once the window
// has been shown and painted, so that each pays the same process start, Qt
// loading, font set-up and first paint. The program's case starts a bare
// window beside each of its starts and reports both medians and their
// ratio; the bare window's own case gives its figure alone.
// The program runs offscreen with its own documents folder, runtime folder
// (in memory, as a session's is) and a copy of the build's registry. Run by
// hand (a release build; the test run only sees that it runs):
//   taskset -c 2,3 unshare -n build/release/bin/app_startup_bench
// (a network namespace of its own, so that no network adapter asks for a
// choice at the first start).

#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <BenchRuns.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <signal.h>

namespace {

constexpr char kBareArgument[] = "--bare-window";

// The child's side of the baseline: a window with nothing in it, shown and
// painted once as the program's main window is, then said so. The program
// logs its line only once the window system has exposed its window, and the
// expose is where Qt paints a shown window first: a line logged straight
// after show() would time a window that was never painted. The window's own
// font is resolved against the system's fonts, as every window that shows a
// text has it done before its first paint; this is the font set-up Qt makes
// for the program's first paint, not any content of the program's.
int showBareWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarnel"));
    window.resize(1024, 700);
    [[maybe_unused]] const QString family = QFontInfo(window.font()).family();
    window.show();
    // The program's own wait for the expose (its main.cpp), kept here rather
    // than linked so that this process loads none of the program's libraries.
    QWindow* handle = window.windowHandle();
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(1000);
    QElapsedTimer waited;
    waited.start();
    while (handle && !handle->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::fprintf(stderr, "main window shown: bare\n");
    std::fflush(stderr);
    return 0;
}

// The runtime folder where a desktop session has it: in memory (the session
// mounts one for each user), where the program's lock and hand-over socket
// cost no disk write. A machine without a memory file system at /dev/shm
// has it on disk, beside the documents.
QString runtimeParent()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
}

class Folders {
public:
    Folders() : runtime(runtimeParent() + QStringLiteral("/tarnel-runtime-XXXXXX"))
    {
        QDir().mkpath(dir.filePath(QStringLiteral("documents")));
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QString::fromUtf8(TARNEL_BUILD_REGISTRY), dir.filePath(QStringLiteral("registry.json")));
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNEL_REGISTRY"), dir.filePath(QStringLiteral("registry.json")));
        environment.insert(QStringLiteral("TARNEL_DOCUMENTS"), dir.filePath(QStringLiteral("documents")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

private:
    QTemporaryDir dir;
    QTemporaryDir runtime;
};

// One start, timed from the process start to the line; the process is then
// asked to stop and waited for outside the time. Its seconds, or a negative
// number when it showed no window.
double startSeconds(benchmark::State& state, const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError);
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    bool shown = false;
    // A sanitizer build beside a loaded machine's other work may say nothing
    // for many seconds: only a program that ended, or a minute of it, is
    // given up on.
    constexpr qint64 kGiveUpMs = 60000;
    while (!shown && timer.elapsed() < kGiveUpMs
           && (process.waitForReadyRead(1000) || process.state() != QProcess::NotRunning)) {
        seen += process.readAllStandardError();
        shown = seen.contains("main window shown");
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.state() != QProcess::NotRunning) {
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000))
            process.kill();
    }
    process.waitForFinished(10000);
    if (!shown) {
        state.SkipWithError("no window was shown");
        std::fprintf(stderr, "%s\n", seen.constData());
        return -1;
    }
    return seconds;
}

bool timeStart(benchmark::State& state, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment)
{
    const double seconds = startSeconds(state, program, arguments, environment);
    if (seconds < 0)
        return false;
    state.SetIterationTime(seconds);
    return true;
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void bareWindow(benchmark::State& state)
{
    const Folders folders;
    for (auto _ : state) {
        if (!timeStart(state, QCoreApplication::applicationFilePath(), {QString::fromLatin1(kBareArgument)},
                       folders.environment()))
            break;
    }
}

// Each start of the program has a bare window's start beside it, first
// before it and then after it in turn, outside the program's time: the
// host's speed moves between runs of a few seconds, and the two blocks of
// starts of a run met it at different speeds. The counters give the medians
// of both and their ratio.
void programStart(benchmark::State& state)
{
    const Folders folders;
    const QStringList bareArguments{QString::fromLatin1(kBareArgument)};
    std::vector<double> program;
    std::vector<double> bare;
    bool bareFirst = true;
    const auto bareStart = [&] {
        return startSeconds(state, QCoreApplication::applicationFilePath(), bareArguments, folders.environment());
    };
    for (auto _ : state) {
        const double before = bareFirst ? bareStart() : 0;
        const double seconds = startSeconds(state, QString::fromUtf8(TARNEL_TARNEL), {}, folders.environment());
        const double after = bareFirst ? 0 : bareStart();
        if (before < 0 || seconds < 0 || after < 0)
            break;
        state.SetIterationTime(seconds);
        program.push_back(seconds * 1e3);
        bare.push_back((bareFirst ? before : after) * 1e3);
        bareFirst = !bareFirst;
    }
    const double programMs = medianOf(program);
    const double bareMs = medianOf(bare);
    state.counters["median_ms"] = programMs;
    state.counters["bare_median_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? programMs / bareMs : 0.0;
}

// The program's start and the bare window beside it, for the line printed
// at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            if (run.benchmark_name().rfind("programStart", 0) == 0) {
                program = run.counters.at("median_ms");
                bare = run.counters.at("bare_median_ms");
            }
        }
    }
    double bare = 0;
    double program = 0;
};

} // namespace

BENCHMARK(bareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRuns::iterations(20));
BENCHMARK(programStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRuns::iterations(20));

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kBareArgument) == 0)
        return showBareWindow(argc, argv);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.bare > 0 && reporter.program > 0)
        std::printf("cold start: %.1f ms to the main window, a bare window beside it %.1f ms: %.2fx (medians)\n",
                    reporter.program, reporter.bare, reporter.program / reporter.bare);
    return 0;
}
