#pragma once
// The UVO components' parameter callbacks (blocks as CallbackCells.h says).

#include <cstdint>

namespace RLQ {

// Initial function: channel i's patch takes source channel i + 1; the
// patches beyond the component's channels none. 1; 0x80000000 for null
// blocks or a size other than 4 x 1 and 8 x 1.
std::int32_t uvoInit(std::uint32_t* values, std::uint16_t* flags, int n, int m);
// Component function: the paired analogue and digital attenuators, and the
// high-pass filters that a pair's low-impedance mode needs. The OR of the
// steps; 0x80000002 for null blocks or when a step fails (a size other than
// 4 x 1 and 8 x 1).
std::int32_t uvoRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode);

} // namespace RLQ
