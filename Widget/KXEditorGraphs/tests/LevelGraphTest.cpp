// The crossover level graph: ways from the size of the address list and the
// equaliser addresses it adds, the crossover filters at their corner, way
// gains and their limits, the equalisers and the view flag that drops them.

#include "GraphFixtures.h"
#include "LevelGraph.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class LevelGraphTest : public testing::Test {
protected:
    KXELevelGraph* load(const QList<XoverWay>& ways, const QByteArray& properties = {})
    {
        form = xoverForm("KXELevelGraph", ways, properties);
        auto* graph = form ? form->findChild<KXELevelGraph*>("xover") : nullptr;
        if (graph)
            graph->grab();
        return graph;
    }
    // A graph of one form element on an address list of `size` entries,
    // the named address's own first.
    KXELevelGraph* withEntries(int size)
    {
        QStringList list;
        for (int i = 1; i < size; ++i)
            list << QStringLiteral("_20_%1_0_0_").arg(i);
        form = loadGraphForm(formElement("KXELevelGraph", "xover", QRect(0, 0, 664, 146),
                                         stringProperty("namedAddress", "_3_20_0_0_0_")
                                             + stringProperty("namedAddressList", list.join(','))));
        return form ? form->findChild<KXELevelGraph*>("xover") : nullptr;
    }
    std::unique_ptr<QWidget> form;
};

TEST_F(LevelGraphTest, WaysAndTheEqualiserAddressesFromTheListSize)
{
    const struct {
        int size;
        int ways;
        bool withEq;
    } cases[] = {{8, 1, false},  {14, 2, false}, {50, 6, false}, {39, 1, true}, {76, 2, true},
                 {236, 6, true}, {15, 0, false}, {75, 0, false}, {1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        KXELevelGraph* graph = withEntries(c.size);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->wayCount(), c.ways);
        EXPECT_EQ(graph->withEqualiser(), c.withEq);
        const int generated = c.withEq ? 0 : 31 * c.ways;
        ASSERT_EQ(graph->addressList().size(), c.size + generated);
        EXPECT_EQ(graph->parameterCount(), c.size + generated);
        EXPECT_EQ(graph->namedAddressList(), graph->addressList().mid(1).join(','));
    }

    // Two ways: the block made for way number 1 comes first, so it feeds
    // way 0. The speaker processor's elements and parameters are numbered
    // from 1, as the database numbers them: element 5 is the equaliser
    // (Q, frequency, gain, bypass, type), element 7 the output, whose third
    // parameter switches the way's equaliser on; the way is the cell's x,
    // the band its y, both from 0.
    KXELevelGraph* graph = withEntries(14);
    const QStringList added = graph->addressList().mid(14);
    ASSERT_EQ(added.size(), 62);
    EXPECT_EQ(added.mid(0, 6),
              QStringList({"_5_1_0_1_", "_5_1_0_2_", "_5_1_0_3_", "_5_1_0_4_", "_5_1_0_5_", "_5_1_1_1_"}));
    EXPECT_EQ(added.at(30), "_7_1_0_3_");
    EXPECT_EQ(added.at(31), "_5_0_0_1_");
    EXPECT_EQ(added.last(), "_7_0_0_3_");
    EXPECT_TRUE(graph->namedAddressList().endsWith(",_5_0_5_5_,_7_0_0_3_"));

    // Nothing drawn without ways.
    graph = withEntries(15);
    form->show();
    EXPECT_EQ(picture(graph),
              QPixmap(":/graphs/CrossoverGraphBase.png").toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(LevelGraphTest, WithoutANamedAddressEveryListEntryStaysInTheList)
{
    QStringList list;
    for (int i = 0; i < 14; ++i)
        list << QStringLiteral("_20_%1_0_0_").arg(i);
    form = loadGraphForm(formElement("KXELevelGraph", "xover", QRect(0, 0, 664, 146),
                                     stringProperty("namedAddressList", list.join(','))));
    auto* graph = form->findChild<KXELevelGraph*>("xover");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->wayCount(), 2);
    EXPECT_TRUE(graph->namedAddressList().startsWith(list.join(',') + ",_5_1_0_1_")) << "the first entry is kept";
}

TEST_F(LevelGraphTest, FlatWaysLieAtTheirGainWithinTheScale)
{
    // Gains in hundredths of a dB and the level they are drawn at, tenths.
    const struct {
        int gain;
        int drawn;
    } cases[] = {{0, 0}, {600, 60}, {-1250, -125}, {2000, 200}, {3000, 200}, {-4100, -410}, {-5000, -410}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        KXELevelGraph* graph = load({gainWay(c.gain), gainWay(c.gain / 2)});
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(flatAt(graph->wayCurve(0), levelRow(c.drawn)));
        EXPECT_EQ(graph->wayCurve(0).first().x(), 19);
        EXPECT_EQ(graph->wayCurve(0).last().x(), 646);
    }
    EXPECT_EQ(levelRow(-410), 139) << "just below the bottom edge";

    // An ignored gain still takes its place: the mute after it is read.
    XoverWay muted = gainWay(1200);
    muted.mute = 1;
    KXELevelGraph* graph =
        load({muted, gainWay(-600)}, "<property name=\"editGainParam\"><bool>false</bool></property>");
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(flatAt(graph->wayCurve(0), levelRow(0)));
    EXPECT_TRUE(flatAt(graph->wayCurve(1), levelRow(0)));
    EXPECT_TRUE(graph->wayMuted(0));
    EXPECT_FALSE(graph->wayMuted(1));
}

TEST_F(LevelGraphTest, CrossoverFiltersAtTheirCorner)
{
    // A single way's high-pass (low-pass none) at the frequency of the first
    // point at or above 1 kHz: its level there, in tenths of a dB.
    const float corner = float(FilterResponse::frequencyPoints()[k1kHzPoint]) / 10;
    const struct {
        int type;
        int shape;
        int level;
    } cases[] = {
        {0, 0, 0},    // none
        {1, 0, -30},  // 6 dB/octave
        {2, 0, 0},    // 12 dB/octave, Q 1
        {2, -3, -30}, // Q 0.707
        {3, 0, -30},  // Butterworth
        {4, 0, -30},  // Bessel
        {5, 0, -60},  // Linkwitz-Riley
        {6, 0, 0},    // 18 dB/octave: first order and Q 1.414
        {7, 0, -30},  {10, 0, -30}, {12, 0, -60}, {14, 0, -30},
        {17, 0, -30}, {19, 0, -60}, {20, 0, 0}, // no such type: flat
        {255, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " shape " << c.shape);
        XoverWay way;
        way.highPassType = c.type;
        way.highPassShape = c.shape;
        way.highPassFrequency = std::trunc(corner);
        KXELevelGraph* graph = load({way});
        ASSERT_NE(graph, nullptr);
        EXPECT_NEAR(graph->resultCurve()[k1kHzPoint], c.level, 1);
        // The low-pass of the same type is the mirror image.
        way.lowPassType = c.type;
        way.lowPassShape = c.shape;
        way.lowPassFrequency = way.highPassFrequency;
        way.highPassType = 0;
        graph = load({way});
        EXPECT_NEAR(graph->resultCurve()[k1kHzPoint], c.level, 1);
    }

    // The steeper the Butterworth, the lower an octave below the corner.
    int previous = 0;
    for (int type : {1, 3, 7, 10, 14, 17}) {
        XoverWay way;
        way.highPassType = type;
        way.highPassFrequency = 2000;
        KXELevelGraph* graph = load({way});
        const int level = graph->resultCurve()[k1kHzPoint];
        EXPECT_LT(level, previous) << type;
        previous = level;
    }
}

TEST_F(LevelGraphTest, TwoWaysMeetAtTheirCrossover)
{
    XoverWay low;
    low.lowPassType = 12;
    low.lowPassFrequency = 1000;
    XoverWay high;
    high.highPassType = 12;
    high.highPassFrequency = 1000;
    KXELevelGraph* graph = load({low, high});
    ASSERT_NE(graph, nullptr);
    const QPolygon lowCurve = graph->wayCurve(0);
    const QPolygon highCurve = graph->wayCurve(1);
    EXPECT_EQ(lowCurve.first().y(), levelRow(0));
    EXPECT_EQ(highCurve.last().y(), levelRow(0)) << "the last way's low-pass is open";
    EXPECT_EQ(lowCurve.last().y(), levelRow(-410)) << "far below 1 kHz at 20 kHz";
    EXPECT_EQ(highCurve.first().y(), levelRow(-410));
    EXPECT_NEAR(lowCurve.at(k1kHzPoint).y(), levelRow(-60), 1);
    EXPECT_NEAR(highCurve.at(k1kHzPoint).y(), levelRow(-60), 1);
}

TEST_F(LevelGraphTest, EqualisersAndTheViewFlag)
{
    // A 12 dB boost at 1 kHz in way 0 (band 0 of the first block), a cut in
    // way 1's band that is off, and way 1's equaliser switched off.
    XoverWay boosted;
    boosted.bands = {PeqBand{40, 1000, 1200, 0, 0}};
    boosted.eqOn = 1;
    XoverWay off;
    off.bands = {PeqBand{40, 1000, -1200, 0, 0}};
    XoverWay bandOff;
    bandOff.bands = {PeqBand{40, 1000, -1200, 1, 0}};
    bandOff.eqOn = 1;
    KXELevelGraph* graph = load({boosted, off, bandOff});
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->addressList().at(23), "_5_2_0_1_") << "way 0 reads the first block";
    EXPECT_EQ(graph->wayCurve(0).at(k1kHzPoint).y(), levelRow(120));
    EXPECT_EQ(graph->wayCurve(0).first().y(), levelRow(0));
    EXPECT_TRUE(flatAt(graph->wayCurve(1), levelRow(0)));
    EXPECT_TRUE(flatAt(graph->wayCurve(2), levelRow(0)));

    PaintCounter counter(graph);
    counter.settle();
    counter.paints = 0;
    graph->setViewPeqParam(false);
    EXPECT_EQ(counter.settle(), 1);
    graph->setProperty("viewPeqParam", false);
    EXPECT_EQ(counter.settle(), 1) << "no change, no repaint";
    graph->grab();
    EXPECT_TRUE(flatAt(graph->wayCurve(0), levelRow(0)));
    graph->setProperty("viewPeqParam", true);
    graph->grab();
    EXPECT_EQ(graph->wayCurve(0).at(k1kHzPoint).y(), levelRow(120));

    // The delay flag is the phase graph's: the levels ignore it.
    graph->setViewDelayParam(false);
    EXPECT_FALSE(graph->viewDelayParam());
    graph->grab();
    EXPECT_EQ(graph->wayCurve(0).at(k1kHzPoint).y(), levelRow(120));

    // No mouse handling.
    GraphHost host;
    EXPECT_TRUE(host.attach(graph));
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, graph->wayCurve(0).at(k1kHzPoint));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    EXPECT_TRUE(host.reports.isEmpty());
}

} // namespace
