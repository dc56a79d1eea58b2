// Save and open of a project of 200 devices, each with its memories and a
// stored scene, timed beside what QDomDocument alone takes to parse and to
// write the same project text. Run by hand, never by ctest.

#include "DeviceTestPaths.h"
#include "KXDoc.h"
#include "KXInfo.h"
#include "ProjectFile.h"
#include "ProjectStore.h"
#include "ScrambledFile.h"
#include "KXDocCore.h"
#include "TestDatabases.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "SceneGuids.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int deviceCount = 200;

class BenchProject {
public:
    BenchProject()
    {
        const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
        QDir().mkpath(dir.filePath("app/Devices"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            QFile::copy(fixtures.filePath(name), dir.filePath("app/Devices/") + name);
        setenv("TARNEL_APPDIR", dir.filePath("app").toLocal8Bit().constData(), 1);
        setenv("TARNEL_REGISTRY", dir.filePath("registry.json").toLocal8Bit().constData(), 1);
        setenv("TARNEL_DOCUMENTS", dir.filePath("documents").toLocal8Bit().constData(), 1);
        CoInitialize(nullptr);
        if (!registerTestDatabases({QStringLiteral("KXMemEngine")}))
            std::abort();
        doc = new KXDoc(nullptr, [](KXDoc* d, const QString& f) { return std::make_unique<KXDocCore>(d, f); });
        IKXInitialize* document = nullptr;
        doc->NonDelegatingQueryInterface(IID_IKXInitialize, reinterpret_cast<void**>(&document));
        doc->NonDelegatingRelease();
        init = KXComPtr<IKXInitialize>::adopt(document);
        init->QueryInterface(IID_IKXEventList, list.putVoid());
        for (int n = 0; n < deviceCount; ++n)
            addDevice(n);
        folder = dir.filePath("Bench");
        QDir().mkpath(folder);
        if (FAILED(ProjectStore(*doc).saveProject(folder)))
            std::abort();
        if (!readScrambledFileText(ProjectFile::filePath(folder), text))
            std::abort();
    }
    ~BenchProject()
    {
        list.reset();
        init->Uninitialize();
        init.reset();
        CoUninitialize();
    }

    QTemporaryDir dir;
    KXDoc* doc = nullptr;
    KXComPtr<IKXInitialize> init;
    KXComPtr<IKXEventList> list;
    QString folder;
    QString text;

private:
    void addDevice(int n)
    {
        const QString id = QString("{DE000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        device.setLabel(QString("Rack %1").arg(n));
        device.record()->desc = toWideString("TestAmp");
        KXRecordArea area{};
        std::memcpy(area.bytes, device.record(), sizeof(tagKXDEV));
        DocPath path(id);
        if (FAILED(list->Insert(&DocGuid::Device, path.record(), area.bytes, nullptr)))
            std::abort();
        KXScnInfo scene;
        stringToGuid(QString("{5CE00000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')), scene.record()->id);
        scene.record()->no = 1;
        scene.setName("Evening");
        KXRecordArea sceneArea{};
        std::memcpy(sceneArea.bytes, scene.record(), sizeof(tagKXSCN));
        DocPath scenePath(id + "/" + kxNullGuidText + "/" + guidToString(scene.record()->id));
        if (FAILED(list->Set(&DocGuid::SceneStore, scenePath.record(), sceneArea.bytes)))
            std::abort();
    }
};

BenchProject& project()
{
    static BenchProject p;
    return p;
}

void SaveProject(benchmark::State& state)
{
    BenchProject& p = project();
    for (auto _ : state) {
        if (FAILED(ProjectStore(*p.doc).saveProject(p.folder)))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(p.text.toUtf8().size());
}

void OpenProject(benchmark::State& state)
{
    BenchProject& p = project();
    for (auto _ : state) {
        if (FAILED(ProjectStore(*p.doc).openProject(p.folder)))
            state.SkipWithError("open failed");
    }
}

// Not the goal's cases, timed beside them: the first save into an empty
// folder, and an open into the empty working folder a new project leaves;
// every setup file is written in both.
void SaveProjectFirst(benchmark::State& state)
{
    BenchProject& p = project();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = p.dir.filePath(QString("First-%1").arg(round++));
        QDir().mkpath(target);
        state.ResumeTiming();
        if (FAILED(ProjectStore(*p.doc).saveProject(target)))
            state.SkipWithError("save failed");
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
}

void OpenProjectAfterNew(benchmark::State& state)
{
    BenchProject& p = project();
    for (auto _ : state) {
        state.PauseTiming();
        ProjectStore(*p.doc).newProject();
        state.ResumeTiming();
        if (FAILED(ProjectStore(*p.doc).openProject(p.folder)))
            state.SkipWithError("open failed");
    }
}

// The baseline: the same text through the DOM alone.
void DomParse(benchmark::State& state)
{
    const QByteArray bytes = project().text.toUtf8();
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(bytes));
    }
}

void DomSerialise(benchmark::State& state)
{
    QDomDocument document;
    document.setContent(project().text);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toString(1).toUtf8());
}

// Neither the goal's cases nor its baseline: the least file work the project's
// format asks of an open (every file of the saved folder read once) and of a
// save (the project file written atomically, as a save must), so that a
// reader can see how much of an open or save no parser can win back.
void FilesReadAlone(benchmark::State& state)
{
    BenchProject& p = project();
    qint64 files = 0;
    for (auto _ : state) {
        files = 0;
        QDirIterator it(p.folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(file.readAll());
            ++files;
        }
    }
    state.counters["files"] = double(files);
}

void AtomicWriteAlone(benchmark::State& state)
{
    BenchProject& p = project();
    QFile saved(ProjectFile::filePath(p.folder));
    if (!saved.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no project file");
        return;
    }
    const QByteArray bytes = saved.readAll();
    const QString target = p.dir.filePath("atomic-write");
    for (auto _ : state) {
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("write failed");
    }
}

BENCHMARK(DomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(DomSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProjectAfterNew)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesReadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(AtomicWriteAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
