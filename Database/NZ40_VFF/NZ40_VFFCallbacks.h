#pragma once
// The NZ40-VFF card's parameter callbacks (blocks as CallbackCells.h says).

#include <cstdint>

namespace NZ40_VFF {

// Initial function: output bundles 4..7 start read only. 1; 0x80000000 for
// null blocks.
std::int32_t vffInit(std::uint32_t* values, std::uint16_t* flags, int n, int m);
// Component function: the input and output high-rate formats stay equal, and
// the bundle assignments beyond the bundles that the channels per bundle
// leave are read only. The OR of the steps; 0x80000000 for null blocks.
std::int32_t vffRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode);

} // namespace NZ40_VFF
