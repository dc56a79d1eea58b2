// Where windows stand: a frame kept inside the available area, and a stored
// place that is the frame's.
#include "WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowPlacement, AFrameIsKeptInsideTheArea)
{
    const QRect area(0, 20, 1000, 700);
    const struct Case {
        const char* name;
        QRect frame;
        QPoint kept;
    } cases[] = {
        {"inside", {100, 100, 300, 200}, {100, 100}},
        {"title bar above the top", {100, 0, 300, 200}, {100, 20}},
        {"past the right edge", {900, 100, 300, 200}, {700, 100}},
        {"past the bottom", {100, 600, 300, 200}, {100, 520}},
        {"left of the area", {-50, 100, 300, 200}, {0, 100}},
        // Taller than the area: the title bar stays where it was, in reach.
        {"too tall", {100, 50, 300, 900}, {100, 50}},
        {"too tall and low", {100, 700, 300, 900}, {100, 690}},
        {"too wide", {950, 100, 1200, 200}, {900, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::keepInside(c.frame, area), QRect(c.kept, c.frame.size()));
    }
}

// A place stored from a shown window puts its frame back there; one that
// would reach past the screen's edge is moved inside.
TEST(WindowPlacement, AStoredPlaceIsTheFramesAndStaysOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    window.show();
    WindowPlacement::setStoredGeometry(&window, QRect(120, 80, 240, 110));
    EXPECT_EQ(WindowPlacement::storedGeometry(&window), QRect(120, 80, 240, 110));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(120, 80));

    QWidget fresh;
    WindowPlacement::setStoredGeometry(&fresh, QRect(area.right() - 50, area.top(), 240, 110));
    fresh.show();
    EXPECT_TRUE(area.contains(fresh.frameGeometry())) << fresh.frameGeometry().x() << "," << fresh.frameGeometry().y();
    EXPECT_EQ(fresh.frameGeometry().top(), area.top());
}

// A window without a stored place opens below the strip, centred on it
// across; one taller than the room below it keeps its title bar there
// rather than rising over the strip.
TEST(WindowPlacement, AWindowWithoutAStoredPlaceOpensBelowTheStrip)
{
    QWidget strip;
    strip.setFixedSize(400, 60);
    WindowPlacement::markAsStrip(&strip);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    strip.move(area.topLeft());
    strip.show();
    ASSERT_EQ(WindowPlacement::shownStrip(), &strip);
    for (const int height : {100, area.height() - 40, area.height() + 100}) {
        SCOPED_TRACE(height);
        QWidget window;
        window.resize(200, height);
        WindowPlacement::placeClearOf(&window, &strip);
        window.show();
        const QRect frame = window.frameGeometry();
        EXPECT_GT(frame.top(), strip.frameGeometry().bottom());
        EXPECT_LE(frame.top(), strip.frameGeometry().bottom() + 5);
        EXPECT_LE(qAbs(frame.center().x() - strip.frameGeometry().center().x()), 2);
    }
    strip.hide();
    EXPECT_EQ(WindowPlacement::shownStrip(), nullptr) << "a hidden strip is in nobody's way";
}

// A dialog without a place of its own opens centred on the window it belongs
// to, but never over the strip: one of the strip's own goes below it, one of
// a window lower down stays centred on that window unless it would reach
// over the strip. Installed once, the placer does so as each dialog shows,
// and leaves alone a dialog that was given a place.
TEST(WindowPlacement, ADialogOpensCentredOnItsWindowAndClearOfTheStrip)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog strip;
    strip.setFixedSize(660, 60);
    WindowPlacement::markAsStrip(&strip);
    strip.move(area.topLeft());
    strip.show();
    QWidget low;
    low.setFixedSize(500, 400);
    low.move(area.left() + 40, area.top() + 300);
    low.show();
    QWidget high;
    high.setFixedSize(500, 100);
    high.move(area.left() + 40, strip.frameGeometry().bottom() + 10);
    high.show();
    WindowPlacement::placeDialogsClearOfStrip();
    WindowPlacement::placeDialogsClearOfStrip();

    const struct Case {
        const char* name;
        QWidget* parent;
        QSize size;
    } cases[] = {
        {"the strip's", &strip, {300, 200}},
        {"a low window's", &low, {300, 200}},
        {"a window's just below the strip", &high, {300, 300}},
        {"nobody's", nullptr, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog(c.parent);
        dialog.resize(c.size);
        dialog.show();
        const QRect frame = dialog.frameGeometry();
        EXPECT_GT(frame.top(), strip.frameGeometry().bottom()) << frame.top();
        EXPECT_TRUE(area.contains(frame));
        const QWidget* owner = c.parent ? c.parent : &strip;
        EXPECT_LE(qAbs(frame.center().x() - owner->frameGeometry().center().x()), 2);
        if (c.parent == &low)
            EXPECT_LE(qAbs(frame.center().y() - low.frameGeometry().center().y()), 2) << "left where it belongs";
    }

    QDialog placed(&strip);
    placed.resize(200, 100);
    placed.move(area.topLeft() + QPoint(5, 5));
    placed.show();
    EXPECT_EQ(placed.pos(), area.topLeft() + QPoint(5, 5)) << "a place given holds";
}
