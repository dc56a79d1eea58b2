// The dynamics graph's tables, curve functions and the curve it keeps: the
// points where the slope changes, in decibels and in pixels.

#include "DynamicsGraph.h"
#include "GraphFixtures.h"

#include <gtest/gtest.h>

namespace {

// Lets expected curves be written as braced points; used for levels in decibels and for pixels
// alike.
QPolygon levels(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

class DynamicsGraphTest : public testing::Test {
protected:
    // A graph of four parameters (threshold, ratio, knee, gain) or, for the
    // limiter, of its threshold only.
    KXEDynamicsGraph* graph(KXEDynamicsGraph::GraphType type)
    {
        // The limiter gets no address list, so its threshold is its only control and set() ends
        // after the first description.
        const QByteArray addresses = type == KXEDynamicsGraph::Limiter
                                         ? stringProperty("namedAddress", "_2_7_0_0_0_")
                                         : stringProperty("namedAddress", "_2_7_0_0_0_")
                                               + stringProperty("namedAddressList", "_7_0_0_1_,_7_0_0_2_,_7_0_0_3_");
        form = loadGraphForm(formElement("KXEDynamicsGraph", "dyn", QRect(0, 0, 131, 122), addresses));
        auto* g = form ? form->findChild<KXEDynamicsGraph*>("dyn") : nullptr;
        if (g)
            g->setGraphType(type);
        return g;
    }
    // Threshold (dB), ratio control range and value, knee, gain (1/100 dB).
    static void set(KXEDynamicsGraph* g, int threshold, int ratioMax, int ratio, int knee, int gain)
    {
        // The threshold belongs to the graph's own address and is described without an index.
        // Ratio, knee and gain are entries 0 to 2 of the address list, which are controls 1 to 3.
        g->setPrmInfo(describe(KXPrmType::Int8, "-80", "18", QString::number(threshold)));
        if (g->parameterCount() < 4)
            return;
        g->setPrmInfoList(QStringList{"0"}
                          + describe(KXPrmType::UInt8, "0", QString::number(ratioMax), QString::number(ratio)));
        g->setPrmInfoList(QStringList{"1"} + describe(KXPrmType::UInt8, "0", "20", QString::number(knee)));
        g->setPrmInfoList(QStringList{"2"} + describe(KXPrmType::Int16, "-1800", "1800", QString::number(gain)));
        g->updateParam(1);
    }
    // Paints once: the curve is collected and computed for each paint.
    static void paint(KXEDynamicsGraph* g) { g->grab(); }

    std::unique_ptr<QWidget> form;
};

TEST_F(DynamicsGraphTest, SlopeTableRunsFromOneToZero)
{
    // The slope is 1 divided by a ratio of 1 + index / 10: index 5 is 1.5, giving 0.667, and index
    // 40 is 5, giving 0.2. The last index, 191, leaves this rule and stands for an infinite ratio
    // with slope 0.
    EXPECT_DOUBLE_EQ(KXEDynamicsGraph::slope(0), 1.0);
    EXPECT_DOUBLE_EQ(KXEDynamicsGraph::slope(5), 0.666666667);
    EXPECT_DOUBLE_EQ(KXEDynamicsGraph::slope(40), 0.2);
    EXPECT_DOUBLE_EQ(KXEDynamicsGraph::slope(190), 0.05);
    EXPECT_DOUBLE_EQ(KXEDynamicsGraph::slope(191), 0.0);
    EXPECT_DOUBLE_EQ(KXEDynamicsGraph::slope(3), 0.769230769);
}

TEST_F(DynamicsGraphTest, KneeCorrectionByHalvedKnee)
{
    // The knee is halved as an integer, so 3 acts like 2. In 0x10004 the upper bits are ignored,
    // which leaves 4. Knees of 0 and 12 give no correction.
    const struct {
        int knee;
        int distance;
        int e;
    } cases[] = {{2, 2, 2},  {2, 3, 0},   {3, 2, 2},   {4, 4, 2},       {4, 5, 0},  {6, 0, 4},
                 {6, 6, 2},  {6, 7, 0},   {8, 2, 4},   {8, 10, 2},      {8, 11, 0}, {10, 0, 6},
                 {10, 4, 4}, {10, 14, 2}, {10, 15, 0}, {0x10004, 4, 2}, {12, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KXEDynamicsGraph::kneeCorrection(c.knee, c.distance), c.e) << c.knee << " " << c.distance;
    // No correction at ratio 1:1.
    EXPECT_EQ(KXEDynamicsGraph::compress(-20, 1.0, -20, 10), -20);
    // At the threshold a knee of 10 has a correction of 6, which is weighted with 1 - slope: 6 *
    // 0.5 = 3 dB lower. With slope 1 the weight is 0, as in the line above.
    EXPECT_EQ(KXEDynamicsGraph::compress(-20, 0.5, -20, 10), -23);
}

TEST_F(DynamicsGraphTest, TheLimiterKeepsOnlyItsCorners)
{
    KXEDynamicsGraph* g = graph(KXEDynamicsGraph::Limiter);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->parameterCount(), 1);
    set(g, -20, 0, 0, 0, 0);
    paint(g);
    // A point is kept at each end and around each change of slope, here from rising to flat at -20
    // dB. In pixels, -19 dB is 61 dB from the left edge: 61 * 108 / 98 is 67, and 18 + 67 = 85.
    EXPECT_EQ(g->curveLevels(), levels({{-80, -80}, {-79, -79}, {-19, -20}, {-18, -20}, {18, -20}}));
    // -80 .. 18 dB over the 108 pixels of the rect from (18, 3), half up.
    EXPECT_EQ(g->linePoints(), levels({{18, 111}, {19, 110}, {85, 45}, {86, 45}, {126, 45}}));
}

TEST_F(DynamicsGraphTest, CompressorAndExpanderAtTheInfiniteRatio)
{
    KXEDynamicsGraph* g = graph(KXEDynamicsGraph::Compressor);
    ASSERT_NE(g, nullptr);
    set(g, -20, 191, 191, 0, 600);
    paint(g);
    EXPECT_EQ(g->ratioIndex(), 191);
    for (int x : {-80, -40, -21})
        EXPECT_EQ(g->calcVariation(x), x + 6) << x;
    // From the threshold on the level stays at -20, and the gain of 600 hundredths adds 6 dB: -14.
    for (int x : {-20, -10, 0, 18})
        EXPECT_EQ(g->calcVariation(x), -14) << x << ": flat from the threshold on, plus the gain";

    g->setGraphType(KXEDynamicsGraph::Expander);
    paint(g);
    EXPECT_EQ(g->calcVariation(-20), -14);
    // One decibel below the threshold is divided by 0.01 and becomes 100: -20 - 100 + 6 = -114.
    EXPECT_EQ(g->calcVariation(-21), -114) << "slope 0 reads 0.01";
    EXPECT_EQ(g->calcVariation(-30), -128) << "limited";
    // calcVariation() goes down to -128, but the kept curve stops at -80, the lower end of the
    // scale.
    EXPECT_TRUE(g->curveLevels().contains(QPoint(-21, -80)));
}

TEST_F(DynamicsGraphTest, RatioRangesScaleOntoTheTable)
{
    KXEDynamicsGraph* g = graph(KXEDynamicsGraph::Compressor);
    ASSERT_NE(g, nullptr);
    // Value times 191 divided by the maximum, without the fraction: 10 of 95 gives 20.1 and so
    // index 20. A maximum of 0 has to give index 0 and not a division by zero.
    const struct {
        int maximum;
        int value;
        int index;
    } cases[] = {{191, 40, 40}, {191, 191, 191}, {95, 95, 191}, {95, 10, 20}, {95, 1, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        set(g, -20, c.maximum, c.value, 0, 0);
        paint(g);
        EXPECT_EQ(g->ratioIndex(), c.index) << c.maximum << " " << c.value;
    }
}

TEST_F(DynamicsGraphTest, CompanderCurve)
{
    KXEDynamicsGraph* g = graph(KXEDynamicsGraph::CompanderH);
    ASSERT_NE(g, nullptr);
    // Threshold -20 dB, ratio 2:1, width 10 dB, gain at its maximum.
    set(g, -20, 191, 10, 10, 1800);
    paint(g);
    EXPECT_EQ(g->gainMaximum(), 1800);
    EXPECT_EQ(g->calcVariation(0), 0);
    EXPECT_EQ(g->calcVariation(-20), -11);
    EXPECT_EQ(g->calcVariation(-31), -21);
    // Nine decibels below the -31 checked above, at five for one: -21 - 45 = -66.
    EXPECT_EQ(g->calcVariation(-40), -66) << "expanded at 1:5 below the width";

    g->setGraphType(KXEDynamicsGraph::CompanderS);
    paint(g);
    // The same nine decibels at 1.5 for one are 13.5: -21 - 13.5 = -34.5, which reads as -34.
    EXPECT_EQ(g->calcVariation(-40), -34) << "expanded at 1:1.5";
}

TEST_F(DynamicsGraphTest, MissingControlsKeepTheOldCurveAndAnUnknownTypeIsFlat)
{
    KXEDynamicsGraph* g = graph(KXEDynamicsGraph::Compressor);
    ASSERT_NE(g, nullptr);
    set(g, -30, 191, 191, 0, 0);
    paint(g);
    const QPolygon before = g->curveLevels();
    // Leaves three controls, one fewer than the compressor needs. The next paint must then keep
    // the old parameters and curve instead of computing from an incomplete set.
    g->setAddressList("_7_0_0_1_,_7_0_0_2_");
    ASSERT_EQ(g->parameterCount(), 3);
    paint(g);
    EXPECT_EQ(g->threshold(), -30);
    EXPECT_EQ(g->curveLevels(), before);

    // 7 is no graph type, yet the property accepts and keeps it; the curve functions have to cope
    // with it.
    ASSERT_TRUE(g->setProperty("graphType", 7));
    EXPECT_EQ(int(g->graphType()), 7);
    paint(g);
    for (int x : {-80, 0, 18})
        EXPECT_EQ(g->calcVariation(x), 0);
    // Without a change of slope only the two end points are left.
    EXPECT_EQ(g->curveLevels(), levels({{-80, 0}, {18, 0}}));
}

} // namespace
