#pragma once
// The GR6x amplifier's parameter callbacks (blocks as CallbackCells.h says);
// its initial function is the family's gr6xInit (AmplifierCallbacks.h).

#include <cstdint>

namespace GR6x {

// Component function: bridge edit flags, the sensitivity and gain link
// between the channels and the limiter mirror; the OR of the steps,
// 0x80000002 for null blocks.
std::int32_t gr6xRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int n, int m, int mode);
// Element functions of the normal and the bridged "Sensitivity" element:
// Sensitivity + PowerAmpGain stays constant and _SensitivityMaxIn follows.
std::int32_t linkSensitivityGain(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                 const std::uint16_t* previousFlags, int mode);
std::int32_t linkSensitivityGainBridged(std::uint32_t* values, std::uint16_t* flags,
                                        const std::uint32_t* previousValues, const std::uint16_t* previousFlags,
                                        int mode);

} // namespace GR6x
