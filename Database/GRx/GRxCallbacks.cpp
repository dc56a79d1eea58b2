#include "GRxCallbacks.h"

#include "AmplifierLinks.h"
#include "CallbackCells.h"

#include <initializer_list>
#include <iterator>

namespace GRx {
namespace {

// Where the elements the callbacks use lie in the values block (140 cells).
enum Cell {
    powerAmpMode = 0,
    output0Mute = 58,
    output0Attenuation = 59,
    output1Mute = 60,
    output1Attenuation = 61,
    link = 62,
    offset = 63,
    signalChain0 = 94, // OutputSignalChain, 11 cells per channel
    signalChain1 = 105,
    calibration0 = 116, // Calibration, 7 cells per channel
    calibration1 = 123,
    redundantMode = 130,
    autoReturn = 131,
    overrideChannelLink = 132,
    redundancy0Threshold = 133, // InputRedundancy: OverrideThreshold, AutoReturnDelay
    redundancy0Delay = 134,
    redundancy1Threshold = 135,
    redundancy1Delay = 136,
    solo0Mute = 137,
    solo1Mute = 138,
    frequencyType = 139,
};
constexpr int kSignalChainCells = 11;
constexpr int kCalibrationCells = 7;

// OutputSignalChain's impedance limits, inside one instance.
enum SignalChainCell { highMax = 4, highMin = 5, lowMax = 6, lowMin = 7 };

// The detection settings measured for one tone pair no longer hold for
// another: HFreqEnable, LFreqEnable, the levels, the impedance windows, the
// thresholds and the detection time.
constexpr std::int32_t kSignalChainDefaults[kSignalChainCells] = {0, 0, 1, 1, 2500, 0, 2500, 0, 100, 100, 99};

enum RedundantMode { redundancyOff = 0, redundancyBackup = 1 };

std::int32_t detectionDefaults(std::uint32_t* values, const std::uint32_t* previous, int n, int m, int mode)
{
    if (static_cast<std::uint16_t>(n) != 2 || static_cast<std::uint16_t>(m) != 1)
        return kxCallbackError(5);
    if (mode == kxModeAll)
        return 1;
    if (!cells::changed(values, previous, frequencyType))
        return 0;
    for (int chain : {signalChain0, signalChain1})
        for (int i = 0; i < kSignalChainCells; ++i)
            cells::set(values, chain + i, kSignalChainDefaults[i]);
    for (int i = 0; i < 2 * kCalibrationCells; ++i)
        cells::set(values, calibration0 + i, 0);
    return 1;
}

// Channel 1's cells that the bridge makes not editable.
struct Channel1Cells {
    int cells[4 + kSignalChainCells + kCalibrationCells] = {output1Mute, output1Attenuation, link, solo1Mute};
    constexpr Channel1Cells()
    {
        for (int i = 0; i < kSignalChainCells; ++i)
            cells[4 + i] = signalChain1 + i;
        for (int i = 0; i < kCalibrationCells; ++i)
            cells[4 + kSignalChainCells + i] = calibration1 + i;
    }
};

std::int32_t bridgeEditFlags(const std::uint32_t* values, const std::uint32_t* previous, std::uint16_t* flags, int mode)
{
    // Made once: the function runs on every edit of an input.
    static constexpr Channel1Cells channel1;
    return bridgeFlags(values, previous, flags, powerAmpMode, channel1.cells, std::size(channel1.cells), mode);
}

std::int32_t redundancyFlags(const std::uint32_t* values, const std::uint32_t* previous, std::uint16_t* flags, int mode)
{
    if (mode != kxModeAll && !cells::changed(values, previous, redundantMode)
        && !cells::changed(values, previous, autoReturn) && !cells::changed(values, previous, overrideChannelLink))
        return 0;
    const std::int32_t redundancy = cells::get(values, redundantMode);
    const bool returns = cells::get(values, autoReturn) == 1;
    const bool channelsLinked = cells::get(values, overrideChannelLink) == 1;
    const auto flag = [](bool locked) { return locked ? kxNotEditable : kxEditable; };
    // Backup only switches over and may return; override also has its
    // thresholds, the channel link and the return delays, channel 1's delay
    // following channel 0's while the channels are linked.
    const bool off = redundancy == redundancyOff;
    const bool overriding = !off && redundancy != redundancyBackup;
    flags[autoReturn] = flag(off);
    flags[overrideChannelLink] = flag(!overriding);
    flags[redundancy0Threshold] = flag(!overriding);
    flags[redundancy1Threshold] = flag(!overriding);
    flags[redundancy0Delay] = flag(!overriding || !returns);
    flags[redundancy1Delay] = flag(!overriding || !returns || channelsLinked);
    return 1;
}

} // namespace

std::int32_t grxRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(2);
    static constexpr AttenuationLinkCells attenuations{output0Attenuation, output1Attenuation, link, offset};
    static constexpr int mirrored[][2] = {{output0Mute, output1Mute}, {output0Attenuation, output1Attenuation}};
    static constexpr BridgeMirrorCells bridge{
        powerAmpMode, mirrored, std::size(mirrored), offset, {solo0Mute, solo1Mute}};
    const std::int32_t result =
        attenuationLink(values, previousValues, attenuations, n, m, mode)
        | detectionDefaults(values, previousValues, n, m, mode) | bridgeEditFlags(values, previousValues, flags, mode)
        | bridgeMirror(values, previousValues, bridge, mode) | redundancyFlags(values, previousValues, flags, mode);
    return result < 0 ? kxCallbackError(2) : result;
}

std::int32_t orderImpedanceLimits(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                  const std::uint16_t* previousFlags, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(2);
    if (!kxKnownMode(mode))
        return 0;
    orderLimits(values, previousValues, highMax, highMin, mode == kxModeAll);
    orderLimits(values, previousValues, lowMax, lowMin, mode == kxModeAll);
    return 1;
}

} // namespace GRx
