// Save and open of a project of 200 devices (or as many as --devices=N asks
// for, in areas of 253 as the tree allows), each with its memories and a
// stored scene, timed in the same run beside their baselines: what
// QDomDocument alone takes to parse and to write the same project text, every
// file of the saved project read once (the first open after a new project),
// the saved setup tree copied with plain system calls (the least file work
// such an open cannot avoid), both setup trees listed and checked, and the
// floor of a crash-safe re-save (both trees listed, every unchanged file
// linked into a new copy, the project file written), and beside it the old
// copy's removal, which a save starts after its commit and leaves to a thread
// of its own. The first open, the first save and the re-save each time
// their floor in every round beside themselves and give the ratio; the saves
// count their syncs and removals. Run by hand; the test run only sees
// that it runs.

#include "BackgroundFileWork.h"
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
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The syncs and removals of every library in the process, counted on their
// way to the C library: the saves' counters say how many each one makes.
namespace {

struct FileCalls {
    std::atomic<long> fsyncs{0};
    std::atomic<long> datasyncs{0};
    std::atomic<long> wholeSyncs{0};
    std::atomic<long> removals{0};
};

FileCalls fileCalls;

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    ++fileCalls.fsyncs;
    return real(fd);
}
int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    ++fileCalls.datasyncs;
    return real(fd);
}
int syncfs(int fd)
{
    static const auto real = next<int (*)(int)>("syncfs");
    ++fileCalls.wholeSyncs;
    return real(fd);
}
int unlink(const char* path)
{
    static const auto real = next<int (*)(const char*)>("unlink");
    ++fileCalls.removals;
    return real(path);
}
int unlinkat(int folder, const char* name, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    ++fileCalls.removals;
    return real(folder, name, flags);
}
int rmdir(const char* path)
{
    static const auto real = next<int (*)(const char*)>("rmdir");
    ++fileCalls.removals;
    return real(path);
}
}

namespace {

// The calls counted since `start`, summed over the rounds of a benchmark;
// every thread's, so a round waits for the threads it started before `stop`.
struct CallTally {
    long syncs = 0;
    long removals = 0;
    long startSyncs = 0;
    long startRemovals = 0;

    void start()
    {
        startSyncs = fileCalls.fsyncs + fileCalls.datasyncs + fileCalls.wholeSyncs;
        startRemovals = fileCalls.removals;
    }
    void stop()
    {
        syncs += fileCalls.fsyncs + fileCalls.datasyncs + fileCalls.wholeSyncs - startSyncs;
        removals += fileCalls.removals - startRemovals;
    }
    void report(benchmark::State& state) const
    {
        const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
        state.counters["syncs"] = double(syncs) / rounds;
        state.counters["removals"] = double(removals) / rounds;
    }
};

int deviceCount = 200;
// The tree's limit of devices in one area.
constexpr int areaSize = 253;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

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
        for (int a = 0; a * areaSize < deviceCount; ++a)
            addArea(a);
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
    static QString areaId(int a) { return QString("{A5000000-0000-4000-8000-%1}").arg(a, 12, 10, QLatin1Char('0')); }
    void addArea(int a)
    {
        KXAreaInfo area;
        stringToGuid(areaId(a), area.record()->id);
        area.setName(QString("Hall %1").arg(a));
        KXRecordArea record{};
        std::memcpy(record.bytes, area.record(), sizeof(tagKXAREA));
        DocPath path(areaId(a));
        if (FAILED(list->Insert(&DocGuid::Area, path.record(), record.bytes, nullptr)))
            std::abort();
    }
    void addDevice(int n)
    {
        const QString id = QString("{DE000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        stringToGuid(areaId(n / areaSize), device.record()->area);
        device.record()->no = WORD(n % areaSize);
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

// The calling thread's longest stretch without its event loop during a
// save, as the main program's runs it: the file work on a thread of its own
// (BackgroundFileWork) while this thread's loop runs a 1 ms timer; the
// stretches from the save's call to the first tick and from the last tick to
// its return count too, the document's own work on this thread among them.
struct StretchMeter {
    std::chrono::steady_clock::time_point last;
    double longestMs = 0;

    void begin() { last = std::chrono::steady_clock::now(); }
    void tick()
    {
        const auto now = std::chrono::steady_clock::now();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
};

StretchMeter stretch;

void runAnswering(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
    });
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        stretch.tick();
        if (done.load())
            loop.quit();
    });
    stretch.tick();
    timer.start(1);
    loop.exec();
    worker.join();
}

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
// Two folders open for the *at calls, closed with their holder.
struct OpenFolders {
    OpenFolders(const QString& a, const QString& b)
        : first(::open(QFile::encodeName(a).constData(), O_RDONLY | O_DIRECTORY)),
          second(::open(QFile::encodeName(b).constData(), O_RDONLY | O_DIRECTORY))
    {
    }
    ~OpenFolders()
    {
        ::close(first);
        ::close(second);
    }
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;
    int first;
    int second;
};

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

// One round of the re-save's floor into `target` (removed again outside the
// timing); its milliseconds, or a negative figure when it failed.
double resaveFloorOnce(const BenchProject& p, const QByteArray& bytes)
{
    const QString setup = p.folder + "/" + ProjectFile::setupFolderName;
    const QString target = p.folder + "/floor-copy";
    const QString file = p.dir.filePath("floor-project");
    const OpenFolders folders(p.doc->workingSetupFolder(), setup);
    const auto start = std::chrono::steady_clock::now();
    if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0)
        return -1;
    const int to = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY);
    linkTreeAt(folders.first, folders.second, to);
    ::close(to);
    const bool written = writeAtomically(file, bytes);
    const double ms = msSince(start);
    QDir(target).removeRecursively();
    return written ? ms : -1;
}

void ResaveFloor(benchmark::State& state)
{
    BenchProject& p = project();
    const QByteArray bytes = savedProjectFile(p);
    if (bytes.isEmpty()) {
        state.SkipWithError("no project file");
        return;
    }
    for (auto _ : state) {
        const double ms = resaveFloorOnce(p, bytes);
        if (ms < 0)
            state.SkipWithError("floor failed");
        state.SetIterationTime(ms / 1000.0);
    }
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

// ---- the goals' cases, each beside its floor in every round ----------------------------------

// Every file below the open folder read with read(2) into one buffer, each
// folder listed to find them: the plain in-process read of every file once
// that the first open is held to. The number of files, or -1.
qint64 readTreePlain(int folder, std::vector<char>& buffer)
{
    DIR* dir = ::fdopendir(::dup(folder));
    if (!dir)
        return -1;
    ::rewinddir(dir);
    qint64 files = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (entry->d_type == DT_DIR) {
            const int below = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY);
            const qint64 inside = below < 0 ? -1 : readTreePlain(below, buffer);
            ::close(below);
            if (inside < 0) {
                files = -1;
                break;
            }
            files += inside;
            continue;
        }
        const int in = ::openat(folder, entry->d_name, O_RDONLY);
        if (in < 0) {
            files = -1;
            break;
        }
        while (::read(in, buffer.data(), buffer.size()) > 0) {}
        ::close(in);
        ++files;
    }
    ::closedir(dir);
    return files;
}

qint64 readEveryFilePlain(const QString& folder)
{
    static std::vector<char> buffer(size_t(1) << 20);
    const int top = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const qint64 files = top < 0 ? -1 : readTreePlain(top, buffer);
    ::close(top);
    benchmark::DoNotOptimize(buffer.data());
    return files;
}

void FilesReadPlain(benchmark::State& state)
{
    BenchProject& p = project();
    qint64 files = 0;
    for (auto _ : state) {
        files = readEveryFilePlain(p.folder);
        if (files < 0)
            state.SkipWithError("read failed");
    }
    state.counters["files"] = double(files);
}

// The first open after a new project, through the program's own open, and
// after each open, outside its timing, its floor: every file of the project
// read once with read(2) (`plain_ms`, the goal's floor) and through QFile
// (`qt_read_ms`, the floor of earlier figures). They alternate, so that all
// three meet the host at the same speed, which moves too much between two
// benchmarks of a run for their ratio to hold. `peak_mb` is the process's
// largest resident size so far (the project built and opened in it).
void OpenProjectAfterNew(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BenchProject& p = project();
    double openMs = 0;
    double readMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProjectStore(*p.doc).newProject();
        state.ResumeTiming();
        const auto opening = Clock::now();
        if (FAILED(ProjectStore(*p.doc).openProject(p.folder)))
            state.SkipWithError("open failed");
        openMs += msSince(opening);
        state.PauseTiming();
        // Nothing the open left to a thread of its own reads beside the
        // floors.
        p.doc->oldSetupCopies().wait();
        p.doc->keptWorkingSetups().wait();
        const auto plain = Clock::now();
        if (readEveryFilePlain(p.folder) < 0)
            state.SkipWithError("read failed");
        plainMs += msSince(plain);
        const auto reading = Clock::now();
        qint64 files = 0;
        if (!readEveryFile(p.folder, files))
            state.SkipWithError("read failed");
        readMs += msSince(reading);
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["plain_ms"] = rounds > 0 ? plainMs / rounds : 0.0;
    state.counters["qt_read_ms"] = rounds > 0 ? readMs / rounds : 0.0;
    state.counters["ratio"] = plainMs > 0 ? openMs / plainMs : 0.0;
    state.counters["qt_ratio"] = readMs > 0 ? openMs / readMs : 0.0;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// An open over the open project itself, which keeps that project aside
// until the open has succeeded.
void OpenProjectOverOpen(benchmark::State& state)
{
    BenchProject& p = project();
    if (FAILED(ProjectStore(*p.doc).openProject(p.folder))) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        if (FAILED(ProjectStore(*p.doc).openProject(p.folder)))
            state.SkipWithError("open failed");
        state.PauseTiming();
        p.doc->keptWorkingSetups().wait();
        p.doc->oldSetupCopies().wait();
        state.ResumeTiming();
    }
}

// The re-save as a user meets it: the project opened, then saved again and
// again with nothing changed, each save timed alone (timeSavesApart) and
// after it, outside its timing, the floor (ResaveFloor's round).
void SaveProjectAfterOpen(benchmark::State& state)
{
    BenchProject& p = project();
    if (FAILED(ProjectStore(*p.doc).openProject(p.folder))) {
        state.SkipWithError("open failed");
        return;
    }
    const QByteArray bytes = savedProjectFile(p);
    TreeRemoval& removal = p.doc->oldSetupCopies();
    removal.wait();
    // The working copy the open kept aside is the open's removal, not a save's.
    p.doc->keptWorkingSetups().wait();
    double saveMs = 0;
    double floorMs = 0;
    CallTally calls;
    double longest = 0;
    for (auto _ : state) {
        calls.start();
        const auto start = std::chrono::steady_clock::now();
        stretch = StretchMeter{};
        stretch.begin();
        if (FAILED(ProjectStore(*p.doc).saveProject(p.folder)))
            state.SkipWithError("save failed");
        stretch.tick();
        saveMs += msSince(start);
        longest = std::max(longest, stretch.longestMs);
        state.PauseTiming();
        // The old copy's removal the save started is the save's too.
        removal.wait();
        calls.stop();
        const double floor = resaveFloorOnce(p, bytes);
        if (floor < 0)
            state.SkipWithError("floor failed");
        floorMs += floor;
        state.ResumeTiming();
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["floor_ms"] = floorMs / rounds;
    state.counters["ratio"] = floorMs > 0 ? saveMs / floorMs : 0.0;
    state.counters["stretch_ms"] = longest;
    calls.report(state);
}

// The saved project as the first save's floor writes it: its folders, parents
// first, and its files with their bytes, by their paths below the project
// folder.
struct SavedTree {
    std::vector<QByteArray> folders;
    std::vector<std::pair<QByteArray, QByteArray>> files;
    QByteArray projectFile;
    QByteArray projectName;
};

SavedTree readSavedTree(const BenchProject& p)
{
    SavedTree tree;
    const QDir top(p.folder);
    const QString setup = p.folder + "/" + ProjectFile::setupFolderName;
    tree.folders.push_back(QFile::encodeName(top.relativeFilePath(setup)));
    QDirIterator it(setup, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray relative = QFile::encodeName(top.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            tree.folders.push_back(relative);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        tree.files.emplace_back(relative, file.readAll());
    }
    // QDirIterator gives a folder before what it holds.
    tree.projectFile = savedProjectFile(p);
    tree.projectName = QFile::encodeName(QFileInfo(ProjectFile::filePath(p.folder)).fileName());
    return tree;
}

// `work` for every index below `count` by `threads` threads, each taking the
// next index left; whether every call succeeded.
bool everyIndex(size_t count, int threads, const std::function<bool(size_t)>& work)
{
    std::atomic<size_t> next{0};
    std::atomic<bool> done{true};
    auto take = [&] {
        for (size_t at = next++; at < count; at = next++)
            if (!work(at))
                done = false;
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(take);
    take();
    for (std::thread& helper : helpers)
        helper.join();
    return done;
}

// The floor of a crash-safe first save: the same bytes written into an empty
// project folder and synced once, each file and each folder by itself, as a
// file system without a sync of one tree asks (a sync of the whole file
// system would write what every other program left unwritten too), by as
// many threads as the save's own syncs use; then the project file written
// atomically. Milliseconds, or a negative figure when it failed.
double firstSaveFloorOnce(const SavedTree& tree, const QString& target)
{
    constexpr int syncThreads = 8;
    const QByteArray top = QFile::encodeName(target);
    const auto start = std::chrono::steady_clock::now();
    const int root = ::open(top.constData(), O_RDONLY | O_DIRECTORY);
    if (root < 0)
        return -1;
    bool good = true;
    for (const QByteArray& folder : tree.folders)
        good = ::mkdirat(root, folder.constData(), 0777) == 0 && good;
    for (const auto& [name, bytes] : tree.files) {
        const int out = ::openat(root, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        good = out >= 0 && ::write(out, bytes.constData(), size_t(bytes.size())) == bytes.size() && good;
        ::close(out);
    }
    const size_t entries = tree.files.size() + tree.folders.size();
    good = everyIndex(entries, syncThreads,
                      [&](size_t at) {
                          const QByteArray& name =
                              at < tree.files.size() ? tree.files[at].first : tree.folders[at - tree.files.size()];
                          const int fd = ::openat(root, name.constData(), O_RDONLY);
                          const bool synced = fd >= 0 && ::fsync(fd) == 0;
                          ::close(fd);
                          return synced;
                      })
           && ::fsync(root) == 0 && good;
    ::close(root);
    good = writeAtomically(target + "/" + QFile::decodeName(tree.projectName), tree.projectFile) && good;
    const double ms = msSince(start);
    return good ? ms : -1;
}

// The first save of the new project into an empty folder, and after it,
// outside its timing, its floor into another; both folders are removed again
// outside the timing.
void SaveProjectFirst(benchmark::State& state)
{
    BenchProject& p = project();
    const SavedTree tree = readSavedTree(p);
    TreeRemoval& removal = p.doc->oldSetupCopies();
    int round = 0;
    double saveMs = 0;
    double floorMs = 0;
    double longest = 0;
    CallTally calls;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = p.dir.filePath(QString("First-%1").arg(round));
        const QString floorTarget = p.dir.filePath(QString("Floor-%1").arg(round++));
        QDir().mkpath(target);
        QDir().mkpath(floorTarget);
        state.ResumeTiming();
        calls.start();
        const auto start = std::chrono::steady_clock::now();
        stretch = StretchMeter{};
        stretch.begin();
        if (FAILED(ProjectStore(*p.doc).saveProject(target)))
            state.SkipWithError("save failed");
        stretch.tick();
        saveMs += msSince(start);
        longest = std::max(longest, stretch.longestMs);
        state.PauseTiming();
        removal.wait();
        calls.stop();
        const double floor = firstSaveFloorOnce(tree, floorTarget);
        if (floor < 0)
            state.SkipWithError("floor failed");
        floorMs += floor;
        QDir(target).removeRecursively();
        QDir(floorTarget).removeRecursively();
        state.ResumeTiming();
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["floor_ms"] = floorMs / rounds;
    state.counters["ratio"] = floorMs > 0 ? saveMs / floorMs : 0.0;
    state.counters["files"] = double(tree.files.size());
    state.counters["stretch_ms"] = longest;
    calls.report(state);
}

BENCHMARK(DomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(DomSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectBackToBack)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProjectOverOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectAfterOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProjectAfterNew)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesReadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(AtomicWriteAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesCopiedAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(TreesListedAndChecked)->Unit(benchmark::kMillisecond);
BENCHMARK(ResaveFloor)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(OldCopyRemovedAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // --devices=N: the project's size, built once per run (default 200).
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--devices=", 10) != 0)
            continue;
        deviceCount = std::max(1, std::atoi(argv[i] + 10));
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    QCoreApplication app(argc, argv);
    // --inline: every save's file work on the calling thread, as before the
    // program ran it beside its event loop.
    bool inlineWork = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--inline") != 0)
            continue;
        inlineWork = true;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    if (!inlineWork)
        BackgroundFileWork::setRunner(runAnswering);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("devices", std::to_string(deviceCount));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
