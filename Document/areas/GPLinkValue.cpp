/*
 * Does arithmetic on parameter values whose type is known only at run time, and builds from it the
 * record that moves a group link's mirrored parameter. `widthOf` reduces a type code to a storage
 * width, `apply` picks the matching integer size or floating-point member, and the lambdas of
 * `multiplyValue` and `addValue` supply the operation. `groupLinkWrite` sits on top and goes
 * through `steppedValue` unless the link takes absolute values.
 */
#include "GPLinkValue.h"

#include "KXLinkRecords.h"
#include "PrmValue.h"

#include <cstdint>
#include <cstring>

namespace {

enum class Width { None, Bits8, Bits16, Bits32, Float, Double };

Width widthOf(DWORD type)
{
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return Width::Bits8;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return Width::Bits16;
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return Width::Bits32;
    case KXPrmType::Float:
        return Width::Float;
    case KXPrmType::Double:
        return Width::Double;
    default:
        return Width::None;
    }
}

// Integer arithmetic on the raw bits of the width: unsigned, so that the
// truncation to the width is defined, and the same bits as the signed result.
template <typename Bits, typename Op>
void integerOp(KXPRM_VAL& value, const KXPRM_VAL& other, Op op)
{
    Bits a = 0;
    Bits b = 0;
    std::memcpy(&a, &value.value, sizeof a);
    std::memcpy(&b, &other.value, sizeof b);
    // With 8 bits, -2 is held as 254; times 3 that gives 762, which truncates to 250, the bits of
    // -6. One unsigned path therefore serves signed and unsigned codes.
    const Bits result = Bits(op(a, b));
    std::memcpy(static_cast<void*>(&value.value), &result, sizeof result);
}

template <typename Op>
bool apply(KXPRM_VAL& value, const KXPRM_VAL& other, Op op)
{
    switch (widthOf(value.type)) {
    case Width::Bits8:
        integerOp<uint8_t>(value, other, op);
        return true;
    case Width::Bits16:
        integerOp<uint16_t>(value, other, op);
        return true;
    case Width::Bits32:
        integerOp<uint32_t>(value, other, op);
        return true;
    case Width::Float:
        value.value.f = op(value.value.f, other.value.f);
        return true;
    case Width::Double:
        value.value.d = op(value.value.d, other.value.d);
        return true;
    case Width::None:
        break;
    }
    return false;
}

} // namespace

bool multiplyValue(KXPRM_VAL& value, const KXPRM_VAL& factor)
{
    return apply(value, factor, [](auto a, auto b) { return a * b; });
}

bool addValue(KXPRM_VAL& value, const KXPRM_VAL& delta)
{
    if (value.type != delta.type)
        return false;
    return apply(value, delta, [](auto a, auto b) { return a + b; });
}

KXPRM_VAL steppedValue(const tagKXPRM& parameter, const KXPRM_VAL& request)
{
    // With value 10, step 5, request 3 and limits 0 to 20, the delta becomes 15, the sum 25, and
    // the upper limit brings the result to 20. The work is done on copies, so `parameter` stays
    // unchanged.
    KXPRM_VAL delta = parameter.vals[kxPrmStepSlot];
    multiplyValue(delta, request);
    KXPRM_VAL value = parameter.vals[kxPrmValueSlot];
    addValue(value, delta);
    const KXPRM_VAL& lower = parameter.vals[kxPrmMinSlot];
    const KXPRM_VAL& upper = parameter.vals[kxPrmMaxSlot];
    if (comparePrmVal(&value, &lower) == -1)
        value = lower;
    else if (comparePrmVal(&value, &upper) == 1)
        value = upper;
    return value;
}

tagKXPRM groupLinkWrite(DWORD linkFlags, const tagKXPRM& parameter, const KXPRM_VAL& request)
{
    tagKXPRM write{};
    write.id = parameter.id;
    write.vals[kxPrmValueSlot] = linkFlags & KXLinkFlag::Switch4 ? request : steppedValue(parameter, request);
    return write;
}
