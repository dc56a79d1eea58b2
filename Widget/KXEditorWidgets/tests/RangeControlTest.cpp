/*
 * Checks clamping, change notification and overflow in the plain integer range class, without a
 * widget. A subclass counts the calls of three protected hooks, which tells a real change from a
 * call that alters nothing. Within a test each step builds on the state left by the one before, so
 * reordering them changes the expected numbers.
 */
#include "RangeControl.h"

#include <gtest/gtest.h>

#include <climits>

class HookCountingRange : public KXRangeControl {
public:
    using KXRangeControl::KXRangeControl;
    int values = 0;
    int ranges = 0;
    int steps = 0;

protected:
    void valueChange() override { ++values; }
    void rangeChange() override { ++ranges; }
    void stepChange() override { ++steps; }
};

TEST(RangeControl, ClampsAndNotifiesOnlyOnChange)
{
    HookCountingRange r;
    EXPECT_EQ(r.minValue(), 0);
    EXPECT_EQ(r.maxValue(), 99);
    EXPECT_EQ(r.lineStep(), 1);
    EXPECT_EQ(r.pageStep(), 10);
    EXPECT_EQ(r.prevValue(), -1);

    r.setValue(150);
    EXPECT_EQ(r.value(), 99);
    EXPECT_EQ(r.prevValue(), 0);
    r.setValue(200); // clamps to the same value: no notification
    EXPECT_EQ(r.values, 1);
    // Clamps like setValue but calls no hook, so the count stays at 1.
    r.directSetValue(-3);
    EXPECT_EQ(r.value(), 0);
    EXPECT_EQ(r.values, 1);
    EXPECT_EQ(r.bound(-1), 0);
    EXPECT_EQ(r.bound(50), 50);

    r.setValue(50);
    r.setMinValue(60); // moves the value, keeps the maximum
    EXPECT_EQ(r.minValue(), 60);
    EXPECT_EQ(r.maxValue(), 99);
    EXPECT_EQ(r.value(), 60);
    EXPECT_EQ(r.prevValue(), 50);
    r.setMaxValue(10); // below the minimum: both ends become 10
    EXPECT_EQ(r.minValue(), 10);
    EXPECT_EQ(r.maxValue(), 10);
    r.setMinValue(20);
    EXPECT_EQ(r.maxValue(), 20);
    r.setRange(5, 1);
    EXPECT_EQ(r.minValue(), 5);
    EXPECT_EQ(r.maxValue(), 5);
    const int ranges = r.ranges;
    r.setRange(5, 5);
    EXPECT_EQ(r.ranges, ranges);

    // Signs are dropped before storing, so the later call with 3 and 7 changes nothing.
    r.setSteps(-3, -7);
    EXPECT_EQ(r.lineStep(), 3);
    EXPECT_EQ(r.pageStep(), 7);
    r.setSteps(3, 7);
    EXPECT_EQ(r.steps, 1);
}

TEST(RangeControl, StepsStopAtTheEndsWithoutOverflow)
{
    // The value lies one below the top, so adding a step of INT_MAX before comparing would
    // overflow.
    KXRangeControl r(INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX - 1);
    r.addLine();
    EXPECT_EQ(r.value(), INT_MAX);
    r.addPage();
    EXPECT_EQ(r.value(), INT_MAX);
    r.setValue(INT_MIN + 1);
    r.subtractPage();
    EXPECT_EQ(r.value(), INT_MIN);
    r.subtractLine();
    EXPECT_EQ(r.value(), INT_MIN);

    KXRangeControl small(0, 20, 3, 8, 10);
    small.addLine();
    EXPECT_EQ(small.value(), 13);
    small.addPage();
    EXPECT_EQ(small.value(), 20);
    small.subtractPage();
    small.subtractLine();
    // 20 - 8 = 12, then 12 - 3 = 9.
    EXPECT_EQ(small.value(), 9);
}
