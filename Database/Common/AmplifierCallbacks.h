#pragma once
// Parameter callbacks that several amplifier databases name unchanged. They
// work in place on the blocks of CallbackCells.h; 1 when done, 0 when there
// was nothing to do, a negative code on error (null blocks: 0x80000002).

#include "AmplifierLinks.h"

#include <cstdint>

// Element function of an alert-limit pair (AlertMaxTH, AlertMinTH): keeps the
// maximum at or above the minimum, moving the value that was edited.
std::int32_t orderLimitPair(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                            const std::uint16_t* previousFlags, int mode);
// Component function of H9y and LM5306Z: channel 1's alert settings are read
// only while the amplifier is bridged.
std::int32_t h9yRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode);
// Initial function of GR6x and GR2x: channel 1's sensitivity and gain start
// editable.
std::int32_t gr6xInit(std::uint32_t* values, std::uint16_t* flags, int n, int m);

// The GR6x family's callbacks over the gains of the database's own tables
// (its catalogue's sensitivity-gains line; the generator supplies them).
// Component function: bridge edit flags, the sensitivity and gain link
// between the channels and the limiter mirror; the OR of the steps.
template <const SensitivityGains& gains>
std::int32_t gr6xRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int, int, int mode)
{
    return gr6xRecalcWith(gains, values, flags, previousValues, previousFlags, mode);
}
// Element functions of the normal and the bridged "Sensitivity" element:
// Sensitivity + PowerAmpGain stays constant and _SensitivityMaxIn follows.
template <const SensitivityGains& gains>
std::int32_t linkSensitivityGain(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                 const std::uint16_t* previousFlags, int mode)
{
    return linkSensitivityGainWith(gains.normalSum, gains.headroom, values, flags, previousValues, previousFlags, mode);
}
template <const SensitivityGains& gains>
std::int32_t linkSensitivityGainBridged(std::uint32_t* values, std::uint16_t* flags,
                                        const std::uint32_t* previousValues, const std::uint16_t* previousFlags,
                                        int mode)
{
    return linkSensitivityGainWith(gains.bridgedSum, gains.headroom, values, flags, previousValues, previousFlags,
                                   mode);
}
