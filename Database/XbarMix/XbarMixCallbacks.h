#pragma once
// The matrix mixer's component function (blocks as CallbackCells.h says).

#include <cstdint>

namespace XbarMix {

// Keeps each input's __SoloResult: while any input is soloed, only soloed
// inputs that are on sound; otherwise every input that is on. 1 when a result
// changed (always at kxModeAll), else 0; 0x80000001 for null blocks or a size
// n x m that is not one of the mixer's.
std::int32_t xbarRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int n, int m, int mode);

} // namespace XbarMix
