// The frequency points, the Q table and every kind of the filter response,
// against values worked out by hand from the response formulas.

#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FilterResponse, FrequencyPointsAreTheRoundedLogarithmicGrid)
{
    const auto& points = FilterResponse::frequencyPoints();
    for (int i = 0; i < FilterResponse::kPointCount; ++i) {
        SCOPED_TRACE(i);
        // Frequencies are in tenths of a hertz, from 20 Hz to 20 kHz in 627 equal ratios, each
        // step about 1.1 percent above the last.
        const double exact = 200.0 * std::pow(1000.0, i / 627.0);
        EXPECT_EQ(points[size_t(i)], int(std::floor(exact + 0.5)));
    }
    EXPECT_EQ(points.front(), 200);
    EXPECT_EQ(points.back(), 200000);
    // One step lower is about 9990, still under 1 kHz.
    EXPECT_EQ(points[356], 10101) << "the first point at or above 1 kHz";
}

TEST(FilterResponse, QTableEndsAndMarks)
{
    EXPECT_FLOAT_EQ(FilterResponse::qOfIndex(0), 0.1f);
    EXPECT_FLOAT_EQ(FilterResponse::qOfIndex(34), 0.7f);
    EXPECT_FLOAT_EQ(FilterResponse::qOfIndex(40), 1.0f);
    EXPECT_FLOAT_EQ(FilterResponse::qOfIndex(112), 63.0f);
    // The smallest Q in the table is 0.1, so 0 can only mean an index outside it.
    EXPECT_EQ(FilterResponse::qOfIndex(113), 0.0f);
    EXPECT_EQ(FilterResponse::qOfIndex(-1), 0.0f);
    for (int i = 1; i < FilterResponse::kQCount; ++i)
        EXPECT_LT(FilterResponse::qOfIndex(i - 1), FilterResponse::qOfIndex(i)) << i;
}

// One request and its expected answer: gain and level in decibels, phase in radians.
struct ResponseCase {
    quint8 kind;
    float f;
    float gain;
    float q;
    float level;
    float phase;
};

constexpr float kPi = 3.14159265f;

// At the corner (f = fc = 1000) unless f says otherwise; +-6 dB where a
// kind has gain.
const ResponseCase kResponseCases[] = {
    {FilterResponse::Flat, 1000, 6, 1, 0, 0},
    {FilterResponse::Peaking, 1000, 6, 1, 6.0f, 0},
    {FilterResponse::Peaking, 1000, -6, 1, -6.0f, 0},
    {FilterResponse::Peaking, 2000, 6, 1, 2.8268f, -0.3382f},
    {FilterResponse::Peaking, 2000, -6, 1, -2.8268f, 0.3382f},
    {FilterResponse::Peaking, 2000, 0, 1, 0, 0},
    {FilterResponse::HighPass1, 1000, 0, 1, -3.0103f, kPi / 4},
    {FilterResponse::HighPass2, 1000, 0, 0.7f, -3.098f, kPi / 2},
    {FilterResponse::HighPass2, 2000, 0, 0.7f, -0.3048f, 0.761f},
    {FilterResponse::LowPass1, 1000, 0, 1, -3.0103f, -kPi / 4},
    {FilterResponse::LowPass2, 1000, 0, 0.7f, -3.098f, -kPi / 2},
    {FilterResponse::LowPass2, 2000, 0, 0.7f, -12.346f, -2.3806f},
    {FilterResponse::BandPass2, 1000, 0, 0.7f, 0, 0},
    {FilterResponse::BandStop2, 1000, 0, 0.7f, -50.0f, -kPi / 2},
    {FilterResponse::LowShelf1, 1000, 6, 1, 3.9629f, -0.3208f},
    {FilterResponse::LowShelf1, 1000, -6, 1, -3.9629f, 0.3208f},
    {FilterResponse::LowShelf1, 1000, 0, 1, 0, 0},
    {FilterResponse::LowShelf2, 1000, 6, 1, 3.5081f, -0.3387f},
    {FilterResponse::HighShelf1, 1000, 6, 1, 3.9629f, 0.3208f},
    {FilterResponse::HighShelf2, 1000, 6, 1, 3.5081f, 0.3387f},
    {FilterResponse::HighShelf2, 1000, -6, 1, -3.5081f, -0.3387f},
    {FilterResponse::AllPass1, 1000, 0, 1, 0, -kPi / 2},
    {FilterResponse::AllPass2, 1000, 0, 0.7f, 0, -kPi},
    {FilterResponse::AllPass2, 2000, 0, 0.7f, 0, 1.522f},
    {FilterResponse::HighShelf1B, 1000, 6, 1, 2.0371f, 0.3208f},
    {FilterResponse::HighShelf1B, 1000, -6, 1, -2.0371f, -0.3208f},
};

// Some expected levels can be checked directly. First-order passes lose 10 * log10(2) = 3.0103 dB
// at the corner, second-order ones with q 0.7 give 20 * log10(0.7) = -3.098 dB. The band stop is
// held at -50 dB in its centre, where the logarithm has no finite value. The second-order all-pass
// turns twice as far as the low pass: 2 * -2.3806 = -4.7612, which wraps to 1.522.
TEST(FilterResponse, EveryKindSampled)
{
    for (const ResponseCase& c : kResponseCases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " f " << c.f << " gain " << c.gain);
        FilterResponse::Request r;
        r.kind = c.kind;
        r.fc = 1000;
        r.f = c.f;
        r.gain = c.gain;
        r.q = c.q;
        // No case expects 99, so a kind that forgets to write its level or phase is noticed.
        r.level = 99;
        r.phase = 99;
        ASSERT_TRUE(FilterResponse::evaluate(&r));
        EXPECT_NEAR(r.level, c.level, 0.002);
        EXPECT_NEAR(r.phase, c.phase, 0.002);
    }
}

TEST(FilterResponse, DelayTurnsWithFrequencyAndUnknownKindsFail)
{
    // fc carries the delay: 1 ms at 250 Hz is a quarter turn.
    FilterResponse::Request delay;
    delay.kind = FilterResponse::Delay;
    delay.fc = 1;
    delay.f = 250;
    ASSERT_TRUE(FilterResponse::evaluate(&delay));
    EXPECT_FLOAT_EQ(delay.level, 0);
    // The phase is negative because a delay lags: -2 * pi * 250 Hz * 0.001 s = -pi / 2.
    EXPECT_NEAR(delay.phase, -kPi / 2, 1e-5);

    FilterResponse::Request unknown;
    unknown.kind = 16;
    unknown.fc = 1000;
    unknown.f = 1000;
    // Recognisable values, checked again after the call: a kind that is refused must leave both
    // results untouched.
    unknown.level = 7;
    unknown.phase = 8;
    EXPECT_FALSE(FilterResponse::evaluate(&unknown));
    EXPECT_EQ(unknown.level, 7);
    EXPECT_EQ(unknown.phase, 8);
}

} // namespace
