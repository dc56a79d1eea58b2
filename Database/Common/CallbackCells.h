#pragma once
// Cell access for the parameter callbacks (InitFn, ComponentFn, ElementFn in
// KXTables.h). A values block holds one 32-bit cell per value: integers as
// 32-bit integers (a negative value sign-extended), floats as their bits, a
// text its maximum length in bytes. The edit-flag block holds one 16-bit cell
// per value cell (kxNotEditable or kxEditable). Cell indexes count from 0 over
// the component's (or the element instance's) parameters in table order.

#include <cstdint>
#include <cstring>

constexpr std::uint16_t kxEditable = 0;
constexpr std::uint16_t kxNotEditable = 1;
// The pass that recalculates everything; 0 is the pass after one edit.
constexpr int kxModeAll = 1;
constexpr int kxModeEdit = 0;

// The passes an element function handles; any other mode answers 0.
constexpr bool kxKnownMode(int mode)
{
    return mode == kxModeAll || mode == kxModeEdit;
}

// A callback's error result: the sign bit with the callback's code.
constexpr std::int32_t kxCallbackError(std::uint32_t code)
{
    return static_cast<std::int32_t>(0x80000000u | code);
}

namespace cells {

[[nodiscard]] inline std::int32_t get(const std::uint32_t* block, int cell)
{
    return static_cast<std::int32_t>(block[cell]);
}

inline void set(std::uint32_t* block, int cell, std::int32_t value)
{
    block[cell] = static_cast<std::uint32_t>(value);
}

[[nodiscard]] inline float getFloat(const std::uint32_t* block, int cell)
{
    float f;
    std::memcpy(&f, block + cell, sizeof f);
    return f;
}

inline void setFloat(std::uint32_t* block, int cell, float value)
{
    std::memcpy(block + cell, &value, sizeof value);
}

[[nodiscard]] inline bool changed(const std::uint32_t* values, const std::uint32_t* previous, int cell)
{
    return values[cell] != previous[cell];
}

// Floats compare as floats, so that 0.0 and -0.0 count as equal.
[[nodiscard]] inline bool floatChanged(const std::uint32_t* values, const std::uint32_t* previous, int cell)
{
    return getFloat(values, cell) != getFloat(previous, cell);
}

// Keeps two cells equal after an edit: the first cell's change wins, else the
// second's is copied back. True when something was copied.
inline bool mirror(std::uint32_t* values, const std::uint32_t* previous, int first, int second)
{
    if (changed(values, previous, first)) {
        values[second] = values[first];
        return true;
    }
    if (changed(values, previous, second)) {
        values[first] = values[second];
        return true;
    }
    return false;
}

} // namespace cells
