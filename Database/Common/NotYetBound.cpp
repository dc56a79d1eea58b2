#include "NotYetBound.h"

namespace {
constexpr std::int32_t kCallbackError = -1;
constexpr std::uint32_t kNoText = 0x80000000u;
} // namespace

std::uint32_t notYetBoundLcdText(char* out, std::uint16_t size, const void*, std::uint16_t, std::int32_t)
{
    // A null or zero-sized buffer is left alone, as there is no room even for the terminator.
    if (out && size > 0)
        out[0] = 0;
    return kNoText;
}

std::int32_t notYetBoundInit(std::uint32_t*, std::uint16_t*, int, int)
{
    return kCallbackError;
}

std::int32_t notYetBoundComponent(std::uint32_t*, std::uint16_t*, const std::uint32_t*, const std::uint16_t*, int, int,
                                  int)
{
    return kCallbackError;
}

std::int32_t notYetBoundElement(std::uint32_t*, std::uint16_t*, const std::uint32_t*, const std::uint16_t*, int)
{
    return kCallbackError;
}

std::int32_t notYetBoundElmSelect(std::int32_t, std::int32_t, const std::int32_t*, std::int16_t*)
{
    return kCallbackError;
}

std::int32_t notYetBoundSlotDelay(std::int32_t)
{
    // As a signed 32-bit result this is -2147483648, so it is negative yet distinct from
    // kCallbackError.
    return static_cast<std::int32_t>(kNoText);
}
