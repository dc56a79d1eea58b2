// Cold start of the program to its main window shown, beside a bare
// QMainWindow shown by a process of its own, in the same run: both are
// started afresh each round and timed to the line they log once the window
// has been shown and painted, so that each pays the same process start, Qt
// loading, font set-up and first paint.
// The program runs offscreen with its own documents folder, runtime folder
// (in memory, as a session's is) and a copy of the build's registry. Run by
// hand (a release build), never by ctest:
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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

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
// asked to stop and waited for outside the time.
bool timeStart(benchmark::State& state, const QString& program, const QStringList& arguments,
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
    while (!shown && process.waitForReadyRead(10000)) {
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
        return false;
    }
    state.SetIterationTime(seconds);
    return true;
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

void programStart(benchmark::State& state)
{
    const Folders folders;
    for (auto _ : state) {
        if (!timeStart(state, QString::fromUtf8(TARNEL_TARNEL), {}, folders.environment()))
            break;
    }
}

// The mean of each case, kept for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double ms = run.GetAdjustedRealTime();
            if (run.benchmark_name().rfind("bareWindow", 0) == 0)
                bare = ms;
            else if (run.benchmark_name().rfind("programStart", 0) == 0)
                program = ms;
        }
    }
    double bare = 0;
    double program = 0;
};

} // namespace

BENCHMARK(bareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(programStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
        std::printf("cold start: %.1f ms to the main window, a bare window %.1f ms: %.2fx\n", reporter.program,
                    reporter.bare, reporter.program / reporter.bare);
    return 0;
}
