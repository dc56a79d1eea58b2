#include "BoxDragMarker.h"
#include "DragColorBox.h"
#include "PropertyScript.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

namespace {

// The vertices as a form stores them: a dynamic string list of "x,y".
QByteArray storedPolygon(const QPolygon& points)
{
    QByteArray texts;
    for (const QPoint& p : points)
        texts += "<string>" + QByteArray::number(p.x()) + "," + QByteArray::number(p.y()) + "</string>";
    return "<property name=\"polygonArray\" stdset=\"0\"><stringlist>" + texts + "</stringlist></property>";
}

QPolygon closed(QPolygon points)
{
    points.append(points.first());
    return points;
}

const QPolygon kTriangle = closed({{60, 3}, {117, 117}, {3, 117}});

// A draggable box at `geometry` of a shown form of 400 x 300, with a host
// that answers edit mode, editor type and grid.
struct ShownDragBox {
    std::unique_ptr<QWidget> form;
    KXEDragColorBox* box = nullptr;
    ShapeHost host;

    explicit ShownDragBox(const QByteArray& properties = {}, const QRect& geometry = QRect(100, 50, 120, 120))
    {
        form = loadShapeForm(formElement("KXEDragColorBox", "dragBox", geometry, properties));
        box = form ? form->findChild<KXEDragColorBox*>("dragBox") : nullptr;
        if (!box)
            return;
        host.attach(box);
        form->show();
    }
    [[nodiscard]] QRegion shape() const { return box->mask() & box->rect(); }
    [[nodiscard]] bool shows(int x, int y) const { return box->mask().contains(QPoint(x, y)); }
    KXEBoxDragMarker* select()
    {
        box->setDrawSelectFrame(true);
        return box->marker();
    }
};

// Accepts the dialog with one entry edited.
PropertyScript::Script editing(const char* key, const QVariant& value)
{
    return [key, value](PropertyMap& map) {
        edit(map, key, value);
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST(DragColorBox, DefaultTriangleAndItsShapeForEachFill)
{
    ShownDragBox outline;
    ASSERT_NE(outline.box, nullptr);
    EXPECT_EQ(outline.box->polygonArray(), kTriangle);
    EXPECT_EQ(outline.box->polygonForm(), 3);
    // No fill: the 3-pixel outline only.
    EXPECT_TRUE(outline.shows(60, 117));
    EXPECT_TRUE(outline.shows(60, 116));
    EXPECT_FALSE(outline.shows(60, 114));
    EXPECT_FALSE(outline.shows(60, 80));
    EXPECT_TRUE(outline.shows(88, 60));

    // Solid: the whole polygon in the start colour.
    ShownDragBox solid(shapeProperty("paintStyle", numberValue(1)));
    ASSERT_NE(solid.box, nullptr);
    EXPECT_TRUE(solid.shows(60, 80));
    EXPECT_FALSE(solid.shows(20, 20));
    EXPECT_EQ(solid.box->grab().toImage().pixelColor(60, 80), QColor(0, 0, 0));

    // Gradient, top to bottom, black to white over the vertices' rectangle
    // (3, 3) to (117, 117), cut by the polygon.
    ShownDragBox gradient(shapeProperty("paintStyle", numberValue(2)));
    ASSERT_NE(gradient.box, nullptr);
    EXPECT_TRUE(gradient.shows(60, 60));
    EXPECT_FALSE(gradient.shows(20, 20));
    const QImage image = gradient.box->grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 60), QColor(127, 127, 127));
    EXPECT_EQ(image.pixelColor(60, 20), QColor(38, 38, 38));
    EXPECT_EQ(image.pixelColor(30, 100), image.pixelColor(90, 100));
}

TEST(DragColorBox, DefaultPointSetGivesTheRegularPolygons)
{
    const struct {
        int n;
        QPolygon points;
    } cases[] = {
        {3, {{60, 3}, {117, 117}, {3, 117}}},
        {4, {{117, 3}, {117, 117}, {3, 117}, {3, 3}}},
        {5, {{60, 3}, {117, 44}, {91, 117}, {29, 117}, {3, 44}}},
        // The vertices at a quarter and three quarters of the turn.
        {6, {{86, 3}, {117, 60}, {86, 117}, {34, 117}, {3, 60}, {34, 3}}},
        {7, {{60, 3}, {101, 27}, {117, 72}, {83, 117}, {37, 117}, {3, 72}, {19, 27}}},
        {8, {{80, 3}, {117, 40}, {117, 80}, {80, 117}, {40, 117}, {3, 80}, {3, 40}, {40, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // Set while shown: the count builds its polygon for the size.
        ShownDragBox s;
        ASSERT_NE(s.box, nullptr);
        s.box->setPolygonNum(c.n == 3 ? 4 : 3);
        s.box->setPolygonNum(c.n);
        EXPECT_EQ(s.box->polygonArray(), closed(c.points));
    }
    // Counts outside 3 to 8 are refused.
    ShownDragBox s;
    ASSERT_NE(s.box, nullptr);
    for (int n : {0, 2, 9, -1}) {
        s.box->setPolygonNum(n);
        EXPECT_EQ(s.box->polygonForm(), 3);
        EXPECT_EQ(s.box->polygonArray(), kTriangle);
    }
}

TEST(DragColorBox, WiderOutlineFromTheDialogShiftsAndGrowsTheBox)
{
    ShownDragBox s;
    ASSERT_NE(s.box, nullptr);
    PropertyScript script("KXEDragColorBoxPropertyDlg", editing("topLineWidth", 10u));
    s.box->setProperty("propertyStatus", true);
    EXPECT_EQ(s.box->polygonArray(), closed({{62, 5}, {119, 119}, {5, 119}}));
    EXPECT_EQ(s.box->geometry(), QRect(98, 48, 125, 125));
    ASSERT_EQ(s.host.changes.size(), 1);
    EXPECT_EQ(s.host.changes.at(0), QStringList{"topLineWidth"});
    // The adjustment makes the marker anew over the new geometry.
    ASSERT_NE(s.box->marker(), nullptr);
    EXPECT_EQ(s.box->marker()->geometry(), s.box->geometry());
}

TEST(DragColorBox, VertexCountFromTheDialogRebuildsOnlyWhileShown)
{
    const QPolygon hexagon = closed({{86, 3}, {117, 60}, {86, 117}, {34, 117}, {3, 60}, {34, 3}});
    {
        ShownDragBox s;
        ASSERT_NE(s.box, nullptr);
        QPointer<KXEBoxDragMarker> first(s.select());
        ASSERT_FALSE(first.isNull());
        PropertyScript script("KXEDragColorBoxPropertyDlg", editing("polygonForm", 3));
        s.box->setProperty("propertyStatus", true);
        EXPECT_EQ(s.box->polygonForm(), 6);
        EXPECT_EQ(s.box->polygonArray(), hexagon);
        EXPECT_TRUE(first.isNull());
        ASSERT_NE(s.box->marker(), nullptr);
        EXPECT_EQ(s.box->marker()->vertexAt({117, 60}), 2);
        ASSERT_EQ(s.host.changes.size(), 1);
        EXPECT_EQ(s.host.changes.at(0), QStringList{"polygonForm"});
    }
    {
        ShownDragBox s;
        ASSERT_NE(s.box, nullptr);
        s.box->hide();
        PropertyScript script("KXEDragColorBoxPropertyDlg", editing("polygonForm", 3));
        s.box->setProperty("propertyStatus", true);
        EXPECT_EQ(s.box->polygonArray(), kTriangle);
        EXPECT_EQ(s.box->marker(), nullptr);
    }
}

TEST(DragColorBox, NoOutlineAndNoFillShowNothing)
{
    ShownDragBox s;
    ASSERT_NE(s.box, nullptr);
    // The dialog's first line type, "None".
    PropertyScript script("KXEDragColorBoxPropertyDlg", editing("lineType", 0));
    s.box->setProperty("propertyStatus", true);
    EXPECT_EQ(int(s.box->lineType()), -1);
    EXPECT_TRUE(s.shape().isEmpty());
    ASSERT_EQ(s.host.changes.size(), 1);
    EXPECT_EQ(s.host.changes.at(0), QStringList{"lineType"});
}

TEST(DragColorBox, StoredVerticesComeFromTheFormsStringList)
{
    const QPolygon stored = closed({{10, 10}, {70, 20}, {40, 70}, {5, 50}});
    ShownDragBox s(shapeProperty("polygonForm", numberValue(4)) + storedPolygon(stored));
    ASSERT_NE(s.box, nullptr);
    EXPECT_EQ(s.box->polygonForm(), 4);
    EXPECT_EQ(s.box->polygonArray(), stored);
    EXPECT_EQ(s.box->property("polygonArray").value<QPolygon>(), stored);
    // Anything else leaves the vertices as they are.
    s.box->setProperty("polygonArray", QVariant(42));
    EXPECT_EQ(s.box->polygonArray(), stored);
    EXPECT_TRUE(s.shows(40, 15));
}

TEST(BoxDragMarker, CornerDragIsReportedByThe60msTimer)
{
    ShownDragBox s;
    ASSERT_NE(s.box, nullptr);
    KXEBoxDragMarker* marker = s.select();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->geometry(), s.box->geometry());
    QSignalSpy reports(marker, &KXEBoxDragMarker::posChange);
    sendShapeMouse(marker, QEvent::MouseButtonPress, {61, 4});
    EXPECT_EQ(marker->handle(), 1);
    sendShapeMouse(marker, QEvent::MouseMove, {70, 20});
    sendShapeMouse(marker, QEvent::MouseMove, {72, 25});
    EXPECT_TRUE(reports.isEmpty());
    // The marker moved the box's own corner; the box shows it at the report.
    EXPECT_EQ(s.box->polygonArray().at(0), QPoint(72, 25));
    const int timer = marker->reportTimer();
    ASSERT_NE(timer, 0);
    EXPECT_EQ(timerInterval(marker, timer), 60);
    fireTimer(marker, timer);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(s.box->polygonArray(), closed({{72, 25}, {117, 117}, {3, 117}}));
    EXPECT_TRUE(s.shows(72, 25));
    EXPECT_TRUE(marker->mask().contains(QPoint(72, 25)));
    EXPECT_FALSE(marker->mask().contains(QPoint(61, 4)));
}

TEST(BoxDragMarker, EdgeDragsMoveBothCornersAndStopAtTheBorder)
{
    const struct {
        const char* what;
        QPoint press;
        QPoint to;
        QPolygon result;
    } cases[] = {
        // The last edge runs from the last corner to corner 0.
        {"last edge", {31, 60}, {36, 60}, closed({{65, 3}, {117, 117}, {8, 117}})},
        // Outward past the bottom: the edge stops on the border, both
        // corners moved by the same 3 pixels.
        {"to the border", {60, 117}, {60, 140}, closed({{60, 3}, {117, 120}, {3, 120}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShownDragBox s;
        ASSERT_NE(s.box, nullptr);
        KXEBoxDragMarker* marker = s.select();
        ASSERT_NE(marker, nullptr);
        QSignalSpy reports(marker, &KXEBoxDragMarker::posChange);
        sendShapeMouse(marker, QEvent::MouseButtonPress, c.press);
        EXPECT_EQ(marker->handle(), 0);
        EXPECT_NE(marker->edge(), 0);
        // An edge drag reports at once.
        sendShapeMouse(marker, QEvent::MouseMove, c.to);
        EXPECT_EQ(reports.size(), 1);
        EXPECT_EQ(s.box->polygonArray(), c.result);
    }
}

TEST(BoxDragMarker, ReleasedEdgeSnapsItsNearerEndToTheGrid)
{
    // Ends at (33, 12) and (58, 12) in the form, grid 10: the second end is
    // 2 + 2 = 4 from the grid, the first 3 + 2 = 5; its offset (-2, 2) moves
    // both by (2, -2), and the second lands on (60, 10).
    ShownDragBox s(storedPolygon(closed({{20, 10}, {45, 10}, {30, 60}})), QRect(13, 2, 80, 80));
    ASSERT_NE(s.box, nullptr);
    s.host.gridStep = QPoint(10, 7);
    KXEBoxDragMarker* marker = s.select();
    ASSERT_NE(marker, nullptr);
    QSignalSpy reports(marker, &KXEBoxDragMarker::posChange);
    sendShapeMouse(marker, QEvent::MouseButtonPress, {32, 10});
    EXPECT_EQ(marker->edge(), 1);
    sendShapeMouse(marker, QEvent::MouseButtonRelease, {32, 10});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(s.box->polygonArray(), closed({{22, 8}, {47, 8}, {30, 60}}));
    EXPECT_EQ(marker->edge(), 0);
    sharedGridStep() = QPoint(1, 1);
}

// Where a corner square and an edge bar overlap, the press takes the corner,
// and the release does not snap the edge as well.
TEST(BoxDragMarker, CornerWinsOverAnOverlappingEdge)
{
    // Edge 0 is 20 pixels long: its bar reaches over both corner squares.
    // The second corner lies 3 pixels off the grid of 10 in the form.
    ShownDragBox s(storedPolygon(closed({{20, 20}, {40, 20}, {30, 60}})), QRect(103, 50, 80, 80));
    ASSERT_NE(s.box, nullptr);
    s.host.gridStep = QPoint(10, 10);
    KXEBoxDragMarker* marker = s.select();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->vertexAt({22, 20}), 1);
    EXPECT_EQ(marker->edgeAt({22, 20}), 1);
    sendShapeMouse(marker, QEvent::MouseButtonPress, {22, 20});
    EXPECT_EQ(marker->handle(), 1);
    EXPECT_EQ(marker->edge(), 0);
    // Past the left border: x 0, y 5 snapped in the form (55 to 60).
    sendShapeMouse(marker, QEvent::MouseMove, {-20, 5});
    sendShapeMouse(marker, QEvent::MouseButtonRelease, {-20, 5});
    fireTimer(marker, marker->reportTimer());
    EXPECT_EQ(s.box->polygonArray(), closed({{0, 10}, {40, 20}, {30, 60}}));
    sharedGridStep() = QPoint(1, 1);
}
