#pragma once
// The "not yet bound" entries: where the tables name a display formatter, a
// parameter callback or a function attribute whose code this build does not
// have, the generator points the slot here, one entry per slot kind. Each
// reports failure and changes nothing, so that a caller can tell an unbound
// slot from a working one. Nothing inside the suite calls these slots.

#include <cstdint>

// Leaves out empty (when there is room) and returns 0x80000000.
std::uint32_t notYetBoundLcdText(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                 std::int32_t selector);
// These return -1, the callbacks' error result.
std::int32_t notYetBoundInit(std::uint32_t* values, std::uint16_t* flags, int n, int m);
std::int32_t notYetBoundComponent(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                  const std::uint16_t* previousFlags, int n, int m, int mode);
std::int32_t notYetBoundElement(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                const std::uint16_t* previousFlags, int mode);
std::int32_t notYetBoundElmSelect(std::int32_t, std::int32_t, const std::int32_t* mode, std::int16_t* list);
// Returns 0x80000000, the slot delays' answer for a rate they do not serve.
std::int32_t notYetBoundSlotDelay(std::int32_t sampleRate);
