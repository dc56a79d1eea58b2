#include "StepTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KXWidgets {

constexpr int kTableAMax = 0;
constexpr int kTableBMax = 1000;
constexpr int kTableMin = -13801;

TEST(StepTables, TableValueByIndexAndRange)
{
    struct Row {
        int index;
        int minimum;
        int maximum;
        int expected;
    };
    const Row rows[] = {
        {1023, kTableMin, kTableAMax, 0},
        {1023, kTableMin, kTableBMax, 1000},
        {0, kTableMin, kTableAMax, -13801},
        {0, kTableMin, kTableBMax, -13801},
        {2000, kTableMin, kTableBMax, 1000}, // clamped to 1023
        {-5, kTableMin, kTableAMax, -13801}, // clamped to 0
        {500, kTableMin, kTableAMax, -2615},
        {500, kTableMin, kTableBMax, -1615},
        {1, kTableMin, kTableAMax, -13800},
        {3, kTableMin, kTableAMax, -13400}, // a boundary shared by two runs
        {35, kTableMin, kTableAMax, -10200},
        {84, kTableMin, kTableAMax, -7780},
        {423, kTableMin, kTableAMax, -3000},
        {15, kTableMin, kTableBMax, -9600},
        {222, kTableMin, kTableBMax, -4020},
        {424, kTableMin, kTableBMax, -1995},
        // The range chooses the table: a matching top alone picks A, no match B.
        {500, -6000, 0, -2615},
        {500, -6000, 600, -1615},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "index " << row.index << " range " << row.minimum << ".." << row.maximum);
        int value = 12345;
        EXPECT_EQ(stepTableValue(&value, row.index, row.minimum, row.maximum), S_OK);
        EXPECT_EQ(value, row.expected);
    }
}

TEST(StepTables, LookupFindsTheNearestIndex)
{
    struct Row {
        int value;
        int maximum;
        int expected;
    };
    const Row rows[] = {
        {-2000, kTableAMax, 623},                                                    // exact hit
        {-2003, kTableAMax, 622},                                                    // -20.05 is nearer than -20.00
        {-2002, kTableAMax, 623}, {5000, kTableAMax, 1023},                          // above the top
        {0, kTableAMax, 1023},    {-13801, kTableAMax, 0},  {-20000, kTableAMax, 0}, // below the bottom
        {-13900, kTableAMax, 0},  {-13801, kTableBMax, 0},  {1000, kTableBMax, 1023},
        {-1615, kTableBMax, 500}, {-13799, kTableAMax, 1}, // -138.00 is nearer than -138.01
        {-13700, kTableAMax, 2},                           // -137 lies halfway: the later index wins
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " in range to " << row.maximum);
        int index = -1;
        EXPECT_EQ(lookupStepTable(&index, row.value, kTableMin, row.maximum), S_OK);
        EXPECT_EQ(index, row.expected);
    }
}

TEST(StepTables, EveryTableValueLooksUpToItsOwnIndex)
{
    for (int maximum : {kTableAMax, kTableBMax}) {
        for (int i = 0; i < kGainTableSize; ++i) {
            int value = 0;
            int index = -1;
            stepTableValue(&value, i, kTableMin, maximum);
            lookupStepTable(&index, value, kTableMin, maximum);
            ASSERT_EQ(index, i) << "value " << value << " of table to " << maximum;
        }
    }
}

TEST(StepTables, LogarithmicGrid)
{
    struct Row {
        float frequency;
        HRESULT result;
        int step;
    };
    const Row rows[] = {
        {1000, S_OK, 144},
        {1010, S_OK, 144},
        {20, S_OK, 8},
        {15, kStepFailed, 0},
        {0, kStepFailed, 0},
        {-5, kStepFailed, 0},
        {std::numeric_limits<float>::quiet_NaN(), kStepFailed, 0},
        {10000, S_OK, 224},
        {30000, S_OK, 262}, // not clamped here
        {std::numeric_limits<float>::infinity(), S_OK, std::numeric_limits<int>::max()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frequency);
        int step = -1;
        EXPECT_EQ(logValueToStep(&step, row.frequency), row.result);
        EXPECT_EQ(step, row.step);
    }

    float f = 0;
    EXPECT_EQ(stepToLogValue(&f, 144), S_OK);
    EXPECT_FLOAT_EQ(f, 1000.0f);
    stepToLogValue(&f, 8);
    EXPECT_NEAR(f, 19.9526f, 1e-3);
    float top = 0;
    stepToLogValue(&top, 255);
    EXPECT_NEAR(top, 24406.19f, 0.05);
    stepToLogValue(&f, 300);
    EXPECT_EQ(f, top);
    float bottom = 0;
    stepToLogValue(&bottom, 0);
    stepToLogValue(&f, -4);
    EXPECT_EQ(f, bottom);
    EXPECT_NEAR(bottom, 15.8489f, 1e-3);

    // Every grid frequency converts back to its own step.
    for (int s = 0; s < kLogGridSize; ++s) {
        int step = -1;
        stepToLogValue(&f, s);
        ASSERT_EQ(logValueToStep(&step, f), S_OK);
        ASSERT_EQ(step, s);
    }
}

} // namespace KXWidgets
