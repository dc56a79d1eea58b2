/*
 * Checks the helpers that compare, copy, set and free a typed KXPRM_VAL, and the parser that turns
 * a slash-separated text into a KXPRM_ID. Small builders make the inputs, storing a number in the
 * union member of its type or borrowing a literal as text. Ownership runs through the text cases:
 * a text stored by copyPrmVal or setPrmValue belongs to the value and is released with freePrmVal,
 * while a borrowed one is never passed there.
 */
#include "PrmValue.h"

#include "ComRuntime.h"
#include "GuidPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stores v in the member that belongs to type, over a zeroed union, so the bytes past a narrow
// member stay zero. v must fit that member, since converting an out-of-range double to an integer
// is undefined.
KXPRM_VAL number(DWORD type, double v)
{
    KXPRM_VAL r{};
    r.type = type;
    switch (type) {
    case KXPrmType::Int8:
        r.value.i8 = static_cast<signed char>(v);
        break;
    case KXPrmType::Int16:
        r.value.i16 = static_cast<SHORT>(v);
        break;
    case KXPrmType::Int32:
        r.value.i32 = static_cast<LONG>(v);
        break;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        r.value.u8 = static_cast<BYTE>(v);
        break;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        r.value.u16 = static_cast<WORD>(v);
        break;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        r.value.u32 = static_cast<DWORD>(v);
        break;
    case KXPrmType::Float:
        r.value.f = static_cast<float>(v);
        break;
    // Takes Double and also the unknown types 0 and 13, which thereby carry a nonzero payload that
    // the comparison must still refuse.
    default:
        r.value.d = v;
    }
    return r;
}

// The value only borrows s; the const_cast merely satisfies the field's type, so the result must
// not be written through or freed.
KXPRM_VAL textOf(const char16_t* s)
{
    KXPRM_VAL r{};
    r.type = KXPrmType::Text;
    r.value.str = const_cast<LPWSTR>(s);
    return r;
}

// Returns -1, 0 or 1, and 2 when the values cannot be compared. The rules differ from those of
// KXWidgets::comparePrmVal: here texts are ordered, types 7 and 9 are unsigned, and a NaN gives 0
// instead of -1.
TEST(ComparePrmVal, OrdersByTypeAndRefusesMismatches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        KXPRM_VAL a;
        KXPRM_VAL b;
        int expected;
    };
    // Type 7 with 255 against 1 gives 1; read as signed, 255 would be -1 and come out smaller. The
    // two CJK texts differ by one code unit, a difference that narrowing to an 8-bit code page
    // could lose.
    const Row rows[] = {
        {"texts abc < abd", textOf(u"abc"), textOf(u"abd"), -1},
        {"equal texts", textOf(u"abc"), textOf(u"abc"), 0},
        {"null text equals empty", textOf(nullptr), textOf(u""), 0},
        {"texts beyond 8-bit code pages differ", textOf(u"\u4e00"), textOf(u"\u4e01"), -1},
        {"unsigned 16-bit 65535 > 1", number(KXPrmType::UInt16, 65535), number(KXPrmType::UInt16, 1), 1},
        {"signed 16-bit -1 < 1", number(KXPrmType::Int16, -1), number(KXPrmType::Int16, 1), -1},
        {"signed 8-bit -1 < 1", number(KXPrmType::Int8, -1), number(KXPrmType::Int8, 1), -1},
        {"type 7 is unsigned", number(KXPrmType::Bits8, 255), number(KXPrmType::Bits8, 1), 1},
        {"type 9 is unsigned", number(KXPrmType::Bits32, 4294967295.0), number(KXPrmType::Bits32, 1), 1},
        {"signed 32-bit", number(KXPrmType::Int32, -5), number(KXPrmType::Int32, -5), 0},
        {"types 5 and 8 differ", number(KXPrmType::UInt16, 1), number(KXPrmType::Bits16, 1), 2},
        {"float NaN equals anything", number(KXPrmType::Float, nan), number(KXPrmType::Float, nan), 0},
        {"float order", number(KXPrmType::Float, 0.5), number(KXPrmType::Float, 0.25), 1},
        {"double NaN", number(KXPrmType::Double, 1), number(KXPrmType::Double, nan), 0},
        {"double order", number(KXPrmType::Double, -2), number(KXPrmType::Double, 3), -1},
        {"type 13 is unknown", number(13, 1), number(13, 1), 2},
        {"type 0 is unknown", number(0, 1), number(0, 1), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(comparePrmVal(&row.a, &row.b), row.expected);
    }
}

TEST(PrmVal, CopyGivesTheTextItsOwnDuplicate)
{
    static WCHAR source[] = u"gain";
    KXPRM_VAL a = textOf(source);
    // A nonzero marker, to show that the copy carries the reserved field along.
    a.reserved = 0x1234;
    KXPRM_VAL b{};
    ASSERT_TRUE(copyPrmVal(&a, &b));
    // Different pointers with equal text prove a real duplicate, so freeing b leaves source alone.
    EXPECT_NE(b.value.str, a.value.str);
    EXPECT_EQ(wideToString(b.value.str), QStringLiteral("gain"));
    EXPECT_EQ(b.reserved, 0x1234u);
    freePrmVal(&b);
    // Freeing also clears type and value, which lets b serve as the target of the next copy.
    EXPECT_EQ(b.type, 0u);
    EXPECT_EQ(b.value.raw, 0u);

    const KXPRM_VAL missing = textOf(nullptr);
    ASSERT_TRUE(copyPrmVal(&missing, &b));
    // A null source text becomes an allocated empty string, so the copy has something to free even
    // here.
    ASSERT_NE(b.value.str, nullptr);
    EXPECT_EQ(b.value.str[0], 0);
    freePrmVal(&b);

    // A text that cannot be allocated leaves the copy's text null, still true.
    kxSetTaskMemFailureHook([](SIZE_T) { return true; });
    const bool copied = copyPrmVal(&a, &b);
    // Removed straight after the call, before the checks, so that the refusal covers this one copy
    // only.
    kxSetTaskMemFailureHook({});
    EXPECT_TRUE(copied);
    EXPECT_EQ(b.value.str, nullptr);
}

TEST(PrmVal, SetStoresByTheValuesOwnType)
{
    struct Row {
        DWORD type;
        ULONGLONG expectedRaw;
    };
    // -1 fills just the width of its type: 0xFF for 8 bits and 0xFFFF for 16, with the rest of the
    // zeroed union untouched. Types 0 and 13 store nothing.
    const Row rows[] = {
        {KXPrmType::Int8, 0xFF},
        {KXPrmType::UInt8, 0xFF},
        {KXPrmType::Bits8, 0xFF},
        {KXPrmType::Int16, 0xFFFF},
        {KXPrmType::UInt16, 0xFFFF},
        {KXPrmType::Bits16, 0xFFFF},
        {KXPrmType::Int32, 0xFFFFFFFF},
        {KXPrmType::UInt32, 0xFFFFFFFF},
        {KXPrmType::Bits32, 0xFFFFFFFF},
        {0, 0},
        {13, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        KXPRM_VAL v{};
        v.type = row.type;
        // Numeric types use the number and ignore the text; the Text type below does the reverse.
        setPrmValue(&v, -1, QStringLiteral("ignored"));
        EXPECT_EQ(v.value.raw, row.expectedRaw);
    }
    KXPRM_VAL f{};
    f.type = KXPrmType::Float;
    setPrmValue(&f, -3, QString());
    EXPECT_EQ(f.value.f, -3.0f);
    KXPRM_VAL d{};
    d.type = KXPrmType::Double;
    setPrmValue(&d, 7, QString());
    EXPECT_EQ(d.value.d, 7.0);

    // Replacing a text frees the old one (the sanitizer would report a leak).
    KXPRM_VAL t{};
    t.type = KXPrmType::Text;
    // t starts zeroed, so the first call finds a null text and the second finds one to replace.
    setPrmValue(&t, 0, QStringLiteral("first"));
    setPrmValue(&t, 0, QStringLiteral("second"));
    EXPECT_EQ(wideToString(t.value.str), QStringLiteral("second"));
    freePrmVal(&t);
}

TEST(PrmId, ParsesExactlySixNumbers)
{
    struct Row {
        const char* text;
        bool ok;
        KXPRM_ID expected;
    };
    // All nines, a pattern that no valid row produces in full, so a refused text must leave the ID
    // exactly as it was.
    const KXPRM_ID untouched{9, 9, 9, 9, 9, 9, 9};
    // Empty parts are skipped, so "/1//2/3/4/5/6/" still counts as six numbers, while five or
    // seven are refused. 70000 exceeds 65535, so the last number must not be cut to 16 bits.
    const Row rows[] = {
        {"1/11/0/0/0/0", true, {1, 11, 0, 0, 0, 0, 0}},
        {"1/2/3/4/5/70000", true, {1, 2, 3, 4, 5, 9, 70000}},
        {"/1//2/3/4/5/6/", true, {1, 2, 3, 4, 5, 9, 6}},
        {"1/2/3/4/5", false, untouched},
        {"1/2/3/4/5/6/7", false, untouched},
        {"", false, untouched},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Reset for each row, so that values from an earlier parse cannot satisfy a later check.
        KXPRM_ID id = untouched;
        EXPECT_EQ(stringToPrmId(&id, QString::fromLatin1(row.text)), row.ok);
        EXPECT_EQ(id.cpt, row.expected.cpt);
        EXPECT_EQ(id.elm, row.expected.elm);
        EXPECT_EQ(id.x, row.expected.x);
        EXPECT_EQ(id.y, row.expected.y);
        EXPECT_EQ(id.prm, row.expected.prm);
        EXPECT_EQ(id.index, row.expected.index);
    }
}

} // namespace
