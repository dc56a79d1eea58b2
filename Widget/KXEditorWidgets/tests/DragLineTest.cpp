#include "DragColorLine.h"
#include "LineDragMarker.h"
#include "PropertyScript.h"
#include "ShapeFixtures.h"
#include "TerminalMark.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

namespace {

// The properties of a line from `from` to `to`, w thick, with the two end
// codes.
QByteArray endsAndWidth(const QPoint& from, const QPoint& to, int w, int left, int right)
{
    return shapeProperty("leftPoint", pointValue(from)) + shapeProperty("rightPoint", pointValue(to))
           + shapeProperty("topLineWidth", "<uint>" + QByteArray::number(w) + "</uint>")
           + shapeProperty("leftEnd", numberValue(left)) + shapeProperty("rightEnd", numberValue(right));
}

// A draggable line of 120 x 120 at (40, 30) of a shown form of 400 x 300,
// with a host that answers edit mode, editor type and grid.
struct ShownDragLine {
    std::unique_ptr<QWidget> form;
    KXEDragColorLine* line = nullptr;
    ShapeHost host;

    explicit ShownDragLine(const QByteArray& properties = {}, const QRect& geometry = QRect(40, 30, 120, 120))
    {
        form = loadShapeForm(formElement("KXEDragColorLine", "dragLine", geometry, properties));
        line = form ? form->findChild<KXEDragColorLine*>("dragLine") : nullptr;
        if (!line)
            return;
        host.attach(line);
        form->show();
    }
    [[nodiscard]] QRegion shape() const { return line->mask() & line->rect(); }
    [[nodiscard]] bool shows(int x, int y) const { return line->mask().contains(QPoint(x, y)); }
    // The mask's pixels in the columns from x0 to x1.
    [[nodiscard]] QRect shapeBetween(int x0, int x1) const
    {
        return (shape() & QRect(x0, 0, x1 - x0 + 1, line->height())).boundingRect();
    }
    KXELineDragMarker* select()
    {
        line->setDrawSelectFrame(true);
        return line->marker();
    }
};

} // namespace

TEST(DragColorLine, DefaultIsAThreePixelWhiteVerticalLine)
{
    ShownDragLine s;
    ASSERT_NE(s.line, nullptr);
    EXPECT_EQ(s.line->leftPoint(), QPoint(60, 20));
    EXPECT_EQ(s.line->rightPoint(), QPoint(60, 100));
    EXPECT_EQ(s.line->topLineWidth(), 3u);
    EXPECT_EQ(s.line->frameColor(), QColor(255, 255, 255));
    EXPECT_EQ(s.shapeBetween(0, 119), QRect(QPoint(59, 20), QPoint(61, 99)));
    EXPECT_EQ(s.line->grab().toImage().pixelColor(60, 50), QColor(255, 255, 255));
}

TEST(DragColorLine, EndsShapeTheMaskByThePointsOfTheirDrawing)
{
    // An arrow at the first end, w 3, L 50, pointing up: the triangle (0,0),
    // (-3,-6), (3,-6) turned by 180 degrees onto (60, 20), its base on row
    // 26 (Qt 6 leaves the base's last column, x 63, to the outside); below
    // it only the 3-pixel shaft.
    {
        ShownDragLine s(endsAndWidth({60, 20}, {60, 70}, 3, 1, 0));
        ASSERT_NE(s.line, nullptr);
        EXPECT_EQ(s.shapeBetween(0, 119), QRect(QPoint(57, 20), QPoint(62, 69)));
        for (const QPoint& p : {QPoint(60, 20), QPoint(57, 26), QPoint(62, 26), QPoint(59, 69), QPoint(61, 27)})
            EXPECT_TRUE(s.shows(p.x(), p.y())) << p.x() << "," << p.y();
        for (const QPoint& p : {QPoint(60, 19), QPoint(59, 20), QPoint(58, 21), QPoint(57, 27), QPoint(62, 27)})
            EXPECT_FALSE(s.shows(p.x(), p.y())) << p.x() << "," << p.y();
    }
    // A code without a finish draws none but still shortens the shaft: it
    // stops 2w - 2 = 4 pixels before the first end.
    {
        ShownDragLine s(endsAndWidth({60, 20}, {60, 70}, 3, 7, 0));
        ASSERT_NE(s.line, nullptr);
        EXPECT_EQ(s.shapeBetween(0, 119), QRect(QPoint(59, 24), QPoint(61, 69)));
    }
    // Circles at both ends, w 4, L 15: two discs of 12 pixels, each touching
    // its end and lying toward the other; 4w = 16 is not below L, no shaft.
    {
        ShownDragLine s(endsAndWidth({60, 20}, {60, 35}, 4, 2, 2));
        ASSERT_NE(s.line, nullptr);
        EXPECT_EQ(s.shapeBetween(0, 119), QRect(QPoint(54, 21), QPoint(65, 34)));
    }
}

// An even width shifts the disc by one pixel below 0 and above 180 degrees,
// which keeps the discs of a horizontal line on the same rows.
TEST(DragColorLine, DiscsOfEvenWidthAreShiftedOnTheFarSide)
{
    for (int w : {3, 4, 6}) {
        SCOPED_TRACE(w);
        ShownDragLine s(endsAndWidth({20, 60}, {100, 60}, w, 2, 2));
        ASSERT_NE(s.line, nullptr);
        const QRect left = s.shapeBetween(0, 50);
        const QRect right = s.shapeBetween(70, 119);
        EXPECT_EQ(left.height(), 3 * w);
        EXPECT_EQ(left.top(), right.top());
        EXPECT_EQ(left.left(), 21);
        EXPECT_EQ(right.right(), 99);
    }
}

TEST(DragColorLine, ShortGradientLineFillsItsDiscs)
{
    // w 6 and L 8 with circles: the bar reaches over both 18-pixel discs.
    const QByteArray gradient =
        shapeProperty("gradation", "<bool>true</bool>")
        + shapeProperty("leftGradColor", "<color><red>255</red><green>0</green><blue>0</blue></color>")
        + shapeProperty("rightGradColor", "<color><red>0</red><green>0</green><blue>255</blue></color>");
    ShownDragLine s(endsAndWidth({60, 40}, {60, 48}, 6, 2, 2) + gradient);
    ASSERT_NE(s.line, nullptr);
    const QImage image = s.line->grab().toImage();
    // The second end's disc beyond the first end takes the first colour,
    // the first end's disc beyond the second end the second colour.
    for (const auto& [at, redSide] : {std::pair{QPoint(60, 32), true}, std::pair{QPoint(60, 56), false}}) {
        SCOPED_TRACE(at.y());
        ASSERT_TRUE(s.shows(at.x(), at.y()));
        const QColor c = image.pixelColor(at);
        EXPECT_EQ(c.red() > c.blue(), redSide) << c.red() << "," << c.blue();
        EXPECT_GT(c.red() + c.blue(), 200);
    }
}

TEST(DragColorLine, EqualEndsGiveAnEmptyShape)
{
    ShownDragLine s(endsAndWidth({30, 30}, {30, 30}, 3, 1, 2));
    ASSERT_NE(s.line, nullptr);
    EXPECT_TRUE(s.shape().isEmpty());
}

TEST(LineDragMarker, SelectionInEditModeLaysTheMarkerOverTheLine)
{
    ShownDragLine s;
    ASSERT_NE(s.line, nullptr);
    // Outside edit mode, and in an editor of type 0, there is no marker.
    s.host.editMode = false;
    EXPECT_EQ(s.select(), nullptr);
    s.line->setDrawSelectFrame(false);
    s.host.editMode = true;
    s.host.editorType = 0;
    EXPECT_EQ(s.select(), nullptr);
    s.line->setDrawSelectFrame(false);
    s.host.editorType = 6;

    KXELineDragMarker* marker = s.select();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parentWidget(), s.form.get());
    EXPECT_EQ(marker->geometry(), s.line->geometry());
    EXPECT_TRUE(marker->isVisible());
    // The squares of 9 x 9 centred on the ends.
    const struct {
        QPoint at;
        int end;
    } cases[] = {{{60, 20}, 0}, {{56, 16}, 0}, {{64, 24}, 0}, {{65, 24}, -1}, {{60, 100}, 1}, {{60, 60}, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(marker->endAt(c.at), c.end) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(marker->mask().contains(c.at), c.end >= 0) << c.at.x() << "," << c.at.y();
    }
    // It follows the line and goes with the selection.
    s.line->move(50, 60);
    EXPECT_EQ(marker->geometry(), s.line->geometry());
    s.line->hide();
    EXPECT_FALSE(marker->isVisible());
    s.line->show();
    EXPECT_TRUE(marker->isVisible());
    QPointer<KXELineDragMarker> gone(marker);
    s.line->setDrawSelectFrame(false);
    EXPECT_TRUE(gone.isNull());
}

TEST(LineDragMarker, DraggedEndStaysInsideOnTheGridAndIsReportedAtMostEvery50ms)
{
    ShownDragLine s;
    ASSERT_NE(s.line, nullptr);
    s.host.gridStep = QPoint(10, 10);
    KXELineDragMarker* marker = s.select();
    ASSERT_NE(marker, nullptr);
    QSignalSpy reports(marker, &KXELineDragMarker::posChange);

    sendShapeMouse(marker, QEvent::MouseButtonPress, {61, 21});
    EXPECT_EQ(marker->handle(), 0);
    EXPECT_EQ(sharedGridStep(), QPoint(10, 10));
    // Beyond the line's rectangle: x 0; y 5 snaps to the grid in the form,
    // 30 + 5 to 40, that is 10 in the line.
    sendShapeMouse(marker, QEvent::MouseMove, {-20, 5});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).toPoint(), QPoint(0, 10));
    EXPECT_EQ(s.line->leftPoint(), QPoint(0, 10));
    const int timer = marker->reportTimer();
    ASSERT_NE(timer, 0);
    EXPECT_EQ(timerInterval(marker, timer), 50);
    // A second move within the 50 ms waits for the timer, which reports it.
    sendShapeMouse(marker, QEvent::MouseMove, {33, 44});
    EXPECT_EQ(reports.size(), 1);
    fireTimer(marker, timer);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(1).at(0).toPoint(), QPoint(30, 40));
    EXPECT_EQ(reports.at(1).at(1).toPoint(), QPoint(60, 100));
    EXPECT_EQ(marker->reportTimer(), 0);
    EXPECT_EQ(s.line->leftPoint(), QPoint(30, 40));
    EXPECT_TRUE(marker->mask().contains(QPoint(30, 40)));
    sendShapeMouse(marker, QEvent::MouseButtonRelease, {33, 44});
    EXPECT_EQ(marker->handle(), -1);

    // A press on neither end drags nothing.
    sendShapeMouse(marker, QEvent::MouseButtonPress, {90, 90});
    sendShapeMouse(marker, QEvent::MouseMove, {100, 100});
    EXPECT_EQ(reports.size(), 2);
    sharedGridStep() = QPoint(1, 1);
}

TEST(LineDragMarker, DoubleClickOpensTheLinesDialog)
{
    ShownDragLine s;
    ASSERT_NE(s.line, nullptr);
    KXELineDragMarker* marker = s.select();
    ASSERT_NE(marker, nullptr);
    PropertyScript script("KXEDragColorLinePropertyDlg", [](PropertyMap&) { return int(QDialog::Rejected); });
    sendShapeMouse(marker, QEvent::MouseButtonDblClick, {60, 20});
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(s.host.prepares, 1);
    EXPECT_EQ(script.offered, QStringList({"frameColor", "gradation", "height", "leftEnd", "leftGradColor", "lineType",
                                           "rightEnd", "rightGradColor", "topLineWidth", "width"}));
    EXPECT_TRUE(s.host.changes.isEmpty());
}

// The dialog's changes come back in order under their property names; all
// but the size and the line type renew the terminal marks.
TEST(DragColorLine, DialogAppliesItsEntriesAndRenewsTheMarks)
{
    const struct {
        const char* key;
        QVariant value;
        QStringList reported;
        bool marksRenewed;
    } cases[] = {
        {"width", 150, {"size"}, false},
        {"lineType", QVariant::fromValue(CustomColorFrame::Dot), {"lineType"}, false},
        {"frameColor", QColor(10, 20, 30), {"frameColor"}, true},
        {"leftEnd", 1, {"leftEnd"}, true},
        {"topLineWidth", 5u, {"topLineWidth"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A mark at the top end, left behind by a move: the line itself does
        // not carry its marks along.
        ShownDragLine s(shapeProperty("markTypeList", "<string>0,0,0,0,1,0,0,0</string>"));
        ASSERT_NE(s.line, nullptr);
        auto* mark = s.form->findChild<KXETerminalMark*>();
        ASSERT_NE(mark, nullptr);
        s.line->move(10, 10);
        const QRect stale = mark->geometry();
        PropertyScript script("KXEDragColorLinePropertyDlg", [&c](PropertyMap& map) {
            edit(map, c.key, c.value);
            return int(QDialog::Accepted);
        });
        s.line->setProperty("propertyStatus", true);
        ASSERT_EQ(s.host.changes.size(), 1);
        EXPECT_EQ(s.host.changes.at(0), c.reported);
        if (qstrcmp(c.key, "width") == 0)
            EXPECT_EQ(s.line->size(), QSize(150, 120));
        else
            EXPECT_EQ(s.line->property(c.key), c.value);
        EXPECT_EQ(mark->geometry() != stale, c.marksRenewed);
    }
}
