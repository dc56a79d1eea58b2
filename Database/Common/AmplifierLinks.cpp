#include "AmplifierLinks.h"

#include "CallbackCells.h"

#include <initializer_list>
#include <iterator>

namespace {

// Attenuations below this are "-INFINITY"; linking stores them as one value.
constexpr std::int32_t kInfinityFrom = -800;
constexpr std::int32_t kInfinity = -805;
constexpr std::size_t kLimiterPairs = 6;

} // namespace

void orderLimits(std::uint32_t* values, const std::uint32_t* previous, int maxCell, int minCell, bool all)
{
    if (cells::get(values, maxCell) >= cells::get(values, minCell))
        return;
    if (all) {
        values[maxCell] = values[minCell];
        return;
    }
    if (cells::changed(values, previous, maxCell))
        values[maxCell] = values[minCell];
    if (cells::changed(values, previous, minCell))
        values[minCell] = values[maxCell];
}

std::int32_t attenuationLinked(std::uint32_t* values, const std::uint32_t* previous, const AttenuationLinkCells& at,
                               int mode)
{
    if (mode == kxModeAll) {
        cells::set(values, at.offset, cells::get(values, at.attenuation0) - cells::get(values, at.attenuation1));
        return 1;
    }
    if (cells::changed(values, previous, at.link)) {
        for (int cell : {at.attenuation0, at.attenuation1})
            if (cells::get(values, cell) < kInfinityFrom)
                cells::set(values, cell, kInfinity);
        cells::set(values, at.offset, cells::get(values, at.attenuation0) - cells::get(values, at.attenuation1));
        return 1;
    }
    // Channel 0 is attenuation 1 + offset; an edit that would lift the other
    // channel above 0 dB is held back so that it lands on 0 dB. When both
    // channels changed, channel 1's edit wins.
    const std::int32_t offset = cells::get(values, at.offset);
    int target = -1;
    std::int32_t targetValue = 0;
    if (cells::changed(values, previous, at.attenuation0)) {
        std::int32_t d = cells::get(values, at.attenuation0) - offset;
        if (d > 0) {
            cells::set(values, at.attenuation0, offset);
            d = 0;
        }
        target = at.attenuation1;
        targetValue = d;
    }
    if (cells::changed(values, previous, at.attenuation1)) {
        std::int32_t c = cells::get(values, at.attenuation1) + offset;
        if (c > 0) {
            cells::set(values, at.attenuation1, -offset);
            c = 0;
        }
        target = at.attenuation0;
        targetValue = c;
    }
    if (target < 0)
        return 0;
    cells::set(values, target, targetValue);
    return 1;
}

std::int32_t bridgeFlagsSet(const std::uint32_t* values, std::uint16_t* flags, int modeCell, const int* flagCells,
                            std::size_t count)
{
    const std::uint16_t flag = cells::get(values, modeCell) == kxAmpModeBridge ? kxNotEditable : kxEditable;
    for (std::size_t i = 0; i < count; ++i)
        flags[flagCells[i]] = flag;
    return 1;
}

std::int32_t bridgeMirrored(std::uint32_t* values, const std::uint32_t* previous, const BridgeMirrorCells& at, int mode)
{
    const bool all = mode == kxModeAll;
    bool copied = false;
    if (all || cells::changed(values, previous, at.modeCell)) {
        for (std::size_t i = 0; i < at.pairCount; ++i)
            values[at.pairs[i][1]] = values[at.pairs[i][0]];
        cells::set(values, at.offset, 0);
        values[at.solo[1]] = values[at.solo[0]];
        copied = true;
    }
    for (std::size_t i = 0; i < at.pairCount; ++i)
        copied |= cells::mirror(values, previous, at.pairs[i][0], at.pairs[i][1]);
    copied |= cells::mirror(values, previous, at.solo[0], at.solo[1]);
    return all || copied ? 1 : 0;
}

std::int32_t linkSensitivityGainWith(std::int32_t sum, std::int32_t headroom, std::uint32_t* values,
                                     std::uint16_t* flags, const std::uint32_t* previousValues,
                                     const std::uint16_t* previousFlags, int mode)
{
    using namespace gr6x;
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(2);
    if (!kxKnownMode(mode))
        return 0;
    const auto edited = [values, previousValues](int cell) { return cells::changed(values, previousValues, cell); };
    if (mode == kxModeAll || edited(powerAmpGain)) {
        cells::set(values, sensitivity, sum - cells::get(values, powerAmpGain));
    } else if (edited(sensitivity)) {
        cells::set(values, powerAmpGain, sum - cells::get(values, sensitivity));
    } else if (edited(sensitivityMaxIn)) {
        const std::int32_t maxIn = cells::get(values, sensitivityMaxIn);
        cells::set(values, sensitivity, maxIn - headroom);
        cells::set(values, powerAmpGain, sum + headroom - maxIn);
        return 1;
    } else {
        return 1;
    }
    cells::set(values, sensitivityMaxIn, cells::get(values, sensitivity) + headroom);
    return 1;
}

namespace {

std::int32_t channelLink(const SensitivityGains& gains, std::uint32_t* values, const std::uint32_t* previous, int mode)
{
    using namespace gr6x;
    const std::int32_t ampMode = cells::get(values, powerAmpMode);
    const bool linked = ampMode == kxAmpModeBridge || ampMode == kxAmpModeParallel || cells::get(values, gainMode) == 1;
    if (mode == kxModeAll || cells::changed(values, previous, powerAmpMode)
        || cells::changed(values, previous, gainMode)) {
        const std::int32_t s0 = cells::get(values, sensitivity0 + sensitivity);
        if (!linked) {
            cells::set(values, sensitivity0 + powerAmpGain, gains.normalSum - s0);
            cells::set(values, sensitivity1 + powerAmpGain,
                       gains.normalSum - cells::get(values, sensitivity1 + sensitivity));
            return 1;
        }
        const std::int32_t sum = ampMode == kxAmpModeBridge ? gains.bridgedSum : gains.normalSum;
        cells::set(values, sensitivity0 + powerAmpGain, sum - s0);
        cells::set(values, sensitivity1 + powerAmpGain, sum - s0);
        cells::set(values, sensitivity1 + sensitivity, s0);
        values[sensitivity1 + sensitivityMaxIn] = values[sensitivity0 + sensitivityMaxIn];
        return 1;
    }
    if (!linked)
        return 0;
    bool copied = false;
    for (int cell : {powerAmpGain, sensitivity, sensitivityMaxIn})
        copied |= cells::mirror(values, previous, sensitivity0 + cell, sensitivity1 + cell);
    return copied ? 1 : 0;
}

std::int32_t limiterMirror(std::uint32_t* values, const std::uint32_t* previous, int mode)
{
    using namespace gr6x;
    constexpr int pairs[kLimiterPairs][2] = {{voltageLimiter0, voltageLimiter1},
                                             {voltageLimiter0 + 1, voltageLimiter1 + 1},
                                             {voltageLimiter0 + 2, voltageLimiter1 + 2},
                                             {voltageLimiter0 + 3, voltageLimiter1 + 3},
                                             {powerLimiter0, powerLimiter1},
                                             {powerLimiter0 + 1, powerLimiter1 + 1}};
    const bool bridged = cells::get(values, powerAmpMode) == kxAmpModeBridge;
    if (mode == kxModeAll || cells::changed(values, previous, powerAmpMode)) {
        if (!bridged)
            return 0;
        for (const auto& pair : pairs)
            values[pair[1]] = values[pair[0]];
        return 1;
    }
    if (!bridged)
        return 0;
    bool copied = false;
    for (const auto& pair : pairs)
        copied |= cells::mirror(values, previous, pair[0], pair[1]);
    return copied ? 1 : 0;
}

} // namespace

std::int32_t gr6xRecalcWith(const SensitivityGains& gains, std::uint32_t* values, std::uint16_t* flags,
                            const std::uint32_t* previousValues, const std::uint16_t* previousFlags, int mode)
{
    using namespace gr6x;
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(2);
    constexpr int channel1Alerts[] = {voltage1,   voltage1 + 1,   power1,        power1 + 1,
                                      impedance1, impedance1 + 1, impedance1 + 2};
    return bridgeFlags(values, previousValues, flags, powerAmpMode, channel1Alerts, std::size(channel1Alerts), mode)
           | channelLink(gains, values, previousValues, mode) | limiterMirror(values, previousValues, mode);
}
