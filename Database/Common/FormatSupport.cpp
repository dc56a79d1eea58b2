/*
 * Provides the steps from which a display formatter is built: clear the caller's text, read the
 * value, compose the text and copy it out cut to size. startText must succeed before any of the
 * others writes to out, and it ensures that a later failure leaves an empty text. Numbers are
 * composed in a local buffer first, so a small caller buffer only shortens the result.
 */
#include "FormatSupport.h"

#include "ValueConversion.h"

#include <cstring>

bool startText(char* out, std::uint16_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = 0;
    return true;
}

std::uint32_t finishText(char* out, std::uint16_t size, const char* text)
{
    // size must be at least 1, which startText checks: for 0 the subtraction would wrap to
    // 4294967295 and no longer limit the copy.
    copyText(out, text, size - 1u);
    return 0;
}

namespace {

// T must be the C++ type that targetType names, since convertValue writes through its address.
// Widening keeps the value: an unsigned 65535 stays 65535 and a signed -1 stays -1.
template <class T>
bool readConverted(const void* value, std::uint16_t valueType, std::uint16_t targetType, std::int32_t& out)
{
    T v;
    if (convertValue(valueType, value, targetType, &v) != 0)
        return false;
    out = v;
    return true;
}

} // namespace

bool readListValue(const void* value, std::uint16_t valueType, ListRead read, std::int32_t& out)
{
    if (!value)
        return false;
    switch (read) {
    case ListRead::firstByte:
        out = firstBytes<std::uint8_t>(value);
        return true;
    case ListRead::first16:
        out = firstBytes<std::uint16_t>(value);
        return true;
    case ListRead::unsigned8:
        return readConverted<std::uint8_t>(value, valueType, kxTypeUInt8, out);
    case ListRead::unsigned16:
        return readConverted<std::uint16_t>(value, valueType, kxTypeUInt16, out);
    case ListRead::signed16:
        return readConverted<std::int16_t>(value, valueType, kxTypeInt16, out);
    }
    return false;
}

std::uint32_t numberCellsText(char* out, std::uint16_t size, std::uint32_t value, std::uint32_t scale,
                              std::uint16_t pointIndex)
{
    char local[kxNumberTextMax];
    numberText(local, value, scale, pointIndex);
    return finishText(out, size, local);
}

std::uint32_t listText(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, ListRead read,
                       const char* const* texts, std::size_t count, ListResult result)
{
    std::int32_t v = 0;
    // With three texts, 0 to 2 are accepted, while 3 and -1 fail with the text left empty.
    if (!startText(out, size) || !readListValue(value, valueType, read, v) || v < 0
        || static_cast<std::size_t>(v) >= count)
        return kxTextFailed;
    finishText(out, size, texts[v]);
    // Measures the full text, not what fitted: "Auto" answers 5 even when out holds only 3
    // characters.
    return result == ListResult::length ? static_cast<std::uint32_t>(std::strlen(texts[v]) + 1) : 0;
}

const char* signedNumberText(char* local, std::int32_t value, std::uint32_t scale, std::uint16_t pointIndex)
{
    // Negates in unsigned arithmetic, because -2147483648 has no positive counterpart in 32 signed
    // bits.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Writing starts at local + 1, so that there is a place for '-' even when the number has no
    // leading blank.
    numberText(local + 1, magnitude, scale, pointIndex);
    char* text = local + 1;
    while (*text == ' ')
        ++text;
    // Overwrites the last blank skipped, or the place kept free at the start.
    if (value < 0)
        *--text = '-';
    return text;
}
