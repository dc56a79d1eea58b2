// The crossover phase graph: its sampling rates, delays in whole samples and
// their phase, polarity, the crossover and equaliser phases, the view flags,
// and the addresses it adds.

#include "GraphFixtures.h"
#include "PhaseGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using FilterResponse::kHalfTurn;

// Keeps the loaded form alive for the whole test: the graph pointer that load() hands out points
// to a child of that form. Loading again replaces the form and destroys the earlier graph, so a
// pointer from a previous load must not be used afterwards.
class PhaseGraphTest : public testing::Test {
protected:
    KXEPhaseGraph* load(const QList<XoverWay>& ways)
    {
        form = xoverForm("KXEPhaseGraph", ways);
        auto* graph = form ? form->findChild<KXEPhaseGraph*>("xover") : nullptr;
        // Rendering the widget once lets the tests read curves and phases straight after load(). A
        // form that fails to load gives nullptr, which callers check first.
        if (graph)
            graph->grab();
        return graph;
    }
    std::unique_ptr<QWidget> form;
};

TEST_F(PhaseGraphTest, SamplingRates)
{
    KXEPhaseGraph graph;
    EXPECT_EQ(graph.fsType(), 48000);
    EXPECT_EQ(graph.property("fs").toInt(), 48000);
    // The cases run in order on one graph, so each starts from the rate the one before it left.
    // Rates outside the four known ones read back as 48000, and the last case shows that a known
    // rate is still taken after them.
    const struct {
        int set;
        int taken;
    } cases[] = {{44100, 44100}, {88200, 88200}, {96000, 96000}, {48000, 48000},
                 {50000, 48000}, {0, 48000},     {-1, 48000},    {44100, 44100}};
    for (const auto& c : cases) {
        graph.setFsType(c.set);
        EXPECT_EQ(graph.fsType(), c.taken) << c.set;
    }
    graph.setProperty("fs", 96000);
    EXPECT_EQ(graph.fsType(), 96000);
}

TEST_F(PhaseGraphTest, DelaysInWholeSamples)
{
    // The time is rounded to the nearest sample, with whole samples per millisecond. At 48 kHz, 10
    // us is 0.48 samples and gives 0, while 11 us is 0.53 and gives one sample, 1/48 ms. At 44.1
    // kHz a millisecond counts as 44 samples: 1010 us is 44.44, so 44 samples and 1.0 ms.
    const struct {
        int fs;
        unsigned micros;
        float ms;
    } cases[] = {{48000, 1000, 1.0f},    {48000, 1010, 1.0f}, {48000, 1500, 1.5f},       {48000, 10, 0.0f},
                 {48000, 11, 1.0f / 48}, {44100, 1010, 1.0f}, {96000, 1010, 97.0f / 96}, {88200, 250, 22.0f / 88}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, " << c.micros << " us");
        XoverWay way;
        way.delayOn = 1;
        way.delay = c.micros;
        // A fresh form for each case, so that no rate or delay carries over from the last one.
        form = xoverForm("KXEPhaseGraph", {way});
        auto* graph = form->findChild<KXEPhaseGraph*>("xover");
        graph->setFsType(c.fs);
        graph->grab();
        EXPECT_FLOAT_EQ(graph->delayTime(0), c.ms);
    }
}

TEST_F(PhaseGraphTest, ADelayTurnsThePhaseByItsTimeAndTheViewFlagHidesIt)
{
    XoverWay way;
    way.delayOn = 1;
    way.delay = 250;
    XoverWay off;
    off.delay = 1000;
    // The delayed way last, so that its delay phase is the one kept.
    KXEPhaseGraph* graph = load({off, way});
    ASSERT_NE(graph, nullptr);
    // A quarter of a millisecond: 90 degrees behind at 1 kHz. The delay is
    // taken at whole hertz.
    const auto& points = FilterResponse::frequencyPoints();
    for (int p : {0, 100, k1kHzPoint, 627}) {
        const float hertz = float(points[size_t(p)] / 10);
        // Phases are in tenths of a radian, hence the factor 10: at 1000 Hz this is -15.7, a
        // quarter turn behind. The value is not wrapped to one turn. The tolerance is relative,
        // with a floor of 0.001 that applies while the phase is below 100.
        const float expected = -2 * 3.14159265f * hertz * 0.25f / 1000 * 10;
        EXPECT_NEAR(graph->delayPhase()[p], expected, std::max(1e-3f, std::fabs(expected) * 1e-5f)) << p;
    }
    EXPECT_NEAR(graph->wayCurve(1).at(k1kHzPoint).y(), phaseRow(-kHalfTurn / 2), 1);
    EXPECT_TRUE(flatAt(graph->wayCurve(0), phaseRow(0))) << "way 0's delay is off";

    // The flag takes the delay out of the drawn curve only. The delay itself, 12 samples at 48
    // kHz, still reads as 0.25 ms.
    graph->setViewDelayParam(false);
    graph->grab();
    EXPECT_TRUE(flatAt(graph->wayCurve(1), phaseRow(0)));
    EXPECT_FLOAT_EQ(graph->delayTime(1), 0.25f) << "kept";
    graph->setProperty("viewDelayParam", true);
    graph->grab();
    EXPECT_NEAR(graph->wayCurve(1).at(k1kHzPoint).y(), phaseRow(-kHalfTurn / 2), 1);
}

TEST_F(PhaseGraphTest, PolarityCrossoverAndEqualiserPhases)
{
    // Each way has a single source of phase, so a curve that leaves its expected row points to one
    // cause.
    XoverWay inverted;
    inverted.polarity = 1;
    // A second-order Butterworth low-pass at the 1 kHz point: 90 degrees
    // behind at its corner.
    XoverWay lowPass;
    lowPass.lowPassType = 3;
    lowPass.lowPassFrequency = std::trunc(float(FilterResponse::frequencyPoints()[k1kHzPoint]) / 10);
    // A first-order all-pass band at 1 kHz: 90 degrees behind there too.
    XoverWay allPass;
    allPass.bands = {PeqBand{40, 1000, 0, 0, 7}};
    allPass.eqOn = 1;
    KXEPhaseGraph* graph = load({inverted, lowPass, allPass});
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(flatAt(graph->wayCurve(0), 3)) << "+180 degrees stays at the top edge";
    EXPECT_EQ(phaseRow(kHalfTurn), 3);
    // A middle way: high-pass and low-pass are both read.
    EXPECT_NEAR(graph->wayCurve(1).at(k1kHzPoint).y(), phaseRow(-kHalfTurn / 2), 1);
    // At the lowest frequency, far below its corner, the low-pass has not turned the phase yet.
    EXPECT_EQ(graph->wayCurve(1).first().y(), phaseRow(0));
    EXPECT_NEAR(graph->wayCurve(2).at(k1kHzPoint).y(), phaseRow(-kHalfTurn / 2), 1);

    // Only the equaliser's phase goes; the low-pass way must keep its curve.
    graph->setViewPeqParam(false);
    graph->grab();
    EXPECT_TRUE(flatAt(graph->wayCurve(2), phaseRow(0)));
    EXPECT_NEAR(graph->wayCurve(1).at(k1kHzPoint).y(), phaseRow(-kHalfTurn / 2), 1);
}

TEST_F(PhaseGraphTest, AddressesPictureAndNoRefreshOfItsOwn)
{
    const struct {
        int size;
        int ways;
        int added;
    } cases[] = {{9, 1, 33}, {16, 2, 66}, {56, 6, 198}, {42, 1, 0}, {82, 2, 0}, {254, 6, 0}, {14, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QStringList list;
        // Starts at 1 because namedAddress already supplies the first address.
        for (int i = 1; i < c.size; ++i)
            list << QStringLiteral("_20_%1_0_0_").arg(i);
        form = loadGraphForm(formElement("KXEPhaseGraph", "xover", QRect(0, 0, 670, 102),
                                         stringProperty("namedAddress", "_3_20_0_0_0_")
                                             + stringProperty("namedAddressList", list.join(','))));
        auto* graph = form->findChild<KXEPhaseGraph*>("xover");
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->wayCount(), c.ways);
        ASSERT_EQ(graph->addressList().size(), c.size + c.added);
        EXPECT_EQ(graph->namedAddressList(), graph->addressList().mid(1).join(','));
        if (c.size == 16) {
            // Of the 66 addresses added for two ways, the last four belong to the delay, grouped
            // by parameter and then by way.
            EXPECT_EQ(graph->addressList().mid(16 + 62),
                      QStringList({"_2_1_0_1_", "_2_1_0_2_", "_2_0_0_1_", "_2_0_0_2_"}))
                << "the delay element's switch and time, numbered from 1";
            EXPECT_EQ(graph->addressList().at(16), "_5_1_0_1_");
        }
    }

    KXEPhaseGraph* graph = load({XoverWay(), XoverWay()});
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->inherits("KXELevelGraph"));
    EXPECT_TRUE(graph->inherits("KXECrossoverGraph"));
    EXPECT_EQ(graph->baseImageName(), "PhaseGraphBase.png");
    EXPECT_EQ(graph->size(), QSize(670, 102));
    // Both corners are inclusive: 628 by 89 pixels, with the top at row 3, where the inverted
    // way's curve lies.
    EXPECT_EQ(graph->graphRect(), QRect(QPoint(21, 3), QPoint(648, 91)));
    PaintCounter counter(graph);
    // Paints still pending from loading are drained first, so that the count covers the two calls
    // below alone. Neither asks for a repaint, which is why the other tests grab() after a change.
    counter.settle();
    counter.paints = 0;
    graph->updateGraph();
    graph->setFsType(44100);
    EXPECT_EQ(counter.settle(), 0);
}

} // namespace
