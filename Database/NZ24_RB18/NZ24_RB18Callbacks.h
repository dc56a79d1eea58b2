#pragma once
// The NZ24-RB18 card's parameter callback (blocks as CallbackCells.h says).

#include <cstdint>

namespace NZ24_RB18 {

// Element function of "In": HighFsFormat and DoubleFs stay equal, the edited
// one leading. 1; 0 for an unknown mode; 0x80000001 for null blocks.
std::int32_t mirrorHighFs(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                          const std::uint16_t* previousFlags, int mode);

} // namespace NZ24_RB18
