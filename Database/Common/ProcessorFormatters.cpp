// The speaker processor's formatters, which other databases use unchanged.

#include "DisplayTexts.h"
#include "FormatSupport.h"
#include "LcdText.h"
#include "ValueConversion.h"

#include <cstddef>

namespace {

constexpr std::int16_t kLevelInfinity = -13801;
constexpr std::uint8_t kLastReleaseStep = kxReleaseStepCount - 1;

// The text of the unsigned 16-bit step at value; kxTextFailed past the last.
template <std::size_t Steps, std::size_t Length>
std::uint32_t stepText(char* out, std::uint16_t size, const void* value, const char (&texts)[Steps][Length])
{
    // startText comes before the null test so that out is already cleared when a null value is
    // refused.
    if (!startText(out, size) || !value)
        return kxTextFailed;
    // Two bytes are read whatever the value type says. The step is unsigned, so only the upper
    // bound needs a test, and that bound is the table's own length.
    const auto step = firstBytes<std::uint16_t>(value);
    if (step >= Steps)
        return kxTextFailed;
    return finishText(out, size, texts[step]);
}

} // namespace

std::uint32_t lcdTextGain(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::int16_t v;
    // v has a value only once convertValue returns 0; the short circuit keeps it from being read
    // otherwise.
    if (!startText(out, size) || convertValue(valueType, value, kxTypeInt16, &v) != 0)
        return kxTextFailed;
    // 1/100 dB shown in tenths; -5 is "0.0", not "-0.0".
    char local[kxNumberTextMax + 1];
    // Integer division drops the last digit toward zero: 1800 becomes 180 and shows as "18.0", -15
    // becomes -1 and shows as "-0.1".
    return finishText(out, size, signedNumberText(local, v / 10, 1000, 1));
}

std::uint32_t lcdTextLevel(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::int16_t v;
    if (!startText(out, size) || convertValue(valueType, value, kxTypeInt16, &v) != 0)
        return kxTextFailed;
    // Tested for equality before any number is formatted, one step below -13800, which still shows
    // as "-138.00".
    if (v == kLevelInfinity)
        return finishText(out, size, kxInfinityText);
    char local[kxNumberTextMax + 1];
    return finishText(out, size, signedNumberText(local, v, 100000, 2));
}

std::uint32_t lcdTextAttack(char* out, std::uint16_t size, const void* value, std::uint16_t, std::int32_t)
{
    if (!startText(out, size) || !value)
        return kxTextFailed;
    // Scale 10000 gives four digit cells with the point after the third: 20 shows as "  2.0".
    return numberCellsText(out, size, firstBytes<std::uint16_t>(value), 10000, 2);
}

std::uint32_t lcdTextDelay(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::uint32_t v;
    if (!startText(out, size) || convertValue(valueType, value, kxTypeUInt32, &v) != 0)
        return kxTextFailed;
    // Microseconds to hundredths of a millisecond, halves upward.
    const auto hundredths = static_cast<std::uint32_t>(v / 10.0 + 0.5);
    // Six cells with the point after the fourth: 15 microseconds round to 2 and show as "   0.02",
    // while 14 round to 1.
    return numberCellsText(out, size, hundredths, 1000000, 3);
}

std::uint32_t lcdTextRelease(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                             std::int32_t selector)
{
    if (!startText(out, size))
        return kxTextFailed;
    // Turns the selector into a table row, 2 (44.1 kHz) being row 0. It is checked before the
    // value, so a bad selector gives kxTextBadSelector even when value is null.
    const std::int32_t table = selector - kxReleaseFirstSelector;
    if (table < 0 || table >= kxReleaseSelectorCount)
        return kxTextBadSelector;
    std::uint8_t step;
    if (convertValue(valueType, value, kxTypeUInt8, &step) != 0 || step > kLastReleaseStep)
        return kxTextFailed;
    return finishText(out, size, kxReleaseText[table][step]);
}

std::uint32_t lcdTextFrequency(char* out, std::uint16_t size, const void* value, std::uint16_t, std::int32_t selector)
{
    if (!startText(out, size) || !value)
        return kxTextFailed;
    std::uint32_t step = 0;
    // The result can be ignored, because hzToFreqStep fails only for a null step pointer.
    hzToFreqStep(&step, firstBytes<float>(value));
    // stepText reads exactly two bytes, so the step is passed as a 16-bit object rather than
    // through the 32-bit one. Steps end at 255, so nothing is lost.
    const auto step16 = static_cast<std::uint16_t>(step);
    return freqStepText(out, size, &step16, kxTypeUInt16, selector);
}

std::uint32_t freqStepText(char* out, std::uint16_t size, const void* value, std::uint16_t, std::int32_t)
{
    return stepText(out, size, value, kxFreqStepText);
}

std::uint32_t lcdTextQ(char* out, std::uint16_t size, const void* value, std::uint16_t, std::int32_t)
{
    return stepText(out, size, value, kxQText);
}
