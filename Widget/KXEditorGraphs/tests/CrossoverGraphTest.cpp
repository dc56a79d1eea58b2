// The crossover painter shared by the level and phase graphs: the palettes
// by way count, the narrower upper of two equal curves, the dotted mute,
// showing and hiding ways, and the hidden access state. Seen through a level
// graph, whose flat ways (no filters) lie on known rows.

#include "GraphFixtures.h"
#include "LevelGraph.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace {

// The column where the tests look at the curves: inside the rect, away from
// the last point that is drawn once more.
constexpr int kColumn = 300;

// The form owns the graph that load() returns. A second load() in the same test replaces the form
// and so deletes the earlier graph.
class CrossoverGraphTest : public testing::Test {
protected:
    KXELevelGraph* load(const QList<XoverWay>& ways, const QByteArray& properties = {})
    {
        form = xoverForm("KXELevelGraph", ways, properties);
        // Null if the form could not be built or has no such child, hence the ASSERT_NE after
        // every load().
        return form ? form->findChild<KXELevelGraph*>("xover") : nullptr;
    }
    std::unique_ptr<QWidget> form;
};

TEST_F(CrossoverGraphTest, ThePalettesByWayCount)
{
    // The last row asks for way 2 of two ways, one past the end, and expects white for both
    // colours.
    const struct {
        int ways;
        int way;
        QColor bright;
        QColor dark;
    } cases[] = {
        {4, 1, {193, 193, 57}, {130, 129, 37}},   {2, 0, {232, 157, 47}, {166, 106, 19}},
        {2, 1, {109, 75, 209}, {70, 41, 159}},    {3, 1, {28, 230, 63}, {19, 166, 43}},
        {5, 0, {225, 26, 66}, {166, 19, 50}},     {6, 4, {44, 139, 197}, {32, 103, 144}},
        {2, 2, {255, 255, 255}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ways << " ways, way " << c.way);
        EXPECT_EQ(KXECrossoverGraph::brightColour(c.ways, c.way), c.bright);
        EXPECT_EQ(KXECrossoverGraph::darkColour(c.ways, c.way), c.dark);
    }
    // A single way: 131, 204, 225 lightened by half and darkened to half.
    EXPECT_EQ(KXECrossoverGraph::brightColour(1, 0), QColor(231, 250, 255));
    // Halving drops the fraction: 131 becomes 65 and 225 becomes 112.
    EXPECT_EQ(KXECrossoverGraph::darkColour(1, 0), QColor(65, 102, 112));

    // Four ways drawn: each way in its bright colour with its dark colour
    // down the middle.
    KXELevelGraph* graph = load({gainWay(1200), gainWay(600), gainWay(0), gainWay(-1200)});
    ASSERT_NE(graph, nullptr);
    const QImage image = picture(graph);
    // levelRow() takes a tenth of the number gainWay() takes: a way made with 1200 is looked up
    // with 120.
    const int gains[] = {120, 60, 0, -120};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const int row = levelRow(gains[w]);
        // A full curve is three rows thick here: dark on the curve's own row, bright directly
        // above and below.
        EXPECT_EQ(QColor(image.pixel(kColumn, row)), KXECrossoverGraph::darkColour(4, w));
        EXPECT_EQ(QColor(image.pixel(kColumn, row - 1)), KXECrossoverGraph::brightColour(4, w));
        EXPECT_EQ(QColor(image.pixel(kColumn, row + 1)), KXECrossoverGraph::brightColour(4, w));
    }
}

TEST_F(CrossoverGraphTest, TheUpperOfTwoEqualCurvesLetsTheLowerShow)
{
    KXELevelGraph* graph = load({gainWay(600), gainWay(600)});
    ASSERT_NE(graph, nullptr);
    // The rest depends on this: the two curves must coincide for way 1 to lie exactly on way 0.
    EXPECT_EQ(graph->wayCurve(0), graph->wayCurve(1));
    const QImage image = picture(graph);
    const int row = levelRow(60);
    QList<QColor> column;
    // Collects the three rows a full curve covers. Way 1 is drawn over way 0 but narrower, so one
    // of these rows must still show way 0. The test looks for the colour anywhere among them and
    // so does not fix on which side it shows.
    for (int y = row - 1; y <= row + 1; ++y)
        column << QColor(image.pixel(kColumn, y));
    EXPECT_TRUE(column.contains(KXECrossoverGraph::brightColour(2, 0))) << "way 0 beneath way 1";
    EXPECT_TRUE(column.contains(KXECrossoverGraph::brightColour(2, 1)));
    EXPECT_EQ(column.at(1), KXECrossoverGraph::darkColour(2, 1));

    // With way 0 hidden, way 1 is drawn at full width again.
    graph->hideLineNumber(0);
    const QImage alone = picture(graph);
    // Steps over the middle row, which is dark, to look at the two bright rows beside it.
    for (int y = row - 1; y <= row + 1; y += 2)
        EXPECT_EQ(QColor(alone.pixel(kColumn, y)), KXECrossoverGraph::brightColour(2, 1)) << y;
}

TEST_F(CrossoverGraphTest, AMutedWayIsDottedInItsDarkColourOnly)
{
    XoverWay muted = gainWay(-600);
    muted.mute = 1;
    KXELevelGraph* graph = load({gainWay(600), muted});
    ASSERT_NE(graph, nullptr);
    const QImage image = picture(graph);
    EXPECT_TRUE(graph->wayMuted(1));
    EXPECT_FALSE(graph->wayMuted(0));
    const QColor dark = KXECrossoverGraph::darkColour(2, 1);
    int darkPixels = 0;
    int gaps = 0;
    // Every column of the graph rect, 19 to 646, and three rows in each: 628 * 3 = 1884 pixels.
    for (int x = 19; x <= 646; ++x) {
        for (int y = levelRow(-60) - 1; y <= levelRow(-60) + 1; ++y) {
            const QColor c(image.pixel(x, y));
            // Stops at the first bright pixel instead of reporting a failure for each one along
            // the curve.
            ASSERT_NE(c, KXECrossoverGraph::brightColour(2, 1)) << x << "," << y;
            (c == dark ? darkPixels : gaps) += 1;
        }
    }
    // Loose bounds on purpose: they ask that both dots and gaps are plentiful among the 1884
    // pixels, without fixing the dot pattern.
    EXPECT_GT(darkPixels, 300);
    EXPECT_GT(gaps, 300) << "dotted, not solid";
}

TEST_F(CrossoverGraphTest, ShowingAndHidingWays)
{
    KXELevelGraph* graph = load({gainWay(600), gainWay(-600)});
    ASSERT_NE(graph, nullptr);
    const QImage before = picture(graph);
    PaintCounter counter(graph);
    // Lets repaints still pending from loading run off, so that only those caused below are
    // counted.
    counter.settle();
    counter.paints = 0;
    // Three numbers that name no way, 6 twice and -1, and one way that is visible already. None of
    // them may cause a repaint, whether it arrives by call or by property.
    graph->showLineNumber(6);
    graph->hideLineNumber(-1);
    graph->showLineNumber(0);
    graph->setProperty("hideLineNumber", 6);
    EXPECT_EQ(counter.settle(), 0);
    EXPECT_EQ(picture(graph), before);

    counter.paints = 0;
    graph->setProperty("hideLineNumber", 1);
    EXPECT_EQ(counter.settle(), 1);
    graph->hideLineNumber(1);
    // The count is not reset between the two checks, so a total still at 1 means that the second
    // hide painted nothing.
    EXPECT_EQ(counter.settle(), 1) << "hidden already";
    EXPECT_FALSE(graph->lineVisible(1));
    EXPECT_NE(QColor(picture(graph).pixel(kColumn, levelRow(-60))), KXECrossoverGraph::darkColour(2, 1));
    counter.paints = 0;
    graph->showLineNumber(1);
    EXPECT_EQ(counter.settle(), 1);
    // Hiding and showing again must restore the picture exactly, including the order in which the
    // curves overlap.
    EXPECT_EQ(picture(graph), before);
}

TEST_F(CrossoverGraphTest, HiddenAccessDrawsThePictureAndTheFramesOnly)
{
    KXELevelGraph* graph = load({gainWay(600), gainWay(-600)});
    ASSERT_NE(graph, nullptr);
    describeXover(graph, {gainWay(600), gainWay(-600)}, false);
    // The hidden bit of a parameter's extra flags.
    graph->setProperty("valueString", valueOf(xoverNamedAddress(), "600", 0x2000));
    // The flag arrives with a single parameter's value, and that is enough to hide the whole
    // graph.
    ASSERT_EQ(graph->accessState(), CustomGraph::Hidden);
    graph->setDrawSelectFrame(true);
    const QImage image = picture(graph);
    // The bare picture, brought to the 32-bit format so that the two images can be compared pixel
    // by pixel.
    QImage expected = QPixmap(":/graphs/CrossoverGraphBase.png").toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), expected.size());
    // Copies the outermost pixels of the drawn image into the expected one, which takes the frame
    // out of the final comparison. Of the frame only the top row is checked, for the selection
    // colour.
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(QColor(image.pixel(x, 0)), QColor(255, 0, 128)) << x;
        expected.setPixel(x, 0, image.pixel(x, 0));
        expected.setPixel(x, image.height() - 1, image.pixel(x, image.height() - 1));
    }
    for (int y = 0; y < image.height(); ++y) {
        expected.setPixel(0, y, image.pixel(0, y));
        expected.setPixel(image.width() - 1, y, image.pixel(image.width() - 1, y));
    }
    EXPECT_EQ(image, expected) << "no curve inside the frame";
}

TEST_F(CrossoverGraphTest, ClassNamesPictureAndStoredProperties)
{
    KXELevelGraph* graph =
        load({XoverWay(), XoverWay()}, "<property name=\"graphType\"><enum>KXECrossoverGraph::Way4</enum></property>"
                                       "<property name=\"editGainParam\"><bool>false</bool></property>");
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->inherits("KXECrossoverGraph"));
    EXPECT_TRUE(graph->inherits("KXECrossoverMuteGraph"));
    // The stored type stays Way4 although only two ways were loaded; the number of ways does not
    // change the property.
    EXPECT_EQ(graph->graphType(), KXECrossoverGraph::Way4);
    EXPECT_FALSE(graph->editGainParam());
    EXPECT_EQ(graph->baseImageName(), "CrossoverGraphBase.png");
    EXPECT_EQ(graph->size(), QSize(664, 146));
    EXPECT_EQ(graph->graphRect(), QRect(QPoint(19, 5), QPoint(646, 137)));
    // Reading gives -1, which is the number of no way, even though both ways are there.
    EXPECT_EQ(graph->property("showLineNumber").toInt(), -1);
}

} // namespace
