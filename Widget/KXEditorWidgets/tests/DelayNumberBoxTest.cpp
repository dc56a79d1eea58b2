/*
 * Checks how a delay number box turns microseconds into text and typed text back into
 * microseconds. The parameter itself stays in microseconds; a sub-parameter's value picks the
 * unit, and the sampling rate counts when that unit is samples. Each case builds a fresh rig, so
 * no unit or rate is carried over from one to the next.
 */
#include "DelayNumberBox.h"
#include "NumberBoxFixtures.h"

#include <gtest/gtest.h>

namespace {

// The delay over 0 to 1 s at value us, and its three sub-parameters, the
// unit (sub-parameter 2) at unit.
struct DelayRig : BoxRig<KXEDelayNumberBox> {
    explicit DelayRig(int unit, DWORD us = 12500) : BoxRig<KXEDelayNumberBox>(QStringList())
    {
        box->setPrmInfo(prmInfoList(6, "0", "1000000", "0", "1", QString::number(us)));
        box->setNamedAddressList("_0_0_1_,_0_0_2_,_0_0_3_");
        box->setPrmInfoList(indexedInfo(0, prmInfoList(3, "0", "100", "0", "1", "0")));
        box->setPrmInfoList(indexedInfo(1, prmInfoList(3, "0", "100", "0", "1", "0")));
        // The range runs to 9 although the units end at 5, so that a test can start with a unit
        // that does not exist.
        box->setPrmInfoList(indexedInfo(2, prmInfoList(5, "0", "9", "0", "1", QString::number(unit))));
    }
    // The address is the list's third entry with one more leading field: _0_0_3_ in the list,
    // _0_0_0_3_ for the value.
    void setUnit(int unit) { box->setValueStr(valueStr("_0_0_0_3_", QString::number(unit), "u")); }
};

} // namespace

TEST(DelayNumberBox, ShowsTheDelayInTheUnitOfItsSubParameter)
{
    struct Case {
        int unit;
        DWORD us;
        int fs; // 0: the default rate
        const char* shown;
    };
    // At 48000 Hz 12500 us are 0.0125 * 48000 = 600 samples; at 343.59 m/s 10000 us are 3.4359 m,
    // shown as 3.4.
    const Case cases[] = {
        {0, 12500, 0, "12.50"},  {1, 12500, 0, "600"}, {1, 12500, 96000, "1200"},
        {5, 500000, 0, "1.000"}, {2, 10000, 0, "3.4"}, {4, 100000, 0, "3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.us << " " << c.fs);
        DelayRig rig(c.unit, c.us);
        if (c.fs != 0)
            rig.box->setFsType(c.fs);
        EXPECT_EQ(rig.box->viewText(), c.shown);
    }
    DelayRig rig(0);
    rig.setUnit(1);
    EXPECT_EQ(rig.box->viewText(), "600") << "the unit follows its parameter";
    EXPECT_EQ(rig.box->fsType(), 48000);
    EXPECT_EQ(rig.box->uintLineStep(), 21u) << "one sample at 48000 Hz";
    rig.box->setScaleType(KXEDelayNumberBox::Ms);
    EXPECT_EQ(rig.box->viewText(), "12.50");
    rig.setUnit(5);
    EXPECT_EQ(rig.box->viewText(), "12.50") << "a fixed unit ignores the parameter";
    EXPECT_EQ(rig.box->uintLineStep(), 10u) << "one step of 10 microseconds";
    EXPECT_EQ(rig.box->uintMaximum(), 1000000u);
    EXPECT_TRUE(rig.box->property("prmInfoList").toStringList().isEmpty());
}

TEST(DelayNumberBox, TypedNumbersAreConvertedFromTheUnit)
{
    struct Case {
        int unit;
        const char* typed;
        int reported; // microseconds; -1 nothing
    };
    // Input is rounded to the unit's resolution: 3.456 ms becomes 3.46 ms, so 3460 us. A trailing
    // ms is dropped, but without digits there is nothing to report.
    const Case cases[] = {
        {0, "3.456", 3460}, {0, "7ms", 7000}, {0, "7", 7000}, {1, "480", 10000}, {5, "1", 500000}, {0, "ms", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DelayRig rig(c.unit);
        rig.type(c.typed);
        if (c.reported < 0) {
            EXPECT_TRUE(rig.reports.isEmpty());
            continue;
        }
        ASSERT_EQ(rig.reports.size(), 1);
        EXPECT_EQ(rig.reports[0].value.type, KXPrmType::UInt32) << "a delay, never the text";
        EXPECT_EQ(rig.reports[0].value.value.u32, DWORD(c.reported));
    }
    DelayRig bad(9);
    EXPECT_TRUE(bad.box->viewText().isEmpty()) << "a unit outside 0 to 5 shows nothing";
    bad.type("3");
    EXPECT_TRUE(bad.reports.isEmpty());
}
