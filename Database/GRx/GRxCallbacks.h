#pragma once
// The GRx amplifier's parameter callbacks (blocks as CallbackCells.h says).

#include <cstdint>

namespace GRx {

// Component function: attenuation link, detection defaults after a change of
// the tone frequencies, bridge edit flags and mirror, and the edit flags of
// input redundancy. The OR of the steps; 0x80000002 for null blocks or when a
// step fails.
std::int32_t grxRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode);
// Element function of "OutputSignalChain": keeps each impedance maximum at or
// above its minimum.
std::int32_t orderImpedanceLimits(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                  const std::uint16_t* previousFlags, int mode);

} // namespace GRx
