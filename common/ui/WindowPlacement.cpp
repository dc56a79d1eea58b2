#include "WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

namespace {

constexpr int reachTop = 30;
constexpr int reachSide = 100;

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

QRect keepInside(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    // Along one axis: wholly inside when it fits; when it does not, its
    // start (the title bar, the left edge) inside and within reach.
    const auto fit = [](int start, int size, int areaStart, int areaSize, int reach) {
        if (size <= areaSize)
            return qBound(areaStart, start, areaStart + areaSize - size);
        return qBound(areaStart, start, areaStart + qMax(0, areaSize - reach));
    };
    return {QPoint(fit(frame.x(), frame.width(), area.x(), area.width(), reachSide),
                   fit(frame.y(), frame.height(), area.y(), area.height(), reachTop)),
            frame.size()};
}

QPoint fitToScreen(const QPoint& corner, const QRect& monitor, const QRect& workArea)
{
    const int right = monitor.x() + monitor.width();
    const int bottom = monitor.y() + monitor.height();
    const bool outOfReach = corner.y() < monitor.top() - reachTop || corner.y() > bottom - reachTop
                            || corner.x() > right - reachSide || corner.x() < monitor.left() - reachSide;
    return outOfReach ? QPoint(workArea.left(), workArea.top() + reachTop) : corner;
}

QPoint fitToScreen(const QPoint& corner)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = primary;
    if (!screen)
        return corner;
    return fitToScreen(corner, screen->geometry(), primary->availableGeometry());
}

QRect availableAreaAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget* window)
{
    if (window && window->testAttribute(Qt::WA_WState_Created) && window->isVisible()) {
        const QMargins own = marginsOf(window);
        if (!own.isNull())
            return own;
    }
    // Before its first showing a window has no frame yet: the window system
    // gives every window of the program the same one.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            const QMargins margins = marginsOf(other);
            if (margins.top() > 0)
                return margins;
        }
    }
    return {};
}

QRect frameAt(const QWidget* window, const QPoint& corner)
{
    const QMargins margins = frameMargins(window);
    return {corner, window->size().grownBy(margins)};
}

void place(QWidget* window, const QPoint& corner)
{
    if (!window)
        return;
    window->move(keepInside(frameAt(window, corner), availableAreaAt(corner)).topLeft());
}

void placeCentred(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    const QRect target = over ? frameAt(over->window(), over->window()->pos()) : availableAreaAt(window->pos());
    QRect frame = frameAt(window, QPoint());
    frame.moveCenter(target.center());
    window->move(keepInside(frame, availableAreaAt(target.center())).topLeft());
}

void setStoredGeometry(QWidget* window, const QRect& stored)
{
    if (!window)
        return;
    window->resize(stored.size());
    place(window, stored.topLeft());
}

QRect storedGeometry(const QWidget* window)
{
    return window ? QRect(window->pos(), window->size()) : QRect();
}

} // namespace WindowPlacement
