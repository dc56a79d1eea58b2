// The preset files of a search's amplifiers placed through PresetCopies, with
// a baseline in the same run: the same files linked by whole paths, each
// link's folder made when the link finds none and the shared file looked at
// before and after each link.

#include "FolderFunctions.h"
#include "PresetCopies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const presetMemories[] = {"1", "3", "5"};
const char* const presetNames[] = {"{D3E5C000-0000-4000-8000-000000000001}", "{D3E5C000-0000-4000-8000-000000000002}",
                                   "{D3E5C000-0000-4000-8000-000000000003}", "safe"};

struct Installation {
    QTemporaryDir root;
    QString presets;

    Installation() : presets(root.filePath("install/Presets/Model"))
    {
        for (const char* memory : presetMemories) {
            QDir().mkpath(presets + "/" + memory);
            for (const char* name : presetNames)
                replaceFileContent(presets + "/" + memory + "/" + name, "twenty preset bytes.");
        }
    }
};

// Setup/Devs/<n>/1 as a search makes it, in a folder of its own per round.
QString ampFolder(const QString& work, int n)
{
    return work + QString("/Tarnel Setup/Devs/%1/1").arg(n);
}

bool linkedByPaths(const QByteArray& from, const QByteArray& to, const QString& folder)
{
    struct stat before {};
    if (::lstat(from.constData(), &before) != 0)
        return false;
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno != ENOENT || !makeDirPath(folder) || ::link(from.constData(), to.constData()) != 0)
            return false;
    }
    struct stat after {};
    return ::lstat(from.constData(), &after) == 0;
}

// The first amplifier's files are copies, the others' links to them.
bool placeByPaths(const QString& presets, const QString& work, int amps)
{
    for (int n = 1; n <= amps; ++n) {
        for (const char* memory : presetMemories) {
            const QString folder = ampFolder(work, n) + "/" + memory;
            for (const char* name : presetNames) {
                const QString installed = presets + "/" + memory + "/" + name;
                struct stat status {};
                if (::stat(QFile::encodeName(installed).constData(), &status) != 0)
                    return false;
                const QString target = folder + "/" + name;
                if (n == 1) {
                    if (!makeDirPath(folder) || !QFile::copy(installed, target))
                        return false;
                    continue;
                }
                const QString first = ampFolder(work, 1) + "/" + memory + "/" + name;
                if (!linkedByPaths(QFile::encodeName(first), QFile::encodeName(target), folder))
                    return false;
            }
        }
    }
    return true;
}

bool placeByCopies(const QString& presets, const QString& work, int amps)
{
    PresetCopies copies;
    for (int n = 1; n <= amps; ++n) {
        PresetCopies::Placing placing(copies, presets, ampFolder(work, n));
        for (const char* memory : presetMemories) {
            for (const char* name : presetNames) {
                if (!placing.place(memory, name))
                    return false;
            }
        }
    }
    return true;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PresetsPlaced(benchmark::State& state)
{
    Installation installation;
    const int amps = int(state.range(0));
    int round = 0;
    double baselineMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString work = installation.root.filePath(QString("work-%1").arg(round));
        const QString baseline = installation.root.filePath(QString("baseline-%1").arg(round++));
        QDir().mkpath(work + "/Tarnel Setup/Devs");
        QDir().mkpath(baseline + "/Tarnel Setup/Devs");
        const auto start = std::chrono::steady_clock::now();
        if (!placeByPaths(installation.presets, baseline, amps))
            state.SkipWithError("baseline failed");
        baselineMs += msSince(start);
        state.ResumeTiming();
        if (!placeByCopies(installation.presets, work, amps))
            state.SkipWithError("placing failed");
        state.PauseTiming();
        QDir(work).removeRecursively();
        QDir(baseline).removeRecursively();
        state.ResumeTiming();
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["baseline_ms"] = baselineMs / rounds;
}

} // namespace

BENCHMARK(PresetsPlaced)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
