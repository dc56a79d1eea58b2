/*
 * Checks which pixels a shape shows and takes, by probing its mask, grabbing its picture and
 * asking the form which child lies at a point. Each test builds a ShownShape, which loads a form,
 * connects a host that answers the shape's questions, and shows it. Points are in the shape's own
 * coordinates, x 0 to 39 and y 0 to 29, except those given to the form's childAt, which are 10
 * larger both ways.
 */
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace {

// One pixel of the shape and whether the mask must hold it.
struct ShapeProbe {
    QPoint point;
    bool inside;
};

struct ShapeMaskCase {
    const char* name;
    const char* className;
    QByteArray properties;
    std::vector<ShapeProbe> probes;
};

// A shown form with one shape of 40 x 30 at (10, 10), selected or not.
struct ShownShape {
    // The form owns the shape, so the plain pointer below is borrowed. Members go in reverse
    // order: the host disconnects first, then the form deletes the shape.
    std::unique_ptr<QWidget> form;
    QWidget* shape = nullptr;
    ShapeHost host;

    ShownShape(const char* className, const QByteArray& properties)
    {
        form = loadShapeForm(formElement(className, "shape", QRect(10, 10, 40, 30), properties));
        // Leaves shape null, which each test asserts on before using it.
        if (!form)
            return;
        shape = form->findChild<QWidget*>("shape");
        // Attached before the form is shown, so questions asked during showing already get the
        // host's answers.
        if (shape)
            host.attach(shape);
        form->show();
    }
};

QByteArray prop(const char* name, const char* value)
{
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

bool maskHolds(const QWidget* w, const QPoint& p)
{
    // An empty region contains no point, although Qt then shows the whole widget; a false answer
    // alone does not prove that a pixel is hidden.
    return w->mask().contains(p);
}

} // namespace

TEST(ShapeMask, HoldsWhatTheShapeShows)
{
    // Probes sit in pairs on both sides of an edge. With a bottom width of 5 the band covers rows
    // 25 to 29, so (20, 25) is in and (20, 24) is out; a left width of 4 covers columns 0 to 3, so
    // x 3 is in and x 4 is out.
    const ShapeMaskCase cases[] = {
        {"a new frame: 3-pixel top band, 1-pixel other bands, open inside",
         "KXEColorFrame",
         {},
         {{{0, 0}, true},
          {{38, 2}, true},
          {{20, 3}, false},
          {{0, 15}, true},
          {{1, 15}, false},
          {{39, 15}, true},
          {{38, 15}, false},
          {{20, 29}, true},
          {{20, 28}, false},
          {{20, 15}, false}}},
        {"right width 0: top and bottom bands stop one pixel short of the right edge",
         "KXEColorFrame",
         prop("rightLineWidth", "<number>0</number>"),
         {{{38, 0}, true}, {{39, 0}, false}, {{38, 29}, true}, {{39, 29}, false}, {{39, 15}, false}}},
        {"thick bands",
         "KXEColorFrame",
         prop("leftLineWidth", "<number>4</number>") + prop("bottomLineWidth", "<number>5</number>"),
         {{{3, 15}, true}, {{4, 15}, false}, {{20, 25}, true}, {{20, 24}, false}}},
        {"ellipse width 1 touches the edges, open inside and at the corners",
         "KXEColorEllipse",
         prop("topLineWidth", "<number>1</number>"),
         {{{0, 15}, true},
          {{39, 15}, true},
          {{20, 0}, true},
          {{20, 29}, true},
          {{20, 15}, false},
          {{0, 0}, false},
          {{39, 29}, false}}},
        {"ellipse width 3 is a ring inset by one",
         "KXEColorEllipse",
         {},
         {{{1, 15}, true}, {{2, 15}, true}, {{5, 15}, false}, {{20, 15}, false}, {{0, 0}, false}}},
        {"a filled ellipse is a disc, nothing outside it",
         "KXEColorEllipse",
         prop("insideDense", "<bool>true</bool>"),
         {{{20, 15}, true}, {{0, 0}, false}, {{39, 29}, false}}},
        {"an ellipse of width 0 shows nothing",
         "KXEColorEllipse",
         prop("topLineWidth", "<number>0</number>"),
         {{{0, 15}, false}, {{20, 0}, false}, {{20, 15}, false}}},
    };
    for (const ShapeMaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownShape s(c.className, c.properties);
        ASSERT_NE(s.shape, nullptr);
        for (const ShapeProbe& probe : c.probes)
            EXPECT_EQ(maskHolds(s.shape, probe.point), probe.inside) << probe.point.x() << "," << probe.point.y();
    }
}

// Qt reads an empty mask as none at all: the frame would cover and take
// the whole rectangle.
TEST(ShapeMask, AllWidthsZeroShowAndTakeNothing)
{
    ShownShape s("KXEColorFrame",
                 prop("topLineWidth", "<number>0</number>") + prop("bottomLineWidth", "<number>0</number>")
                     + prop("leftLineWidth", "<number>0</number>") + prop("rightLineWidth", "<number>0</number>"));
    ASSERT_NE(s.shape, nullptr);
    EXPECT_TRUE((s.shape->mask() & s.shape->rect()).isEmpty());
    // An empty mask would pass the check above as well. childAt respects masks, so it tells the
    // two apart: form point (20, 20) is (10, 10) in the shape.
    EXPECT_NE(s.form->childAt(20, 20), s.shape);
}

TEST(ShapeMask, FillingClearsTheMaskAndPaintsInsideColour)
{
    ShownShape s("KXEColorFrame",
                 prop("insideDense", "<bool>true</bool>")
                     + prop("insideColor", "<color><red>0</red><green>0</green><blue>255</blue></color>"));
    ASSERT_NE(s.shape, nullptr);
    // Here no mask is the wanted result, as a filled frame covers its whole rectangle. The hit
    // test below uses the centre, (20, 15) in the shape, which an unfilled frame leaves open.
    EXPECT_TRUE(s.shape->mask().isEmpty());
    EXPECT_EQ(s.form->childAt(30, 25), s.shape);
    const QImage image = s.shape->grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 15), QColor(0, 0, 255));
    // The outline keeps its own white; the inside colour does not run over the top band.
    EXPECT_EQ(image.pixelColor(20, 0), QColor(255, 255, 255));
}

TEST(ShapeMask, DashedOutlineLeavesHolesInTheRing)
{
    ShownShape solid("KXEColorEllipse", {});
    ShownShape dashed("KXEColorEllipse", prop("lineType", "<enum>Dash</enum>"));
    ASSERT_NE(solid.shape, nullptr);
    ASSERT_NE(dashed.shape, nullptr);
    // Makes sure the enum text was taken, or the hole count would compare two solid rings.
    ASSERT_EQ(dashed.shape->property("lineType").toInt(), 1);
    int ring = 0;
    int holes = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) {
            // Only pixels of the solid ring count, so the open centre is not mistaken for gaps.
            if (!solid.shape->mask().contains(QPoint(x, y)))
                continue;
            ++ring;
            holes += dashed.shape->mask().contains(QPoint(x, y)) ? 0 : 1;
        }
    EXPECT_GT(ring, 0);
    // More than a tenth of the ring must be missing; the division drops the remainder, so a ring
    // of 95 pixels needs at least 10 holes.
    EXPECT_GT(holes, ring / 10);
}

TEST(ShapeMask, RightLineColourTakesOnlyThreeDecimalNumbers)
{
    // Empty parts are skipped, so "255,,0,0" still yields three numbers. Two numbers, a letter or
    // a hexadecimal part leave the line white.
    const struct {
        const char* text;
        QColor right;
    } cases[] = {
        {"255,0,0", QColor(255, 0, 0)},     {"255,,0,0", QColor(255, 0, 0)},     {"255,0", QColor(255, 255, 255)},
        {"255,x,0", QColor(255, 255, 255)}, {"0x10,0,0", QColor(255, 255, 255)}, {"", QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ShownShape s("KXEColorFrame",
                     prop("rightLineColor", (QByteArray("<string>") + c.text + "</string>").constData()));
        ASSERT_NE(s.shape, nullptr);
        const QImage image = s.shape->grab().toImage();
        // Column 39 is the 1-pixel right band; the left and top pixels below show that the other
        // lines keep their colour.
        EXPECT_EQ(image.pixelColor(39, 15), c.right);
        EXPECT_EQ(image.pixelColor(0, 15), QColor(255, 255, 255));
        EXPECT_EQ(image.pixelColor(20, 0), QColor(255, 255, 255));
    }
}

TEST(ShapeMask, SelectionFrameJoinsTheMaskInEditMode)
{
    for (int editorType : {0, 6}) {
        SCOPED_TRACE(editorType);
        ShownShape s("KXEColorEllipse", {});
        ASSERT_NE(s.shape, nullptr);
        // Set before the frame is turned on, so that the drawing and the mask both see this type.
        s.host.editorType = editorType;
        EXPECT_FALSE(maskHolds(s.shape, {0, 0}));
        s.shape->setProperty("drawSelectFrame", true);
        // Solid in an editor of type 0, dotted otherwise; seen and in the mask
        // alike.
        const QImage image = s.shape->grab().toImage();
        int framePixels = 0;
        for (int x = 0; x < 40; ++x) {
            // The bottom row is read pixel by pixel, so a dot painted but not masked, or masked
            // but not painted, fails.
            const bool drawn = image.pixelColor(x, 29) == QColor(255, 0, 128);
            EXPECT_EQ(maskHolds(s.shape, {x, 29}), drawn) << x;
            framePixels += drawn ? 1 : 0;
        }
        EXPECT_EQ(framePixels == 40, editorType == 0) << framePixels;
        // Needed for the dotted case: a frame that is not drawn at all has 0 pixels, which also
        // differs from 40 and would pass the line above.
        EXPECT_GT(framePixels, 10);
        // The frame is one pixel thick and adds its outline, not its area, to the mask.
        EXPECT_FALSE(maskHolds(s.shape, {1, 1}));
        s.shape->setProperty("drawSelectFrame", false);
        EXPECT_FALSE(maskHolds(s.shape, {0, 0}));
    }
}

TEST(ShapeMask, WidgetCategoryComparesClassNames)
{
    ShownShape s("KXEColorFrame", {});
    ASSERT_NE(s.shape, nullptr);
    QWidget other;
    // Each expected answer differs from the value already in result: true to false, to true, to
    // false. A call that fails to reach the method leaves the old value and is caught.
    bool result = true;
    // Called by name through the meta-object, so the argument types must match the method's
    // signature as text. Within one thread the call is direct, and result is written before it
    // returns.
    QMetaObject::invokeMethod(s.shape, "widgetCategory", Q_ARG(const QWidget*, nullptr), Q_ARG(int, 0),
                              Q_ARG(bool*, &result));
    EXPECT_FALSE(result);
    QMetaObject::invokeMethod(s.shape, "widgetCategory", Q_ARG(const QWidget*, s.shape), Q_ARG(int, 0),
                              Q_ARG(bool*, &result));
    EXPECT_TRUE(result);
    QMetaObject::invokeMethod(s.shape, "widgetCategory", Q_ARG(const QWidget*, &other), Q_ARG(int, 0),
                              Q_ARG(bool*, &result));
    // QWidget is a base class of the shape, yet it does not match: inheritance is not enough.
    EXPECT_FALSE(result);
}
