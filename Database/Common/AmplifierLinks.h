#pragma once
// The steps that the amplifier databases' callbacks share: the attenuation
// link between two channels, the edit flags and mirrored values of a bridged
// pair, the order of an alert-limit pair, and the sensitivity and gain link
// of the GR6x family, whose members differ only in their gain constants.
// Attenuations, sensitivities and gains are in 1/10 dB.

#include "CallbackCells.h"

#include <cstddef>
#include <cstdint>

// The "Bridge" value of an amplifier mode parameter.
constexpr std::int32_t kxAmpModeBridge = 1;
constexpr std::int32_t kxAmpModeParallel = 2;

// Keeps max >= min, moving whichever of the two was edited (both at kxModeAll:
// max rises to min).
void orderLimits(std::uint32_t* values, const std::uint32_t* previous, int maxCell, int minCell, bool all);

struct AttenuationLinkCells {
    int attenuation0;
    int attenuation1;
    int link;
    int offset;
};

// While the link is on, an edit of one channel's attenuation moves the other
// to keep their offset, neither rising above 0 dB. Needs n = 2 and m = 1
// (else 0x80000005).
// The link's own part, while it is on. The tests around it stay inline:
// every edit of an amplifier runs them, and most find nothing to do.
std::int32_t attenuationLinked(std::uint32_t* values, const std::uint32_t* previous, const AttenuationLinkCells& at,
                               int mode);
inline std::int32_t attenuationLink(std::uint32_t* values, const std::uint32_t* previous,
                                    const AttenuationLinkCells& at, int n, int m, int mode)
{
    if (static_cast<std::uint16_t>(n) != 2 || static_cast<std::uint16_t>(m) != 1)
        return kxCallbackError(5);
    if (cells::get(values, at.link) != 1)
        return mode == kxModeAll ? 1 : 0;
    return attenuationLinked(values, previous, at, mode);
}

// At kxModeAll or when the amplifier mode changed, makes the given cells not
// editable while bridged and editable otherwise; 1 then, else 0.
std::int32_t bridgeFlagsSet(const std::uint32_t* values, std::uint16_t* flags, int modeCell, const int* flagCells,
                            std::size_t count);
inline std::int32_t bridgeFlags(const std::uint32_t* values, const std::uint32_t* previous, std::uint16_t* flags,
                                int modeCell, const int* flagCells, std::size_t count, int mode)
{
    if (mode != kxModeAll && !cells::changed(values, previous, modeCell))
        return 0;
    return bridgeFlagsSet(values, flags, modeCell, flagCells, count);
}

struct BridgeMirrorCells {
    int modeCell;
    const int (*pairs)[2]; // channel 0's cell and channel 1's
    std::size_t pairCount;
    int offset; // the attenuation link's offset, zeroed on entering the bridge
    int solo[2];
};

// While bridged, channel 1 follows channel 0 (and an edit of channel 1 is
// copied back); entering the bridge copies everything and zeroes the offset.
// 1 at kxModeAll or when something was copied, else 0.
std::int32_t bridgeMirrored(std::uint32_t* values, const std::uint32_t* previous, const BridgeMirrorCells& at,
                            int mode);
inline std::int32_t bridgeMirror(std::uint32_t* values, const std::uint32_t* previous, const BridgeMirrorCells& at,
                                 int mode)
{
    if (cells::get(values, at.modeCell) != kxAmpModeBridge)
        return mode == kxModeAll ? 1 : 0;
    return bridgeMirrored(values, previous, at, mode);
}

// The values block of a GR6x-family component over the elements that
// "_FNC_ElmSelect" selects (one of each normal and bridged pair, the same
// parameters either way).
namespace gr6x {
enum Cell {
    powerAmpMode = 0,
    gainMode = 1,
    sensitivity0 = 2, // Sensitivity, PowerAmpGain, _SensitivityMaxIn of channel 0
    sensitivity1 = 5,
    voltage0 = 8, // SpeakerOutputVoltage: AlertMaxTH, Enable
    voltage1 = 10,
    power0 = 12, // SpeakerOutputPower: AlertMaxTH, Enable
    power1 = 14,
    impedance0 = 16, // SpeakerOutputImp: AlertMaxTH, AlertMinTH, Enable
    impedance1 = 19,
    detection = 22,
    voltageLimiter0 = 24, // Threshold, Attack, Release, On
    voltageLimiter1 = 28,
    powerLimiter0 = 32, // Threshold, On
    powerLimiter1 = 34,
    gainReductionLink = 36,
    cellCount = 37
};
// Offsets inside one "Sensitivity" instance.
enum SensitivityCell { sensitivity = 0, powerAmpGain = 1, sensitivityMaxIn = 2 };
} // namespace gr6x

// The GR6x family's constants, from each member's catalogue: Sensitivity +
// PowerAmpGain = the normal or bridged sum, _SensitivityMaxIn = Sensitivity +
// headroom.
struct SensitivityGains {
    std::int32_t normalSum;
    std::int32_t bridgedSum;
    std::int32_t headroom;
};

// The element function of one "Sensitivity" element with its sum.
std::int32_t linkSensitivityGainWith(std::int32_t sum, std::int32_t headroom, std::uint32_t* values,
                                     std::uint16_t* flags, const std::uint32_t* previousValues,
                                     const std::uint16_t* previousFlags, int mode);
// The component function of a GR6x-family amplifier.
std::int32_t gr6xRecalcWith(const SensitivityGains& gains, std::uint32_t* values, std::uint16_t* flags,
                            const std::uint32_t* previousValues, const std::uint16_t* previousFlags, int mode);
