#pragma once
// A table row for a display formatter: the value in its value type, the text
// and result expected.

#include "KXTables.h"
#include "ValueConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Short names of the value types and the failure result, for case tables.
constexpr std::uint16_t s16 = kxTypeInt16;
constexpr std::uint16_t u8 = kxTypeUInt8;
constexpr std::uint16_t u16 = kxTypeUInt16;
constexpr std::uint16_t u32 = kxTypeUInt32;
constexpr std::uint16_t f32 = kxTypeFloat;
constexpr std::uint32_t failed = kxTextFailed;

struct FormatterCase {
    const char* name;
    LcdTextFn formatter;
    double value;
    std::uint16_t valueType;
    const char* text;
    std::uint32_t result = 0;
    std::int32_t selector = 0;
};

// The value's bytes in valueType (integers keep their low bytes), with
// trailing zero bytes.
inline void storeValue(unsigned char (&bytes)[8], double value, std::uint16_t valueType)
{
    std::memset(bytes, 0, sizeof bytes);
    if (valueType == kxTypeFloat) {
        const auto f = static_cast<float>(value);
        std::memcpy(bytes, &f, sizeof f);
    } else {
        const auto v = static_cast<std::int64_t>(value);
        std::memcpy(bytes, &v, sizeof v);
    }
}

inline void expectShown(const FormatterCase& c, std::uint16_t size = 32)
{
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.value) + " in " + std::to_string(size));
    unsigned char value[8];
    storeValue(value, c.value, c.valueType);
    char out[40];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(c.formatter(out, size, value, c.valueType, c.selector), c.result);
    EXPECT_STREQ(out, c.text);
}
