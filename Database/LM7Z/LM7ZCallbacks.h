#pragma once
// The LM7Z amplifier's parameter callbacks (blocks as CallbackCells.h says).

#include <cstdint>

namespace LM7Z {

// Component function: attenuation link, bridge edit flags and bridge mirror.
// The OR of the steps; 0x80000002 for null blocks or when a step fails.
std::int32_t lm7zRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int n, int m, int mode);

} // namespace LM7Z
