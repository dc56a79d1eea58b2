/*
 * Checks three helpers for COM-style objects and parameter scales: mirroring a value within its
 * range, swapping a held interface pointer with correct reference counts, and creating an object
 * by class ID. The scale cases build descriptions whose minimum and maximum sit in two slots of a
 * tagKXPRM, while the pointer cases use a stack object that only counts. The creation case sets
 * the registry variable before it initialises COM and undoes both at the end.
 */
#include "ComRuntime.h"
#include "ObjectCreation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace {

// Builds an integer range. Each limit is cut to its low 32 bits, so -20 is stored as 0xFFFFFFEC,
// and an 8-bit read of the low byte, 0xEC, gives -20 again.
tagKXPRM rangeDescription(DWORD type, qint64 min, qint64 max, bool reversed)
{
    tagKXPRM prm;
    std::memset(static_cast<void*>(&prm), 0, sizeof prm);
    prm.vals[kxPrmMinSlot].type = type;
    prm.vals[kxPrmMaxSlot].type = type;
    prm.vals[kxPrmMinSlot].value.raw = ULONGLONG(min) & 0xFFFFFFFFu;
    prm.vals[kxPrmMaxSlot].value.raw = ULONGLONG(max) & 0xFFFFFFFFu;
    prm.select = reversed ? kxPrmReversedScale : 0;
    return prm;
}

// Starts from a zero integer range so that the bytes beside each 4-byte float stay zero.
tagKXPRM floatRange(float min, float max)
{
    tagKXPRM prm = rangeDescription(KXPrmType::Float, 0, 0, true);
    prm.vals[kxPrmMinSlot].value.f = min;
    prm.vals[kxPrmMaxSlot].value.f = max;
    return prm;
}

// Counts its references; never deletes itself.
struct CountedObject : IUnknown {
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Only counts down, because the objects live on the stack and must not be deleted.
    ULONG Release() override { return --refs; }
    // Starts at 1 for the test's own reference, so a balanced sequence ends at 1, not 0.
    ULONG refs = 1;
};

} // namespace

TEST(ReverseValue, MirrorsOnlyReversedScales)
{
    struct Case {
        const char* what;
        tagKXPRM description;
        LONG value;
        LONG expected;
    };
    // The mirrored results equal min + max - value: -1000 + 200 - 0 is -800. Float results drop
    // the fraction toward zero: -1.5 + 10 - 3 is 5.5 and gives 5, while -10.5 gives -10.
    const Case cases[] = {
        {"int8 reversed", rangeDescription(KXPrmType::Int8, -20, 20, true), 10, -10},
        {"int8 plain", rangeDescription(KXPrmType::Int8, -20, 20, false), 10, 10},
        {"uint16 reversed", rangeDescription(KXPrmType::UInt16, 0, 65535, true), 0, 65535},
        {"bits16 reversed", rangeDescription(KXPrmType::Bits16, 0, 1000, true), 250, 750},
        {"int16 reversed", rangeDescription(KXPrmType::Int16, -1000, 200, true), 0, -800},
        {"uint8 reversed", rangeDescription(KXPrmType::UInt8, 0, 255, true), 5, 250},
        {"int32 reversed", rangeDescription(KXPrmType::Int32, -100000, 100000, true), 1, -1},
        {"float truncated", floatRange(-1.5f, 10.0f), 3, 5},
        {"float toward zero", floatRange(-10.5f, 0.0f), 0, -10},
        {"double untouched", rangeDescription(KXPrmType::Double, 0, 10, true), 3, 3},
        {"text untouched", rangeDescription(KXPrmType::Text, 0, 10, true), 3, 3},
        {"unknown untouched", rangeDescription(99, 0, 10, true), 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reverseValue(c.value, &c.description), c.expected);
    }
    EXPECT_EQ(reverseValue(7, nullptr), 7);
    // A mirror that does not fit a 32-bit value leaves the value as it was.
    const tagKXPRM huge = floatRange(3e9f, 3e9f);
    // 3e9 + 3e9 - 1 is about 6e9, far above the 32-bit limit of 2147483647.
    EXPECT_EQ(reverseValue(1, &huge), 1);
}

TEST(AssignInterface, ReferencesTheNewAndReleasesTheOld)
{
    CountedObject a;
    CountedObject b;
    IUnknown* holder = nullptr;
    EXPECT_EQ(assignInterface(&holder, static_cast<IUnknown*>(&a)), &holder);
    EXPECT_EQ(holder, &a);
    EXPECT_EQ(a.refs, 2u);

    // Assigning what it already holds counts nothing.
    assignInterface(&holder, static_cast<IUnknown*>(&a));
    EXPECT_EQ(a.refs, 2u);

    // The old object drops from 2 to 1 and the new one rises from 1 to 2.
    assignInterface(&holder, static_cast<IUnknown*>(&b));
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 2u);
    assignInterface(&holder, static_cast<IUnknown*>(nullptr));
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(b.refs, 1u);
}

TEST(CreateObject, UnregisteredClassGivesNull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path lies in a fresh temporary directory where the test writes no registration for
    // unknownClass.
    setenv("TARNEL_REGISTRY", dir.filePath(QStringLiteral("registry.json")).toLocal8Bit().constData(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const GUID unknownClass = {0x1d2b9a70, 0x3c4e, 0x4f11, {0x9a, 0x0b, 0x5e, 0x6f, 0x70, 0x81, 0x92, 0xa3}};
    EXPECT_EQ(createObject(IID_IUnknown, unknownClass), nullptr);
    CoUninitialize();
    unsetenv("TARNEL_REGISTRY");

    GUID target{};
    EXPECT_EQ(copyGuid(&target, unknownClass), &target);
    EXPECT_EQ(std::memcmp(&target, &unknownClass, sizeof(GUID)), 0);
}
