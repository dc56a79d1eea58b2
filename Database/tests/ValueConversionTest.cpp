// The formatters' support functions: value conversion, digit cells, bounded
// copy and the 256-step frequency scale.

#include "DisplayTexts.h"
#include "ValueConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Puts a value's bytes at the start of a zeroed 64-bit word, the form the conversion table uses.
// The type must not be larger than 8 bytes.
template <class T>
std::uint64_t bitsOf(T v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

// Source and target are both held as raw bytes in 64 bits, so one table can mix integer and float
// rows.
struct Conversion {
    const char* what;
    std::uint16_t source;
    std::uint64_t value; // the source's bytes, little-endian
    std::uint16_t target;
    std::uint64_t expected; // the target's bytes
};

TEST(ValueConversion, IntegersKeepTheirLowBytesAndFloatsTruncateTowardZero)
{
    // Floats are cut first and wrapped afterwards: -3.9 becomes -3, or 0xFFFD; 70000.5 becomes
    // 70000 and then 4464 in 16 bits; 5e9 leaves 705032704 in 32 bits. In the other direction
    // 16777217 has no exact float and goes to 16777216.
    const Conversion cases[] = {
        {"signed byte sign-extends", kxTypeInt8, 0xFF, kxTypeUInt16, 0xFFFF},
        {"unsigned byte zero-extends", kxTypeUInt8, 0xFF, kxTypeInt16, 0x00FF},
        {"narrowing wraps", kxTypeInt32, 0x12345678, kxTypeUInt8, 0x78},
        {"negative to wider unsigned", kxTypeInt16, 0x8000, kxTypeUInt32, 0xFFFF8000},
        {"float toward zero", kxTypeFloat, bitsOf(-3.9f), kxTypeInt16, 0xFFFD},
        {"float toward zero, positive", kxTypeFloat, bitsOf(3.9f), kxTypeUInt8, 3},
        {"float beyond 16 bits wraps", kxTypeFloat, bitsOf(70000.5f), kxTypeUInt16, 70000 % 65536},
        {"float beyond 32 bits wraps", kxTypeFloat, bitsOf(5e9f), kxTypeUInt32, 5000000000ull % (1ull << 32)},
        {"float beyond 64 bits", kxTypeFloat, bitsOf(1e20f), kxTypeUInt32, 0},
        {"negative float to unsigned", kxTypeFloat, bitsOf(-1.5f), kxTypeUInt8, 0xFF},
        {"integer to nearest float", kxTypeInt32, 16777217, kxTypeFloat, bitsOf(16777216.0f)},
        {"largest unsigned to float", kxTypeUInt32, 0xFFFFFFFF, kxTypeFloat, bitsOf(4294967296.0f)},
        {"float to float keeps the bits", kxTypeFloat, bitsOf(-0.0f), kxTypeFloat, bitsOf(-0.0f)},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared beforehand and compared over all 64 bits, so a nonzero byte written past the
        // target's width would show up too.
        std::uint64_t out = 0;
        EXPECT_EQ(convertValue(c.source, &c.value, c.target, &out), 0u);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ValueConversion, UnknownTypesAndMissingPointersStoreNothing)
{
    const std::uint32_t value = 7;
    // Each pair has one unknown side, tried as source and as target, so neither check can hide
    // behind the other.
    const std::pair<int, int> unknown[] = {
        {0x0301, kxTypeInt16}, {kxTypeInt16, 0x0301}, {0x0003, kxTypeInt32}, {kxTypeInt8, 0x0204}};
    for (auto [source, target] : unknown) {
        SCOPED_TRACE(std::to_string(source) + " -> " + std::to_string(target));
        // A recognisable pattern, which must still be there after the refusal.
        std::uint32_t out = 0xA5A5A5A5;
        EXPECT_EQ(convertValue(static_cast<std::uint16_t>(source), &value, static_cast<std::uint16_t>(target), &out),
                  kxTextFailed);
        EXPECT_EQ(out, 0xA5A5A5A5u);
    }
    std::uint32_t out = 0;
    EXPECT_EQ(convertValue(kxTypeInt32, nullptr, kxTypeInt32, &out), kxTextFailed);
    EXPECT_EQ(convertValue(kxTypeInt32, &value, kxTypeInt32, nullptr), kxTextFailed);
}

// The scale is ten to the number of digit cells, so 1000 means three cells. The point is the
// index, counted from 0 at the left, of the cell it follows: with 180, 1000 and 1 the cells are 1,
// 8 and 0, and the point comes after the 8.
struct Cells {
    std::uint32_t value;
    std::uint32_t scale;
    std::uint16_t point;
    const char* text;
};

TEST(NumberText, CellsBlanksAndPoint)
{
    // For 5 with scale 100000 and point 2 the cells are 00005: the first two turn blank, the third
    // keeps its 0 before the point, and 05 follows. In the last row the leading 4 is dropped, and
    // a point after the ninth cell ends the text.
    const Cells cases[] = {
        {180, 1000, 1, "18.0"},
        {5, 100000, 2, "  0.05"}, // the digit before the point is always written
        {0, 10000, 2, "  0.0"},
        {0, 100, 0, "0.0"},
        {130000, 1000000, 3, "1300.00"},
        {123456, 1000, 1, "45.6"}, // digits above the highest cell are dropped
        {7, 100, 5, " 7"},         // a point beyond the cells is never written
        {4294967295u, 1000000000, 8, "294967295."},
    };
    for (const Cells& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[kxNumberTextMax + 4];
        std::memset(buffer, 'x', sizeof buffer);
        // The returned length counts the terminator.
        EXPECT_EQ(numberText(buffer, c.value, c.scale, c.point), std::strlen(c.text) + 1);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(NumberText, IntegerCellsEndInADigit)
{
    // Leading zeros turn blank, but the last cell is always written, so 0 shows as a digit. 1000
    // needs a fourth cell; its 1 is lost and "  0" remains. The point field is unused here.
    const Cells cases[] = {{5, 1000, 0, "  5"}, {0, 1000, 0, "  0"}, {255, 1000, 0, "255"}, {1000, 1000, 0, "  0"}};
    for (const Cells& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[kxNumberTextMax];
        EXPECT_EQ(integerText(buffer, c.value, c.scale), std::strlen(c.text) + 1);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(NumberText, ZeroScaleWritesNothing)
{
    char buffer[4] = "abc";
    // With scale 0 there are no cells: both functions report failure and leave the buffer as it
    // was.
    EXPECT_EQ(numberText(buffer, 5, 0, 1), kxTextFailed);
    EXPECT_EQ(integerText(buffer, 5, 0), kxTextFailed);
    EXPECT_STREQ(buffer, "abc");
}

TEST(CopyText, CutsAndAlwaysTerminates)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Returns the position of the terminator, so a caller can append there. The limit does not
    // count the terminator, which makes 7 the largest that fits these 8 bytes.
    EXPECT_EQ(copyText(buffer, "abc", 7), buffer + 3);
    EXPECT_STREQ(buffer, "abc");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(copyText(buffer, "-INFINITY", 3), buffer + 3);
    EXPECT_STREQ(buffer, "-IN");
    // Limit 3 writes four bytes, three characters and the terminator, and nothing after them.
    EXPECT_EQ(buffer[4], 'x');

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(copyText(buffer, "abc", 0), buffer);
    // Limit 0 writes nothing, not even a terminator, so the buffer must not be read as text on the
    // strength of this call.
    EXPECT_EQ(buffer[0], 'x');
}

TEST(FrequencyScale, Landmarks)
{
    // Eighty steps make a factor of ten: 64, 144 and 224 give 100, 1000 and 10000 Hz.
    const std::pair<int, float> landmarks[] = {{0, 15.848932f}, {8, 19.952623f},   {64, 100.0f},     {144, 1000.0f},
                                               {224, 10000.0f}, {248, 19952.623f}, {255, 24406.191f}};
    for (auto [step, hz] : landmarks) {
        SCOPED_TRACE(step);
        float out = 0;
        EXPECT_EQ(freqStepToHz(&out, step), 0u);
        EXPECT_EQ(out, hz);
    }
    float out = 0;
    // Steps outside 0 to 255 are clamped to the nearest end of the scale.
    freqStepToHz(&out, -5);
    EXPECT_EQ(out, 15.848932f);
    freqStepToHz(&out, 300);
    EXPECT_EQ(out, 24406.191f);
}

TEST(FrequencyScale, EveryStepIsTheNearestFloatOfTheFormula)
{
    for (int k = 0; k < kxFreqStepCount; ++k) {
        SCOPED_TRACE(k);
        // The formula is worked out in double and rounded once to float, and then compared
        // exactly. Step 64 gives 10 to the power 160 / 80, which is 100.
        EXPECT_EQ(kxFreqStepHz[k], static_cast<float>(std::pow(10.0, (k + 96) / 80.0)));
    }
}

TEST(FrequencyScale, ThresholdsAreTheStepsToSixDecimalsHalvesUp)
{
    // The thresholds are doubles made from the float steps: step 255 is 24406.19140625 as a float
    // and 24406.191406 here.
    const std::pair<int, double> thresholds[] = {{0, 15.848932},     {1, 16.311729}, {2, 16.78804},
                                                 {4, 17.782795},     {5, 18.302061}, {254, 23713.736328},
                                                 {255, 24406.191406}};
    for (auto [step, threshold] : thresholds) {
        SCOPED_TRACE(step);
        EXPECT_EQ(kxFreqStepThreshold[step], threshold);
    }
}

TEST(FrequencyScale, HertzToStep)
{
    // The result is the highest step not above the frequency plus the margin. 20 Hz gives step 8
    // at 19.95 Hz, since step 9 lies near 20.54. 999.998 + 0.001 stays below 1000 and gives 143,
    // while 999.9995 + 0.001 passes it. Values off either end are clamped, and NaN counts as 0.
    const std::pair<float, std::uint32_t> cases[] = {
        {20.0f, 8},
        {1000.0f, 144},
        {20000.0f, 248},
        {0.0f, 0},
        {-20.0f, 0},
        {15.0f, 0},
        {30000.0f, 255},
        {999.998f, 143},
        {999.9995f, 144}, // the 0.001 Hz margin
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (auto [hz, step] : cases) {
        SCOPED_TRACE(hz);
        // 999 is no valid step, so a call that stores nothing would be noticed.
        std::uint32_t out = 999;
        EXPECT_EQ(hzToFreqStep(&out, hz), 0u);
        EXPECT_EQ(out, step);
    }
    // Going to hertz and back must return the same step. Rounding to six decimals can put a
    // threshold slightly above its own float step, and the margin absorbs that difference.
    for (int k = 0; k < kxFreqStepCount; ++k) {
        SCOPED_TRACE(k);
        float hz = 0;
        std::uint32_t back = 999;
        freqStepToHz(&hz, k);
        hzToFreqStep(&back, hz);
        EXPECT_EQ(back, std::uint32_t(k));
    }
    EXPECT_EQ(hzToFreqStep(nullptr, 20.0f), kxTextFailed);
}

} // namespace
