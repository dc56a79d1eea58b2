// The texts a search compares and lowers for every device it finds, timed
// beside the forms they replace in the same run: the request paths that the
// document lowers (a device's GUID, its amplifier's, a memory and a
// parameter address), and the candidate query's comparison of every device's
// address with the found one's (250 devices, each asked about every other).
// Run by hand; the test run only sees that it runs.

#include "GuidPath.h"

#include "ComRuntime.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace {

struct WideText {
    std::unique_ptr<char16_t[]> text;
    explicit WideText(const QString& s) : text(new char16_t[size_t(s.size()) + 1])
    {
        std::copy(s.utf16(), s.utf16() + s.size(), text.get());
        text[size_t(s.size())] = 0;
    }
};

const std::vector<WideText>& requestPaths()
{
    static const std::vector<WideText> paths = [] {
        std::vector<WideText> out;
        for (int n = 0; n < 1000; ++n) {
            const QString device = QStringLiteral("{%1-4E5F-6A7B-8C9D-AEBFC0D1E2F3}").arg(n, 8, 16, QLatin1Char('0'));
            out.emplace_back(
                (device + QLatin1Char('/') + QLatin1String(kxNullGuidText) + QStringLiteral("/17/1/3/0/0/1/0"))
                    .toUpper());
        }
        return out;
    }();
    return paths;
}

QString address(int n)
{
    return QStringLiteral("02:A0:DE:00:%1:%2")
        .arg(n / 256, 2, 16, QLatin1Char('0'))
        .arg(n % 256, 2, 16, QLatin1Char('0'))
        .toUpper();
}

constexpr int kDevices = 250;

const std::vector<WideText>& deviceAddresses()
{
    static const std::vector<WideText> macs = [] {
        std::vector<WideText> out;
        for (int n = 0; n < kDevices; ++n)
            out.emplace_back(address(n));
        return out;
    }();
    return macs;
}

const QList<QString>& foundAddresses()
{
    static const QList<QString> found = [] {
        QList<QString> out;
        for (int n = 0; n < kDevices; ++n)
            out << address(n).toLower();
        return out;
    }();
    return found;
}

void PathsLowered(benchmark::State& state)
{
    for (auto _ : state) {
        for (const WideText& path : requestPaths())
            benchmark::DoNotOptimize(lowerWideToString(path.text.get()));
    }
    state.SetItemsProcessed(state.iterations() * qint64(requestPaths().size()));
}

void PathsLoweredBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        for (const WideText& path : requestPaths())
            benchmark::DoNotOptimize(wideToString(path.text.get()).toLower());
    }
    state.SetItemsProcessed(state.iterations() * qint64(requestPaths().size()));
}

void AddressesCompared(benchmark::State& state)
{
    for (auto _ : state) {
        int same = 0;
        for (const QString& found : foundAddresses()) {
            for (const WideText& mac : deviceAddresses())
                same += sameTextAnyCase(mac.text.get(), found);
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * kDevices * kDevices);
}

void AddressesComparedBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        int same = 0;
        for (const QString& found : foundAddresses()) {
            for (const WideText& mac : deviceAddresses())
                same += QStringView(mac.text.get()).compare(found, Qt::CaseInsensitive) == 0;
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * kDevices * kDevices);
}

BENCHMARK(PathsLowered)->Unit(benchmark::kMicrosecond);
BENCHMARK(PathsLoweredBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddressesCompared)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddressesComparedBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
