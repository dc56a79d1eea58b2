// The working folder's file writes of 64 devices going online on a new
// project (each unit's memory files: seven memories, four of whose folders
// are new, and twelve files of a memory's size), through
// replaceWorkingFileContent, timed beside the form it replaced in the same
// run (`baseline_ms`: every file written to a named temporary beside it and
// renamed into place). Three cases: the files new (newFiles), the same files
// written again over themselves (replacedFiles), and the same again through
// replaceExistingWorkingFileContent, as a writer that has just seen its file
// there does (replacedKnownFiles). Each round writes
// into folders of its own, made before the clock starts; the two forms take
// turns going first. Run by hand; the test run only sees that it runs.

#include "FolderFunctions.h"

#include <BenchRuns.h>
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDevices = 64;
constexpr int kMemories = 7;
constexpr int kNewFolders = 4;
constexpr int kFiles = 12;
constexpr int kFileBytes = 1466;

bool writeThroughNamedTemporary(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray temporary = target.left(slash + 1) + '.' + target.mid(slash + 1) + '.'
                                 + QByteArray::number(qint64(::getpid())) + '.'
                                 + QByteArray::number(qint64(::gettid()));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

using Writer = bool (*)(const QString&, const QByteArray&);

// The round's files: every device's unit folder with its memory folders; the
// new ones are made as a memory's write makes them, after a first write
// fails for want of them.
struct Round {
    struct Path {
        QString folder;
        QString file;
    };
    std::vector<Path> paths;

    explicit Round(const QString& root)
    {
        for (int device = 0; device < kDevices; ++device) {
            const QString unit = root + QStringLiteral("/%1/1").arg(device);
            QDir().mkpath(unit);
            for (int memory = 0; memory < kMemories; ++memory) {
                const QString folder = unit + QStringLiteral("/%1").arg(memory);
                if (memory >= kNewFolders)
                    QDir().mkpath(folder);
                for (int file = 0; file < kFiles; ++file) {
                    if (file % kMemories == memory)
                        paths.push_back({folder, folder + QStringLiteral("/f%1").arg(file)});
                }
            }
        }
    }
};

double writeRound(Writer write, const Round& round, const QByteArray& bytes)
{
    QElapsedTimer clock;
    clock.start();
    for (const Round::Path& path : round.paths) {
        if (!write(path.file, bytes) && !(makeDirPath(path.folder) && write(path.file, bytes)))
            return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void runCase(benchmark::State& state, bool replaced, Writer own)
{
    const QByteArray bytes(kFileBytes, 'x');
    double ours = 0;
    double baseline = 0;
    int rounds = 0;
    for (auto _ : state) {
        QTemporaryDir dirA;
        QTemporaryDir dirB;
        const Round a(dirA.path());
        const Round b(dirB.path());
        if (replaced
            && (writeRound(&replaceWorkingFileContent, a, bytes) < 0
                || writeRound(&writeThroughNamedTemporary, b, bytes) < 0)) {
            state.SkipWithError("the files could not be written");
            return;
        }
        const bool oursFirst = rounds % 2 == 0;
        const double first = writeRound(oursFirst ? own : &writeThroughNamedTemporary, oursFirst ? a : b, bytes);
        const double second = writeRound(oursFirst ? &writeThroughNamedTemporary : own, oursFirst ? b : a, bytes);
        if (first < 0 || second < 0) {
            state.SkipWithError("a file could not be written");
            return;
        }
        const double own = oursFirst ? first : second;
        ours += own;
        baseline += oursFirst ? second : first;
        ++rounds;
        state.SetIterationTime(own / 1000.0);
    }
    state.counters["files"] = double(kDevices * kFiles);
    state.counters["ours_ms"] = ours / rounds;
    state.counters["baseline_ms"] = baseline / rounds;
    state.counters["ratio"] = ours / baseline;
}

void newFiles(benchmark::State& state)
{
    runCase(state, false, &replaceWorkingFileContent);
}

void replacedFiles(benchmark::State& state)
{
    runCase(state, true, &replaceWorkingFileContent);
}

void replacedKnownFiles(benchmark::State& state)
{
    runCase(state, true, &replaceExistingWorkingFileContent);
}

BENCHMARK(newFiles)->Iterations(benchRuns::iterations(20))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(replacedFiles)->Iterations(benchRuns::iterations(20))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(replacedKnownFiles)->Iterations(benchRuns::iterations(20))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
