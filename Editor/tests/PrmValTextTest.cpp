// The editor server's value texts, both ways, by the editor's own rules.

#include "GuidPath.h"
#include "PrmValText.h"
#include "PrmValue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

KXPRM_VAL valueOf(DWORD type, ULONGLONG raw)
{
    KXPRM_VAL value{};
    value.type = type;
    value.value.raw = raw;
    return value;
}

ULONGLONG rawOf(float f)
{
    KXPRM_VAL value{};
    value.value.f = f;
    return value.value.raw;
}

ULONGLONG rawOf(double d)
{
    KXPRM_VAL value{};
    value.value.d = d;
    return value.value.raw;
}

} // namespace

TEST(PrmValText, ValuesBecomeTextByTheirTypeCode)
{
    const struct {
        const char* what;
        DWORD type;
        ULONGLONG raw;
        const char* text;
    } cases[] = {
        {"a code-4 byte is signed", KXPrmType::UInt8, 0xC8, "-56"},
        {"so is a code-1 byte", KXPrmType::Int8, 0xC8, "-56"},
        {"and a code-7 byte", KXPrmType::Bits8, 0xC8, "-56"},
        {"an unsigned 16-bit value", KXPrmType::UInt16, 0xFFFF, "65535"},
        {"a signed 16-bit value", KXPrmType::Int16, 0xFFFF, "-1"},
        {"a signed 32-bit value", KXPrmType::Int32, 0xFFFFFFFF, "-1"},
        {"an unsigned 32-bit value", KXPrmType::UInt32, 0xFFFFFFFF, "4294967295"},
        {"a float with six decimals", KXPrmType::Float, rawOf(0.1f), "0.100000"},
        {"a double in six significant digits", KXPrmType::Double, rawOf(1234567.0), "1.23457e+06"},
        {"code 0", 0, 5, ""},
        {"code 13", 13, 5, ""},
        {"a null text", KXPrmType::Text, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prmValToString(valueOf(c.type, c.raw)), QString::fromLatin1(c.text));
    }
}

TEST(PrmValText, TextBecomesTheValuesOwnBytesOnly)
{
    const struct {
        const char* what;
        DWORD type;
        const char* text;
        ULONGLONG raw;
    } cases[] = {
        {"200 into a code-4 byte", KXPrmType::UInt8, "200", 0xC8},
        {"300 into a code-1 byte keeps the low byte", KXPrmType::Int8, "300", 44},
        {"-1 into 16 bits", KXPrmType::Int16, "-1", 0xFFFF},
        {"65535 unsigned", KXPrmType::UInt16, "65535", 0xFFFF},
        {"12abc is no number", KXPrmType::Int32, "12abc", 0},
        {"a double", KXPrmType::Double, "1.5", rawOf(1.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Bytes beyond the type's width are left as they were.
        KXPRM_VAL value = valueOf(c.type, ~ULONGLONG(0));
        value.reserved = 0x5A5A;
        ASSERT_TRUE(stringToPrmVal(QString::fromLatin1(c.text), &value));
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.reserved, 0x5A5Au);
        const ULONGLONG width = c.type == KXPrmType::Double                                   ? ~ULONGLONG(0)
                                : (c.type == KXPrmType::Int16 || c.type == KXPrmType::UInt16) ? 0xFFFF
                                : c.type == KXPrmType::Int32                                  ? 0xFFFFFFFF
                                                                                              : 0xFF;
        EXPECT_EQ(value.value.raw & width, c.raw);
        EXPECT_EQ(value.value.raw | width, ~ULONGLONG(0));
    }
    for (DWORD invalid : {DWORD(0), DWORD(13)}) {
        KXPRM_VAL value = valueOf(invalid, 7);
        EXPECT_FALSE(stringToPrmVal(QStringLiteral("5"), &value));
        EXPECT_EQ(value.value.raw, 7u);
    }
}

TEST(PrmValText, ATextValueIsANewCopyBothWays)
{
    KXPRM_VAL value = valueOf(KXPrmType::Text, 0);
    ASSERT_TRUE(stringToPrmVal(QStringLiteral("abc"), &value));
    ASSERT_NE(value.value.str, nullptr);
    EXPECT_EQ(prmValToString(value), "abc");
    KXPRM_VAL copy{};
    copy.type = KXPrmType::Text;
    ASSERT_TRUE(stringToPrmVal(prmValToString(value), &copy));
    EXPECT_NE(copy.value.str, value.value.str);
    EXPECT_EQ(wideToString(copy.value.str), "abc");
    freePrmVal(&value);
    freePrmVal(&copy);
}
