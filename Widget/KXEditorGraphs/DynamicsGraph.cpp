/*
 * Draws the input-to-output level curve of a dynamics processor. collectValue turns the range
 * controls into threshold, ratio index, knee and gain; calcVariation picks the formula for the
 * graph type and gives the output level for one input level; calcLinePoints runs it over the whole
 * scale and maps the result to pixels. Levels are whole dB from -80 to 18, and fractions are cut
 * off along the way.
 */
#include "DynamicsGraph.h"

#include "GraphsLog.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLowest = -80;
constexpr int kHighest = 18;
constexpr int kSpan = kHighest - kLowest; // 98 dB both ways

// Output dB per input dB for each ratio step, built on first use: index 0 gives 1, index 10 gives
// 10 / 20 = 0.5, a ratio of 2 : 1.
const std::array<double, KXEDynamicsGraph::kSlopeCount>& slopeTable()
{
    static const std::array<double, KXEDynamicsGraph::kSlopeCount> table = [] {
        std::array<double, KXEDynamicsGraph::kSlopeCount> t{};
        for (int i = 0; i < KXEDynamicsGraph::kSlopeCount - 1; ++i)
            t[size_t(i)] = std::round(10.0 / (10.0 + i) * 1e9) / 1e9;
        t[KXEDynamicsGraph::kSlopeCount - 1] = 0; // ratio infinity : 1
        return t;
    }();
    return table;
}

// The fixed expansion slopes of the two companders: ratios 1:5 and 1:1.5.
constexpr int kCompanderHSlope = 40;
constexpr int kCompanderSSlope = 5;

// a * b / 98 rounded half up; a is never negative.
int scaled(int a, int b)
{
    // With b = 108, a = 5 gives 540: 5 times 98 with 50 left over, which rounds up to 6.
    return a * b / kSpan + (a * b % kSpan >= kSpan / 2 ? 1 : 0);
}

// Cuts toward zero: -19.5 becomes -19, not -20.
int truncated(double v)
{
    return int(v);
}

} // namespace

double KXEDynamicsGraph::slope(int index)
{
    // An index outside the table gives 0, the same as the infinite ratio.
    return index >= 0 && index < kSlopeCount ? slopeTable()[size_t(index)] : 0.0;
}

int KXEDynamicsGraph::kneeCorrection(int knee, int d)
{
    // The knee arrives doubled and is halved here. The result is a correction that shrinks with
    // the distance d from the threshold: knee 6 gives 4 at d = 0, 2 up to d = 6 and 0 from there
    // on.
    switch ((knee & 0xFFFF) >> 1) {
    case 1:
        return d < 3 ? 2 : 0;
    case 2:
        return d < 5 ? 2 : 0;
    case 3:
        return d < 1 ? 4 : (d < 7 ? 2 : 0);
    case 4:
        return d < 3 ? 4 : (d < 11 ? 2 : 0);
    case 5:
        return d < 1 ? 6 : (d < 5 ? 4 : (d < 15 ? 2 : 0));
    default:
        return 0;
    }
}

int KXEDynamicsGraph::compress(int x, double s, int t, int knee)
{
    // With slope 0.5, threshold -20 and knee 4, input 0 gives -10. Input -20 has a correction of
    // 2, scaled by 1 - 0.5, and gives -21.
    const int e = s == 1 ? 0 : kneeCorrection(knee, std::abs(x - t));
    const int y = x < t ? x : truncated(s * (x - t) + t);
    return truncated(y - e * (1 - s));
}

int KXEDynamicsGraph::expand(int x, double s, int t, int knee)
{
    // Below the threshold the distance is divided by the slope, so 0 must be replaced first. With
    // slope 0.5 and threshold -40, input -50 lies 10 below and comes out 20 below, at -60 before
    // any knee correction.
    if (s == 0)
        s = 0.01;
    const int e = s == 1 ? 0 : kneeCorrection(knee, std::abs(x - t));
    const int y = x < t ? truncated((x - t) / s + t) : x;
    return truncated(y - e * (1 - s));
}

int KXEDynamicsGraph::compand(int x, double s, int t, double s2, int w, int m)
{
    // The same correction that kneeCorrection gives for knee 4, the value calcVariation uses to
    // work out m.
    const int e = s == 1 ? 0 : (std::abs(x - t) < 5 ? 2 : 0);
    const int y = x < t ? x : truncated(s * (x - t) + t);
    int v = truncated(y - e * (1 - s)) - m;
    if (v > 0)
        v = 0;
    // Starts w below the threshold, after the cap at 0. With s2 = 0.2 each dB adds 4 more to the
    // drop: for t = -20, w = 5 and x = -28, 3 dB past the start, the level falls by a further 12.
    // s2 must not be 0.
    if (x < t - w)
        v = truncated(v - (t - w - x) * (1 / s2 - 1));
    return v;
}

KXEDynamicsGraph::KXEDynamicsGraph(QWidget* parent, const char* name) : CustomGraph(parent, name)
{
    setUpdatesEnabled(false);
    setBaseImageName(QStringLiteral("DynamicsGraphBase.png"));
    // Set after the picture, whose loading resets the rect.
    setGraphRect(QRect(QPoint(18, 3), QPoint(126, 111)));
    setUpdatesEnabled(true);
}

void KXEDynamicsGraph::setGraphType(const GraphType type)
{
    m_graphType = type;
}

void KXEDynamicsGraph::collectValue()
{
    if (m_controls.empty())
        return;
    switch (m_graphType) {
    case CompanderH:
    case CompanderS:
    case Expander:
    case Compressor: {
        // With too few parameters the members keep their earlier values.
        if (m_controls.size() < 4)
            return;
        m_threshold = m_controls[0].value();
        const CustomRangeControl& ratio = m_controls[1];
        const int lo = ratio.minValue();
        const int span = ratio.maxValue() - lo;
        // Counted from the minimum, so the lowest ratio lands on slope 0 whatever number the range
        // starts at.
        const int v = ratio.value() - lo;
        // A range of another length is scaled onto the table; an empty one
        // has no step to scale by and keeps the first slope.
        m_ratio = span == kSlopeCount - 1 ? v : (span != 0 ? int(qint64(v) * (kSlopeCount - 1) / span) : 0);
        m_knee = m_controls[2].value();
        m_gain = m_controls[3].value();
        m_gainMax = m_controls[3].maxValue();
        break;
    }
    case Limiter:
        if (m_controls.size() != 1)
            return;
        m_threshold = m_controls[0].value();
        break;
    default:
        qCDebug(lcGraphs, "Unknown GraphType\n");
        break;
    }
}

int KXEDynamicsGraph::calcVariation(int x) const
{
    const double s = slope(m_ratio);
    const int t = m_threshold;
    switch (m_graphType) {
    case CompanderH:
    case CompanderS: {
        // m is the output at 0 dB input, raised by the distance of the gain from its maximum;
        // compand subtracts it. For slope 0.5 and threshold -20 it is -10, and full gain brings
        // input 0 to output 0. A gain 300 below the maximum makes m -7 and the output -3.
        int m = std::max(compress(0, s, t, 4), -18);
        m += (m_gainMax - m_gain) / 100;
        m = std::min(m, 6);
        const double s2 = slope(m_graphType == CompanderH ? kCompanderHSlope : kCompanderSSlope);
        // Here the third parameter is the distance below the threshold where expansion starts, not
        // a knee.
        return std::clamp(compand(x, s, t, s2, m_knee + 1, m), -128, 127);
    }
    case Expander:
        return std::clamp(expand(x, s, t, 2 * m_knee) + m_gain / 100, -128, 127);
    case Compressor:
        return compress(x, s, t, 2 * m_knee) + m_gain / 100;
    case Limiter:
        // Slope 0 holds the output at the threshold for any input above it.
        return compress(x, 0, t, 0);
    default:
        return 0;
    }
}

void KXEDynamicsGraph::calcLinePoints()
{
    // Cleared before the access test, so a hidden graph keeps no old curve.
    m_levels.clear();
    m_linePoints.clear();
    if (m_accessState == Hidden)
        return;
    // Only the points where the slope changes: a straight run is one segment.
    qint64 slope = INT_MAX;
    qint64 last = 0;
    qint64 steps = 1;
    for (int x = kLowest; x <= kHighest; ++x) {
        const int y = std::clamp(calcVariation(x), kLowest, kHighest);
        // A point is kept if it breaks the predicted line, ends the scale or touches a level
        // limit. On a curve where output equals input, -80 and -79 are kept, and -78 is dropped
        // because slope 1 predicts it.
        const bool keep = x == kLowest || x == kHighest || y == kLowest || y == kHighest || y != last + slope * steps;
        if (!keep) {
            ++steps;
            continue;
        }
        slope = y - last;
        last = y;
        steps = 1;
        m_levels.append(QPoint(x, y));
    }
    const int left = m_graphRect.left();
    const int top = m_graphRect.top();
    // The distance between the edge pixels, one less than width(), so that level 18 lands exactly
    // on the right edge.
    const int w = m_graphRect.right() - left;
    const int h = m_graphRect.bottom() - top;
    // Pixel rows grow downwards, so heights are measured from the top level; the clamp above keeps
    // that difference from going negative, as scaled requires.
    for (const QPoint& level : std::as_const(m_levels))
        m_linePoints.append(QPoint(left + scaled(level.x() - kLowest, w), top + scaled(kHighest - level.y(), h)));
}
