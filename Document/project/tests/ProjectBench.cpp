// Save and open of a project of 200 devices, each with its memories and a
// stored scene, timed in the same run beside their baselines: what
// QDomDocument alone takes to parse and to write the same project text, every
// file of the saved project read once (the first open after a new project),
// the saved setup tree copied with plain system calls (the least file work
// such an open cannot avoid), both setup trees listed and checked, and the
// floor of a crash-safe re-save (both trees listed, every unchanged file
// linked into a new copy, the project file written), and beside it the old
// copy's removal, which a save starts after its commit and leaves to a thread
// of its own. Run by hand, never by ctest.

#include "DeviceTestPaths.h"
#include "KXDoc.h"
#include "KXInfo.h"
#include "ProjectFile.h"
#include "ProjectStore.h"
#include "ScrambledFile.h"
#include "KXDocCore.h"
#include "TestDatabases.h"
#include "TreeRemoval.h"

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

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A save returns once its new copy is in place and removes the old copy on
// a thread of its own. A user's saves are seconds apart, so each save here
// is timed alone: the removal the save before started is waited for outside
// the timing, and that wait, the removal's own time, is the counter
// "removal_ms".
void timeSavesApart(benchmark::State& state, BenchProject& p)
{
    TreeRemoval& removal = p.doc->oldSetupCopies();
    removal.wait();
    double removing = 0;
    for (auto _ : state) {
        if (FAILED(ProjectStore(*p.doc).saveProject(p.folder)))
            state.SkipWithError("save failed");
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        removal.wait();
        removing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["removal_ms"] = state.iterations() ? removing / double(state.iterations()) : 0.0;
}

void SaveProject(benchmark::State& state)
{
    BenchProject& p = project();
    timeSavesApart(state, p);
    state.counters["bytes"] = double(p.text.toUtf8().size());
}

// Saves back to back, each meeting the removal the one before started: the
// last removal is waited for inside the timing, so every removal is paid.
void SaveProjectBackToBack(benchmark::State& state)
{
    BenchProject& p = project();
    TreeRemoval& removal = p.doc->oldSetupCopies();
    removal.wait();
    benchmark::IterationCount round = 0;
    for (auto _ : state) {
        if (FAILED(ProjectStore(*p.doc).saveProject(p.folder)))
            state.SkipWithError("save failed");
        if (++round == state.max_iterations)
            removal.wait();
    }
}

void OpenProject(benchmark::State& state)
{
    BenchProject& p = project();
    for (auto _ : state) {
        if (FAILED(ProjectStore(*p.doc).openProject(p.folder)))
            state.SkipWithError("open failed");
    }
}

// The re-save as a user meets it: the project opened, then saved again and
// again with nothing changed.
void SaveProjectAfterOpen(benchmark::State& state)
{
    BenchProject& p = project();
    if (FAILED(ProjectStore(*p.doc).openProject(p.folder))) {
        state.SkipWithError("open failed");
        return;
    }
    timeSavesApart(state, p);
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

// Every file of the saved project read once; false when one cannot be read.
bool readEveryFile(const QString& folder, qint64& files)
{
    files = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        benchmark::DoNotOptimize(file.readAll());
        ++files;
    }
    return true;
}

// The first open after a new project, and after each open, outside its
// timing, its baseline (every file read once, as FilesReadAlone does): the
// two alternate, so that both meet the host at the same speed, which moves
// too much between two benchmarks of a run for their ratio to hold.
void OpenProjectAfterNew(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BenchProject& p = project();
    double openMs = 0;
    double readMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProjectStore(*p.doc).newProject();
        state.ResumeTiming();
        const auto opening = Clock::now();
        if (FAILED(ProjectStore(*p.doc).openProject(p.folder)))
            state.SkipWithError("open failed");
        const auto opened = Clock::now();
        state.PauseTiming();
        // Nothing the open left to a thread of its own reads beside the
        // baseline.
        p.doc->oldSetupCopies().wait();
        p.doc->keptWorkingSetups().wait();
        const auto reading = Clock::now();
        qint64 files = 0;
        if (!readEveryFile(p.folder, files))
            state.SkipWithError("read failed");
        readMs += std::chrono::duration<double, std::milli>(Clock::now() - reading).count();
        openMs += std::chrono::duration<double, std::milli>(opened - opening).count();
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["read_ms"] = rounds > 0 ? readMs / rounds : 0.0;
    state.counters["ratio"] = readMs > 0 ? openMs / readMs : 0.0;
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

// The least file work the project's format asks of an open (every file of the
// saved folder read once: the first open's baseline) and of a save (the
// project file written atomically, as a save must), so that a reader can see
// how much of an open or save no parser can win back.
void FilesReadAlone(benchmark::State& state)
{
    BenchProject& p = project();
    qint64 files = 0;
    for (auto _ : state) {
        if (!readEveryFile(p.folder, files))
            state.SkipWithError("read failed");
    }
    state.counters["files"] = double(files);
}

// The least file work of the first open after a new project, which finds the
// working folder empty: the saved setup tree copied into an empty folder with
// plain system calls (each folder made, each file created and its bytes copied
// inside the kernel). What the open spends beyond it is the document's own.
void copyTreeAt(int from, int to)
{
    DIR* dir = ::fdopendir(::dup(from));
    if (!dir)
        std::abort();
    // The duplicate shares the descriptor's position, which the last round left at the end.
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR) {
            if (::mkdirat(to, entry->d_name, 0777) != 0)
                std::abort();
            const int source = ::openat(from, entry->d_name, O_RDONLY | O_DIRECTORY);
            const int target = ::openat(to, entry->d_name, O_RDONLY | O_DIRECTORY);
            copyTreeAt(source, target);
            ::close(source);
            ::close(target);
            continue;
        }
        const int in = ::openat(from, entry->d_name, O_RDONLY);
        const int out = ::openat(to, entry->d_name, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (in < 0 || out < 0)
            std::abort();
        while (::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0) > 0) {}
        ::close(in);
        ::close(out);
    }
    ::closedir(dir);
}

void FilesCopiedAlone(benchmark::State& state)
{
    BenchProject& p = project();
    const QString setup = p.folder + "/" + ProjectFile::setupFolderName;
    const QString target = p.dir.filePath("copied");
    const int from = ::open(QFile::encodeName(setup).constData(), O_RDONLY | O_DIRECTORY);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const int to = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY);
        state.ResumeTiming();
        copyTreeAt(from, to);
        ::close(to);
    }
    ::close(from);
}

// The baseline of a re-save: both setup trees, the working one and the
// project's, listed and every entry's status read, as a comparison by
// stamps must at the least.
qint64 checkTreeAt(int folder)
{
    qint64 entries = 0;
    DIR* dir = ::fdopendir(::dup(folder));
    if (!dir)
        std::abort();
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            std::abort();
        benchmark::DoNotOptimize(status.st_mtim);
        ++entries;
        if (S_ISDIR(status.st_mode)) {
            const int below = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY);
            entries += checkTreeAt(below);
            ::close(below);
        }
    }
    ::closedir(dir);
    return entries;
}

void TreesListedAndChecked(benchmark::State& state)
{
    BenchProject& p = project();
    const QString trees[] = {p.doc->workingSetupFolder(), p.folder + "/" + ProjectFile::setupFolderName};
    qint64 entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const QString& tree : trees) {
            const int top = ::open(QFile::encodeName(tree).constData(), O_RDONLY | O_DIRECTORY);
            if (top < 0)
                std::abort();
            entries += checkTreeAt(top);
            ::close(top);
        }
    }
    state.counters["entries"] = double(entries);
}

// The saved project file's bytes, and the same written atomically, as a
// save must write it.
QByteArray savedProjectFile(const BenchProject& p)
{
    QFile saved(ProjectFile::filePath(p.folder));
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
}

bool writeAtomically(const QString& target, const QByteArray& bytes)
{
    QSaveFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The floor of a crash-safe re-save that finds nothing changed: both setup
// trees listed and every entry's status read, a new copy beside the saved one
// made of a link to each saved file, and the project file written
// atomically. The new copy's removal is not timed: the floor stops where the
// save has everything on disk.
void linkTreeAt(int working, int saved, int to)
{
    DIR* dir = ::fdopendir(::dup(working));
    if (!dir)
        std::abort();
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat mine {};
        struct stat theirs {};
        if (::fstatat(working, entry->d_name, &mine, AT_SYMLINK_NOFOLLOW) != 0
            || ::fstatat(saved, entry->d_name, &theirs, AT_SYMLINK_NOFOLLOW) != 0)
            std::abort();
        benchmark::DoNotOptimize(mine.st_mtim);
        if (S_ISDIR(mine.st_mode)) {
            if (::mkdirat(to, entry->d_name, 0777) != 0)
                std::abort();
            const int from = ::openat(working, entry->d_name, O_RDONLY | O_DIRECTORY);
            const int older = ::openat(saved, entry->d_name, O_RDONLY | O_DIRECTORY);
            const int target = ::openat(to, entry->d_name, O_RDONLY | O_DIRECTORY);
            linkTreeAt(from, older, target);
            ::close(from);
            ::close(older);
            ::close(target);
        } else if (::linkat(saved, entry->d_name, to, entry->d_name, 0) != 0) {
            std::abort();
        }
    }
    ::closedir(dir);
}

void ResaveFloor(benchmark::State& state)
{
    BenchProject& p = project();
    const QByteArray bytes = savedProjectFile(p);
    if (bytes.isEmpty()) {
        state.SkipWithError("no project file");
        return;
    }
    const QString setup = p.folder + "/" + ProjectFile::setupFolderName;
    const QString target = p.folder + "/floor-copy";
    const QString file = p.dir.filePath("floor-project");
    const int working = ::open(QFile::encodeName(p.doc->workingSetupFolder()).constData(), O_RDONLY | O_DIRECTORY);
    const int older = ::open(QFile::encodeName(setup).constData(), O_RDONLY | O_DIRECTORY);
    for (auto _ : state) {
        if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0)
            std::abort();
        const int to = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY);
        linkTreeAt(working, older, to);
        ::close(to);
        if (!writeAtomically(file, bytes))
            state.SkipWithError("write failed");
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    ::close(working);
    ::close(older);
}

// Not in the floor, timed beside it: removing the old copy by one thread, as
// a save's own removal does after its commit with four (a tree of links to
// files the new copy keeps, so only its folders free blocks). On a file
// system mounted to discard freed blocks at once, each folder's removal waits
// for the disk.
void OldCopyRemovedAlone(benchmark::State& state)
{
    BenchProject& p = project();
    const QString setup = p.folder + "/" + ProjectFile::setupFolderName;
    const QString target = p.folder + "/removed-copy";
    const int working = ::open(QFile::encodeName(p.doc->workingSetupFolder()).constData(), O_RDONLY | O_DIRECTORY);
    const int older = ::open(QFile::encodeName(setup).constData(), O_RDONLY | O_DIRECTORY);
    for (auto _ : state) {
        state.PauseTiming();
        if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0)
            std::abort();
        const int to = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY);
        linkTreeAt(working, older, to);
        ::close(to);
        state.ResumeTiming();
        if (!QDir(target).removeRecursively())
            state.SkipWithError("removal failed");
    }
    ::close(working);
    ::close(older);
}

void AtomicWriteAlone(benchmark::State& state)
{
    BenchProject& p = project();
    const QByteArray bytes = savedProjectFile(p);
    if (bytes.isEmpty()) {
        state.SkipWithError("no project file");
        return;
    }
    const QString target = p.dir.filePath("atomic-write");
    for (auto _ : state) {
        if (!writeAtomically(target, bytes))
            state.SkipWithError("write failed");
    }
}

BENCHMARK(DomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(DomSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectBackToBack)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectAfterOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProjectAfterNew)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesReadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(AtomicWriteAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesCopiedAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(TreesListedAndChecked)->Unit(benchmark::kMillisecond);
BENCHMARK(ResaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(OldCopyRemovedAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
