#pragma once
// Typed parameter values for the tests of the value arithmetic and of the
// controls that use it.

#include "KXRecords.h"

// A value of the code holding number in the code's width.
inline KXPRM_VAL typedVal(DWORD type, double number)
{
    KXPRM_VAL v{};
    v.type = type;
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::Bits8:
        v.value.i8 = static_cast<signed char>(number);
        break;
    case KXPrmType::UInt8:
        v.value.u8 = static_cast<BYTE>(number);
        break;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        v.value.i16 = static_cast<SHORT>(number);
        break;
    case KXPrmType::UInt16:
        v.value.u16 = static_cast<WORD>(number);
        break;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        v.value.i32 = static_cast<LONG>(number);
        break;
    case KXPrmType::UInt32:
        v.value.u32 = static_cast<DWORD>(number);
        break;
    case KXPrmType::Float:
        v.value.f = static_cast<float>(number);
        break;
    case KXPrmType::Double:
        v.value.d = number;
        break;
    default:
        break;
    }
    return v;
}

// A value with a raw byte at offset 8: the same bits read by different codes.
inline KXPRM_VAL byteVal(DWORD type, BYTE b)
{
    KXPRM_VAL v{};
    v.type = type;
    v.value.u8 = b;
    return v;
}
