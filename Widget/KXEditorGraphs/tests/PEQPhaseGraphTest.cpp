// The equaliser's phase graph: the wrap, the bands' phases and their sum,
// and that it offers nothing to drag.

#include "GraphFixtures.h"
#include "PEQPhaseGraph.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// On this scale half a turn is about 31.4 and a whole turn about 62.8.
constexpr float kQuarterTurn = 15.707963f; // 90 degrees in tenths of a radian

class PEQPhaseGraphTest : public testing::Test {
protected:
    // Like the level graph's loader, with room for two bands. The final grab paints once, so the
    // phases can be read straight away; null means that the form or the graph is missing.
    KXEPEQPhaseGraph* phaseGraph(const QList<PeqBand>& bands)
    {
        form = loadGraphForm(formElement("KXEPEQPhaseGraph", "phase", QRect(0, 0, 670, 102),
                                         stringProperty("namedAddress", peqNamedAddress())
                                             + stringProperty("namedAddressList", peqAddressList(2))));
        auto* graph = form ? form->findChild<KXEPEQPhaseGraph*>("phase") : nullptr;
        if (!graph)
            return nullptr;
        form->show();
        EXPECT_TRUE(host.attach(graph));
        describePeq(graph, bands);
        graph->grab();
        return graph;
    }

    GraphHost host;
    std::unique_ptr<QWidget> form;
};

TEST_F(PEQPhaseGraphTest, WrapKeepsPhasesWithinHalfATurn)
{
    // Values just inside half a turn stay as they are, and those beyond it move by whole turns: 32
    // becomes about -30.8. The last case needs three turns, 200 - 188.5 = 11.5, so taking off a
    // single turn would not do.
    const struct {
        float in;
        float out;
    } cases[] = {{0, 0},
                 {10, 10},
                 {31.4f, 31.4f},
                 {-31.4f, -31.4f},
                 {32, 32 - 62.831852f},
                 {-32, 62.831852f - 32},
                 {62.831852f + 5, 5},
                 {-62.831852f - 5, -5},
                 {200, 200 - 3 * 62.831852f}};
    for (const auto& c : cases) {
        const float wrapped = KXEPEQPhaseGraph::wrapPhase(c.in);
        EXPECT_NEAR(wrapped, c.out, 1e-4) << c.in;
        EXPECT_LE(std::fabs(wrapped), 31.415926f) << c.in;
    }
}

TEST_F(PEQPhaseGraphTest, AFirstOrderAllPassTurnsNinetyDegreesAtItsCorner)
{
    // The second band is bypassed, so the total is the all-pass alone.
    KXEPEQPhaseGraph* graph = phaseGraph({PeqBand{40, 1000, 0, 0, 7}, PeqBand{40, 100, 0, 1, 0}});
    ASSERT_NE(graph, nullptr);
    const float* total = graph->totalPhase();
    EXPECT_NEAR(total[k1kHzPoint], -kQuarterTurn, 1e-3);
    EXPECT_LT(total[627], -30.0f) << "near -180 degrees at 20 kHz";
    EXPECT_GT(total[627], -31.415926f);
    // The phase must fall at each step. A wrap would show as a jump upwards, but the curve stays
    // above -31.4 and never reaches one.
    for (int i = 1; i < KXEPEQGraph::kPoints; ++i)
        ASSERT_LT(total[i], total[i - 1]) << i;
    EXPECT_EQ(graph->handleIndex(0), k1kHzPoint);
}

TEST_F(PEQPhaseGraphTest, AFlatBandAndAWrappedSum)
{
    // Without gain a band of type 0 turns no phase, so the sum is compared with exactly zero.
    KXEPEQPhaseGraph* graph = phaseGraph({PeqBand{40, 1000, 0, 0, 0}, PeqBand{40, 1000, 0, 0, 0}});
    ASSERT_NE(graph, nullptr);
    for (int i = 0; i < KXEPEQGraph::kPoints; ++i)
        ASSERT_EQ(graph->totalPhase()[i], 0.0f) << i;

    // Two high-passes below their corner: each more than 90 degrees, their
    // sum past 180 continues from the negative side.
    describePeq(graph, {PeqBand{40, 1000, 0, 0, 5}, PeqBand{40, 1000, 0, 0, 5}});
    graph->grab();
    const int below = 300;
    const float band = graph->bandPhase(0)[below];
    EXPECT_GT(band, kQuarterTurn);
    EXPECT_LT(graph->totalPhase()[below], 0.0f);
    // If each band turned by 20, the sum of 40 would pass 31.4 and be drawn at 40 - 62.8 = -22.8.
    EXPECT_NEAR(graph->totalPhase()[below], 2 * band - 62.831852f, 1e-3);
}

TEST_F(PEQPhaseGraphTest, NothingToDragAndUpdateGraphDoesNotRepaint)
{
    KXEPEQPhaseGraph* graph = phaseGraph({PeqBand{40, 1000, 600, 0, 0}, PeqBand{40, 100, 0, 1, 0}});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->size(), QSize(670, 102));
    // Columns 21 to 648 hold the 628 points, two pixels further right than in the level graph; the
    // rows are the same.
    EXPECT_EQ(graph->graphRect(), QRect(QPoint(21, 3), QPoint(648, 91)));
    EXPECT_FALSE(graph->gainEditable(0));
    EXPECT_FALSE(graph->frequencyEditable(0));
    PaintCounter counter(graph);
    // Paints still pending from the set-up are used up first, so that the count afterwards belongs
    // to the signal alone.
    counter.settle();
    counter.paints = 0;
    emit host.updateGraph();
    EXPECT_EQ(counter.settle(), 0);

    // The press is exactly on the handle of a band that has gain, so distance or a flat band
    // cannot be why no drag starts.
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, graph->handlePoint(0));
    EXPECT_FALSE(graph->isDragging());
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, graph->handlePoint(0));
    EXPECT_TRUE(host.reports.isEmpty());
}

} // namespace
