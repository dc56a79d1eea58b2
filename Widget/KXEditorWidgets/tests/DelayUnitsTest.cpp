/*
 * Pins the conversions between microseconds and the six display units, in which a value is a whole
 * number of the unit's smallest shown fraction. Real time becomes such a value, which is then
 * written as text or turned back into microseconds, and an unknown unit is reported through the
 * result code. The factor comes from the caller: the table's own or, for samples, the widget's
 * rate.
 */
#include "DelayUnits.h"

#include <gtest/gtest.h>

#include <limits>

namespace KXWidgets {

float tableFactor(int unit)
{
    float factor = 0;
    delayUnitFactor(unit, &factor);
    return factor;
}

TEST(DelayUnits, ConvertsEachUnitBothWays)
{
    struct Row {
        int unit;
        int displayValue; // of 1000 microseconds
        const char* text;
        int backToMicroseconds;
        int oneStep;
    };
    // 1000 us at 343.59 m/s are 0.34359 m, or 3 tenths; 0.3 m goes back as 873 us, so the round
    // trip loses what the display cannot show. A step is the time of two units less that of one,
    // each rounded: for tenths of a foot 177 - 89 = 88, not 89.
    const Row rows[] = {
        {0, 100, "1.00", 1000, 10}, {1, 48, "48", 1000, 21},   {2, 3, "0.3", 873, 291},
        {3, 11, "1.1", 976, 88},    {4, 3, "0.03", 1000, 334}, {5, 2, "0.002", 1000, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "unit " << row.unit);
        const float factor = tableFactor(row.unit);
        int value = -1;
        EXPECT_EQ(realToStepValue(row.unit, 1000, factor, &value), S_OK);
        EXPECT_EQ(value, row.displayValue);

        char text[16] = {};
        EXPECT_EQ(formatDelayValue(row.unit, static_cast<DWORD>(value), text, sizeof text), S_OK);
        EXPECT_STREQ(text, row.text);

        int microseconds = -1;
        EXPECT_EQ(realToStepIndex(row.unit, static_cast<DWORD>(value), factor, &microseconds), S_OK);
        EXPECT_EQ(microseconds, row.backToMicroseconds);

        int step = -1;
        EXPECT_EQ(delayStepDelta(row.unit, factor, &step), S_OK);
        EXPECT_EQ(step, row.oneStep);
    }
}

TEST(DelayUnits, TableColumnsAndCallerFactors)
{
    const double resolutions[] = {100, 1, 10, 10, 100, 1000};
    const float factors[] = {1.0f, 48000.0f, 343.59f, 1127.26f, 30.0f, 120.0f};
    for (int unit = 0; unit < kDelayUnitCount; ++unit) {
        double resolution = 0;
        EXPECT_EQ(delayUnitResolution(unit, &resolution), S_OK);
        EXPECT_EQ(resolution, resolutions[unit]);
        EXPECT_EQ(tableFactor(unit), factors[unit]);
    }
    // A widget passes its own sampling frequency for samples.
    int value = 0;
    realToStepValue(1, 1000, 96000.0f, &value);
    EXPECT_EQ(value, 96);
    // A zero factor saturates rather than overflowing the conversion.
    int microseconds = 0;
    EXPECT_EQ(realToStepIndex(2, 5, 0.0f, &microseconds), S_OK);
    EXPECT_EQ(microseconds, std::numeric_limits<int>::max());
}

TEST(DelayUnits, UnknownUnitsLeaveTheOutputAlone)
{
    for (int unit : {6, -1}) {
        SCOPED_TRACE(unit);
        // The outputs start with known contents and are checked after all the calls, so a write by
        // any of them shows.
        double resolution = 7;
        float factor = 7;
        int value = 7;
        char text[8] = "keep";
        EXPECT_EQ(delayUnitResolution(unit, &resolution), kBadDelayUnit);
        EXPECT_EQ(delayUnitFactor(unit, &factor), kBadDelayUnit);
        EXPECT_EQ(realToStepValue(unit, 1000, 1.0f, &value), kBadDelayUnit);
        EXPECT_EQ(realToStepIndex(unit, 100, 1.0f, &value), kBadDelayUnit);
        EXPECT_EQ(delayStepDelta(unit, 1.0f, &value), kBadDelayUnit);
        EXPECT_EQ(formatDelayValue(unit, 100, text, sizeof text), kBadDelayUnit);
        EXPECT_EQ(resolution, 7);
        EXPECT_EQ(factor, 7);
        EXPECT_EQ(value, 7);
        EXPECT_STREQ(text, "keep");
    }
    EXPECT_EQ(static_cast<DWORD>(kBadDelayUnit), 0x80000001u);
}

TEST(DelayUnits, TextIsCutToTheBuffer)
{
    // The initial contents hold no terminator, so the comparison below also shows that one is
    // written: four characters and the null fill the five bytes. The cut still returns S_OK, so
    // the result does not tell a caller about it.
    char text[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(formatDelayValue(0, 123456, text, 5), S_OK); // "1234.56"
    EXPECT_STREQ(text, "1234");
    char untouched = 'x';
    EXPECT_EQ(formatDelayValue(0, 1, &untouched, 0), S_OK);
    EXPECT_EQ(untouched, 'x');
}

} // namespace KXWidgets
