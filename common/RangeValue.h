#pragma once
// Reading and writing the value of a KXPRM_VAL by its code, as the widget
// framework's range control and the typed value arithmetic (PrmValueOps.h)
// need it.

#include "KXRecords.h"

#include <cstdint>

namespace KXWidgets {

// Codes that the integer range serves: 1 to 5 and 7 to 9.
inline bool isIntegerCode(DWORD type)
{
    return (type >= KXPrmType::Int8 && type <= KXPrmType::UInt16)
           || (type >= KXPrmType::Bits8 && type <= KXPrmType::Bits32);
}

// Codes that hold a number: all but 0, 11 and those above 12.
inline bool hasNumber(int type)
{
    return type >= 1 && type <= 12 && type != static_cast<int>(KXPrmType::Text);
}

// The integer range reads the byte of codes 4 and 7 and the 16 bits of code 5
// unsigned, the others signed.
inline int intOf(const KXPRM_VAL& v)
{
    switch (v.type) {
    case KXPrmType::Int8:
        return v.value.i8;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        return v.value.i16;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        return v.value.i32;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return v.value.u8;
    case KXPrmType::UInt16:
        return v.value.u16;
    default:
        return 0;
    }
}

// Stores the low bits of number in the width of v's integer code.
inline void storeInt(KXPRM_VAL* v, long long number)
{
    switch (v->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        v->value.u8 = static_cast<BYTE>(number);
        break;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        v->value.u16 = static_cast<WORD>(number);
        break;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        v->value.u32 = static_cast<DWORD>(number);
        break;
    default:
        break;
    }
}

// The code and a zero value.
inline KXPRM_VAL emptyOf(DWORD type)
{
    KXPRM_VAL v{};
    v.type = type;
    return v;
}

// Unlike std::clamp, defined for ends in either order: a typed record's ends
// are stored as given.
template <class T>
T clampInto(T v, T lo, T hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// v saturated into 32 bits.
inline DWORD saturatedUInt(std::uint64_t v)
{
    return v > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(v);
}

} // namespace KXWidgets
