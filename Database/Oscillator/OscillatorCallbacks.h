#pragma once
// The oscillator's initial function (blocks as CallbackCells.h says).

#include <cstdint>

namespace Oscillator {

// The mono component's second oscillator starts read only. 1; 0x80000000 for
// null blocks, 0x80000001 for n = 2 with m other than 1.
std::int32_t oscillatorInit(std::uint32_t* values, std::uint16_t* flags, int n, int m);

} // namespace Oscillator
