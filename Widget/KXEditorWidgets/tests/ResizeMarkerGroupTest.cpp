#include "ResizeMarkerGroup.h"
#include "SelectFrameOverlay.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

// A form of frames selected in an editor of type 6, and the pointer over
// the overlay. The refresh timer is stepped by hand.
struct OverlayForm {
    std::unique_ptr<QWidget> form;
    ShapeHost host;

    explicit OverlayForm(const QList<QRect>& frames)
    {
        QByteArray body;
        for (int i = 0; i < frames.size(); ++i)
            body +=
                formElement("KXEColorFrame", QByteArray("f").append(QByteArray::number(i)).constData(), frames.at(i));
        form = loadShapeForm(body);
        for (int i = 0; i < frames.size(); ++i)
            host.attach(frame(i));
        form->show();
    }
    [[nodiscard]] QWidget* frame(int i) const { return form->findChild<QWidget*>(QStringLiteral("f%1").arg(i)); }
    void select(int i, bool on = true) const { frame(i)->setProperty("drawSelectFrame", on); }
    [[nodiscard]] KXEResizeMarkerGroup* overlay() const { return KXEResizeMarkerGroup::overlayOf(form.get()); }

    // One tick of the 50 ms refresh timer.
    void tick() const
    {
        KXEResizeMarkerGroup* o = overlay();
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->refreshTimer(), -1);
        QTimerEvent e(o->refreshTimer());
        QCoreApplication::sendEvent(o, &e);
    }
    void refresh() const
    {
        tick();
        tick();
    }

    void enter(const QPoint& p) const
    {
        QEnterEvent e(p, p, p);
        QCoreApplication::sendEvent(overlay(), &e);
    }
    void mouse(QEvent::Type type, const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, p, p, button, buttons, modifiers);
        QCoreApplication::sendEvent(overlay(), &e);
    }
    // Grabs the handle at from, drags it to to and lets go.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        enter(from);
        mouse(QEvent::MouseButtonPress, from, modifiers);
        mouse(QEvent::MouseMove, to, modifiers);
        mouse(QEvent::MouseButtonRelease, to, modifiers);
    }
};

QPoint centre(const QRect& r)
{
    return r.topLeft() + QPoint(3, 3);
}

} // namespace

TEST(ResizeMarkerGroup, HandlesSitOnCornersAndEdgeCentres)
{
    const HandleRects rects = handleRectsFor(QRect(10, 20, 30, 40));
    // r = 39, b = 59; m = (7 + 36) / 2, n = (17 + 56) / 2.
    const QPoint expected[8] = {{7, 17}, {21, 17}, {36, 17}, {7, 36}, {36, 36}, {7, 56}, {21, 56}, {36, 56}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rects[i], QRect(expected[i], QSize(7, 7)));
    }
}

TEST(ResizeMarkerGroup, AttachDetachKeepsOneEntryAndCleansUp)
{
    OverlayForm f({QRect(10, 10, 40, 30), QRect(100, 10, 40, 30)});
    EXPECT_FALSE(KXEResizeMarkerGroup::registryExists());
    f.select(0);
    ASSERT_NE(f.overlay(), nullptr);
    addResizeMarker(f.frame(0));
    EXPECT_EQ(f.overlay()->widgets(), QList<QWidget*>{f.frame(0)});
    f.select(1);
    EXPECT_EQ(f.overlay()->widgets().size(), 2);
    f.select(0, false);
    EXPECT_EQ(f.overlay()->widgets(), QList<QWidget*>{f.frame(1)});
    f.select(1, false);
    EXPECT_EQ(f.overlay(), nullptr);
    EXPECT_FALSE(KXEResizeMarkerGroup::registryExists());
    f.select(1);
    EXPECT_NE(f.overlay(), nullptr);
    EXPECT_TRUE(KXEResizeMarkerGroup::registryExists());
    f.select(1, false);
}

TEST(ResizeMarkerGroup, AnEditorOfTypeZeroAttachesNothing)
{
    OverlayForm f({QRect(10, 10, 40, 30)});
    f.host.editorType = 0;
    f.select(0);
    EXPECT_EQ(f.overlay(), nullptr);
}

TEST(ResizeMarkerGroup, DragsSnapToTheGridAndKeepAspectWithShift)
{
    struct Case {
        const char* name;
        QRect start;
        int handle;
        QPoint to;
        Qt::KeyboardModifiers modifiers;
        QPoint grid;
        QRect result;
    };
    const Case cases[] = {
        {"handle 4 to 47 on grid 10", {10, 20, 30, 20}, 4, {47, 30}, Qt::NoModifier, {10, 10}, {10, 20, 40, 20}},
        {"handle 7 with Shift", {20, 20, 100, 50}, 7, {80, 200}, Qt::ShiftModifier, {1, 1}, {20, 20, 60, 30}},
        {"handle 0 with Shift keeps the bottom",
         {20, 20, 100, 50},
         0,
         {60, 0},
         Qt::ShiftModifier,
         {1, 1},
         {60, 40, 60, 30}},
        {"handle 3 past the right edge", {20, 20, 100, 50}, 3, {200, 40}, Qt::NoModifier, {1, 1}, {20, 20, 100, 50}},
        {"handle 4 below width 3", {20, 20, 100, 50}, 4, {22, 40}, Qt::NoModifier, {1, 1}, {20, 20, 100, 50}},
        {"handle 6 on grid 0 stays", {20, 20, 100, 50}, 6, {60, 150}, Qt::NoModifier, {0, 0}, {20, 20, 100, 50}},
        {"handle 1 moves the top", {20, 20, 100, 50}, 1, {60, 9}, Qt::NoModifier, {5, 5}, {20, 10, 100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayForm f({c.start});
        f.host.gridStep = c.grid;
        f.select(0);
        f.refresh();
        f.drag(centre(f.overlay()->handleRects(f.frame(0))[c.handle]), c.to, c.modifiers);
        EXPECT_EQ(f.frame(0)->geometry(), c.result);
        if (c.result != c.start) {
            ASSERT_EQ(f.host.resizes.size(), 1);
            EXPECT_EQ(f.host.resizes.at(0), std::make_pair(c.start, c.result));
        } else {
            EXPECT_TRUE(f.host.resizes.isEmpty());
        }
        // The handles follow the control.
        EXPECT_EQ(f.overlay()->handleRects(f.frame(0)), handleRectsFor(c.result));
        f.select(0, false);
    }
}

TEST(ResizeMarkerGroup, PressAndReleaseWithoutMovementReportsNothing)
{
    OverlayForm f({QRect(20, 20, 100, 50)});
    f.select(0);
    f.refresh();
    const QPoint handle = centre(f.overlay()->handleRects(f.frame(0))[7]);
    f.enter(handle);
    f.mouse(QEvent::MouseButtonPress, handle);
    f.mouse(QEvent::MouseButtonRelease, handle);
    EXPECT_TRUE(f.host.resizes.isEmpty());
    EXPECT_EQ(f.frame(0)->geometry(), QRect(20, 20, 100, 50));
    f.select(0, false);
}

TEST(ResizeMarkerGroup, MovingAControlHidesTheOverlayUntilTheSecondTick)
{
    OverlayForm f({QRect(20, 20, 100, 50)});
    f.select(0);
    f.refresh();
    ASSERT_TRUE(f.overlay()->isVisible());
    EXPECT_EQ(f.overlay()->refreshTimer(), -1);
    f.frame(0)->move(60, 70);
    EXPECT_TRUE(f.overlay()->isHidden());
    f.tick();
    EXPECT_TRUE(f.overlay()->isHidden());
    f.tick();
    EXPECT_TRUE(f.overlay()->isVisible());
    EXPECT_EQ(f.overlay()->refreshTimer(), -1);
    EXPECT_EQ(f.overlay()->handleRects(f.frame(0)), handleRectsFor(QRect(60, 70, 100, 50)));
    // Only the squares are part of the overlay.
    EXPECT_TRUE(f.overlay()->mask().contains(centre(handleRectsFor(QRect(60, 70, 100, 50))[0])));
    EXPECT_FALSE(f.overlay()->mask().contains(QPoint(100, 90)));
    f.select(0, false);
}

// Two controls at the same place: the one attached later takes the handle,
// whichever has the higher address.
TEST(ResizeMarkerGroup, OverlappingHandlesGoToTheLaterAttachedControl)
{
    for (int later : {0, 1}) {
        SCOPED_TRACE(later);
        OverlayForm f({QRect(20, 20, 100, 50), QRect(20, 20, 100, 50)});
        f.select(1 - later);
        f.select(later);
        f.refresh();
        f.drag(centre(f.overlay()->handleRects(f.frame(0))[4]), QPoint(150, 40));
        EXPECT_EQ(f.frame(later)->width(), 130);
        EXPECT_EQ(f.frame(1 - later)->width(), 100);
        f.select(0, false);
        f.select(1, false);
    }
}

TEST(ResizeMarkerGroup, DeletingASelectedControlLeavesNothingBehind)
{
    OverlayForm f({QRect(20, 20, 100, 50), QRect(200, 20, 100, 50)});
    f.select(0);
    f.select(1);
    f.refresh();
    const QPoint handle = centre(f.overlay()->handleRects(f.frame(0))[4]);
    f.enter(handle);
    delete f.frame(0);
    ASSERT_NE(f.overlay(), nullptr);
    EXPECT_EQ(f.overlay()->widgets().size(), 1);
    // The pointer's former target is gone: a press and a drag touch nothing.
    f.mouse(QEvent::MouseButtonPress, handle);
    f.mouse(QEvent::MouseMove, handle + QPoint(30, 0));
    f.mouse(QEvent::MouseButtonRelease, handle + QPoint(30, 0));
    EXPECT_TRUE(f.host.resizes.isEmpty());
    delete f.frame(1);
    EXPECT_EQ(f.overlay(), nullptr);
    EXPECT_FALSE(KXEResizeMarkerGroup::registryExists());
}

TEST(ResizeMarkerGroup, ClosingTheWindowTakesItsOverlayOutOfTheRegistry)
{
    auto f = std::make_unique<OverlayForm>(QList<QRect>{QRect(20, 20, 100, 50)});
    f->select(0);
    ASSERT_TRUE(KXEResizeMarkerGroup::registryExists());
    f.reset();
    EXPECT_FALSE(KXEResizeMarkerGroup::registryExists());
}

// Bound controls go through the selection hook to the same overlay.
TEST(ResizeMarkerGroup, TheSelectionHookReachesTheOverlay)
{
    QWidget top;
    auto* control = new QWidget(&top);
    SelectFrameOverlay::attach(control);
    ASSERT_NE(KXEResizeMarkerGroup::overlayOf(&top), nullptr);
    EXPECT_EQ(KXEResizeMarkerGroup::overlayOf(&top)->widgets(), QList<QWidget*>{control});
    SelectFrameOverlay::detach(control);
    EXPECT_EQ(KXEResizeMarkerGroup::overlayOf(&top), nullptr);
    EXPECT_FALSE(KXEResizeMarkerGroup::registryExists());
}
