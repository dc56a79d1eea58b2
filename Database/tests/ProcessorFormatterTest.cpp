// The speaker processor's formatters, which other databases use unchanged.

#include "DisplayTexts.h"
#include "FormatterCases.h"
#include "LcdText.h"

#include <gtest/gtest.h>

namespace {

// Integers are fixed-point: gain and level count hundredths, attack tenths and delay thousandths.
// Gain cuts toward zero, so -15 gives -0.1, and -1809.9 becomes -1809 and then -18.0. Delay
// rounds, so 5 thousandths give 0.01. A level below -13800 shows as -INFINITY.
TEST(ProcessorFormatters, Numbers)
{
    // Attack and delay are padded on the left to five and seven characters, so the blanks belong
    // to the expected text. Attack stored as a float shows 0.0 because 20.0f is 0x41A00000, whose
    // low 16 bits are zero.
    const FormatterCase cases[] = {
        {"gain", lcdTextGain, 1800, s16, "18.0"},
        {"gain", lcdTextGain, -1800, s16, "-18.0"},
        {"gain", lcdTextGain, -15, s16, "-0.1"},
        {"gain", lcdTextGain, -5, s16, "0.0"}, // the tenth rounds to zero, so no sign
        {"gain from 32 bits", lcdTextGain, -1800, kxTypeInt32, "-18.0"},
        {"gain from a float", lcdTextGain, -1809.9, f32, "-18.0"},
        {"level", lcdTextLevel, -13801, s16, "-INFINITY"},
        {"level", lcdTextLevel, -13800, s16, "-138.00"},
        {"level", lcdTextLevel, 0, s16, "0.00"},
        {"level", lcdTextLevel, 1000, s16, "10.00"},
        {"level", lcdTextLevel, 5, s16, "0.05"},
        {"attack keeps its blanks", lcdTextAttack, 20, u16, "  2.0"},
        {"attack", lcdTextAttack, 5, u16, "  0.5"},
        {"attack", lcdTextAttack, 1200, u16, "120.0"},
        {"attack reads 16 bits whatever the type", lcdTextAttack, 20, f32, "  0.0"},
        {"delay", lcdTextDelay, 0, u32, "   0.00"},
        {"delay rounds half up", lcdTextDelay, 5, u32, "   0.01"},
        {"delay", lcdTextDelay, 4, u32, "   0.00"},
        {"delay", lcdTextDelay, 500000, u32, " 500.00"},
        {"delay", lcdTextDelay, 1300000, u32, "1300.00"},
    };
    for (const FormatterCase& c : cases)
        expectShown(c);
}

// A frequency is turned into the highest step not above it, and that step's rounded name is shown.
// There are 80 steps to a decade with step 64 at 100 Hz, so step 8 lies at 19.95 Hz and is named
// 20.0, while 19.9 falls short of it and shows step 7 as 19.4. A frequency below the scale takes
// step 0, but a step number past 255 is refused.
TEST(ProcessorFormatters, FrequenciesShowTheNominalValueOfTheirStep)
{
    const FormatterCase cases[] = {
        {"frequency", lcdTextFrequency, 1000.0, f32, "1.00k"},
        {"frequency", lcdTextFrequency, 20.0, f32, "20.0"},
        {"frequency", lcdTextFrequency, 20000.0, f32, "20.0k"},
        {"frequency", lcdTextFrequency, 19.9, f32, "19.4"},
        {"frequency", lcdTextFrequency, 387.0, f32, "387"},
        {"frequency", lcdTextFrequency, 4341.0, f32, "4.34k"},
        {"frequency just below its step", lcdTextFrequency, 4340.0, f32, "4.25k"},
        {"frequency", lcdTextFrequency, 0.0, f32, "16.0"},
        {"step", freqStepText, 0, u16, "16.0"},
        {"step", freqStepText, 8, u16, "20.0"},
        {"step", freqStepText, 63, u16, "97.2"},
        {"step", freqStepText, 64, u16, "100"},
        {"step", freqStepText, 144, u16, "1.00k"},
        {"step", freqStepText, 224, u16, "10.0k"},
        {"step", freqStepText, 248, u16, "20.0k"},
        {"step", freqStepText, 255, u16, "24.4k"},
        {"step", freqStepText, 256, u16, "", failed},
    };
    for (const FormatterCase& c : cases)
        expectShown(c);
}

// Steps run from 0 to 112. The texts are six characters wide, with blanks that keep the decimal
// point in the third place for one or two leading digits.
TEST(ProcessorFormatters, QSteps)
{
    const FormatterCase cases[] = {
        {"q", lcdTextQ, 0, u16, " 0.10 "},   {"q", lcdTextQ, 1, u16, " 0.105"},   {"q", lcdTextQ, 40, u16, " 1.0  "},
        {"q", lcdTextQ, 65, u16, " 4.2  "},  {"q", lcdTextQ, 76, u16, " 8.0  "},  {"q", lcdTextQ, 77, u16, " 8.4  "},
        {"q", lcdTextQ, 78, u16, " 9.0  "},  {"q", lcdTextQ, 100, u16, "32.0  "}, {"q", lcdTextQ, 101, u16, "34.0  "},
        {"q", lcdTextQ, 102, u16, "35.0  "}, {"q", lcdTextQ, 112, u16, "63.0  "}, {"q", lcdTextQ, 113, u16, "", failed},
    };
    for (const FormatterCase& c : cases)
        expectShown(c);
}

TEST(ProcessorFormatters, ReleaseTimesBySampleRate)
{
    // Steps and their texts at 44.1, 48, 88.2 and 96 kHz (selectors 2 to 5).
    const struct {
        int step;
        // Column i belongs to selector i + 2. Doubling the sample rate halves the time: step 14 is
        // 80m at 48 kHz and 40m at 96 kHz. Times below one second end in m, longer ones carry no
        // unit.
        const char* texts[4];
    } rows[] = {
        {0, {"6m", "5m", "3m", "3m"}},
        {1, {"12m", "11m", "6m", "6m"}},
        {14, {"87m", "80m", "44m", "40m"}},
        {32, {"192m", "176m", "96m", "88m"}},
        {33, {"203m", "187m", "102m", "94m"}},
        {64, {"749m", "688m", "375m", "344m"}},
        {72, {"1.12", "1.02", "560m", "515m"}},
        {96, {"2.97", "2.73", "1.48", "1.36"}},
        {128, {"11.8", "10.9", "5.94", "5.46"}},
        {159, {"46.0", "42.3", "23.0", "21.1"}},
        // Rows where the devices differ from the rule by one in the last digit.
        {22, {"133m", "123m", "67m", "62m"}},
        {93, {"2.69", "2.47", "1.35", "1.24"}},
        {157, {"43.0", "39.5", "21.5", "19.7"}},
    };
    for (const auto& row : rows)
        for (int rate = 0; rate < 4; ++rate)
            expectShown({"release", lcdTextRelease, double(row.step), u8, row.texts[rate], 0, rate + 2});

    // The first step shown in seconds.
    const int firstSeconds[] = {70, 72, 86, 88};
    for (int rate = 0; rate < 4; ++rate) {
        expectShown({"release", lcdTextRelease, double(firstSeconds[rate]), u8, "1.02", 0, rate + 2});
        // The table is indexed from 0, without the selector's offset of 2. The step before must
        // still end in m, which pins the place where milliseconds give way to seconds.
        const char* before = kxReleaseText[rate][firstSeconds[rate] - 1];
        EXPECT_EQ(before[std::strlen(before) - 1], 'm') << before;
    }
}

// Selectors 1 and 6 are the nearest values outside the valid range. Step 14 is valid at each rate,
// so the selector alone causes those two results.
TEST(ProcessorFormatters, ReleaseSelectorAndRange)
{
    expectShown({"release", lcdTextRelease, 14, u8, "80m", 0, 3});
    expectShown({"release", lcdTextRelease, 14, u8, "", kxTextBadSelector, 6});
    expectShown({"release", lcdTextRelease, 14, u8, "", kxTextBadSelector, 1});
    // A step beyond the table is reported, not shown as an empty success.
    expectShown({"release", lcdTextRelease, 200, u8, "", failed, 3});
    // Step 159 is the last, so 160 is the first refused. It still fits 8 bits and is not wrapped
    // back into the table.
    expectShown({"release", lcdTextRelease, 160, u8, "", failed, 5});
    // The step is converted to 8 bits: 270 is step 14.
    expectShown({"release", lcdTextRelease, 270, u16, "80m", 0, 3});
}

TEST(ProcessorFormatters, Lists)
{
    // Dynamics looks at the first stored byte, so 0x100 gives entry 0. On/off converts the number
    // to 8 bits, so 257 gives entry 1. A float loses its fraction, so 5.7 gives entry 5.
    const FormatterCase cases[] = {
        {"dynamics", lcdTextDynMode, 3, u8, "Manual"},
        {"dynamics", lcdTextDynMode, 4, u8, "", failed},
        {"dynamics reads the first byte", lcdTextDynMode, 0x100, u16, "Fast"},
        {"equaliser", lcdTextEqType, 0, u8, "PEQ"},
        {"equaliser", lcdTextEqType, 9, u8, "Horn EQ"},
        {"equaliser", lcdTextEqType, 10, u8, "", failed},
        {"filter", lcdTextFilterType, 19, u16, "48dB/Oct Linkwitz"},
        {"filter", lcdTextFilterType, 20, u16, "", failed},
        {"frame rate", lcdTextFrameRate, 3, u16, "29.97DF"},
        {"delay scale", lcdTextDelayScale, 5, u16, "Beat"},
        {"on/off", lcdTextOnOff, 1, u8, "ON"},
        {"on/off", lcdTextOnOff, 2, u8, "", failed},
        {"on/off converts", lcdTextOnOff, 257, u16, "ON"},
        {"polarity", lcdTextPolarity, 1, u8, "INVERTED"},
        {"equaliser converts from a float", lcdTextEqType, 5.7, f32, "HPF"},
    };
    for (const FormatterCase& c : cases)
        expectShown(c);
}

TEST(ProcessorFormatters, ATextIsCutToTheBuffer)
{
    // The size counts the terminator, so 4 leaves room for three characters and 1 for none.
    expectShown({"gain", lcdTextGain, -1800, s16, "-18"}, 4);
    expectShown({"level", lcdTextLevel, -13801, s16, "-IN"}, 4);
    expectShown({"filter", lcdTextFilterType, 19, u16, "48dB/"}, 6);
    expectShown({"q", lcdTextQ, 0, u16, ""}, 1);

    // No room even for the terminator: nothing is written.
    char out[4] = "abc";
    const std::int16_t value = 100;
    EXPECT_EQ(lcdTextGain(out, 0, &value, s16, 0), failed);
    EXPECT_STREQ(out, "abc");
}

TEST(ProcessorFormatters, UnreadableValuesFail)
{
    // A value type that has no conversion gives no text instead of an
    // uninitialised value's.
    for (LcdTextFn formatter : {lcdTextGain, lcdTextLevel, lcdTextDelay, lcdTextRelease, lcdTextEqType}) {
        // Selector 3 is valid for release, so only the value can cause the failure. The buffer is
        // refilled for each formatter, which must clear it itself.
        const std::uint32_t value = 0;
        char out[8] = "junk";
        EXPECT_EQ(formatter(out, sizeof out, &value, 0x0301, 3), failed);
        EXPECT_STREQ(out, "");
        EXPECT_EQ(formatter(out, sizeof out, nullptr, s16, 3), failed);
    }
}

} // namespace
