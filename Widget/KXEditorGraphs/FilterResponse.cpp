/*
 * Computes filter curves one frequency at a time: evaluate() turns a Request into a level in dB
 * and a phase in radians, working mainly from the ratio of frequency to corner. The point table is
 * built on first use and then shared, and pointAtOrAbove() searches it, so an index into it is
 * also a position along a curve. qOfIndex() and bandKind() convert stored band settings into
 * Request fields, and wrapPhase() folds a finished phase. Apart from that table nothing is kept
 * between calls.
 */
#include "FilterResponse.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace FilterResponse {

namespace {

constexpr float kPi = 3.14159265358979f;

constexpr float kQTable[kQCount] = {
    0.1f,  0.105f, 0.11f, 0.12f, 0.125f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f, 0.19f, 0.2f,  0.21f, 0.22f,
    0.24f, 0.25f,  0.27f, 0.28f, 0.3f,   0.32f, 0.33f, 0.35f, 0.38f, 0.4f,  0.42f, 0.45f, 0.47f, 0.5f,  0.53f,
    0.56f, 0.6f,   0.63f, 0.67f, 0.7f,   0.75f, 0.8f,  0.85f, 0.9f,  0.95f, 1.0f,  1.05f, 1.1f,  1.2f,  1.25f,
    1.3f,  1.4f,   1.5f,  1.6f,  1.7f,   1.8f,  1.9f,  2.0f,  2.1f,  2.2f,  2.4f,  2.5f,  2.7f,  2.8f,  3.0f,
    3.2f,  3.3f,   3.5f,  3.8f,  4.0f,   4.2f,  4.5f,  4.7f,  5.0f,  5.3f,  5.6f,  6.0f,  6.3f,  6.7f,  7.0f,
    7.5f,  8.0f,   8.4f,  9.0f,  9.5f,   10.0f, 10.5f, 11.0f, 12.0f, 12.5f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f,
    18.0f, 19.0f,  20.0f, 21.0f, 22.0f,  24.0f, 25.0f, 27.0f, 28.0f, 30.0f, 32.0f, 34.0f, 35.0f, 38.0f, 40.0f,
    42.0f, 45.0f,  47.0f, 50.0f, 53.0f,  56.0f, 60.0f, 63.0f};

// atan(num / den) where den may be 0 at the centre frequency: the limit the
// division by zero gives in IEEE arithmetic, without dividing.
float atanOf(float num, float den)
{
    if (den == 0)
        return num == 0 ? 0.0f : std::copysign(kPi / 2, num);
    return std::atan(num / den);
}

// A ratio that boosts as given and cuts as its inverse, and the phase that
// goes with it.
void shelf(Request* r, float ratio, float decibelsPerDecade, float boostPhase)
{
    // The ratio is computed from the size of the gain alone, so a cut is the exact mirror of the
    // boost. At -6 dB a first-order low shelf far below its corner has ratio 3.98, and 10 *
    // log10(1 / 3.98) gives -6.
    const bool cut = r->gain < 0;
    r->level = decibelsPerDecade * std::log10(cut ? 1.0f / ratio : ratio);
    r->phase = cut ? -boostPhase : boostPhase;
}

} // namespace

void buildFrequencyPoints(int* points)
{
    const double factor = std::pow(1000.0, 1.0 / 627.0);
    double running = 200.0;
    for (int i = 0; i < kPointCount; ++i) {
        const double whole = std::floor(running);
        // Only the stored copy is rounded. The running product keeps its fraction, so rounding
        // errors do not add up over the 627 steps.
        points[i] = int(whole) + (running - whole >= 0.5 ? 1 : 0);
        running *= factor;
    }
}

const std::array<int, kPointCount>& frequencyPoints()
{
    static const std::array<int, kPointCount> points = [] {
        std::array<int, kPointCount> built{};
        buildFrequencyPoints(built.data());
        return built;
    }();
    return points;
}

float qOfIndex(int index)
{
    // No table entry is 0, so 0 marks an index outside it. evaluate() divides by q, so callers
    // limit the index first.
    return index >= 0 && index < kQCount ? kQTable[index] : 0.0f;
}

bool evaluate(Request* r)
{
    if (r->kind >= 16)
        return false;
    const float w = r->f / r->fc;
    const float w2 = w * w;
    // The linear gain, at least 1 for boost and cut alike: 6 dB gives about 1.995.
    const float a = std::pow(10.0f, std::fabs(r->gain) / 20.0f);
    const float u = r->q * (1 - w2);
    // Computed for every kind before the switch, so q must be non-zero even for kinds that ignore
    // it.
    const float wq = w / r->q;
    const float denominator = (1 - w2) * (1 - w2) + wq * wq;
    const bool hasGain =
        r->kind == Peaking || (r->kind >= LowShelf1 && r->kind <= HighShelf2) || r->kind == HighShelf1B;
    // With a equal to 1 these ratios are all 1, so the early return gives exact zeros without
    // rounding noise.
    if (hasGain && r->gain == 0) {
        r->level = 0;
        r->phase = 0;
        return true;
    }
    switch (r->kind) {
    case Flat:
        r->level = 0;
        r->phase = 0;
        break;
    case Peaking: {
        const float waq = w * a / r->q;
        const float numerator = (1 - w2) * (1 - w2) + waq * waq;
        // At the centre w is 1 and the ratio reduces to a * a, so the level there equals the gain.
        shelf(r, numerator / denominator, 10, atanOf(w * a, u) - atanOf(w, u));
        break;
    }
    case HighPass1:
        r->level = 10 * std::log10(w2 / (w2 + 1));
        r->phase = kPi / 2 - std::atan(w);
        break;
    case HighPass2:
        r->level = 10 * std::log10(w2 * w2 / denominator);
        // Past the corner u turns negative and the arctangent changes branch. The separate cases
        // keep the phase continuous through pi / 2 at w = 1.
        r->phase = w == 1 ? kPi / 2 : (w > 1 ? -atanOf(w, u) : kPi - atanOf(w, u));
        break;
    case LowPass1:
        r->level = 10 * std::log10(1 / (w2 + 1));
        r->phase = -std::atan(w);
        break;
    case LowPass2:
        r->level = 10 * std::log10(1 / denominator);
        r->phase = w == 1 ? -kPi / 2 : (w > 1 ? -atanOf(w, u) - kPi : -atanOf(w, u));
        break;
    case BandPass2:
        r->level = 10 * std::log10(wq * wq / denominator);
        r->phase = kPi / 2 - atanOf(w, u);
        break;
    case BandStop2: {
        float ratio = (1 - w2) * (1 - w2) / denominator;
        // The notch is exactly 0 at its centre, where the logarithm would be minus infinity. The
        // floor limits the depth to -50 dB.
        if (ratio == 0)
            ratio = 0.00001f;
        r->level = 10 * std::log10(ratio);
        r->phase = w > 1 ? kPi - atanOf(w, u) : -atanOf(w, u);
        break;
    }
    case LowShelf1:
        shelf(r, (a * a + w2) / (w2 + 1), 10, std::atan(w / a) - std::atan(w));
        break;
    case LowShelf2:
        // This ratio is a, not a * a, at the shelf's far end, hence 20 per decade instead of 10.
        shelf(r, (a + w2) / (w2 + 1), 20, 2 * (std::atan(w / std::sqrt(a)) - std::atan(w)));
        break;
    case HighShelf1:
        shelf(r, (a * a * w2 + 1) / (w2 + 1), 10, std::atan(a * w) - std::atan(w));
        break;
    case HighShelf2:
        shelf(r, (a * w2 + 1) / (w2 + 1), 20, 2 * (std::atan(w * std::sqrt(a)) - std::atan(w)));
        break;
    case AllPass1:
        r->level = 0;
        r->phase = -2 * std::atan(w);
        break;
    case AllPass2:
        r->level = 0;
        r->phase = -2 * atanOf(w, u);
        break;
    case HighShelf1B:
        shelf(r, (w2 + 1) / (w2 / (a * a) + 1), 10, std::atan(w) - std::atan(w / a));
        break;
    case Delay:
        r->level = 0;
        // A delay of 1 ms at 500 Hz gives -pi, half a turn.
        r->phase = -2 * kPi * r->f * r->fc / 1000;
        break;
    default:
        break;
    }
    return true;
}

int pointAtOrAbove(long frequency)
{
    const std::array<int, kPointCount>& points = frequencyPoints();
    // The limits equal the first and last points, so the search always finds an entry and the
    // result stays within 0 to 627. For example, 201 gives index 1, whose point is 202.
    frequency = std::clamp<long>(frequency, kLowestPoint, kHighestPoint);
    return int(std::lower_bound(points.begin(), points.end(), frequency) - points.begin());
}

quint8 bandKind(int bandType)
{
    static constexpr quint8 kinds[] = {Peaking,   LowShelf1, LowShelf2, HighShelf1, HighShelf2,
                                       HighPass2, LowPass2,  AllPass1,  AllPass2,   HighShelf1B};
    return bandType >= 0 && bandType < int(std::size(kinds)) ? kinds[bandType] : quint8(Peaking);
}

float wrapPhase(float x)
{
    if (x == 0)
        return 0;
    // Dropping whole turns first leaves less than one turn, so a single correction below is
    // enough: 40 stays 40 here and then becomes about -22.83.
    float a = x - kFullTurn * std::trunc(x / kFullTurn);
    if (a > kHalfTurn)
        a -= kFullTurn;
    if (a < -kHalfTurn)
        a += kFullTurn;
    return a;
}

} // namespace FilterResponse
