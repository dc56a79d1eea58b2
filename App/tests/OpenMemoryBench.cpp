// The memory a large project costs the running program: a project of N GR8x
// devices (areas of 253, every amplifier with three scenes, or as many as
// --scenes=N asks for) built and saved by the document of a child process,
// then opened by the document alone in a second child (the baseline) and by
// the program in a third, started without a project and handed the
// project's path as a second start hands it over (as File > Open and a
// double-click reach the same open). Each figure is the child's peak
// resident size from wait4, so the processes measure nothing but
// themselves. Run by hand (`--devices=4048`); the test run only sees that a
// small project runs.

#include "BenchRuns.h"
#include "ComRuntime.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "KXApplication.h"
#include "KXMainWindow.h"
#include "ObjectCreation.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"
#include "Velmora2MainWindow.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int areaSize = 253;
int deviceCount = 253;
int scenesPerAmp = 3;

QString areaId(int a)
{
    return QStringLiteral("{A5000000-0000-4000-8000-%1}").arg(a, 12, 10, QLatin1Char('0'));
}

QString deviceKey(int n)
{
    return QStringLiteral("{DE000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

QString sceneKey(int n)
{
    return QStringLiteral("{5CE00000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// The document server of the registry the environment names, as the
// program makes it.
struct Document {
    Document()
    {
        init =
            KXComPtr<IKXInitialize>::adopt(static_cast<IKXInitialize*>(createObject(IID_IKXInitialize, CLSID_KXDoc)));
        if (!init || FAILED(init->Initialize(nullptr)))
            std::abort();
        init->QueryInterface(IID_IKXEventList, list.putVoid());
        init->QueryInterface(IID_IKXClientServices, services.putVoid());
        if (!list || !services)
            std::abort();
    }
    ~Document()
    {
        list.reset();
        services.reset();
        init->Uninitialize();
        init.reset();
    }
    HRESULT setFolder(const GUID& key, const QString& folder)
    {
        KXStrInfo text(QDir::toNativeSeparators(folder));
        return services->Set(&key, nullptr, int(kxStrRecordSize), text.record());
    }

    KXComPtr<IKXInitialize> init;
    KXComPtr<IKXEventList> list;
    KXComPtr<IKXClientServices> services;
};

int makeProject(const QString& folder)
{
    Document doc;
    int scenes = 0;
    for (int a = 0; a * areaSize < deviceCount; ++a) {
        KXAreaInfo area;
        stringToGuid(areaId(a), area.record()->id);
        area.setName(QStringLiteral("Hall %1").arg(a));
        DocPath path(areaId(a));
        if (!insertDocRecord(doc.list.get(), &DocGuid::Area, path.record(), area.record(), nullptr))
            return 2;
    }
    for (int n = 0; n < deviceCount; ++n) {
        KXDevInfo device;
        stringToGuid(deviceKey(n), device.record()->id);
        stringToGuid(areaId(n / areaSize), device.record()->area);
        device.record()->no = WORD(n % areaSize + 1);
        device.setLabel(QStringLiteral("Rack %1").arg(n));
        device.record()->desc = toWideString(QStringLiteral("GR8x"));
        DocPath path(deviceKey(n));
        if (!insertDocRecord(doc.list.get(), &DocGuid::Device, path.record(), device.record(), nullptr))
            return 3;
        tagKXAMPS amps{};
        DocPath ampsOf(deviceKey(n));
        if (!getDocRecords(doc.list.get(), &DocGuid::Amplifier, ampsOf.record(), &amps))
            return 4;
        for (ULONG i = 0; i < amps.count; ++i) {
            for (int k = 1; k <= scenesPerAmp; ++k) {
                KXScnInfo scene;
                stringToGuid(sceneKey(++scenes), scene.record()->id);
                scene.record()->no = DWORD(k);
                scene.setName(QStringLiteral("Scene %1").arg(k));
                DocPath scenePath(deviceKey(n) + "/" + guidToString(amps.items[i].id) + "/"
                                  + guidToString(scene.record()->id));
                if (!setDocRecord(doc.list.get(), &DocGuid::SceneStore, scenePath.record(), scene.record()))
                    return 5;
            }
        }
        freeAmpRecords(&amps);
    }
    QDir().mkpath(folder);
    return FAILED(doc.setFolder(DocGuid::SaveProject, folder)) ? 6 : 0;
}

int openWithDocument(const QString& folder)
{
    Document doc;
    return FAILED(doc.setFolder(DocGuid::OpenProject, folder)) ? 7 : 0;
}

// The posted events handled until the loop has gone round idle a few
// times: what the open left for the windows (notifications, the tree's
// rows, repaints) is done by then.
void settle()
{
    for (int pass = 0; pass < 20; ++pass) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The program's main window as its start makes it, with the tree window
// shown; once it has settled, the project is handed over as a second start
// hands it (the same open as File > Open's), and the window settles again.
int openInProgram(int argc, char** argv, const QString& folder)
{
    KXApplication app(argc, argv);
    app.setVersion(QStringLiteral("V1.4.1"));
    int result = 0;
    {
        auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
        if (!window->startedUp())
            return 8;
        app.setMainWidget(window.get());
        window->show();
        window->actionTree->setChecked(true);
        settle();
        // The open of a good project asks nothing: a box that comes up
        // tells of a failure, and nobody is there to close it.
        bool asked = false;
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&asked] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                asked = true;
                box->close();
            }
        });
        boxes.start(100);
        KXApplication::handOver(window.get(), QFile::encodeName(folder));
        const QString wanted = QDir::cleanPath(folder);
        const auto opened = [&] {
            return QDir::cleanPath(QDir::fromNativeSeparators(window->currentProjectPath())) == wanted;
        };
        QElapsedTimer waited;
        waited.start();
        constexpr qint64 longestOpenMs = 240000;
        while (!opened() && !asked && waited.elapsed() < longestOpenMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        settle();
        boxes.stop();
        if (asked || !opened())
            result = 9;
        app.setMainWidget(nullptr);
    }
    CoFreeUnusedLibraries();
    return result;
}

// One run of this program with the arguments: its exit code, its wall time
// and its peak resident size (wait4's, in kilobytes), or a negative code
// when it could not be started.
struct ChildRun {
    int code = -1;
    double ms = 0;
    long peakKb = 0;
};

std::string self;

ChildRun runChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(self.data());
    std::vector<std::string> held = arguments;
    for (std::string& a : held)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKb = usage.ru_maxrss;
    return run;
}

// The folders every child shares: the build's registry without the address
// server (which would ask for a network adapter and could offer addresses
// on it), the application folder with the shipped device models, documents
// of its own; and the project, made once by a child.
class Bench {
public:
    Bench()
    {
        const QString registry = m_dir.filePath(QStringLiteral("registry.json"));
        if (!QFile::copy(QString::fromUtf8(TARNEL_OPEN_REGISTRY), registry))
            return;
        setenv("TARNEL_REGISTRY", QFile::encodeName(registry).constData(), 1);
        setenv("TARNEL_APPDIR", TARNEL_OPEN_APPDIR, 1);
        setenv("TARNEL_DOCUMENTS", QFile::encodeName(m_dir.filePath(QStringLiteral("documents"))).constData(), 1);
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const pid_t pid = [&] {
            pid_t spawned = 0;
            const char* regsvr[] = {TARNEL_OPEN_REGSVR, "/u", "/s", TARNEL_OPEN_ADDRESS_SERVER, nullptr};
            return posix_spawn(&spawned, TARNEL_OPEN_REGSVR, nullptr, nullptr, const_cast<char**>(regsvr), environ) == 0
                       ? spawned
                       : pid_t(-1);
        }();
        int status = -1;
        m_ready = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        project = m_dir.filePath(QStringLiteral("Large"));
        m_ready = m_ready
                  && runChild({"--devices=" + std::to_string(deviceCount), "--scenes=" + std::to_string(scenesPerAmp),
                               "--make-project=" + QFile::encodeName(project).toStdString()})
                             .code
                         == 0;
    }
    [[nodiscard]] bool ready() const { return m_ready; }
    QString project;

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

Bench& bench()
{
    static Bench b;
    return b;
}

// The program's peak over the document's own, each opening the same project
// in a process of its own, alternating round by round.
void OpenInProgram(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready()) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const std::string folder = QFile::encodeName(b.project).toStdString();
    double documentMs = 0;
    double programMs = 0;
    long documentKb = 0;
    long programKb = 0;
    for (auto _ : state) {
        const ChildRun document = runChild({"--open-document=" + folder});
        const ChildRun program = runChild({"--open-in-program=" + folder});
        if (document.code != 0 || program.code != 0) {
            state.SkipWithError("an open failed");
            return;
        }
        documentMs += document.ms;
        programMs += program.ms;
        documentKb = std::max(documentKb, document.peakKb);
        programKb = std::max(programKb, program.peakKb);
        state.SetIterationTime(program.ms / 1000.0);
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["document_mb"] = double(documentKb) / 1024.0;
    state.counters["program_mb"] = double(programKb) / 1024.0;
    state.counters["ratio"] = documentKb > 0 ? double(programKb) / double(documentKb) : 0.0;
    state.counters["document_ms"] = documentMs / rounds;
    state.counters["program_ms"] = programMs / rounds;
}

BENCHMARK(OpenInProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchRuns::iterations(3));

} // namespace

int main(int argc, char** argv)
{
    // The children are this program again, wherever it was started from.
    char here[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", here, sizeof here - 1);
    self = length > 0 ? std::string(here, size_t(length)) : std::string(argv[0]);
    std::vector<char*> rest;
    QString make;
    QString open;
    QString program;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--devices=", 10) == 0)
            deviceCount = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--scenes=", 9) == 0)
            scenesPerAmp = std::max(0, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--make-project=", 15) == 0)
            make = QString::fromLocal8Bit(argv[i] + 15);
        else if (std::strncmp(argv[i], "--open-document=", 16) == 0)
            open = QString::fromLocal8Bit(argv[i] + 16);
        else if (std::strncmp(argv[i], "--open-in-program=", 18) == 0)
            program = QString::fromLocal8Bit(argv[i] + 18);
        else
            rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    rest.push_back(nullptr);
    if (!program.isEmpty()) {
        CoInitialize(nullptr);
        const int result = openInProgram(count, rest.data(), program);
        CoUninitialize();
        return result;
    }
    if (!make.isEmpty() || !open.isEmpty()) {
        QCoreApplication app(count, rest.data());
        CoInitialize(nullptr);
        const int result = make.isEmpty() ? openWithDocument(open) : makeProject(make);
        CoUninitialize();
        return result;
    }
    benchmark::Initialize(&count, rest.data());
    benchmark::AddCustomContext("devices", std::to_string(deviceCount));
    benchmark::AddCustomContext("scenes", std::to_string(scenesPerAmp));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
