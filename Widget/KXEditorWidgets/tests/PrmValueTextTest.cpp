// The text conversions of typed parameter values by the range control.

#include "CustomRangeControl.h"
#include "ValueCases.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrmValueOps, ParsesTextByTheCallersCode)
{
    struct Row {
        const char* text;
        DWORD type;
        unsigned long long raw; // the value's bytes after parsing into all-ones
    };
    const Row rows[] = {
        {"300", 4, 0xFFFFFFFFFFFFFF00ull | 44}, // 16-bit parse, low byte kept
        {"-1", 1, 0xFFFFFFFFFFFFFFFFull},       {"-56", 7, 0xFFFFFFFFFFFFFFC8ull},
        {"70000", 2, 0xFFFFFFFFFFFF0000ull}, // outside 16 bits: 0
        {"-300", 8, 0xFFFFFFFFFFFFFED4ull},     {"abc", 3, 0xFFFFFFFF00000000ull},
        {"-2", 9, 0xFFFFFFFFFFFFFFFEull},       {"65535", 5, 0xFFFFFFFFFFFFFFFFull},
        {"-1", 5, 0xFFFFFFFFFFFF0000ull},       {"4294967295", 6, 0xFFFFFFFFFFFFFFFFull},
        {"0.5", 10, 0xFFFFFFFF3F000000ull},     {"0.5", 12, 0x3FE0000000000000ull},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " as code " + std::to_string(row.type));
        KXPRM_VAL v{};
        v.type = row.type;
        v.reserved = 7;
        v.value.raw = ~0ull;
        EXPECT_TRUE(CustomRangeControl::strToPrmVal(QString::fromLatin1(row.text), &v));
        EXPECT_EQ(v.value.raw, row.raw);
        EXPECT_EQ(v.reserved, 7u);
    }
    for (DWORD refused : {0u, 11u, 13u}) {
        KXPRM_VAL v{};
        v.type = refused;
        v.value.raw = 99;
        EXPECT_FALSE(CustomRangeControl::strToPrmVal(QStringLiteral("5"), &v)) << refused;
        EXPECT_EQ(v.value.raw, 99u);
    }
}

TEST(PrmValueOps, PrintsEachCode)
{
    char16_t text[] = u"Ch 1";
    KXPRM_VAL textValue{};
    textValue.type = KXPrmType::Text;
    textValue.value.str = text;
    KXPRM_VAL nullText{};
    nullText.type = KXPrmType::Text;
    struct Row {
        KXPRM_VAL value;
        const char* expected;
    };
    const Row rows[] = {
        {byteVal(4, 255), "255"},
        {byteVal(1, 255), "-1"},
        {byteVal(7, 255), "-1"},
        {typedVal(8, -300), "-300"},
        {typedVal(9, -70000), "-70000"},
        {typedVal(5, 65535), "65535"},
        {typedVal(6, 4294967295.0), "4294967295"},
        {typedVal(3, 1234567), "1234567"},
        {typedVal(10, 1234567), "1.23457e+06"},
        {typedVal(10, 0.5), "0.5"},
        {typedVal(12, 1000), "1000"},
        {typedVal(12, 1e6), "1e+06"},
        {textValue, "Ch 1"},
        {nullText, ""},
        {KXPRM_VAL{}, ""},
        {typedVal(13, 5), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(CustomRangeControl::prmValToStr(row.value), QString::fromUtf8(row.expected));
    }
}
