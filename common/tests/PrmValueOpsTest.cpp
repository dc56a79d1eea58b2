// Comparison and arithmetic on typed parameter values.

#include "PrmValueOps.h"
#include "TypedValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>

// Each row is compared twice, with and without the ok flag, because a result of 0 alone cannot
// tell equal values from refused ones.
TEST(PrmValueOps, CompareOrdersEachCodeAndRefusesMismatches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    KXPRM_VAL text1{};
    text1.type = KXPrmType::Text;
    struct Row {
        const char* what;
        KXPRM_VAL a;
        KXPRM_VAL b;
        int expected;
        bool ok;
    };
    // The code decides how the same bits are read: byte 200 is 200 under code 4 but 200 - 256 =
    // -56 under codes 1 and 7, which reverses its order against 100. A NaN on either side gives
    // -1, so swapping the operands does not flip the sign there. Differing codes, texts, empty
    // values and unknown codes return 0 with ok false.
    const Row rows[] = {
        {"byte 200 > 100 unsigned", byteVal(4, 200), byteVal(4, 100), 1, true},
        {"byte 200 is -56 as code 1", byteVal(1, 200), byteVal(1, 100), -1, true},
        {"byte 200 is -56 as code 7", byteVal(7, 200), byteVal(7, 100), -1, true},
        {"code 8 signed", typedVal(8, -1), typedVal(8, 1), -1, true},
        {"code 9 signed", typedVal(9, -1), typedVal(9, 1), -1, true},
        {"code 5 unsigned", typedVal(5, 65535), typedVal(5, 1), 1, true},
        {"code 6 unsigned", typedVal(6, 4294967295.0), typedVal(6, 1), 1, true},
        {"equal code 3", typedVal(3, -5), typedVal(3, -5), 0, true},
        {"float order", typedVal(10, 0.5), typedVal(10, 0.25), 1, true},
        {"float NaN on the left", typedVal(10, nan), typedVal(10, 1), -1, true},
        {"float NaN on the right", typedVal(10, 1), typedVal(10, nan), -1, true},
        {"double NaN", typedVal(12, nan), typedVal(12, nan), -1, true},
        {"double equal", typedVal(12, 2.5), typedVal(12, 2.5), 0, true},
        {"different codes", typedVal(3, 1), typedVal(9, 2), 0, false},
        {"texts are not comparable", text1, text1, 0, false},
        {"empty values", KXPRM_VAL{}, KXPRM_VAL{}, 0, false},
        {"unknown code", typedVal(13, 1), typedVal(13, 2), 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts as the opposite of the expected flag, so a call that never writes ok fails the
        // check.
        bool ok = !row.ok;
        EXPECT_EQ(KXWidgets::comparePrmVal(row.a, row.b, &ok), row.expected);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(KXWidgets::comparePrmVal(row.a, row.b), row.expected); // ok is optional
    }
}

// Integer results are cut to the width of their code, and operands with different codes give an
// empty value of type 0.
TEST(PrmValueOps, ArithmeticWrapsInTheCodesWidth)
{
    using Op = KXPRM_VAL (*)(const KXPRM_VAL&, const KXPRM_VAL&);
    // The raw value becomes 0xABCD00C8; only its low byte, 0xC8 = 200, may enter the sum, and 200
    // + 100 = 300 wraps to 300 - 256 = 44.
    KXPRM_VAL dirty200 = typedVal(4, 200);
    dirty200.value.raw |= 0xABCD0000ull; // bytes past the code's width are ignored
    struct Row {
        const char* what;
        Op op;
        KXPRM_VAL a;
        KXPRM_VAL b;
        DWORD type;
        unsigned long long raw;
    };
    // Signedness shows in division: 0xF9 is 249 under code 4, giving 124 = 0x7C, but -7 under code
    // 7, giving -3 = 0xFD. The square of 65535 is 4294836225, beyond a signed 32-bit int, and its
    // low 16 bits are 1. The most negative value divided by -1 has no 32-bit result, so it needs
    // handling apart from a plain signed division, which would be undefined.
    const Row rows[] = {
        {"code 4 200 + 100 wraps to 44", KXWidgets::addPrmVal, dirty200, typedVal(4, 100), 4, 44},
        {"code 3 + code 9 is empty", KXWidgets::addPrmVal, typedVal(3, 1), typedVal(9, 1), 0, 0},
        {"code 6 0 - 1", KXWidgets::subPrmVal, typedVal(6, 0), typedVal(6, 1), 6, 0xFFFFFFFFull},
        {"code 2 -1 - 1 keeps 16 bits", KXWidgets::subPrmVal, typedVal(2, -1), typedVal(2, 1), 2, 0xFFFE},
        {"code 5 65535 * 65535", KXWidgets::mulPrmVal, typedVal(5, 65535), typedVal(5, 65535), 5, 1},
        {"code 3 product wraps", KXWidgets::mulPrmVal, typedVal(3, 65536), typedVal(3, 65536), 3, 0},
        {"code 11 keeps its code", KXWidgets::addPrmVal, typedVal(11, 0), typedVal(11, 0), 11, 0},
        {"unknown code 13", KXWidgets::mulPrmVal, typedVal(13, 0), typedVal(13, 0), 13, 0},
        {"code 5 40000 / 2", KXWidgets::divPrmVal, typedVal(5, 40000), typedVal(5, 2), 5, 20000},
        {"code 2 -7 / 2 truncates", KXWidgets::divPrmVal, typedVal(2, -7), typedVal(2, 2), 2, 0xFFFD},
        {"code 9 divides signed", KXWidgets::divPrmVal, typedVal(9, -7), typedVal(9, 2), 9, 0xFFFFFFFDull},
        {"code 7 divides signed", KXWidgets::divPrmVal, byteVal(7, 0xF9), byteVal(7, 2), 7, 0xFD},
        {"code 4 divides unsigned", KXWidgets::divPrmVal, byteVal(4, 0xF9), byteVal(4, 2), 4, 0x7C},
        {"integer divisor 0", KXWidgets::divPrmVal, typedVal(3, 5), typedVal(3, 0), 3, 0},
        {"most negative by -1 wraps", KXWidgets::divPrmVal, typedVal(3, INT_MIN), typedVal(3, -1), 3, 0x80000000ull},
        {"different codes divide to empty", KXWidgets::divPrmVal, typedVal(2, 4), typedVal(8, 2), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const KXPRM_VAL r = row.op(row.a, row.b);
        EXPECT_EQ(r.type, row.type);
        EXPECT_EQ(r.reserved, 0u);
        // Compares the full 64 bits, so a sign extended past the width fails: -2 under code 2 must
        // be 0xFFFE and not 0xFFFFFFFE.
        EXPECT_EQ(r.value.raw, row.raw);
    }
}

TEST(PrmValueOps, FloatingArithmeticAndScale)
{
    EXPECT_FLOAT_EQ(KXWidgets::addPrmVal(typedVal(10, 0.5), typedVal(10, 0.25)).value.f, 0.75f);
    EXPECT_DOUBLE_EQ(KXWidgets::divPrmVal(typedVal(12, 1), typedVal(12, 4)).value.d, 0.25);
    // The zero-divisor rule of the integer codes holds for both floating codes too: the code is
    // kept and the value is 0.
    for (DWORD type : {10u, 12u}) {
        const KXPRM_VAL q = KXWidgets::divPrmVal(typedVal(type, 1), typedVal(type, 0));
        EXPECT_EQ(q.type, type);
        EXPECT_EQ(q.value.raw, 0u) << "a zero divisor gives 0, not infinity";
    }

    const KXPRM_VAL scaled = KXWidgets::scalePrmVal(typedVal(10, 0.25), 3);
    EXPECT_EQ(scaled.type, 10u);
    EXPECT_FLOAT_EQ(scaled.value.f, 0.75f);
    // The float fills only the low 4 bytes, so the upper half of the raw value must stay zero.
    EXPECT_EQ(scaled.value.raw >> 32, 0u);
    EXPECT_EQ(KXWidgets::scalePrmVal(typedVal(1, -5), 3).value.i8, -15);
    // 100 * 3 = 300 wraps to 44 in one byte, as the addition above does.
    EXPECT_EQ(KXWidgets::scalePrmVal(typedVal(4, 100), 3).value.raw, 44u);
    EXPECT_DOUBLE_EQ(KXWidgets::scalePrmVal(typedVal(12, 1.5), -2).value.d, -3.0);
    // Code 11 cannot be scaled: it keeps its code and comes back with a zero value.
    const KXPRM_VAL text = KXWidgets::scalePrmVal(typedVal(11, 0), 3);
    EXPECT_EQ(text.type, 11u);
    EXPECT_EQ(text.value.raw, 0u);
}
