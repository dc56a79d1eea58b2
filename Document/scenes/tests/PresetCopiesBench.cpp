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
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const presetMemories[] = {"1", "3", "5"};
const char* const presetNames[] = {"{D3E5C000-0000-4000-8000-000000000001}", "{D3E5C000-0000-4000-8000-000000000002}",
                                   "{D3E5C000-0000-4000-8000-000000000003}", "safe"};

struct Installation {
    QTemporaryDir root;
    QString presets;
    // Whether every preset file was written.
    bool ready = true;

    Installation() : presets(root.filePath("install/Presets/Model"))
    {
        for (const char* memory : presetMemories) {
            QDir().mkpath(presets + "/" + memory);
            for (const char* name : presetNames)
                ready = replaceFileContent(presets + "/" + memory + "/" + name, "twenty preset bytes.") && ready;
        }
    }

    // A work folder of its own for a round, with the project's Setup/Devs.
    [[nodiscard]] QString workFolder(const QString& name) const
    {
        const QString work = root.filePath(name);
        QDir().mkpath(work + "/Tarnel Setup/Devs");
        return work;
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

// The files as the scenes' loading asks for them: each scene's in every
// memory, then each memory's safe file.
PresetPlan planOfModel()
{
    QStringList scenes;
    for (const char* name : presetNames) {
        if (QByteArray(name) != "safe")
            scenes << name;
    }
    QStringList memories;
    for (const char* memory : presetMemories)
        memories << memory;
    return presetPlanOf(scenes, memories);
}

// Amplifiers a search finds, one every `gap` (the document's other work in
// between): the time spent placing them alone, `ahead` when each says what
// it will ask for and may take a folder made ahead.
double placedAtSearchPace(const QString& presets, const QString& work, int amps, bool ahead,
                          std::chrono::microseconds gap)
{
    PresetCopies copies;
    const PresetPlan plan = planOfModel();
    std::chrono::duration<double, std::milli> spent{};
    for (int n = 1; n <= amps; ++n) {
        const auto start = std::chrono::steady_clock::now();
        {
            PresetCopies::Placing placing(copies, presets, ampFolder(work, n));
            if (ahead)
                placing.expect(plan);
            for (const QList<PresetFile>& group : plan) {
                for (const PresetFile& file : group) {
                    if (!placing.place(file.folder, file.name))
                        return -1;
                }
            }
        }
        spent += std::chrono::steady_clock::now() - start;
        for (const auto until = std::chrono::steady_clock::now() + gap; std::chrono::steady_clock::now() < until;)
            std::this_thread::yield();
    }
    copies.stopStock();
    return spent.count();
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PresetsPlaced(benchmark::State& state)
{
    Installation installation;
    if (!installation.ready) {
        state.SkipWithError("the installed presets could not be written");
        return;
    }
    const int amps = int(state.range(0));
    int round = 0;
    double baselineMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString work = installation.workFolder(QString("work-%1").arg(round));
        const QString baseline = installation.workFolder(QString("baseline-%1").arg(round++));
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

// The time a search's placing takes on the document's thread with the
// folders made ahead, beside the placing without them in the same run, one
// amplifier every millisecond.
void PresetsPlacedAhead(benchmark::State& state)
{
    Installation installation;
    if (!installation.ready) {
        state.SkipWithError("the installed presets could not be written");
        return;
    }
    const int amps = int(state.range(0));
    int round = 0;
    double withoutMs = 0;
    for (auto _ : state) {
        const QString work = installation.workFolder(QString("ahead-%1").arg(round));
        const QString without = installation.workFolder(QString("without-%1").arg(round++));
        const double before =
            placedAtSearchPace(installation.presets, without, amps, false, std::chrono::milliseconds(1));
        const double ahead = placedAtSearchPace(installation.presets, work, amps, true, std::chrono::milliseconds(1));
        if (before < 0 || ahead < 0)
            state.SkipWithError("placing failed");
        withoutMs += before;
        state.SetIterationTime(ahead / 1000.0);
        QDir(work).removeRecursively();
        QDir(without).removeRecursively();
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["without_ms"] = withoutMs / rounds;
}

} // namespace

BENCHMARK(PresetsPlaced)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(PresetsPlacedAhead)->Arg(250)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
