/*
 * Loads a colour box from a form description, shows it and checks its mask, painted pixels, clicks
 * and property dialog against fixed expectations. The box tests build a ShownBox from property
 * fragments, then read the mask for the shape and a grabbed image for the colours, both in the
 * box's own coordinates. For the dialog, a DialogScript plays the user while the box runs it, and
 * the ShapeHost afterwards holds the names of the changed properties. A box that could not be
 * loaded is a null pointer, so it is asserted before any other use.
 */
#include "BoxPropertyDlg.h"
#include "ColorBox.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A box of 100 x 50 at (10, 10) of a shown form, with a host that answers
// edit mode and editor type.
struct ShownBox {
    // The form owns the box, so box is a plain pointer that lives no longer than the form. Members
    // are destroyed in reverse order of declaration: the host goes first, while the form and the
    // box still exist.
    std::unique_ptr<QWidget> form;
    KXEColorBox* box = nullptr;
    ShapeHost host;

    // Leaves box null when the form does not load or holds no KXEColorBox named "box"; nothing is
    // attached or shown then. The host is attached before show(), so it is in place when the box
    // first becomes visible.
    explicit ShownBox(const QByteArray& properties = {}, const QSize& size = QSize(100, 50))
    {
        form = loadShapeForm(formElement("KXEColorBox", "box", QRect(QPoint(10, 10), size), properties));
        box = form ? form->findChild<KXEColorBox*>("box") : nullptr;
        if (!box)
            return;
        host.attach(box);
        form->show();
    }
    // x and y count from the box's own corner, not the form's. grab() paints the box into a
    // pixmap, so the result does not depend on what has reached the screen.
    [[nodiscard]] QColor colourAt(int x, int y) const { return box->grab().toImage().pixelColor(x, y); }
};

// The value must bring its own type element, such as number, bool or enum, because it is pasted in
// as it stands, without escaping. The results are plain text and can be joined with + to set
// several properties at once.
QByteArray boxProperty(const char* name, const char* value)
{
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

// Blue is neither a bevel grey nor the white of a new outline, so a blue pixel can only come from
// the filling.
const QByteArray kBlueInside =
    boxProperty("insideColor", "<color><red>0</red><green>0</green><blue>255</blue></color>");

struct BoxProbe {
    QPoint point;
    bool inside;
};

} // namespace

// The outline cases probe both sides of an edge, so a shape one pixel too thick or too thin fails.
// With width 3 on 100 x 50 the mask holds columns 0 to 2 and 97 to 99, and rows 0 to 2 and 47 to
// 49. With width 4 the pen lies around columns 2 and 98 and covers 0 to 3 and 96 to 99.
TEST(ColorBox, MaskHoldsTheOutlineItDraws)
{
    const struct {
        const char* name;
        QByteArray properties;
        std::vector<BoxProbe> probes;
    } cases[] = {
        {"a new box: a 3-pixel outline, open inside",
         {},
         {{{0, 25}, true},
          {{2, 25}, true},
          {{3, 25}, false},
          {{99, 25}, true},
          {{97, 25}, true},
          {{96, 25}, false},
          {{50, 2}, true},
          {{50, 3}, false},
          {{50, 47}, true},
          {{50, 46}, false},
          {{50, 25}, false},
          {{0, 0}, true},
          {{99, 49}, true}}},
        {"width 1: the rectangle is the whole widget",
         boxProperty("topLineWidth", "<number>1</number>"),
         {{{0, 25}, true}, {{1, 25}, false}, {{99, 25}, true}, {{98, 25}, false}, {{50, 49}, true}, {{50, 48}, false}}},
        {"width 4: the rectangle runs from (2, 2) to (w - 2, h - 2)",
         boxProperty("topLineWidth", "<number>4</number>"),
         {{{3, 25}, true}, {{4, 25}, false}, {{96, 25}, true}, {{95, 25}, false}, {{50, 3}, true}, {{50, 46}, true}}},
        {"filled: the whole rectangle",
         boxProperty("insideDense", "<bool>true</bool>"),
         {{{50, 25}, true}, {{0, 0}, true}, {{99, 49}, true}}},
        {"rounded: the corners are left out",
         boxProperty("roundCorner", "<bool>true</bool>"),
         {{{0, 0}, false}, {{99, 49}, false}, {{0, 25}, true}, {{50, 0}, true}, {{50, 25}, false}}},
        {"a curve outside 0 to 2 keeps square corners",
         boxProperty("roundCorner", "<bool>true</bool>") + boxProperty("cornerCurve", "<number>3</number>"),
         {{{0, 0}, true}, {{99, 49}, true}, {{50, 25}, false}}},
        {"raised and sunken are always filled",
         boxProperty("boxStyle", "<enum>KXEColorBox::Raised</enum>"),
         {{{50, 25}, true}, {{0, 0}, true}, {{99, 49}, true}}},
        {"rounded raised: the three rounded rectangles",
         boxProperty("boxStyle", "<enum>KXEColorBox::Sunken</enum>") + boxProperty("roundCorner", "<bool>true</bool>"),
         {{{50, 25}, true}, {{50, 0}, true}, {{0, 25}, true}, {{99, 25}, true}, {{0, 0}, false}, {{99, 49}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new box, as the properties are applied when the form is loaded. A null
        // box ends the whole test, while a wrong probe is only recorded and the remaining ones
        // still run.
        ShownBox s(c.properties);
        ASSERT_NE(s.box, nullptr);
        for (const BoxProbe& probe : c.probes)
            EXPECT_EQ(s.box->mask().contains(probe.point), probe.inside) << probe.point.x() << "," << probe.point.y();
    }
    // The interior of a new box lets clicks through to the form.
    ShownBox s;
    // childAt() takes form coordinates and the box stands at (10, 10). So (11, 35) is (1, 25) of
    // the box, in its outline, and (60, 35) is (50, 25), in its open middle.
    ASSERT_NE(s.box, nullptr);
    EXPECT_EQ(s.form->childAt(11, 35), s.box);
    EXPECT_NE(s.form->childAt(60, 35), s.box);
    EXPECT_EQ(s.colourAt(1, 25), QColor(255, 255, 255));
}

// The two results are percentages of width and height that give a corner as wide as it is high:
// 25% of 100 and 50% of 50 are both 25 pixels. For 20 x 50 with curve 2, 80% of 50 is 40 pixels,
// which would be 200% of 20, so the x value stops at 99. A curve of -1, or square corners, gives 0
// for both.
TEST(ColorBox, CornerRoundnessFollowsTheCurveAndTheSize)
{
    const struct {
        QByteArray properties;
        QSize size;
        int xRnd;
        int yRnd;
    } cases[] = {
        {boxProperty("roundCorner", "<bool>true</bool>"), {100, 50}, 25, 50},
        {boxProperty("roundCorner", "<bool>true</bool>") + boxProperty("cornerCurve", "<number>2</number>"),
         {20, 50},
         99,
         80},
        {boxProperty("roundCorner", "<bool>true</bool>") + boxProperty("cornerCurve", "<number>0</number>"),
         {100, 50},
         10,
         20},
        {boxProperty("roundCorner", "<bool>true</bool>") + boxProperty("cornerCurve", "<number>-1</number>"),
         {100, 50},
         0,
         0},
        {boxProperty("cornerCurve", "<number>2</number>"), {100, 50}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties.toStdString());
        ShownBox s(c.properties, c.size);
        ASSERT_NE(s.box, nullptr);
        // Starting from -1 shows that the call writes both values; with a start of 0 the cases
        // that expect 0 would pass even if it wrote nothing.
        int xRnd = -1;
        int yRnd = -1;
        s.box->calcCornerCurve(xRnd, yRnd);
        EXPECT_EQ(xRnd, c.xRnd);
        EXPECT_EQ(yRnd, c.yRnd);
    }
}

// The bevel is 2 pixels thick on each side, so the filling runs from column 2 to column 97. Sunken
// swaps the two greys and changes nothing else. The line width of 7 would cover (2, 25) if it
// counted, and blue is expected there.
TEST(ColorBox, BevelsAreLightAndDarkAroundTheFilling)
{
    const QColor light(Qt::lightGray);
    const QColor dark(Qt::darkGray);
    const QColor blue(0, 0, 255);
    for (const bool raised : {true, false}) {
        SCOPED_TRACE(raised ? "Raised" : "Sunken");
        const QColor topLeft = raised ? light : dark;
        const QColor bottomRight = raised ? dark : light;
        // Frame colour, thickness and line style have no effect on a bevel.
        ShownBox s(
            boxProperty("boxStyle", raised ? "<enum>KXEColorBox::Raised</enum>" : "<enum>KXEColorBox::Sunken</enum>")
            + kBlueInside + boxProperty("topLineWidth", "<number>7</number>")
            + boxProperty("lineType", "<enum>CustomColorFrame::Dot</enum>")
            + boxProperty("frameColor", "<color><red>255</red><green>0</green><blue>0</blue></color>"));
        ASSERT_NE(s.box, nullptr);
        const QImage image = s.box->grab().toImage();
        EXPECT_EQ(image.pixelColor(50, 25), blue);
        EXPECT_EQ(image.pixelColor(2, 25), blue);
        EXPECT_EQ(image.pixelColor(97, 25), blue);
        for (const QPoint p : {QPoint(50, 0), QPoint(50, 1), QPoint(0, 25), QPoint(1, 25), QPoint(97, 0)})
            EXPECT_EQ(image.pixelColor(p), topLeft) << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(50, 48), QPoint(50, 49), QPoint(98, 25), QPoint(99, 25), QPoint(99, 1)})
            EXPECT_EQ(image.pixelColor(p), bottomRight) << p.x() << "," << p.y();
        // The corner patches where the two colours meet.
        EXPECT_EQ(image.pixelColor(0, 47), topLeft);
        EXPECT_EQ(image.pixelColor(1, 48), bottomRight);
    }
}

// Three rounded rectangles of (w - 5) x (h - 5): the first colour at (0, 0),
// the second at (5, 5), the filling at (2, 2) on top.
TEST(ColorBox, RoundedBevelIsThreeOverlappingRectangles)
{
    // For 100 x 50 each rectangle is 95 x 45. The light one covers columns 0 to 94, the dark one 5
    // to 99 and the filling 2 to 96, which leaves light at 0 and 1 and dark at 97 to 99. In rows
    // the filling ends at 46 and dark starts to show at 47. The filling has to be painted last, or
    // the dark rectangle would hide it.
    ShownBox s(boxProperty("boxStyle", "<enum>KXEColorBox::Raised</enum>")
               + boxProperty("roundCorner", "<bool>true</bool>") + kBlueInside);
    ASSERT_NE(s.box, nullptr);
    const QImage image = s.box->grab().toImage();
    const QColor light(Qt::lightGray);
    const QColor dark(Qt::darkGray);
    const QColor blue(0, 0, 255);
    const struct {
        QPoint point;
        QColor colour;
    } probes[] = {
        {{50, 0}, light}, {{50, 1}, light}, {{50, 2}, blue},  {{50, 46}, blue}, {{50, 47}, dark},
        {{50, 49}, dark}, {{0, 25}, light}, {{1, 25}, light}, {{2, 25}, blue},  {{96, 25}, blue},
        {{97, 25}, dark}, {{99, 25}, dark}, {{50, 25}, blue},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(image.pixelColor(probe.point), probe.colour) << probe.point.x() << "," << probe.point.y();
}

// A style outside the enum paints nothing of the box: its shape holds nothing
// either, so no stale pixels show and no clicks are taken.
TEST(ColorBox, UnknownStyleShowsOnlyTheSelectionFrame)
{
    ShownBox s;
    ASSERT_NE(s.box, nullptr);
    s.box->setBoxStyle(KXEColorBox::BoxStyle(3));
    // The mask is cut to the widget's rectangle because it may hold pixels outside it. Qt treats
    // an entirely empty mask as no mask, which would let the box take clicks everywhere, so
    // childAt() is checked as well.
    EXPECT_TRUE((s.box->mask() & s.box->rect()).isEmpty());
    EXPECT_NE(s.form->childAt(11, 35), s.box);
    // The host has to answer the editor type before the frame is switched on. The frame is one
    // pixel thick: column 0 is in the mask and column 1 is not.
    s.host.editorType = 0;
    s.box->setDrawSelectFrame(true);
    EXPECT_TRUE(s.box->mask().contains(QPoint(0, 25)));
    EXPECT_FALSE(s.box->mask().contains(QPoint(1, 25)));
    EXPECT_EQ(s.colourAt(0, 25), QColor(255, 0, 128));
}

// mask() is read right after each setter with the box hidden, so the shape cannot wait for a paint
// or show event. Sunken fills the middle, a round plain box loses its corner, and a curve of 5,
// outside 0 to 2, brings the corner back.
TEST(ColorBox, SettersRebuildTheShapeEvenWhenHidden)
{
    ShownBox s;
    ASSERT_NE(s.box, nullptr);
    s.box->hide();
    s.box->setBoxStyle(KXEColorBox::Sunken);
    EXPECT_TRUE(s.box->mask().contains(QPoint(50, 25)));
    s.box->setBoxStyle(KXEColorBox::Plain);
    s.box->setRoundCorner(true);
    EXPECT_FALSE(s.box->mask().contains(QPoint(0, 0)));
    s.box->setCornerCurve(5);
    EXPECT_TRUE(s.box->mask().contains(QPoint(0, 0)));
}

namespace {

// act drives the open dialog and returns the code the dialog is to end with. reported lists the
// expected property names in order; an empty list means that the host must hear of no change at
// all.
struct BoxDialogCase {
    const char* name;
    QByteArray properties;
    std::function<int(KXEBoxPropertyDlg*, DialogScript&)> act;
    QStringList reported;
};

} // namespace

TEST(ColorBox, DialogMarksAndReportsWhatTheUserChanged)
{
    const BoxDialogCase cases[] = {
        {"a raised box opens with the line fixed and the filling always on",
         boxProperty("boxStyle", "<enum>KXEColorBox::Raised</enum>")
             + boxProperty("lineType", "<enum>CustomColorFrame::Dash</enum>"),
         [](KXEBoxPropertyDlg* d, DialogScript&) {
             // Raised forces a solid line of width 2 in the controls, although the box holds a
             // dash. That is not a change by the user, so the label stays plain until the style is
             // switched.
             EXPECT_EQ(d->styleType->currentIndex(), 1);
             EXPECT_EQ(d->lineType->currentIndex(), 0);
             EXPECT_EQ(d->lineType->currentText(), "Solid");
             EXPECT_EQ(d->lineSizeVal->value(), 2);
             EXPECT_FALSE(d->lineType->isEnabled());
             EXPECT_FALSE(d->lineSizeVal->isEnabled());
             EXPECT_FALSE(d->button_SelectLineColor->isEnabled());
             EXPECT_FALSE(d->fillingColorOn->isCheckable());
             EXPECT_FALSE(isBold(d->labelLineType));
             // Back to plain: the line controls and the check box return.
             d->styleType->setCurrentIndex(0);
             // Qt emits activated() only when a user picks an entry, not from setCurrentIndex(),
             // so the test emits it by hand after moving the index. The other combo boxes below
             // need the same pair of calls.
             emit d->styleType->activated(0);
             EXPECT_TRUE(d->lineType->isEnabled());
             EXPECT_TRUE(d->lineSizeVal->isEnabled());
             EXPECT_TRUE(d->button_SelectLineColor->isEnabled());
             EXPECT_TRUE(d->fillingColorOn->isCheckable());
             EXPECT_TRUE(isBold(d->labelBoxStyle));
             // The forced solid line differs from the box's dash.
             EXPECT_TRUE(isBold(d->labelLineType));
             return int(QDialog::Rejected);
         },
         {}},
        {"Round Corner bolds only its title; the curve then bolds its label",
         {},
         [](KXEBoxPropertyDlg* d, DialogScript&) {
             d->check_RoundCorner->setChecked(true);
             EXPECT_TRUE(isBold(d->check_RoundCorner));
             EXPECT_FALSE(isBold(d->labelCornerCurve));
             EXPECT_FALSE(isBold(d->cornerCurve));
             d->cornerCurve->setCurrentIndex(2);
             emit d->cornerCurve->activated(2);
             EXPECT_TRUE(isBold(d->labelCornerCurve));
             return int(QDialog::Accepted);
         },
         {"roundCorner", "cornerCurve"}},
        {"the same colour marks nothing",
         {},
         [](KXEBoxPropertyDlg* d, DialogScript& script) {
             // The colour must be set before the click, because the button asks for it during
             // click(). White is the frame colour of a new box and black its inside colour, so
             // neither pick is a change.
             script.nextColour = QColor(255, 255, 255);
             d->button_SelectLineColor->click();
             EXPECT_FALSE(isBold(d->button_SelectLineColor));
             script.nextColour = QColor(0, 0, 0);
             d->button_SelectFillingColor->click();
             EXPECT_FALSE(isBold(d->button_SelectFillingColor));
             return int(QDialog::Accepted);
         },
         {}},
        {"Raised for an unfilled box fills it",
         {},
         [](KXEBoxPropertyDlg* d, DialogScript&) {
             // One choice changes three properties: the width goes from 3 to 2, the filling is
             // switched on and the style becomes Raised. The line type is not reported, as it was
             // solid already.
             d->styleType->setCurrentIndex(1);
             emit d->styleType->activated(1);
             EXPECT_TRUE(isBold(d->labelBoxStyle));
             EXPECT_TRUE(isBold(d->labelLineSize));
             return int(QDialog::Accepted);
         },
         {"topLineWidth", "insideDense", "boxStyle"}},
        {"a width change alone reports size",
         {},
         [](KXEBoxPropertyDlg* d, DialogScript&) {
             d->widthVal->setValue(120);
             return int(QDialog::Accepted);
         },
         {"size"}},
        {"a new fill colour bolds its button, not the filling's title",
         {},
         [](KXEBoxPropertyDlg* d, DialogScript& script) {
             d->fillingColorOn->setChecked(true);
             EXPECT_TRUE(isBold(d->fillingColorOn));
             EXPECT_FALSE(isBold(d->button_SelectFillingColor));
             script.nextColour = QColor(0, 0, 255);
             d->button_SelectFillingColor->click();
             EXPECT_TRUE(isBold(d->button_SelectFillingColor));
             return int(QDialog::Accepted);
         },
         {"insideDense", "insideColor"}},
        {"cancel applies nothing",
         {},
         [](KXEBoxPropertyDlg* d, DialogScript&) {
             d->widthVal->setValue(150);
             d->lineSizeVal->setValue(9);
             return int(QDialog::Rejected);
         },
         {}},
    };
    for (const BoxDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownBox s(c.properties);
        ASSERT_NE(s.box, nullptr);
        // The lambda uses script by reference inside its own initializer; this works because it
        // runs only later, when the dialog opens. It returns an int, so it can hold EXPECT checks
        // but no ASSERT, which returns without a value. A dialog of the wrong type is therefore
        // rejected.
        DialogScript script([&](QDialog* d) {
            EXPECT_EQ(d->parentWidget(), s.box);
            EXPECT_EQ(d->objectName(), "box");
            EXPECT_EQ(s.host.prepares, 1);
            auto* dialog = qobject_cast<KXEBoxPropertyDlg*>(d);
            EXPECT_NE(dialog, nullptr);
            return dialog ? c.act(dialog, script) : int(QDialog::Rejected);
        });
        const KXEColorBox::BoxStyle styleBefore = s.box->boxStyle();
        // Writing this property opens the dialog, and the call returns once the script has ended
        // it, so the results can be read on the next line.
        s.box->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        // An accepted dialog without changes must look the same as a cancelled one: no entry at
        // the host, not even an empty list, and the old geometry and style.
        if (c.reported.isEmpty()) {
            EXPECT_TRUE(s.host.changes.isEmpty()) << s.host.changes.value(0).join(' ').toStdString();
            EXPECT_EQ(s.box->geometry(), QRect(10, 10, 100, 50));
            EXPECT_EQ(s.box->boxStyle(), styleBefore);
            continue;
        }
        // All changes of one dialog reach the host as a single entry. The comparison is by order
        // too, so a property applied earlier or later than expected fails.
        ASSERT_EQ(s.host.changes.size(), 1);
        EXPECT_EQ(s.host.changes.at(0), c.reported);
        if (c.reported.contains("size"))
            EXPECT_EQ(s.box->geometry(), QRect(10, 10, 120, 50));
        if (c.reported.contains("boxStyle")) {
            EXPECT_EQ(s.box->boxStyle(), KXEColorBox::Raised);
            EXPECT_TRUE(s.box->insideDense());
            EXPECT_EQ(s.box->topLineWidth(), 2u);
            EXPECT_TRUE(s.box->mask().contains(QPoint(50, 25)));
        }
        if (c.reported.contains("cornerCurve")) {
            EXPECT_TRUE(s.box->roundCorner());
            EXPECT_EQ(s.box->cornerCurve(), 2);
            EXPECT_FALSE(s.box->mask().contains(QPoint(0, 0)));
        }
        if (c.reported.contains("insideColor"))
            EXPECT_EQ(s.colourAt(50, 25), QColor(0, 0, 255));
    }
}

// Built on its own the dialog keeps its class name as object name; opened by a box it carries the
// box's name instead.
TEST(ColorBox, DialogFormHasItsControlsAndLineStylePictures)
{
    KXEBoxPropertyDlg dialog;
    EXPECT_EQ(dialog.objectName(), "KXEBoxPropertyDlg");
    EXPECT_EQ(dialog.windowTitle(), "Box Properties");
    EXPECT_NE(dialog.findChild<QLayout*>("KXEBoxPropertyDlgLayout"), nullptr);
    EXPECT_EQ(dialog.styleType->count(), 3);
    EXPECT_EQ(dialog.styleType->itemText(2), "Sunken");
    EXPECT_EQ(dialog.cornerCurve->itemText(1), "Medium");
    ASSERT_EQ(dialog.lineType->count(), 5);
    EXPECT_FALSE(dialog.lineType->itemIcon(4).isNull());
    EXPECT_EQ(dialog.widthVal->maximum(), 2000);
    EXPECT_EQ(dialog.lineSizeVal->maximum(), 99);
    EXPECT_TRUE(dialog.pushButton1->isDefault());
    // Qt gives push buttons in a dialog autoDefault, and a focused one then takes over the Enter
    // key. With it off on both buttons, Enter stays with pushButton1.
    EXPECT_FALSE(dialog.pushButton1->autoDefault());
    EXPECT_FALSE(dialog.pushButton2->autoDefault());
    // The layout may grow with the font, so only a lower bound is checked.
    EXPECT_GE(dialog.width(), 389);
    EXPECT_GE(dialog.height(), 388);
}
