// Each graph with fixed parameters, rendered offscreen, against its
// reference picture beside the tests. Every grab is also written into the
// build tree to be looked at. With TARNEL_WRITE_GRAPH_REFERENCES set to a
// folder, the grabs are written there as the new references instead.

#include "DynamicsGraph.h"
#include "GraphFixtures.h"
#include "LevelGraph.h"
#include "PEQGraph.h"
#include "PEQPhaseGraph.h"
#include "PhaseGraph.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>

namespace {

// Antialiasing is off, so pictures agree to the pixel on one machine; the
// tolerance absorbs the last bit of a colour conversion elsewhere.
constexpr int kChannelTolerance = 8;
// A fifth pixel beyond the tolerance fails the comparison.
constexpr int kMaxDifferentPixels = 4;

// Saves a copy of the grab first, so a failing test still leaves its picture to look at, then
// either writes a new reference or compares. An ASSERT here leaves only this helper and not the
// calling test, which is why the tests call it as their last step.
void compareWithReference(QWidget* graph, const QString& name)
{
    // Both pictures are brought to RGB32, so the loop compares plain colours whatever format the
    // grab or the file came in.
    const QImage actual = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // QImage::save creates no folders, so the path has to exist before the first grab is written.
    QDir().mkpath(QString::fromUtf8(TARNEL_GRAPH_SCREENSHOT_DIR));
    actual.save(QString::fromUtf8(TARNEL_GRAPH_SCREENSHOT_DIR) + "/" + name);
    const QByteArray out = qgetenv("TARNEL_WRITE_GRAPH_REFERENCES");
    // An empty variable counts as unset. The folder it names must already exist, or the save fails
    // and the test with it. In this mode nothing is compared.
    if (!out.isEmpty()) {
        ASSERT_TRUE(actual.save(QString::fromLocal8Bit(out) + "/" + name));
        return;
    }
    // A file that is missing or unreadable gives a null image, which stays null through the
    // conversion and is caught by the assertion below.
    const QImage expected =
        QImage(QString::fromUtf8(TARNEL_GRAPH_REFERENCES) + "/" + name).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << name.toStdString();
    // The loop reads both pictures with the same coordinates, so unequal sizes must stop here. A
    // grab on a scaled display is larger than its reference and also ends at this line.
    ASSERT_EQ(actual.size(), expected.size());
    int different = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // One channel out of tolerance is enough, and a pixel counts once even if all three
            // are. A difference of 8 still passes, 9 counts.
            if (std::abs(qRed(a) - qRed(e)) > kChannelTolerance || std::abs(qGreen(a) - qGreen(e)) > kChannelTolerance
                || std::abs(qBlue(a) - qBlue(e)) > kChannelTolerance)
                ++different;
        }
    }
    EXPECT_LE(different, kMaxDifferentPixels) << name.toStdString();
}

class GraphScreenshot : public testing::Test {
protected:
    // The returned graph belongs to `form` and lives until the fixture ends or `form` is replaced.
    // Null means that the form did not load or holds no child "graph" of type G, so callers assert
    // before use.
    template <class G>
    G* load(const char* className, const QRect& geometry, const QByteArray& properties)
    {
        form = loadGraphForm(formElement(className, "graph", geometry, properties));
        return form ? form->findChild<G*>("graph") : nullptr;
    }
    std::unique_ptr<QWidget> form;
};

TEST_F(GraphScreenshot, CompressorCurve)
{
    auto* graph =
        load<KXEDynamicsGraph>("KXEDynamicsGraph", QRect(0, 0, 131, 122),
                               stringProperty("namedAddress", "_2_7_0_0_0_")
                                   + stringProperty("namedAddressList", "_7_0_0_1_,_7_0_0_2_,_7_0_0_3_")
                                   + "<property name=\"graphType\"><enum>KXEDynamicsGraph::Compressor</enum></property>"
                                     "<property name=\"lineWidth\"><number>2</number></property>");
    ASSERT_NE(graph, nullptr);
    // The arguments after the type are minimum, maximum and current value. The graph's own address
    // is described by setPrmInfo, the three list addresses by setPrmInfoList with their position,
    // from 0, in front.
    graph->setPrmInfo(describe(KXPrmType::Int8, "-80", "18", "-30"));
    graph->setPrmInfoList(QStringList{"0"} + describe(KXPrmType::UInt8, "0", "191", "30"));
    graph->setPrmInfoList(QStringList{"1"} + describe(KXPrmType::UInt8, "0", "10", "4"));
    graph->setPrmInfoList(QStringList{"2"} + describe(KXPrmType::Int16, "-1800", "1800", "400"));
    graph->updateParam(1);
    compareWithReference(graph, "DynamicsCompressor.png");
}

TEST_F(GraphScreenshot, EqualiserLevelWithHandles)
{
    auto* graph = load<KXEPEQGraph>("KXEPEQGraph", QRect(0, 0, 664, 102),
                                    stringProperty("namedAddress", peqNamedAddress())
                                        + stringProperty("namedAddressList", peqAddressList(4)));
    ASSERT_NE(graph, nullptr);
    // A band is Q index, frequency in Hz, gain in hundredths of a dB, bypass and type, so the
    // first one boosts by 9 dB at 60 Hz.
    describePeq(graph, {PeqBand{28, 60, 900, 0, 2}, PeqBand{40, 400, -600, 0, 0}, PeqBand{60, 2500, 450, 0, 0},
                        PeqBand{40, 12000, -900, 0, 4}});
    graph->setDrawSelectFrame(true);
    compareWithReference(graph, "PEQLevel.png");
}

TEST_F(GraphScreenshot, EqualiserPhase)
{
    auto* graph = load<KXEPEQPhaseGraph>("KXEPEQPhaseGraph", QRect(0, 0, 670, 102),
                                         stringProperty("namedAddress", peqNamedAddress())
                                             + stringProperty("namedAddressList", peqAddressList(3)));
    ASSERT_NE(graph, nullptr);
    // The first two bands have no gain, so what they add to the picture is phase alone; the third
    // is a 9 dB boost.
    describePeq(graph, {PeqBand{40, 200, 0, 0, 7}, PeqBand{34, 3000, 0, 0, 8}, PeqBand{40, 800, 900, 0, 0}});
    compareWithReference(graph, "PEQPhase.png");
}

// A three-way loudspeaker: Linkwitz-Riley crossovers at 300 Hz and 3 kHz,
// equalisers in the low and high ways, the middle way muted, a delay and an
// inverted polarity in the high way.
QList<XoverWay> threeWays()
{
    XoverWay low = gainWay(300);
    low.lowPassType = 12;
    low.lowPassFrequency = 300;
    low.highPassType = 1;
    low.highPassFrequency = 35;
    low.bands = {PeqBand{40, 60, 600, 0, 0}, PeqBand{50, 150, -450, 0, 0}};
    // The bands of a way count only while its equaliser is on.
    low.eqOn = 1;
    XoverWay mid = gainWay(-300);
    mid.mute = 1;
    mid.highPassType = 12;
    mid.highPassFrequency = 300;
    // Type 10 lies 3 dB down at its corner, type 12 of the high way 6 dB, so the two slopes at 3
    // kHz differ in the picture.
    mid.lowPassType = 10;
    mid.lowPassFrequency = 3000;
    XoverWay high = gainWay(-600);
    high.highPassType = 12;
    high.highPassFrequency = 3000;
    high.polarity = 1;
    high.bands = {PeqBand{30, 10000, 400, 0, 3}};
    high.eqOn = 1;
    high.delayOn = 1;
    high.delay = 120;
    // The position in the list is the way number: low is way 0, high is way 2.
    return {low, mid, high};
}

TEST_F(GraphScreenshot, CrossoverLevelThreeWays)
{
    form = xoverForm("KXELevelGraph", threeWays());
    auto* graph = form ? form->findChild<KXELevelGraph*>("xover") : nullptr;
    ASSERT_NE(graph, nullptr);
    compareWithReference(graph, "CrossoverLevel.png");
}

TEST_F(GraphScreenshot, CrossoverPhaseThreeWays)
{
    form = xoverForm("KXEPhaseGraph", threeWays());
    auto* graph = form ? form->findChild<KXEPhaseGraph*>("xover") : nullptr;
    ASSERT_NE(graph, nullptr);
    graph->setDrawPrmLinkFrame(true);
    compareWithReference(graph, "CrossoverPhase.png");
}

} // namespace
