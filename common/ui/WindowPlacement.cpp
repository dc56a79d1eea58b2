#include "WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace WindowPlacement {

static void placeIn(QWidget* window, const QPoint& corner, const QRect& area);

namespace {

constexpr int reachTop = 30;
constexpr int reachSide = 100;

// The frame the window system has put around a window; none before it has.
QMargins platformMargins(const QWidget* window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        return {};
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// A window that exists in the window system but has no frame yet is placed
// by its contents: where nobody knows the frame yet, it is placed again,
// once, when the window system has framed it.
class FramePin : public QObject {
public:
    static constexpr const char* name = "WindowPlacementFramePin";

    FramePin(QWidget* window, const QPoint& corner, const QRect& area)
        : QObject(window), m_window(window), m_corner(corner), m_area(area)
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
    }

    // The pin a window holds from an earlier placement, if any.
    static void drop(QWidget* window)
    {
        for (QObject* child : window->findChildren<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
            if (auto* pin = dynamic_cast<FramePin*>(child)) {
                window->removeEventFilter(pin);
                delete pin;
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
            break;
        default:
            return false;
        }
        if (watched != m_window || platformMargins(m_window).isNull())
            return false;
        m_window->removeEventFilter(this);
        // Out of the window's children before it places the window again.
        setParent(nullptr);
        deleteLater();
        placeIn(m_window, m_corner, m_area);
        return false;
    }

private:
    QWidget* m_window;
    QPoint m_corner;
    QRect m_area;
};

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
    if (window) {
        const QMargins own = platformMargins(window);
        if (!own.isNull())
            return own;
    }
    // Before its first showing a window has no frame yet: the window system
    // gives every window of the program the same one.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            const QMargins margins = platformMargins(other);
            if (margins.top() > 0)
                return margins;
        }
    }
    return {};
}

// The size the window shows with: a layout grows it to its minimum.
static QSize shownSize(const QWidget* window)
{
    return window->size().expandedTo(window->minimumSizeHint());
}

QRect frameAt(const QWidget* window, const QPoint& corner)
{
    const QMargins margins = frameMargins(window);
    return {corner, shownSize(window).grownBy(margins)};
}

// Moves the window's frame to `corner` kept inside `area`.
static void placeIn(QWidget* window, const QPoint& corner, const QRect& area)
{
    FramePin::drop(window);
    const QMargins margins = frameMargins(window);
    const QPoint kept = keepInside(QRect(corner, shownSize(window).grownBy(margins)), area).topLeft();
    window->move(kept);
    // Not yet framed, a window the window system knows takes the place as
    // that of its contents; once framed it is placed again.
    if (window->testAttribute(Qt::WA_WState_Created) && platformMargins(window).isNull())
        new FramePin(window, kept, area);
}

void place(QWidget* window, const QPoint& corner)
{
    if (window)
        placeIn(window, corner, availableAreaAt(corner));
}

namespace {
constexpr const char* stripProperty = "windowPlacementStrip";
constexpr int stripGap = 4;
} // namespace

void markAsStrip(QWidget* strip)
{
    if (strip)
        strip->setProperty(stripProperty, true);
}

QWidget* shownStrip()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->property(stripProperty).toBool())
            return window;
    }
    return nullptr;
}

QRect areaClearOf(const QWidget* strip)
{
    if (!strip)
        return availableAreaAt(QPoint());
    const QRect frame = frameAt(strip, strip->pos());
    const QRect area = availableAreaAt(frame.center());
    QRect below = area;
    below.setTop(qMax(area.top(), frame.bottom() + 1 + stripGap));
    // A strip standing low on the screen leaves no room below it: the
    // windows then may use the whole area.
    return below.height() > 0 ? below : area;
}

void placeClearOf(QWidget* window, const QWidget* strip)
{
    if (!window)
        return;
    const QRect area = areaClearOf(strip);
    QRect frame = frameAt(window, QPoint());
    if (strip) {
        const QRect stripFrame = frameAt(strip, strip->pos());
        frame.moveTopLeft(QPoint(stripFrame.center().x() - frame.width() / 2, area.top()));
    } else {
        frame.moveCenter(area.center());
    }
    // Kept inside the area below the strip only: the whole screen's area
    // would lift a tall window over the strip again.
    placeIn(window, frame.topLeft(), area);
}

void placeDialogClearOf(QWidget* dialog, const QWidget* strip)
{
    if (!dialog)
        return;
    const QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QWidget* owner = parent && parent->isVisible() ? parent : strip;
    QRect frame = frameAt(dialog, QPoint());
    if (owner)
        frame.moveCenter(frameAt(owner, owner->pos()).center());
    else
        frame.moveCenter(availableAreaAt(QPoint()).center());
    // A dialog that belongs to a window below the strip stays over it; only
    // what would reach over the strip (or off the screen) moves.
    placeIn(dialog, frame.topLeft(), areaClearOf(strip));
}

namespace {

// Places each dialog as it is first shown: its show event comes before the
// window system maps it, and before the dialog's own centring, which a
// window moved by then skips.
class DialogPlacer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Moved)
            || dialog->property(stripProperty).toBool())
            return false;
        if (const QWidget* strip = shownStrip())
            placeDialogClearOf(dialog, strip);
        return false;
    }
};

} // namespace

void placeDialogsClearOfStrip()
{
    static QPointer<DialogPlacer> placer;
    if (placer || !qApp)
        return;
    placer = new DialogPlacer(qApp);
    qApp->installEventFilter(placer);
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
