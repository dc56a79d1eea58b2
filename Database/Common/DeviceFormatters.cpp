// The number formatters of the amplifier and card databases.

#include "FormatSupport.h"
#include "LcdText.h"
#include "ValueConversion.h"

namespace {

// Alert thresholds and attenuations in 1/10 dB reach minus infinity at -801.
constexpr std::int16_t kDecibelInfinity = -801;
// Stands for a detected voltage of exactly 0; lcdTextVolts never uses it and prints 0 as a number.
constexpr char kNoVoltsText[] = "****";
// Stands for a detected resistance below 0. Here 0 itself is still printed as a number, unlike the
// detected volts.
constexpr char kNoOhmsText[] = "*****";
constexpr std::uint16_t kKilohertz = 1000;

// False when the conversion fails; v then holds nothing usable, so callers return before reading
// it.
bool readUnsigned16(const void* value, std::uint16_t valueType, std::uint16_t& v)
{
    return convertValue(valueType, value, kxTypeUInt16, &v) == 0;
}

std::uint32_t voltsText(char* out, std::uint16_t size, std::uint16_t v)
{
    return numberCellsText(out, size, v, 1000, 1);
}

std::uint32_t ohmsText(char* out, std::uint16_t size, std::uint16_t v)
{
    return numberCellsText(out, size, v, 10000, 2);
}

} // namespace

// Everything from -801 down shows as "-INFINITY"; -800 is the lowest value printed as a number.
std::uint32_t lcdTextDecibel(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::int16_t v;
    // startText has to run first: it refuses a missing buffer before anything is written, and it
    // leaves an empty text behind if the conversion then fails.
    if (!startText(out, size) || convertValue(valueType, value, kxTypeInt16, &v) != 0)
        return kxTextFailed;
    if (v <= kDecibelInfinity)
        return finishText(out, size, kxInfinityText);
    // One character more than the digits need, because signedNumberText keeps a place in front for
    // the minus sign.
    char local[kxNumberTextMax + 1];
    return finishText(out, size, signedNumberText(local, v, 1000, 1));
}

std::uint32_t lcdTextVolts(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::uint16_t v;
    if (!startText(out, size) || !readUnsigned16(value, valueType, v))
        return kxTextFailed;
    return voltsText(out, size, v);
}

std::uint32_t lcdTextDetectedVolts(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                   std::int32_t)
{
    std::uint16_t v;
    if (!startText(out, size) || !readUnsigned16(value, valueType, v))
        return kxTextFailed;
    return v == 0 ? finishText(out, size, kNoVoltsText) : voltsText(out, size, v);
}

std::uint32_t lcdTextOhms(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::uint16_t v;
    if (!startText(out, size) || !readUnsigned16(value, valueType, v))
        return kxTextFailed;
    return ohmsText(out, size, v);
}

// Reads the value as signed, unlike lcdTextOhms, since a negative value means that there is no
// reading to show. The cast to unsigned happens only for values of 0 and up, so it cannot change
// the number.
std::uint32_t lcdTextDetectedOhms(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                  std::int32_t)
{
    std::int16_t v;
    if (!startText(out, size) || convertValue(valueType, value, kxTypeInt16, &v) != 0)
        return kxTextFailed;
    return v < 0 ? finishText(out, size, kNoOhmsText) : ohmsText(out, size, static_cast<std::uint16_t>(v));
}

std::uint32_t lcdTextLimiterRelease(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                    std::int32_t)
{
    std::uint16_t v;
    if (!startText(out, size) || !readUnsigned16(value, valueType, v))
        return kxTextFailed;
    return numberCellsText(out, size, v, 10000, 1);
}

std::uint32_t lcdTextNotchFreq(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, std::int32_t)
{
    std::uint16_t v;
    if (!startText(out, size) || !readUnsigned16(value, valueType, v))
        return kxTextFailed;
    char local[kxNumberTextMax + 1];
    // 999 is still written as a plain integer; 1000 is the first value to take the form with 'k'.
    if (v < kKilohertz) {
        integerText(local, v, 1000);
    } else {
        const std::uint32_t length = numberText(local, v, 100000, 1);
        // The 'k' replaces the last character that numberText wrote, so the text keeps its length
        // and that last place is dropped, not rounded. The terminator is then written again behind
        // it.
        local[length - 1] = 'k';
        local[length] = 0;
    }
    return finishText(out, size, local);
}

// Ignores the value type and takes the first two bytes as they are. No conversion stands between
// the pointer and the read, so null has to be refused here.
std::uint32_t lcdTextConductorPriority(char* out, std::uint16_t size, const void* value, std::uint16_t, std::int32_t)
{
    if (!startText(out, size) || !value)
        return kxTextFailed;
    const auto v = firstBytes<std::uint16_t>(value);
    if (v == 0)
        return finishText(out, size, "Auto");
    char local[kxNumberTextMax];
    // The stored value is one above the number shown, since 0 is taken by "Auto": 1 shows as 0 and
    // 3 shows as 2. The subtraction cannot wrap because 0 has already returned.
    integerText(local, v - 1u, 1000);
    return finishText(out, size, local);
}
