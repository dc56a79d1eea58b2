#include "DialFixtures.h"

#include <gtest/gtest.h>

namespace {

const QString kDelayAddress = QStringLiteral("_0_7_0_0_1_");
const QString kUnitAddress = QStringLiteral("_0_7_0_0_4_");
const QString kSubAddresses = QStringLiteral("_7_0_0_2_,_7_0_0_3_,_7_0_0_4_");

// A delay dial of 33 x 38 over `minimum` to 1 s in microseconds.
struct DelayRig : DialRig<KXEDelayDial> {
    explicit DelayRig(const char* minimum = "0") : DialRig<KXEDelayDial>(QSize(33, 38))
    {
        dial->setNamedAddress(kDelayAddress);
        dial->setNamedAddressList(kSubAddresses);
        dial->setPrmInfo(prmInfoList(6, minimum, "1000000", "0", "1", "500000"));
    }
    // Wider than the six units, to reach some that do not exist.
    void describeUnit(int unit)
    {
        dial->setPrmInfoList(QStringList{"2"} + prmInfoList(5, "0", "9", "0", "1", QString::number(unit)));
    }
    void setUnit(int unit) { dial->setValueStr(valueStr(kUnitAddress, QString::number(unit), "unit")); }
};

} // namespace

TEST(DelayDial, TheUnitSetsTheStepTheMinimumAndTheSigns)
{
    struct Case {
        const char* name;
        int unit;
        int rate;
        const char* minimum;
        DWORD lineStep;
        DWORD rangeMinimum;
        int row;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        // Whole hundredths of a millisecond.
        {"ms", 0, 48000, "0", 10, 0, 69, "DialSignMin.PNG", "DialSignMax.PNG"},
        {"ms, 4 us", 0, 48000, "4", 10, 0, 69, "DialSignMin.PNG", "DialSignMax.PNG"},
        {"ms, 6 us", 0, 48000, "6", 10, 10, 69, "DialSignMin.PNG", "DialSignMax.PNG"},
        // Two samples less one: 21 - 10 at 96 kHz, 42 - 21 at 48 kHz.
        {"samples at 96000", 1, 96000, "0", 11, 0, 3, "DelayDialSignFs1-3Min.png", "DelayDialSignFs3Max.png"},
        {"samples at 48000", 1, 48000, "0", 21, 0, 1, "DelayDialSignFs1-3Min.png", "DelayDialSignFs3Max.png"},
        {"samples at 32000", 1, 32000, "0", 21, 0, 1, "DelayDialSignFs1-3Min.png", "DelayDialSignFs3Max.png"},
        // A tenth of a metre at 343.59 m/s: 582 - 291.
        {"metres", 2, 48000, "0", 291, 0, 71, "DialSignMin.PNG", "DialSignMax.PNG"},
        {"feet", 3, 48000, "0", 88, 0, 72, "DialSignMin.PNG", "DialSignMax.PNG"},
        // No unit: the raw range and the descriptor's step, no signs.
        {"no unit", 6, 48000, "4", 1, 4, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelayRig rig(c.minimum);
        rig.describeUnit(c.unit);
        rig.dial->setFsType(c.rate);
        EXPECT_EQ(rig.dial->uintLineStep(), c.lineStep);
        EXPECT_EQ(rig.dial->uintMinimum(), c.rangeMinimum);
        EXPECT_EQ(rig.dial->uintMaximum(), 1000000u) << "always the descriptor's";
        EXPECT_EQ(rig.dial->lowerSignIndex(), c.row);
        EXPECT_EQ(rig.dial->knobPosition(), 60);
        if (c.left)
            EXPECT_EQ(rig.signStrip(), expectedSigns(c.left, c.right, c.row, 33));
        else
            EXPECT_EQ(rig.signStrip(), emptySigns(33));
    }
}

TEST(DelayDial, RowsFollowTheDelayTypeAtTheNextUnitOnly)
{
    DelayRig rig;
    rig.describeUnit(0);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 69);
    rig.dial->setDelayType(0);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 69);
    rig.setUnit(2);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 63);
    rig.dial->setDelayType(1);
    rig.setUnit(3);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 103);
    // Frames and beats keep the last row and draw no signs.
    for (const int unit : {4, 5}) {
        SCOPED_TRACE(unit);
        rig.setUnit(unit);
        EXPECT_EQ(rig.dial->lowerSignIndex(), 103);
        EXPECT_EQ(rig.signStrip(), emptySigns(33));
    }
    EXPECT_EQ(rig.dial->uintLineStep(), 500u) << "a thousandth of a beat at 120 per minute";
    // Samples: the right mark of the delay type.
    rig.setUnit(1);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 1);
    EXPECT_EQ(rig.signStrip(), expectedSigns("DelayDialSignFs1-3Min.png", "DelayDialSignFs2Max.png", 1, 33));
    // A delay type without marks.
    rig.dial->setDelayType(7);
    rig.dial->setFsType(44100);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 0);
    EXPECT_EQ(rig.signStrip(), emptySigns(33));
}

TEST(DelayDial, TheOrderOfDescriptorsRateAndValuesDoesNotMatter)
{
    DelayRig first("4");
    first.describeUnit(1);
    first.dial->setFsType(96000);

    DialRig<KXEDelayDial> second(QSize(33, 38));
    second.dial->setNamedAddress(kDelayAddress);
    second.dial->setFsType(96000);
    second.dial->setNamedAddressList(kSubAddresses);
    second.dial->setPrmInfoList(QStringList{"2"} + prmInfoList(5, "0", "9", "0", "1", "1"));
    second.dial->setPrmInfo(prmInfoList(6, "4", "1000000", "0", "1", "500000"));

    for (KXEDelayDial* d : {first.dial, second.dial}) {
        EXPECT_EQ(d->uintLineStep(), 11u);
        EXPECT_EQ(d->uintMinimum(), 0u) << "4 us is less than half a sample at 96 kHz";
        EXPECT_EQ(d->lowerSignIndex(), 3);
        EXPECT_EQ(d->fsType(), 96000);
        EXPECT_FLOAT_EQ(d->unitFactor(), 96000.f);
        EXPECT_TRUE(d->isInitialised());
    }
}

TEST(DelayDial, ItsOwnValuesTurnTheKnobAndTheUnitsRepeatedValueChangesNothing)
{
    DelayRig rig;
    rig.describeUnit(0);
    rig.dial->setValueStr(valueStr(kDelayAddress, "1000000", "10.00"));
    EXPECT_EQ(rig.dial->knobPosition(), 120);
    // One knob position is 1/120 s, rounded to the nearer.
    rig.dial->setValueStr(valueStr(kDelayAddress, "12600", "0.13"));
    EXPECT_EQ(rig.dial->knobPosition(), 2);
    rig.dial->setValueStr(valueStr(kDelayAddress, "12400", "0.12"));
    EXPECT_EQ(rig.dial->knobPosition(), 1);
    // Its value text is not kept; the sub-parameter's repeated value leaves
    // the unit as it is.
    EXPECT_TRUE(rig.dial->valueStringList().isEmpty());
    rig.setUnit(0);
    EXPECT_EQ(rig.dial->uintLineStep(), 10u);
    // A value for no parameter of the dial is dropped.
    rig.dial->setValueStr(valueStr("_0_7_0_0_9_", "1", "x"));
    EXPECT_EQ(rig.dial->lowerSignIndex(), 69);
    EXPECT_TRUE(rig.dial->property("prmInfoList").toStringList().isEmpty());
}

TEST(DelayDial, ALongDelayRangeStillPlacesTheKnobByTheValuesShare)
{
    // 120 times a delay past 35.8 s does not fit 32 bits.
    DialRig<KXEDelayDial> rig(QSize(33, 38));
    rig.dial->setNamedAddress(kDelayAddress);
    rig.dial->setPrmInfo(prmInfoList(6, "0", "4000000000", "0", "1", "1000000000"));
    EXPECT_EQ(rig.dial->knobPosition(), 30);
    rig.dial->setValueStr(valueStr(kDelayAddress, "3999999999", "4000000.00"));
    EXPECT_EQ(rig.dial->knobPosition(), 120);
}

TEST(DelayDial, ASixthAddressFieldReachesTheSubAddresses)
{
    DelayRig rig;
    rig.dial->setNamedAddress(QStringLiteral("_0_7_0_0_1_3_"));
    EXPECT_EQ(rig.dial->namedAddressList(), "_7_0_0_2_3_,_7_0_0_3_3_,_7_0_0_4_3_");
    // Only a five-field address gains one.
    rig.dial->setNamedAddress(QStringLiteral("_0_7_0_0_1_4_5_"));
    EXPECT_EQ(rig.dial->namedAddressList(), "_7_0_0_2_3_,_7_0_0_3_3_,_7_0_0_4_3_");
    rig.describeUnit(2);
    EXPECT_EQ(rig.dial->subRange(2)->namedAddress(), "_0_7_0_0_4_3_");
    EXPECT_EQ(rig.dial->lowerSignIndex(), 71);
}

TEST(DelayDial, StrayDescriptorsAndAddressListsAreHarmless)
{
    DialRig<KXEDelayDial> rig(QSize(33, 38));
    rig.dial->setNamedAddress(kDelayAddress);
    rig.dial->setPrmInfoList(QStringList{"2"} + prmInfoList(5, "0", "9", "0", "1", "0"));
    EXPECT_EQ(rig.dial->subRange(2), nullptr);
    EXPECT_FALSE(rig.dial->isInitialised());
    // Two addresses: logged, three sub-parameters all the same.
    rig.dial->setNamedAddressList(QStringLiteral("_7_0_0_2_,_7_0_0_4_"));
    ASSERT_NE(rig.dial->subRange(2), nullptr);
    for (const char* index : {"3", "-1", "x"})
        rig.dial->setPrmInfoList(QStringList{index} + prmInfoList(5, "0", "9", "0", "1", "0"));
    EXPECT_FALSE(rig.dial->subRange(2)->isValid());
    // The third address is missing: its descriptor still applies, and no
    // value can reach it.
    rig.dial->setPrmInfoList(QStringList{"2"} + prmInfoList(5, "0", "9", "0", "1", "0"));
    EXPECT_TRUE(rig.dial->subRange(2)->isValid());
    rig.dial->setValueStr(valueStr("_0_", "2", "x"));
    EXPECT_EQ(rig.dial->subRange(2)->value(), 0);
    // A descriptor of another type: no knob position.
    rig.dial->setPrmInfo(intInfo(0, 10, 5));
    EXPECT_EQ(rig.dial->calcIndex(), -1);
}
