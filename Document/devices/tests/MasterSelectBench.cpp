// A device's master-select table as each inserted device takes it, beside a
// baseline in the same run: the description loaded and its table walked for
// every device (and its parameter's id looked up a second time, for the
// sampling rate), as before the table was kept per version of the file.
// The second argument 1 takes them under a load scope, as a search does.

#include "DescAttrMaps.h"
#include "DevDesc.h"
#include "FileClockAhead.h"
#include "FolderFunctions.h"
#include "MasterSelect.h"
#include "WinTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

// About the size of a shipped model's description: a master select of four
// sources among seventeen memories of a few components each.
QByteArray description()
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n"
        " <Dev model=\"BenchAmp\" version=\"V1.0\" type=\"Master\" ch=\"2\" ui_type=\"1\" series=\"GRx\"/>\n"
        " <MasterSelects id=\"17/1/3/0/0/1/0\">\n";
    for (int v = 0; v < 4; ++v)
        xml += "  <MasterSelect val=\"" + QByteArray::number(v) + "\" type=\"Slot" + QByteArray::number(v)
               + "\" label=\"Source " + QByteArray::number(v) + "\" fs=\"48000\"/>\n";
    xml += " </MasterSelects>\n <Mems>\n";
    for (int m = 1; m <= 17; ++m) {
        xml += "  <Mem id=\"" + QByteArray::number(m)
               + "\" storage=\"scn\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"M\">\n";
        for (int c = 1; c <= 3; ++c)
            xml += "   <Cpt type=\"built_in\" db=\"Db" + QByteArray::number(m) + "\" cpt=\"Component "
                   + QByteArray::number(c) + "\" label=\"C\" library=\"0\" link=\"1\" uid=\"" + QByteArray::number(c)
                   + "\"/>\n";
        xml += "  </Mem>\n";
    }
    return xml + " </Mems>\n</DeviceDescription>\n";
}

double usSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void MasterSelectTaken(benchmark::State& state)
{
    QTemporaryDir app;
    QDir().mkpath(app.filePath("Devices"));
    QFile file(app.filePath("Devices/BenchAmp"));
    if (!file.open(QIODevice::WriteOnly) || file.write(description()) < 0) {
        state.SkipWithError("no description");
        return;
    }
    file.close();
    setenv("TARNEL_APPDIR", QFile::encodeName(app.path()).constData(), 1);
    // Written just now: counted as settled, as an installed file is.
    const FileClockAhead settled;
    const int devices = int(state.range(0));
    const QString name = QStringLiteral("BenchAmp");
    double baselineUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < devices; ++n) {
            DevDesc desc;
            desc.load(deviceFilePath(name));
            QString id;
            QMap<QString, QString> table;
            if (desc.getMasterSelectsId(id))
                getMasterSelects(desc, table);
            DevDesc again;
            again.load(deviceFilePath(name));
            again.getMasterSelectsId(id);
            benchmark::DoNotOptimize(table);
        }
        baselineUs += usSince(start);
        state.ResumeTiming();
        // A search inserts its devices under a load scope.
        std::optional<DevDescLoadScope> scope;
        if (state.range(1))
            scope.emplace();
        for (int n = 0; n < devices; ++n) {
            GUID device{};
            device.Data1 = unsigned(n);
            MasterSelect select(nullptr, name, device);
            QString id;
            benchmark::DoNotOptimize(select.describedId(id));
        }
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["baseline_us"] = baselineUs / rounds;
}

} // namespace

BENCHMARK(MasterSelectTaken)->Args({250, 0})->Args({250, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
