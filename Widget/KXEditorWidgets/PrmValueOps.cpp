#include "PrmValueOps.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace KXWidgets {
namespace {

enum class Width { None, S8, S16, S32, U8, U16, U32, F32, F64 };

// Codes 7 to 9 order and divide as signed, like 1 to 3.
Width widthOf(DWORD type)
{
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::Bits8:
        return Width::S8;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        return Width::S16;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        return Width::S32;
    case KXPrmType::UInt8:
        return Width::U8;
    case KXPrmType::UInt16:
        return Width::U16;
    case KXPrmType::UInt32:
        return Width::U32;
    case KXPrmType::Float:
        return Width::F32;
    case KXPrmType::Double:
        return Width::F64;
    default:
        return Width::None;
    }
}

template <class V>
int order(V a, V b)
{
    if constexpr (std::is_floating_point_v<V>) {
        if (std::isnan(a) || std::isnan(b))
            return -1;
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The integer operations run on 32-bit unsigned operands: their low bits are
// those of the exact result whatever the signedness, and nothing overflows
// into undefined behaviour (16-bit operands would be promoted to int).
template <class Op>
KXPRM_VAL apply(const KXPRM_VAL& a, const KXPRM_VAL& b, Op op)
{
    KXPRM_VAL r{};
    if (a.type != b.type)
        return r;
    r.type = a.type;
    const auto& x = a.value;
    const auto& y = b.value;
    switch (widthOf(a.type)) {
    case Width::S8:
    case Width::U8:
        r.value.u8 = static_cast<BYTE>(op(std::uint32_t{x.u8}, std::uint32_t{y.u8}));
        break;
    case Width::S16:
    case Width::U16:
        r.value.u16 = static_cast<WORD>(op(std::uint32_t{x.u16}, std::uint32_t{y.u16}));
        break;
    case Width::S32:
    case Width::U32:
        r.value.u32 = static_cast<DWORD>(op(std::uint32_t{x.u32}, std::uint32_t{y.u32}));
        break;
    case Width::F32:
        r.value.f = op(x.f, y.f);
        break;
    case Width::F64:
        r.value.d = op(x.d, y.d);
        break;
    case Width::None:
        break;
    }
    return r;
}

// Signed quotients go through 64 bits: the one quotient that does not fit its
// width (the most negative value by -1) then wraps like every other result
// instead of trapping.
long long quotient(long long a, long long b)
{
    return b == 0 ? 0 : a / b;
}

template <class V>
V floatQuotient(V a, V b)
{
    return b == 0 ? V(0) : a / b;
}

} // namespace

int comparePrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b, bool* ok)
{
    const Width width = a.type == b.type ? widthOf(a.type) : Width::None;
    if (ok)
        *ok = width != Width::None;
    const auto& x = a.value;
    const auto& y = b.value;
    switch (width) {
    case Width::S8:
        return order(x.i8, y.i8);
    case Width::S16:
        return order(x.i16, y.i16);
    case Width::S32:
        return order(x.i32, y.i32);
    case Width::U8:
        return order(x.u8, y.u8);
    case Width::U16:
        return order(x.u16, y.u16);
    case Width::U32:
        return order(x.u32, y.u32);
    case Width::F32:
        return order(x.f, y.f);
    case Width::F64:
        return order(x.d, y.d);
    case Width::None:
        break;
    }
    return 0;
}

KXPRM_VAL addPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return apply(a, b, [](auto p, auto q) { return p + q; });
}

KXPRM_VAL subPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return apply(a, b, [](auto p, auto q) { return p - q; });
}

KXPRM_VAL mulPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return apply(a, b, [](auto p, auto q) { return p * q; });
}

KXPRM_VAL divPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    KXPRM_VAL r{};
    if (a.type != b.type)
        return r;
    r.type = a.type;
    const auto& x = a.value;
    const auto& y = b.value;
    switch (widthOf(a.type)) {
    case Width::S8:
        r.value.u8 = static_cast<BYTE>(quotient(x.i8, y.i8));
        break;
    case Width::S16:
        r.value.u16 = static_cast<WORD>(quotient(x.i16, y.i16));
        break;
    case Width::S32:
        r.value.u32 = static_cast<DWORD>(quotient(x.i32, y.i32));
        break;
    case Width::U8:
        r.value.u8 = static_cast<BYTE>(quotient(x.u8, y.u8));
        break;
    case Width::U16:
        r.value.u16 = static_cast<WORD>(quotient(x.u16, y.u16));
        break;
    case Width::U32:
        r.value.u32 = static_cast<DWORD>(quotient(x.u32, y.u32));
        break;
    case Width::F32:
        r.value.f = floatQuotient(x.f, y.f);
        break;
    case Width::F64:
        r.value.d = floatQuotient(x.d, y.d);
        break;
    case Width::None:
        break;
    }
    return r;
}

KXPRM_VAL scalePrmVal(const KXPRM_VAL& v, int n)
{
    KXPRM_VAL factor{};
    factor.type = v.type;
    switch (widthOf(v.type)) {
    case Width::F32:
        factor.value.f = static_cast<float>(n);
        break;
    case Width::F64:
        factor.value.d = static_cast<double>(n);
        break;
    default:
        // A wrapping product depends only on the low bits of n, which narrower
        // codes read from the start of the value.
        factor.value.u32 = static_cast<DWORD>(n);
        break;
    }
    return mulPrmVal(v, factor);
}

} // namespace KXWidgets
