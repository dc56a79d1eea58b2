// The candidates of every device of a project asked once each, as a search
// that finds them all asks, beside a baseline in the same run: the scan of
// every device's record for each question, as before the candidates were
// indexed.

#include "DeviceGuids.h"
#include "Devs.h"
#include "GuidPath.h"
#include "RecordRoutines.h"

#include <QDomDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Only the low 24 bits of n reach the text, as the last three octets in upper-case hex, so
// addresses are distinct up to n = 0xFFFFFF. For n = 4048 (0xFD0) the result is 02:00:00:00:0F:D0.
QString macOf(int n)
{
    return QStringLiteral("02:00:00:%1:%2:%3")
        .arg((n >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((n >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A project of `count` devices of one model, each of its own number and address.
bool readDevices(Devs& devs, int count)
{
    QDomDocument document;
    QDomElement map = document.createElement(QStringLiteral("DeviceMap"));
    document.appendChild(map);
    for (int n = 1; n <= count; ++n) {
        QDomElement device = document.createElement(QStringLiteral("Device"));
        // The number fills twelve decimal digits, which are valid hex digits too, so each n gives
        // a well-formed GUID: 250 ends in 000000000250.
        device.setAttribute(QStringLiteral("ID"),
                            QStringLiteral("{DE000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
        device.setAttribute(QStringLiteral("Area"), QStringLiteral("{A2EA0000-0000-4000-8000-000000000001}"));
        device.setAttribute(QStringLiteral("Desc"), QStringLiteral("BenchAmp"));
        device.setAttribute(QStringLiteral("Mac"), macOf(n));
        device.setAttribute(QStringLiteral("No"), QString::number(n % 0xFFFF));
        // A folder index used twice would have the whole section refused, so each device gets its
        // own.
        device.setAttribute(QStringLiteral("FIndex"), QString::number(n));
        map.appendChild(device);
    }
    return SUCCEEDED(devs.readXml(map)) && devs.count() == count;
}

double usSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void CandidatesOfEveryDevice(benchmark::State& state)
{
    const int count = int(state.range(0));
    Devs devs;
    if (!readDevices(devs, count)) {
        state.SkipWithError("the devices cannot be read");
        return;
    }
    // The root hands the collection lower-case paths.
    QStringList paths;
    // The questions are built before the loop so that the time measured for the index holds no
    // text formatting.
    for (int n = 1; n <= count; ++n)
        paths << (QStringLiteral("benchamp/") + QString::number(n % 0xFFFF) + QLatin1Char('/') + macOf(n)).toLower();
    const QString model = QStringLiteral("benchamp");
    double baselineUs = 0;
    ULONG found = 0;
    for (auto _ : state) {
        // The scan is timed by hand while the benchmark's clock is stopped, so the reported time
        // covers the indexed lookups alone.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 1; n <= count; ++n) {
            const WORD number = WORD(n % 0xFFFF);
            const QString mac = macOf(n).toLower();
            tagKXDEVS list{};
            devs.getList(&list, [&](const Dev& device) {
                const tagKXDEV* r = device.record();
                // A matching number is enough on any model; an address counts only together with
                // the model.
                return r->no == number || (sameTextAnyCase(r->mac, mac) && sameTextAnyCase(r->desc, model));
            });
            // The scan adds its hits and the index subtracts its own, so equal totals bring the
            // sum back to 0 in each round. The sum is unsigned, so wrapping on the way does no
            // harm.
            found += list.count;
            freeDevRecords(&list);
        }
        baselineUs += usSince(start);
        state.ResumeTiming();
        for (const QString& path : paths) {
            tagKXDEVS list{};
            devs.GetList(&DocGuid::DeviceCandidates, path, &list);
            found -= list.count;
            freeDevRecords(&list);
        }
    }
    if (found != 0)
        state.SkipWithError("the index and the scan found different devices");
    // The guard avoids a division by zero when no iteration ran.
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    // This is the mean per iteration in microseconds, the unit the benchmark reports in, so the
    // two figures compare directly.
    state.counters["baseline_us"] = baselineUs / rounds;
}

} // namespace

BENCHMARK(CandidatesOfEveryDevice)->Arg(250)->Arg(4048)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
