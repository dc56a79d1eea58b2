/*
 * Checks the line widget, the arrow and disc marks at its ends, and the dialog that edits both.
 * The marks are widgets of their own, siblings of the line under the same parent, so much of the
 * code follows them as the line is moved, hidden, restacked, given a new parent or deleted. A list
 * of eight numbers links the parts: the position says which end a mark belongs to and the value
 * which shape it has. ShownLine builds the line from form text and finds its marks, and the dialog
 * tests let a DialogScript play the user and read the reported changes from the ShapeHost.
 */
#include "ColorLine.h"
#include "LinePropertyDlg.h"
#include "ShapeFixtures.h"
#include "TerminalMark.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace {

// The value must carry its own type element and is inserted without escaping. Fragments can be
// joined with +, as the tests do with the two constants below.
QByteArray lineProperty(const char* name, const char* value)
{
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

const QByteArray kHorizontal = lineProperty("direction", "<number>1</number>");
// Position 0 is the left end and gets type 1, an arrow; position 1 is the right end and gets type
// 2, a disc.
const QByteArray kArrowAndCircle = lineProperty("markTypeList", "<string>1,2,0,0,0,0,0,0</string>");

// A line of a form of 400 x 300, shown, with a host that answers edit mode
// and editor type.
struct ShownLine {
    std::unique_ptr<QWidget> form;
    KXEColorLine* line = nullptr;
    ShapeHost host;

    // The default rectangle is 9 high, the size of a mark for the default thickness of 3, so marks
    // and line share the same top edge. line stays null when loading fails, and nothing is
    // attached or shown then.
    explicit ShownLine(const QByteArray& properties, const QRect& geometry = QRect(100, 50, 200, 9))
    {
        form = loadShapeForm(formElement("KXEColorLine", "line", geometry, properties));
        line = form ? form->findChild<KXEColorLine*>("line") : nullptr;
        if (!line)
            return;
        host.attach(line);
        form->show();
    }
    // The form's marks, by the position they were made for.
    [[nodiscard]] KXETerminalMark* mark(int position) const
    {
        for (KXETerminalMark* m : form->findChildren<KXETerminalMark*>(Qt::FindDirectChildrenOnly))
            if (m->direction() == position)
                return m;
        return nullptr;
    }
    // Searches the whole tree below the form, unlike mark(), so a stray mark under any parent is
    // counted as well.
    [[nodiscard]] qsizetype markCount() const { return form->findChildren<KXETerminalMark*>().size(); }
};

// Counts the presses that reach a widget, its own or passed on by a child.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

// An arrow has a one-point tip when the side across it is odd and a flat tip of two points when it
// is even: height 9 gives the tip (9, 4), height 10 gives (8, 4) and (8, 5). The first point is
// repeated at the end to close the outline. Numbers outside 0 to 7 give an empty polygon.
TEST(TerminalMark, ArrowPointsAwayFromItsEnd)
{
    const struct {
        int direction;
        QSize size;
        QPolygon points;
    } cases[] = {
        {1, {9, 9}, QPolygon({{0, 0}, {9, 4}, {0, 8}, {0, 0}})},
        {3, {9, 10}, QPolygon({{0, 0}, {8, 4}, {8, 5}, {0, 9}, {0, 0}})},
        {0, {9, 9}, QPolygon({{9, 0}, {0, 4}, {9, 8}, {9, 0}})},
        {2, {9, 10}, QPolygon({{8, 0}, {0, 4}, {0, 5}, {8, 9}, {8, 0}})},
        {4, {9, 9}, QPolygon({{4, 0}, {8, 9}, {0, 9}, {4, 0}})},
        {6, {10, 10}, QPolygon({{5, 0}, {9, 9}, {0, 9}, {4, 0}, {5, 0}})},
        {5, {9, 9}, QPolygon({{4, 9}, {8, 0}, {0, 0}, {4, 9}})},
        {7, {10, 10}, QPolygon({{5, 9}, {9, 0}, {0, 0}, {4, 9}, {5, 9}})},
        {8, {9, 9}, QPolygon()},
        {-1, {9, 9}, QPolygon()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(KXETerminalMark::arrowPolygon(c.direction, c.size), c.points);
    }
}

TEST(TerminalMark, MaskCutsTheShapeOutOfItsColour)
{
    QWidget form;
    form.resize(100, 100);
    const struct {
        const char* name;
        int type;
        int direction;
        std::vector<std::pair<QPoint, bool>> probes;
    } cases[] = {
        {"right arrow", 1, 1, {{{0, 0}, true}, {{0, 8}, true}, {{8, 4}, true}, {{8, 0}, false}, {{8, 8}, false}}},
        {"disc of diameter 9",
         2,
         0,
         {{{4, 4}, true},
          {{0, 4}, true},
          {{8, 4}, true},
          {{4, 0}, true},
          {{4, 8}, true},
          {{0, 0}, false},
          {{8, 8}, false}}},
        {"direction 8 shows nothing", 1, 8, {{{4, 4}, false}, {{0, 0}, false}}},
        {"type 3 shows nothing", 3, 1, {{{4, 4}, false}, {{0, 0}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is a child of the form but lives on the stack. It is destroyed at the end of
        // each round, before the form, and so leaves the form's list of children in time; the form
        // never tries to delete it.
        KXETerminalMark mark(c.type, c.direction, QColor(0, 255, 0), &form, "mark");
        mark.setGeometry(10, 10, 9, 9);
        mark.show();
        form.show();
        for (const auto& [point, inside] : c.probes)
            EXPECT_EQ(mark.mask().contains(point), inside) << point.x() << "," << point.y();
        // The mask may hold something outside the widget, so "shows nothing" means that no pixel
        // within rect() is left. For a real shape the middle pixel (4, 4) must have the mark's
        // colour.
        if (c.type == 3 || c.direction == 8)
            EXPECT_TRUE((mark.mask() & mark.rect()).isEmpty());
        else
            EXPECT_EQ(mark.grab().toImage().pixelColor(4, 4), QColor(0, 255, 0));
    }
}

TEST(TerminalMark, TypeZeroKeepsTheShapeAndPressesStayOnTheMark)
{
    QWidget form;
    form.resize(100, 100);
    PressCounter counter;
    form.installEventFilter(&counter);
    KXETerminalMark mark(1, 1, Qt::red, &form, "mark");
    mark.setGeometry(10, 10, 9, 9);
    form.show();
    // The window must be on screen first: the presses below go through windowHandle(), which is
    // null until the form has a native window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRegion arrow = mark.mask();
    // Type 0 does not clear the mask, so the old arrow stays as it was.
    mark.setType(0);
    EXPECT_EQ(mark.mask(), arrow);
    mark.setType(1);
    mark.setColor(Qt::red);

    // Pressed through the window, as the user does: the visible part takes
    // the press, the cut-out part passes it to the form.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(11, 14));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(11, 14));
    EXPECT_EQ(counter.presses, 0);
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(18, 10));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(18, 10));
    EXPECT_EQ(counter.presses, 1);
}

TEST(ColorLine, NewLineIsVerticalWhiteAndUnmarked)
{
    ShownLine s({}, QRect(100, 50, 20, 60));
    ASSERT_NE(s.line, nullptr);
    EXPECT_EQ(s.line->direction(), 0);
    EXPECT_EQ(s.line->frameColor(), QColor(255, 255, 255));
    EXPECT_EQ(s.line->topLineWidth(), 3u);
    EXPECT_EQ(s.line->lineType(), CustomColorFrame::Solid);
    EXPECT_EQ(s.line->markTypeList(), "0,0,0,0,0,0,0,0");
    EXPECT_EQ(s.markCount(), 0);
    // Width 3 in a widget 20 wide covers columns 9 to 11, one on each side of the middle column
    // 10. Rows 0 and 59 show that the line runs the full height.
    for (const auto& [x, inside] : {std::pair{9, true}, {10, true}, {11, true}, {8, false}, {12, false}}) {
        EXPECT_EQ(s.line->mask().contains(QPoint(x, 0)), inside) << x;
        EXPECT_EQ(s.line->mask().contains(QPoint(x, 59)), inside) << x;
    }
    EXPECT_EQ(s.line->grab().toImage().pixelColor(10, 30), QColor(255, 255, 255));
}

TEST(ColorLine, DashedLineHasHolesInItsShape)
{
    ShownLine s(kHorizontal + lineProperty("lineType", "<enum>CustomColorFrame::Dash</enum>"));
    ASSERT_NE(s.line, nullptr);
    int holes = 0;
    // Row 4 is the middle of the 9-pixel line. A solid line would give 0 holes and an empty mask
    // 200; the wide bounds between them leave the exact dash pattern to the style.
    for (int x = 0; x < 200; ++x)
        holes += s.line->mask().contains(QPoint(x, 4)) ? 0 : 1;
    EXPECT_GT(holes, 20);
    EXPECT_LT(holes, 180);
}

TEST(ColorLine, MarkListMakesSiblingMarksAtTheEnds)
{
    ShownLine s(kHorizontal + kArrowAndCircle);
    ASSERT_NE(s.line, nullptr);
    EXPECT_EQ(s.line->markTypeList(), "1,2,0,0,0,0,0,0");
    ASSERT_EQ(s.markCount(), 2);
    KXETerminalMark* left = s.mark(0);
    KXETerminalMark* right = s.mark(1);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // A child widget is clipped to its parent, and these marks reach beyond the line, so they have
    // to belong to the form.
    EXPECT_EQ(left->parentWidget(), s.form.get());
    EXPECT_EQ(left->objectName(), "line");
    EXPECT_EQ(left->type(), 1);
    EXPECT_EQ(right->type(), 2);
    // A mark is three times as thick as the line, here 9, and is centred one pixel inside its end.
    // The line covers columns 100 to 299, so the centres are 101 and 298 and the left edges 101 -
    // 4 = 97 and 298 - 4 = 294.
    EXPECT_EQ(left->geometry(), QRect(97, 50, 9, 9));
    EXPECT_EQ(right->geometry(), QRect(294, 50, 9, 9));
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(left->color(), QColor(255, 255, 255));
    // The left arrow points left: its tip is the middle of its left edge.
    EXPECT_TRUE(left->mask().contains(QPoint(0, 4)));
    EXPECT_FALSE(left->mask().contains(QPoint(0, 0)));

    // Moving, resizing, hiding and showing the line carries the marks.
    s.line->move(120, 60);
    EXPECT_EQ(left->geometry(), QRect(117, 60, 9, 9));
    EXPECT_EQ(right->geometry(), QRect(314, 60, 9, 9));
    s.line->resize(100, 9);
    // The line now covers columns 120 to 219, so the centre is 218 and the left edge 214. The left
    // mark does not move.
    EXPECT_EQ(right->geometry(), QRect(214, 60, 9, 9));
    s.line->hide();
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    s.line->show();
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());

    // Restacked with the line, directly below it.
    s.line->raise();
    // children() is in stacking order, lowest first, and raise() puts the line last. The reference
    // is to the live list, so both checks see the order after the restacking.
    const QObjectList& order = s.form->children();
    EXPECT_EQ(order.indexOf(left), order.indexOf(s.line) - 2);
    EXPECT_EQ(order.indexOf(right), order.indexOf(s.line) - 1);
}

// Each list is set on a line that already holds "1,2,0,0,0,0,0,0". With 7 or 9 parts, or none, it
// is ignored as a whole; an unknown type such as 3, 7 or -1 keeps the old value at its position.
// In "x,2,,0,0,0,0,0,0" the empty part is dropped, which leaves eight, and x counts as 0. The last
// list has no type above 0, and like the all-zero list it leaves both marks in place.
TEST(ColorLine, OnlyEightPartsWithKnownTypesChangeTheMarks)
{
    const struct {
        const char* list;
        const char* stored;
        int marks;
    } cases[] = {
        {"1,2,0,0,0,0,0", "1,2,0,0,0,0,0,0", 2},
        {"1,2,0,0,0,0,0,0,0", "1,2,0,0,0,0,0,0", 2},
        {"", "1,2,0,0,0,0,0,0", 2},
        // The top end is placed whatever the direction.
        {"3,7,0,0,1,0,0,0", "1,2,0,0,1,0,0,0", 3},
        // Position 7 is stored but never placed.
        {"0,2,0,0,0,0,0,1", "0,2,0,0,0,0,0,1", 1},
        {"x,2,,0,0,0,0,0,0", "0,2,0,0,0,0,0,0", 1},
        // All zeros are stored but leave the existing marks alone.
        {"0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0", 2},
        {"-1,0,0,0,0,0,0,0", "1,0,0,0,0,0,0,0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ShownLine s(kHorizontal + kArrowAndCircle);
        ASSERT_NE(s.line, nullptr);
        s.line->setMarkTypeList(QString::fromLatin1(c.list));
        EXPECT_EQ(s.line->markTypeList(), c.stored);
        EXPECT_EQ(s.markCount(), c.marks);
    }
}

TEST(ColorLine, MarksFollowTheLineToANewParent)
{
    ShownLine s(kHorizontal + kArrowAndCircle);
    ASSERT_NE(s.line, nullptr);
    QWidget* other = new QWidget(s.form.get());
    other->setGeometry(0, 0, 400, 300);
    other->show();
    // Qt hides a widget when it gets a new parent, so the line has to be shown again, and the
    // marks with it. The new parent fills the form from (0, 0), which keeps the expected positions
    // the same as before.
    s.line->setParent(other);
    s.line->show();
    EXPECT_TRUE(s.form->findChildren<KXETerminalMark*>(Qt::FindDirectChildrenOnly).isEmpty());
    ASSERT_EQ(other->findChildren<KXETerminalMark*>().size(), 2);
    for (KXETerminalMark* m : other->findChildren<KXETerminalMark*>()) {
        EXPECT_TRUE(m->isVisible());
        EXPECT_LT(other->children().indexOf(m), other->children().indexOf(s.line));
        EXPECT_EQ(m->geometry().topLeft(), m->direction() == 0 ? QPoint(97, 50) : QPoint(294, 50));
    }
}

// The marks are held by guarded pointers: one deleted from outside is
// forgotten, and the line deletes only the live ones.
TEST(ColorLine, MarkDeletedElsewhereIsNotDeletedAgain)
{
    ShownLine s(kHorizontal + kArrowAndCircle);
    ASSERT_NE(s.line, nullptr);
    // Watches the right mark through the whole test: it must survive the deletion of the left one
    // and be gone after the line is deleted.
    QPointer<KXETerminalMark> right = s.mark(1);
    delete s.mark(0);
    EXPECT_EQ(s.markCount(), 1);
    ASSERT_FALSE(right.isNull());
    // A new make brings the lost mark back.
    s.line->setMarkTypeList(QStringLiteral("1,2,0,0,0,0,0,0"));
    EXPECT_EQ(s.markCount(), 2);
    delete s.mark(0);
    // From here on s.line dangles. markCount() is still usable, as it asks only the form.
    delete s.line;
    EXPECT_TRUE(right.isNull());
    EXPECT_EQ(s.markCount(), 0);
}

namespace {

// marks is the list the line must hold once the dialog has closed, whether the dialog was accepted
// or not; the number of mark widgets is worked out from it.
struct LineDialogCase {
    const char* name;
    QByteArray properties;
    std::function<int(KXELinePropertyDlg*, DialogScript&)> act;
    QStringList reported;
    const char* marks;
};

} // namespace

TEST(ColorLine, DialogMarksAndReportsWhatTheUserChanged)
{
    const LineDialogCase cases[] = {
        {"a new direction with both ends marked takes both marks off",
         kHorizontal + kArrowAndCircle,
         [](KXELinePropertyDlg* d, DialogScript&) {
             EXPECT_EQ(d->labelTopLeftArrow->text(), "Left:");
             EXPECT_EQ(d->labelBottomRightArrow->text(), "Right:");
             EXPECT_EQ(d->topLeftMark->currentIndex(), 1);
             EXPECT_EQ(d->bottomRightMark->currentIndex(), 2);
             // setCurrentIndex() alone does not emit activated(), which Qt keeps for picks by the
             // user, so the test emits it itself. The left and right marks have no meaning for a
             // vertical line, so both choices fall back to none.
             d->direction->setCurrentIndex(0);
             emit d->direction->activated(0);
             EXPECT_EQ(d->labelTopLeftArrow->text(), "Top:");
             EXPECT_EQ(d->labelBottomRightArrow->text(), "Bottom:");
             EXPECT_EQ(d->topLeftMark->currentIndex(), 0);
             EXPECT_EQ(d->bottomRightMark->currentIndex(), 0);
             EXPECT_TRUE(isBold(d->textLabelDirection));
             EXPECT_TRUE(isBold(d->labelTopLeftArrow));
             EXPECT_TRUE(isBold(d->labelBottomRightArrow));
             EXPECT_FALSE(isBold(d->labelLineSize));
             return int(QDialog::Accepted);
         },
         {"direction", "markTypeList", "markTypeList"},
         "0,0,0,0,0,0,0,0"},
        {"with no marks only the direction changes",
         kHorizontal,
         [](KXELinePropertyDlg* d, DialogScript&) {
             d->direction->setCurrentIndex(0);
             emit d->direction->activated(0);
             EXPECT_FALSE(isBold(d->labelTopLeftArrow));
             EXPECT_FALSE(isBold(d->labelBottomRightArrow));
             return int(QDialog::Accepted);
         },
         {"direction"},
         "0,0,0,0,0,0,0,0"},
        {"a new direction with a new top arrow puts it on the top end",
         kHorizontal + lineProperty("markTypeList", "<string>1,0,0,0,0,0,0,0</string>"),
         [](KXELinePropertyDlg* d, DialogScript&) {
             // The change of direction first clears the left arrow, so the top arrow has to be
             // chosen after it. It goes to position 4 of the list, and with only one end changed
             // the list is reported once.
             d->direction->setCurrentIndex(0);
             emit d->direction->activated(0);
             d->topLeftMark->setCurrentIndex(1);
             emit d->topLeftMark->activated(1);
             return int(QDialog::Accepted);
         },
         {"direction", "markTypeList"},
         "0,0,0,0,1,0,0,0"},
        {"a thickness changed and back stays flagged",
         kHorizontal + kArrowAndCircle,
         [](KXELinePropertyDlg* d, DialogScript&) {
             // The flag is set by the change itself and not by comparing with the starting value,
             // so going back to 3 still reports topLineWidth.
             d->lineSize->setValue(6);
             d->lineSize->setValue(3);
             EXPECT_TRUE(isBold(d->labelLineSize));
             return int(QDialog::Accepted);
         },
         {"topLineWidth"},
         "1,2,0,0,0,0,0,0"},
        {"the same colour marks nothing",
         kHorizontal,
         [](KXELinePropertyDlg* d, DialogScript& script) {
             // White is already the colour of a new line. The colour has to be set before click(),
             // which asks for it at once.
             script.nextColour = QColor(255, 255, 255);
             d->button_SelectLineColor->click();
             EXPECT_FALSE(isBold(d->labelLineColor));
             return int(QDialog::Accepted);
         },
         {},
         "0,0,0,0,0,0,0,0"},
        {"cancel applies nothing",
         kHorizontal + kArrowAndCircle,
         [](KXELinePropertyDlg* d, DialogScript&) {
             d->direction->setCurrentIndex(0);
             emit d->direction->activated(0);
             d->width->setValue(50);
             return int(QDialog::Rejected);
         },
         {},
         "1,2,0,0,0,0,0,0"},
    };
    for (const LineDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownLine s(c.properties);
        ASSERT_NE(s.line, nullptr);
        // Runs while the dialog is open, so prepares shows that the host was told before the user
        // could change anything. The lambda returns an int and can therefore use EXPECT but not
        // ASSERT.
        DialogScript script([&](QDialog* d) {
            EXPECT_EQ(d->parentWidget(), s.line);
            EXPECT_EQ(d->objectName(), "line");
            EXPECT_EQ(s.host.prepares, 1);
            auto* dialog = qobject_cast<KXELinePropertyDlg*>(d);
            EXPECT_NE(dialog, nullptr);
            return dialog ? c.act(dialog, script) : int(QDialog::Rejected);
        });
        s.line->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        if (c.reported.isEmpty()) {
            EXPECT_TRUE(s.host.changes.isEmpty()) << s.host.changes.value(0).join(' ').toStdString();
        } else {
            ASSERT_EQ(s.host.changes.size(), 1);
            EXPECT_EQ(s.host.changes.at(0), c.reported);
        }
        EXPECT_EQ(s.line->markTypeList(), c.marks);
        // No accepted case touches the size, so the geometry stays the same in every round; only
        // the cancelled one edits the width.
        EXPECT_EQ(s.line->geometry(), QRect(100, 50, 200, 9));
        int marks = 0;
        // Counts the digits that are not 0: "1,2,0,0,0,0,0,0" gives 2. In the first case the count
        // is 0, so the dialog must really remove the marks, whereas setMarkTypeList() with eight
        // zeros leaves them.
        for (const char part : QByteArray(c.marks))
            marks += part != '0' && part != ',' ? 1 : 0;
        EXPECT_EQ(s.markCount(), marks);
    }
}

TEST(ColorLine, DialogThicknessAndColourResizeAndRecolourTheMarks)
{
    ShownLine s(kHorizontal + kArrowAndCircle);
    ASSERT_NE(s.line, nullptr);
    DialogScript script([](QDialog* d) {
        auto* dialog = static_cast<KXELinePropertyDlg*>(d);
        dialog->lineSize->setValue(5);
        dialog->width->setValue(150);
        dialog->button_SelectLineColor->click();
        EXPECT_TRUE(isBold(dialog->labelLineColor));
        return int(QDialog::Accepted);
    });
    script.nextColour = QColor(255, 0, 0);
    s.line->openProperty();
    ASSERT_EQ(s.host.changes.size(), 1);
    // The script sets the thickness before the width, yet width is reported first: the order is
    // not that of the edits.
    EXPECT_EQ(s.host.changes.at(0), (QStringList{"width", "topLineWidth", "frameColor"}));
    EXPECT_EQ(s.line->geometry(), QRect(100, 50, 150, 9));
    ASSERT_NE(s.mark(0), nullptr);
    ASSERT_NE(s.mark(1), nullptr);
    // Thickness 5 makes marks of 15. The centres stay one pixel inside the ends, at 101 and 248
    // for a line over columns 100 to 249, so the left edges are 101 - 7 = 94 and 248 - 7 = 241.
    // The middle row is 54, which puts the top at 47, above the line's own.
    EXPECT_EQ(s.mark(0)->geometry(), QRect(94, 47, 15, 15));
    EXPECT_EQ(s.mark(1)->geometry(), QRect(241, 47, 15, 15));
    EXPECT_EQ(s.mark(1)->color(), QColor(255, 0, 0));
    EXPECT_EQ(s.mark(1)->grab().toImage().pixelColor(7, 7), QColor(255, 0, 0));
}

TEST(ColorLine, DialogWithoutADirectionShowsBothEndNames)
{
    KXELinePropertyDlg dialog;
    EXPECT_EQ(dialog.objectName(), "KXELinePropertyDlg");
    EXPECT_EQ(dialog.windowTitle(), "Line Properties");
    EXPECT_NE(dialog.findChild<QLayout*>("KXELinePropertyDlgLayout"), nullptr);
    PropertyMap map;
    map.insert("width", {40, false});
    // This is the dialog's own setProperty(), which takes a pointer. Later changes are written
    // into the caller's map, so the map must stay alive while the controls are used.
    dialog.setProperty(&map);
    EXPECT_EQ(dialog.labelTopLeftArrow->text(), "Top / Left:");
    EXPECT_EQ(dialog.labelBottomRightArrow->text(), "Bottom / Right:");
    EXPECT_EQ(dialog.width->value(), 40);
    // Keys the map lacks mark nothing.
    dialog.direction->setCurrentIndex(1);
    emit dialog.direction->activated(1);
    EXPECT_FALSE(isBold(dialog.textLabelDirection));
    dialog.width->setValue(41);
    EXPECT_TRUE(map.value("width").changed);
    EXPECT_TRUE(isBold(dialog.textLabelWidth));
    EXPECT_EQ(dialog.lineType->count(), 5);
    EXPECT_FALSE(dialog.lineType->itemIcon(0).isNull());
    EXPECT_TRUE(dialog.pushButton1->isDefault());
    // The dialog has a member named width that hides the function of QWidget, so the call must
    // name the base class.
    EXPECT_GE(dialog.QWidget::width(), 368);
    EXPECT_GE(dialog.QWidget::height(), 309);
}
