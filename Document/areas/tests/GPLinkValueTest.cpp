// The value step of a group link: step times request added to the value and
// kept within the limits, at the width of each type, and written with the
// parameter's own type code.

#include "GPLinkValue.h"
#include "KXLinkRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct TypedCase {
    const char* name;
    DWORD type;
    // Stores a number in a value of this type; reads it back.
    std::function<void(KXPRM_VAL&, double)> put;
    std::function<double(const KXPRM_VAL&)> get;
};

const TypedCase typedCases[] = {
    {"8-bit", KXPrmType::Int8, [](KXPRM_VAL& v, double n) { v.value.i8 = static_cast<signed char>(n); },
     [](const KXPRM_VAL& v) { return double(v.value.i8); }},
    {"16-bit", KXPrmType::Int16, [](KXPRM_VAL& v, double n) { v.value.i16 = SHORT(n); },
     [](const KXPRM_VAL& v) { return double(v.value.i16); }},
    {"32-bit", KXPrmType::Int32, [](KXPRM_VAL& v, double n) { v.value.i32 = LONG(n); },
     [](const KXPRM_VAL& v) { return double(v.value.i32); }},
    {"float", KXPrmType::Float, [](KXPRM_VAL& v, double n) { v.value.f = float(n); },
     [](const KXPRM_VAL& v) { return double(v.value.f); }},
    {"double", KXPrmType::Double, [](KXPRM_VAL& v, double n) { v.value.d = n; },
     [](const KXPRM_VAL& v) { return v.value.d; }},
};

KXPRM_VAL typed(const TypedCase& c, double n)
{
    KXPRM_VAL v{};
    v.type = c.type;
    c.put(v, n);
    return v;
}

// A parameter with value 10, step 5 and limits 0 to 20.
tagKXPRM parameterOf(const TypedCase& c)
{
    tagKXPRM p{};
    p.id = {3, 2, 1, 0, 4, 0, 0};
    p.vals[kxPrmMinSlot] = typed(c, 0);
    p.vals[kxPrmMaxSlot] = typed(c, 20);
    p.vals[kxPrmStepSlot] = typed(c, 5);
    p.vals[kxPrmValueSlot] = typed(c, 10);
    return p;
}

TEST(GroupLinkValue, StepsTimesTheRequestWithinTheLimitsInTheParametersOwnType)
{
    for (const TypedCase& c : typedCases) {
        SCOPED_TRACE(c.name);
        const tagKXPRM p = parameterOf(c);
        for (const auto& [request, expected] : {std::pair{3.0, 20.0}, {-4.0, 0.0}, {1.0, 15.0}}) {
            SCOPED_TRACE(request);
            const tagKXPRM write = groupLinkWrite(0, p, typed(c, request));
            EXPECT_EQ(write.vals[kxPrmValueSlot].type, c.type);
            EXPECT_EQ(c.get(write.vals[kxPrmValueSlot]), expected);
            EXPECT_EQ(std::memcmp(&write.id, &p.id, sizeof p.id), 0);
            EXPECT_EQ(write.select, 0u);
        }
        // Absolute values take the request unchanged, beyond the limits too.
        const tagKXPRM absolute = groupLinkWrite(KXLinkFlag::Switch4, p, typed(c, 30));
        EXPECT_EQ(absolute.vals[kxPrmValueSlot].type, c.type);
        EXPECT_EQ(c.get(absolute.vals[kxPrmValueSlot]), 30.0);
    }
}

TEST(GroupLinkValue, IntegerArithmeticKeepsToItsWidth)
{
    KXPRM_VAL value{};
    value.type = KXPrmType::Int16;
    value.value.u32 = 0x12347FFF;
    KXPRM_VAL factor{};
    factor.type = KXPrmType::Int32;
    factor.value.i32 = 0x10002; // read at 16 bits: 2
    ASSERT_TRUE(multiplyValue(value, factor));
    EXPECT_EQ(value.value.i16, SHORT(-2));
    EXPECT_EQ(value.value.u32 >> 16, 0x1234u) << "the bits above the width stay";

    KXPRM_VAL text{};
    text.type = KXPrmType::Text;
    EXPECT_FALSE(multiplyValue(text, factor));
    KXPRM_VAL other = factor;
    EXPECT_FALSE(addValue(value, other)) << "the codes differ";
}

TEST(GroupLinkValue, AStepOfAnotherTypeLeavesTheValueToTheLimits)
{
    tagKXPRM p = parameterOf(typedCases[1]);
    p.vals[kxPrmStepSlot] = typed(typedCases[2], 5);
    p.vals[kxPrmValueSlot].value.i16 = 25; // above the upper limit already
    const tagKXPRM write = groupLinkWrite(0, p, typed(typedCases[1], 3));
    EXPECT_EQ(write.vals[kxPrmValueSlot].value.i16, 20);
}

} // namespace
