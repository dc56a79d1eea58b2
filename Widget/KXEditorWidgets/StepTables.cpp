#include "StepTables.h"

#include "NumberCast.h"

#include <array>
#include <cmath>

namespace KXWidgets {
namespace {

using GainTable = std::array<double, kGainTableSize>;

// A run of entries: entry i is start + step * (i - first), in hundredths of a
// dB so that the run is exact; the last entry of a run is the first of the next.
struct Segment {
    int first;
    int last;
    int start;
    int step;
};

constexpr int kOffEntry = -13801; // index 0 of both tables: the fader's "off"

template <std::size_t N>
GainTable buildTable(const Segment (&segments)[N])
{
    GainTable table{};
    table[0] = kOffEntry / 100.0;
    for (const Segment& s : segments) {
        for (int i = s.first; i <= s.last; ++i)
            // Dividing the exact count of hundredths gives the double nearest to
            // the decimal entry, as a literal such as -29.95 would.
            table[i] = (s.start + s.step * (i - s.first)) / 100.0;
    }
    return table;
}

const GainTable& tableA()
{
    static const Segment segments[] = {
        {1, 3, -13800, 200},  {3, 35, -13400, 100},  {35, 83, -10200, 50},
        {83, 223, -7800, 20}, {223, 423, -5000, 10}, {423, 1023, -3000, 5},
    };
    static const GainTable table = buildTable(segments);
    return table;
}

const GainTable& tableB()
{
    static const Segment segments[] = {
        {1, 15, -13800, 300}, {15, 33, -9600, 100}, {33, 223, -7800, 20}, {223, 423, -4000, 10}, {423, 1023, -2000, 5},
    };
    static const GainTable table = buildTable(segments);
    return table;
}

int hundredths(double entry)
{
    return static_cast<int>(entry * 100);
}

// The first table whose ends both match the range; else the last one whose top
// matches; else table B.
const GainTable& tableFor(int minimum, int maximum)
{
    const GainTable* tables[] = {&tableA(), &tableB()};
    for (const GainTable* t : tables) {
        if (hundredths(t->front()) == minimum && hundredths(t->back()) == maximum)
            return *t;
    }
    const GainTable* byTop = nullptr;
    for (const GainTable* t : tables) {
        if (hundredths(t->back()) == maximum)
            byTop = t;
    }
    return byTop ? *byTop : tableB();
}

} // namespace

HRESULT lookupStepTable(int* index, int value, int minimum, int maximum)
{
    if (!index)
        return kStepFailed;
    const GainTable& table = tableFor(minimum, maximum);
    const double gain = value / 100.0;

    int lo = 0;
    int hi = kGainTableSize;
    int probe = 0;
    for (int probes = 0; probes < 10; ++probes) {
        const int mid = (lo + hi) / 2;
        if (mid == lo || mid == hi)
            break;
        probe = mid;
        if (table[mid] == gain) {
            *index = mid;
            return S_OK;
        }
        if (table[mid] > gain)
            hi = mid;
        else
            lo = mid;
    }

    int best = probe;
    double bestDistance = std::fabs(table.front() - table.back());
    for (int i = lo; i <= hi && i < kGainTableSize; ++i) {
        const double distance = std::fabs(table[i] - gain);
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    *index = best;
    return S_OK;
}

HRESULT stepTableValue(int* value, int index, int minimum, int maximum)
{
    if (!value)
        return kStepFailed;
    const int i = index < 0 ? 0 : (index >= kGainTableSize ? kGainTableSize - 1 : index);
    *value = static_cast<int>(std::round(tableFor(minimum, maximum)[i] * 100));
    return S_OK;
}

HRESULT logValueToStep(int* step, float frequency)
{
    if (!step)
        return kStepFailed;
    const double a = 80.0 * std::log10(static_cast<double>(frequency)) - 96.0 + 0.5;
    if (!(a >= 0)) {
        *step = 0;
        return kStepFailed;
    }
    // An infinite frequency saturates: any step past the grid means its top.
    *step = truncToInt(a);
    return S_OK;
}

HRESULT stepToLogValue(float* frequency, int step)
{
    if (!frequency)
        return kStepFailed;
    const int s = step < 0 ? 0 : (step >= kLogGridSize ? kLogGridSize - 1 : step);
    *frequency = static_cast<float>(10.0 * std::pow(10.0, (s + 16) / 80.0));
    return S_OK;
}

} // namespace KXWidgets
