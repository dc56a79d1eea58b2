#include "PrmValueOps.h"

#include "RangeValue.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace KXWidgets {
namespace {

// Calls f with the values of a and b read as the C type of the code (codes 7
// to 9 as signed, like 1 to 3) and returns its answer; `none` for a code that
// holds no number.
template <class R, class F>
R visit(DWORD type, const KXPRM_VAL& a, const KXPRM_VAL& b, R none, F f)
{
    const auto& x = a.value;
    const auto& y = b.value;
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::Bits8:
        return f(x.i8, y.i8);
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        return f(x.i16, y.i16);
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        return f(x.i32, y.i32);
    case KXPrmType::UInt8:
        return f(x.u8, y.u8);
    case KXPrmType::UInt16:
        return f(x.u16, y.u16);
    case KXPrmType::UInt32:
        return f(x.u32, y.u32);
    case KXPrmType::Float:
        return f(x.f, y.f);
    case KXPrmType::Double:
        return f(x.d, y.d);
    default:
        return none;
    }
}

// The code and the value's bytes at the start of the value field.
template <class T>
KXPRM_VAL valueOf(DWORD type, T number)
{
    KXPRM_VAL r = emptyOf(type);
    std::memcpy(static_cast<void*>(&r.value), &number, sizeof number);
    return r;
}

// Integers run on 32-bit unsigned operands: the low bits are those of the
// exact result whatever the signedness, and nothing overflows into undefined
// behaviour (16-bit operands would be promoted to int).
template <class T, class Op>
T wrapped(T x, T y, Op op)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(op(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    else
        return op(x, y);
}

template <class Op>
KXPRM_VAL arithmetic(const KXPRM_VAL& a, const KXPRM_VAL& b, Op op)
{
    if (a.type != b.type)
        return emptyOf(0);
    return visit(a.type, a, b, emptyOf(a.type), [&](auto x, auto y) { return valueOf(a.type, wrapped(x, y, op)); });
}

} // namespace

int comparePrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b, bool* ok)
{
    bool comparable = a.type == b.type;
    const int order = !comparable ? 0 : visit(a.type, a, b, -2, [](auto x, auto y) {
        if constexpr (std::is_floating_point_v<decltype(x)>) {
            if (std::isnan(x) || std::isnan(y))
                return -1;
        }
        return x < y ? -1 : (y < x ? 1 : 0);
    });
    comparable = comparable && order != -2;
    if (ok)
        *ok = comparable;
    return comparable ? order : 0;
}

KXPRM_VAL addPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return arithmetic(a, b, [](auto p, auto q) { return p + q; });
}

KXPRM_VAL subPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return arithmetic(a, b, [](auto p, auto q) { return p - q; });
}

KXPRM_VAL mulPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return arithmetic(a, b, [](auto p, auto q) { return p * q; });
}

KXPRM_VAL divPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    if (a.type != b.type)
        return emptyOf(0);
    return visit(a.type, a, b, emptyOf(a.type), [&](auto x, auto y) {
        using T = decltype(x);
        if (y == 0)
            return valueOf(a.type, T(0));
        if constexpr (std::is_integral_v<T>)
            // Through 64 bits: the one quotient that does not fit its width
            // (the most negative value by -1) wraps instead of trapping.
            return valueOf(a.type, static_cast<T>(static_cast<long long>(x) / y));
        else
            return valueOf(a.type, T(x / y));
    });
}

KXPRM_VAL scalePrmVal(const KXPRM_VAL& v, int n)
{
    // A wrapping product depends only on the low bits of n.
    return visit(v.type, v, v, emptyOf(v.type),
                 [&](auto x, auto) { return mulPrmVal(v, valueOf(v.type, static_cast<decltype(x)>(n))); });
}

} // namespace KXWidgets
