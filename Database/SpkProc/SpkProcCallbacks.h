#pragma once
// The speaker processor's parameter logic: the initial values of a new
// component, the recalculation that keeps crossover frequencies, equaliser
// bypass results and limiter frequency classes consistent, and the element
// functions that lock parameters and clamp values by filter type and mode.
// They work in place on the blocks of one component (or element instance) as
// CallbackCells.h describes; pure functions, no state.

#include <cstdint>

namespace SpkProc {

// 1 when done; 0x80000000 for null blocks, or with a way count outside 1..6
// or m other than 1.
std::int32_t spkInit(std::uint32_t* values, std::uint16_t* flags, int n, int m);
// The OR of the crossover, equaliser-bypass and limiter-class passes: 1 when
// something changed (always at kxModeAll), else 0; negative on error.
std::int32_t spkRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode);
// The element functions of "Band", "PEQ" and "Limiter": 1 when done, 0 for a
// mode other than kxModeAll and kxModeEdit, negative on error.
std::int32_t spkBandElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                            const std::uint16_t* previousFlags, int mode);
std::int32_t spkPeqElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                           const std::uint16_t* previousFlags, int mode);
std::int32_t spkLimiterElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                               const std::uint16_t* previousFlags, int mode);

} // namespace SpkProc
