#include "SpkProcCallbacks.h"

#include "CallbackCells.h"
#include "ValueConversion.h"

#include <initializer_list>

namespace SpkProc {
namespace {

constexpr int kMaxWays = 6;
constexpr int kPeqBands = 6;

// The parameters of one instance of each element, in table order.
enum InCell { inLevel, inBaseTempo, inBaseFrame, inDelayScale, inCells };
enum DelayCell { delayOn, delayTime, delayCells };
enum BandCell {
    lpfBypass,
    hpfBypass,
    lpfFrequency,
    hpfFrequency,
    lpfType,
    hpfType,
    lpfGc,
    hpfGc,
    bandPolarity,
    bandCells
};
enum CenterCell { centerFrequency, centerStep, centerCells };
enum PeqCell { peqQ, peqFrequency, peqGain, peqBypass, peqType, peqBypassResult, peqCells };
enum LimiterCell {
    limiterThreshold,
    limiterAttack,
    limiterRelease,
    limiterOn,
    limiterAttackMode,
    limiterReleaseMode,
    limiterHighFreqResult,
    limiterCells
};
enum OutCell { outLevel, outMute, outPeqOn, outCells };

// Where the instances of each element lie in the values block of an n-way
// component: In, Delay x n, Band x n, Center x n, PEQ 6 x n, Limiter x n, Out
// x n, Library. Bands run from high to low: crossover c lies between band c
// (its high-pass) and band c + 1 (its low-pass).
struct Layout {
    int ways;

    [[nodiscard]] int band(int w, int cell) const { return inCells + delayCells * ways + bandCells * w + cell; }
    [[nodiscard]] int center(int c, int cell) const
    {
        return inCells + (delayCells + bandCells) * ways + centerCells * c + cell;
    }
    [[nodiscard]] int peq(int b, int w, int cell) const
    {
        return inCells + (delayCells + bandCells + centerCells) * ways + peqCells * (b * ways + w) + cell;
    }
    [[nodiscard]] int limiter(int w, int cell) const
    {
        return inCells + (delayCells + bandCells + centerCells + kPeqBands * peqCells) * ways + limiterCells * w + cell;
    }
    [[nodiscard]] int out(int w, int cell) const
    {
        return inCells + (delayCells + bandCells + centerCells + kPeqBands * peqCells + limiterCells) * ways
               + outCells * w + cell;
    }
};

// Crossover centres by way count, each a frequency of the 256-step scale.
constexpr float kCrossoverHz[kMaxWays + 1][kMaxWays - 1] = {
    {},
    {},
    {794.32825f},
    {5011.8726f, 501.18723f},
    {5011.8726f, 794.32825f, 199.52623f},
    {6309.5732f, 1584.8932f, 398.10718f, 100.0f},
    {7943.2822f, 2511.8865f, 794.32825f, 251.18864f, 79.432823f},
};
constexpr float kEqBandHz[kPeqBands] = {31.622776f, 100.0f, 316.22775f, 1000.0f, 3162.2776f, 10000.0f};
// A horn equaliser works from this frequency up.
constexpr float kHornEqLowestHz = 501.18723f;
constexpr std::uint32_t kHornEqType = 9;
// A one-way processor passes the whole band.
constexpr float kOneWayLowPassHz = 20000.0f;
constexpr float kOneWayHighPassHz = 20.0f;
constexpr std::int32_t kOneWayLowPassType = 0;
constexpr std::int32_t kOneWayHighPassType = 17;
constexpr std::uint32_t kManualDynamics = 3;

// Upper bounds (inclusive, Hz) of the limiter's high-pass classes 1..6; above
// them class 7, at most the first bound below them (or no high-pass) class 0.
constexpr float kHighPassClassBoundHz[] = {31, 63, 125, 250, 500, 1000, 2000};

[[nodiscard]] bool validSize(int ways, int m)
{
    return ways >= 1 && ways <= kMaxWays && m == 1;
}

[[nodiscard]] std::int32_t stepOf(float hz)
{
    std::uint32_t step = 0;
    hzToFreqStep(&step, hz);
    return static_cast<std::int32_t>(step);
}

[[nodiscard]] float hzOf(std::int32_t step)
{
    float hz = 0;
    freqStepToHz(&hz, step);
    return hz;
}

std::int32_t crossoverPass(std::uint32_t* values, const std::uint32_t* previous, int ways, int m, bool all)
{
    if (ways == 1)
        return 0;
    if (!validSize(ways, m))
        return kxCallbackError(0);
    const Layout at{ways};
    bool changed = false;
    for (int c = 0; c + 1 < ways; ++c) {
        const int low = at.band(c + 1, lpfFrequency);
        const int high = at.band(c, hpfFrequency);
        const int centre = at.center(c, centerFrequency);
        const int step = at.center(c, centerStep);
        if (all || cells::floatChanged(values, previous, centre) || cells::changed(values, previous, step)) {
            const std::int32_t s = cells::get(values, step);
            const std::int32_t k = stepOf(cells::getFloat(values, centre));
            cells::setFloat(values, low, hzOf(k - s));
            cells::setFloat(values, high, hzOf(k + s));
            changed |= cells::floatChanged(values, previous, low) || cells::floatChanged(values, previous, high);
            continue;
        }
        const bool lowEdited = cells::floatChanged(values, previous, low);
        if (!lowEdited && !cells::floatChanged(values, previous, high))
            continue;
        // The edited filter keeps its place; the centre moves to midway.
        const std::int32_t kLow = stepOf(cells::getFloat(values, low));
        const std::int32_t kHigh = stepOf(cells::getFloat(values, high));
        const std::int32_t s = (kHigh - kLow) / 2;
        cells::setFloat(values, centre, hzOf(lowEdited ? kLow + s : kHigh - s));
        cells::set(values, step, s);
        changed |= cells::floatChanged(values, previous, centre) || cells::changed(values, previous, step);
    }
    return all || changed ? 1 : 0;
}

std::int32_t bypassPass(std::uint32_t* values, const std::uint32_t* previous, int ways, int m, bool all)
{
    if (!validSize(ways, m))
        return kxCallbackError(1);
    const Layout at{ways};
    bool changed = false;
    for (int b = 0; b < kPeqBands; ++b) {
        for (int w = 0; w < ways; ++w) {
            const int peqOn = at.out(w, outPeqOn);
            const int bypass = at.peq(b, w, peqBypass);
            if (!all && !cells::changed(values, previous, peqOn) && !cells::changed(values, previous, bypass))
                continue;
            const int result = at.peq(b, w, peqBypassResult);
            cells::set(values, result, cells::get(values, bypass) != 0 || cells::get(values, peqOn) != 1 ? 1 : 0);
            changed |= cells::changed(values, previous, result);
        }
    }
    return all || changed ? 1 : 0;
}

[[nodiscard]] std::int32_t highPassClass(std::uint32_t type, float hz)
{
    if ((type & 0xFFFF) == 0)
        return 0;
    std::int32_t c = 0;
    for (float bound : kHighPassClassBoundHz) {
        if (hz <= bound)
            return c;
        ++c;
    }
    return c;
}

std::int32_t limiterClassPass(std::uint32_t* values, const std::uint32_t* previous, int ways, int m, bool all)
{
    if (!validSize(ways, m))
        return kxCallbackError(2);
    const Layout at{ways};
    bool changed = false;
    for (int w = 0; w < ways; ++w) {
        const int hz = at.band(w, hpfFrequency);
        const int type = at.band(w, hpfType);
        if (!all && !cells::floatChanged(values, previous, hz) && !cells::changed(values, previous, type))
            continue;
        const int result = at.limiter(w, limiterHighFreqResult);
        cells::set(values, result, highPassClass(values[type], cells::getFloat(values, hz)));
        changed |= cells::changed(values, previous, result);
    }
    return all || changed ? 1 : 0;
}

// Gain compensation applies to the "AdjustGc" filter types only.
[[nodiscard]] std::uint16_t gainCompensationFlag(std::uint32_t type)
{
    switch (type) {
    case 2:
    case 6:
    case 9:
    case 13:
    case 16:
        return kxEditable;
    default:
        return kxNotEditable;
    }
}

} // namespace

std::int32_t spkInit(std::uint32_t* values, std::uint16_t* flags, int n, int m)
{
    if (!values || !flags)
        return kxCallbackError(0);
    const int ways = static_cast<std::uint16_t>(n);
    if (!validSize(ways, static_cast<std::uint16_t>(m)))
        return kxCallbackError(0);
    const Layout at{ways};
    if (ways == 1) {
        cells::setFloat(values, at.band(0, lpfFrequency), kOneWayLowPassHz);
        cells::set(values, at.band(0, lpfType), kOneWayLowPassType);
        cells::setFloat(values, at.band(0, hpfFrequency), kOneWayHighPassHz);
        cells::set(values, at.band(0, hpfType), kOneWayHighPassType);
    }
    for (int c = 0; c + 1 < ways; ++c)
        cells::setFloat(values, at.center(c, centerFrequency), kCrossoverHz[ways][c]);

    // The top band has no low-pass of its own once there is a crossover.
    const std::uint16_t topLowPass = ways == 1 ? kxEditable : kxNotEditable;
    for (int cell : {lpfFrequency, lpfType, lpfGc})
        flags[at.band(0, cell)] = topLowPass;
    flags[at.center(ways - 1, centerFrequency)] = kxNotEditable;
    if (ways >= 2)
        cells::set(values, at.band(0, lpfBypass), 1);

    for (int w = 0; w < ways; ++w)
        for (int b = 0; b < kPeqBands; ++b)
            cells::setFloat(values, at.peq(b, w, peqFrequency), kEqBandHz[b]);
    return 1;
}

std::int32_t spkRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(1);
    const int ways = static_cast<std::uint16_t>(n);
    const int m16 = static_cast<std::uint16_t>(m);
    const bool all = mode == kxModeAll;
    return crossoverPass(values, previousValues, ways, m16, all) | bypassPass(values, previousValues, ways, m16, all)
           | limiterClassPass(values, previousValues, ways, m16, all);
}

std::int32_t spkBandElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                            const std::uint16_t* previousFlags, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(1);
    if (!kxKnownMode(mode))
        return 0;
    const bool all = mode == kxModeAll;
    if (all || cells::changed(values, previousValues, lpfType))
        flags[lpfGc] = gainCompensationFlag(values[lpfType]);
    if (all || cells::changed(values, previousValues, hpfType))
        flags[hpfGc] = gainCompensationFlag(values[hpfType]);
    return 1;
}

std::int32_t spkPeqElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                           const std::uint16_t* previousFlags, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(1);
    if (!kxKnownMode(mode))
        return 0;
    const bool all = mode == kxModeAll;
    const bool typeEdited = all || cells::changed(values, previousValues, peqType);
    const std::uint32_t type = values[peqType];
    // An edit that changes nothing answers 0, so that the engine compares
    // nothing after the most frequent write, a gain.
    bool changed = false;
    if (typeEdited) {
        if (type > kHornEqType)
            return kxCallbackError(0);
        // Q applies to the peaking and second-order all-pass types; gain to
        // the peaking, shelving and horn types.
        const std::uint16_t q = type == 0 || type == 8 ? kxEditable : kxNotEditable;
        const std::uint16_t gain = type <= 4 || type == kHornEqType ? kxEditable : kxNotEditable;
        changed = flags[peqQ] != q || flags[peqGain] != gain;
        flags[peqQ] = q;
        flags[peqGain] = gain;
    }
    if (type == kHornEqType) {
        if ((typeEdited || cells::changed(values, previousValues, peqGain)) && cells::get(values, peqGain) < 0) {
            cells::set(values, peqGain, 0);
            changed = true;
        }
        if ((typeEdited || cells::floatChanged(values, previousValues, peqFrequency))
            && !(cells::getFloat(values, peqFrequency) >= kHornEqLowestHz)) {
            cells::setFloat(values, peqFrequency, kHornEqLowestHz);
            changed = true;
        }
    }
    return all || changed ? 1 : 0;
}

std::int32_t spkLimiterElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                               const std::uint16_t* previousFlags, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(1);
    if (!kxKnownMode(mode))
        return 0;
    const bool all = mode == kxModeAll;
    // Attack and release times are set by hand only in the manual modes.
    const auto timeFlag = [values](int modeCell) {
        return (values[modeCell] & 0xFF) == kManualDynamics ? kxEditable : kxNotEditable;
    };
    if (all || cells::changed(values, previousValues, limiterAttackMode))
        flags[limiterAttack] = timeFlag(limiterAttackMode);
    if (all || cells::changed(values, previousValues, limiterReleaseMode))
        flags[limiterRelease] = timeFlag(limiterReleaseMode);
    return 1;
}

} // namespace SpkProc
