/*
 * Checks the text form of GUIDs in both directions, the task memory allocator with its failure
 * hook, and the wide string helpers. One sample GUID is the reference for formatting and parsing,
 * so each direction is compared with the same known text. Strings the library hands out are given
 * back with CoTaskMemFree.
 */
#include "ComRuntime.h"
#include "CrossPlatformCOM.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KX_DEFINE_GUID(kSample, 0x0A1B2C3D, 0x4E5F, 0x6071, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9);

std::u16string text(REFGUID g)
{
    LPOLESTR s = nullptr;
    EXPECT_EQ(StringFromCLSID(g, &s), S_OK);
    std::u16string r(s);
    CoTaskMemFree(s);
    return r;
}

TEST(GuidText, RegistryFormWithUpperCaseDigits)
{
    EXPECT_EQ(text(kSample), u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(text(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidText, ParsesEitherCaseAndRefusesMalformedTexts)
{
    GUID g{};
    ASSERT_EQ(CLSIDFromString(u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", &g), S_OK);
    EXPECT_EQ(g, kSample);
    ASSERT_EQ(CLSIDFromString(u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", &g), S_OK);
    EXPECT_EQ(g, kSample);
    // Empty text is not malformed: it yields the null GUID. g still holds the sample here, so the
    // comparison proves it was overwritten.
    ASSERT_EQ(CLSIDFromString(u"", &g), S_OK);
    EXPECT_EQ(g, GUID_NULL);

    const char16_t* malformed[] = {
        u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",    // no braces
        u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",   // closing brace missing
        u"{0A1B2C3D4E5F-6071-8293-A4B5C6D7E8F9}",   // hyphen missing
        u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}",   // digit missing
        u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}",  // not a digit
        u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}x", // trailing text
        u"{+A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}",  // sign where a digit belongs
    };
    for (const char16_t* t : malformed) {
        SCOPED_TRACE(std::string(t, t + kxWcsLen(t)));
        // Starts non-zero, so a refused parse that cleared its output would fail the second check.
        GUID untouched = kSample;
        EXPECT_EQ(CLSIDFromString(t, &untouched), CO_E_CLASSSTRING);
        EXPECT_EQ(untouched, kSample);
    }
}

TEST(GuidText, StringFromGuid2NeedsRoomForTheTerminator)
{
    OLECHAR buffer[39];
    // The text has 32 digits, 4 hyphens and 2 braces, 38 units in all. The capacity and the result
    // both count the terminator, hence 39; one unit less gives 0.
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(buffer[38], 0);
}

TEST(GuidText, NewGuidsDiffer)
{
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(a, b);
    EXPECT_NE(a, GUID_NULL);
}

TEST(TaskMemory, FailureHookRefusesAllocations)
{
    // A true result refuses the request, so 77 bytes fail and 78 pass.
    kxSetTaskMemFailureHook([](SIZE_T size) { return size == 77; });
    EXPECT_EQ(CoTaskMemAlloc(77), nullptr);
    void* p = CoTaskMemAlloc(78);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(CoTaskMemRealloc(p, 77), nullptr); // p stays valid
    kxSetTaskMemFailureHook({});
    p = CoTaskMemRealloc(p, 200);
    EXPECT_NE(p, nullptr);
    CoTaskMemFree(p);
    CoTaskMemFree(nullptr);
}

TEST(WideStrings, DuplicateAndCompare)
{
    LPWSTR copy = kxWcsDup(u"abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(kxWcsCmp(copy, u"abc"), 0);
    EXPECT_LT(kxWcsCmp(u"abc", u"abd"), 0);
    EXPECT_GT(kxWcsCmp(u"abc", nullptr), 0);
    CoTaskMemFree(copy);
    LPWSTR empty = kxWcsDup(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    CoTaskMemFree(empty);
    WCHAR small[3];
    // The capacity includes the terminator: 3 units hold two letters and the zero, and the rest is
    // cut off.
    kxWcsCopy(small, 3, u"abcdef");
    EXPECT_EQ(std::u16string(small), u"ab");
}

} // namespace
