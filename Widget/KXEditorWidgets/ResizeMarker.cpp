/*
 * Draws eight square handles around one target widget and turns a drag on one of them into new
 * geometry for that target. A press picks the handle, stores the start geometry and asks the host
 * for the grid; each move applies a rectangle from dragHandleGeometry, and the release reports a
 * change. Hit testing, painting and the mask all take their positions from handlePoints, so they
 * agree. The router variant passes each rectangle through quantizeSize, which depends on the last
 * size it accepted.
 */
#include "ResizeMarker.h"

#include "ResizeMarkerGroup.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHandleSide = 7;
// The marker reaches this far beyond the target on every side.
constexpr int kMarkerMargin = 3;

} // namespace

QPoint& sharedGridStep()
{
    // Callers get a reference to this one static, so an assignment through it changes the step
    // that every later call sees.
    static QPoint step(1, 1);
    return step;
}

void followShapeEvent(QWidget* marker, QWidget* shape, QEvent::Type type)
{
    if (!marker)
        return;
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
        marker->setGeometry(shape->geometry());
        break;
    case QEvent::Show:
        marker->show();
        break;
    case QEvent::Hide:
        marker->hide();
        break;
    case QEvent::ParentChange:
        // Stacking works only between siblings, so a marker that has another parent than the shape
        // is left where it is.
        if (marker->parentWidget() == shape->parentWidget())
            marker->stackUnder(shape);
        break;
    default:
        break;
    }
}

KXEResizeMarker::KXEResizeMarker(QWidget* parent, const char* name, QWidget* target) : QWidget(parent), m_target(target)
{
    setObjectName(QStringLiteral("KXEResizeMarker_%1").arg(QLatin1String(name ? name : "")));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // For the handle cursors; moves off a drag change nothing.
    setMouseTracking(true);
    followTarget();
}

KXEResizeMarker::~KXEResizeMarker() = default;

void KXEResizeMarker::followTarget()
{
    if (!m_target)
        return;
    const QRect g = m_target->geometry();
    // A target 100 pixels wide gets a marker 107 wide, and its rightmost squares cover columns 99
    // to 105 of it.
    const QRect around(g.x() - kMarkerMargin, g.y() - kMarkerMargin, g.width() + 2 * kMarkerMargin + 1,
                       g.height() + 2 * kMarkerMargin + 1);
    if (geometry() != around)
        setGeometry(around);
}

std::array<QPoint, 8> KXEResizeMarker::handlePoints() const
{
    // The marker starts 3 pixels before the target, so a 7-pixel square at 0 is centred on the
    // target's first pixel and one at width - 1 on its last.
    const int r = m_target ? m_target->width() - 1 : 0;
    const int b = m_target ? m_target->height() - 1 : 0;
    return {QPoint(0, 0),     QPoint(r / 2, 0), QPoint(r, 0),     QPoint(0, b / 2),
            QPoint(r, b / 2), QPoint(0, b),     QPoint(r / 2, b), QPoint(r, b)};
}

int KXEResizeMarker::handleAt(const QPoint& point) const
{
    if (!m_target)
        return -1;
    const std::array<QPoint, 8> corners = handlePoints();
    // The lowest index wins where squares overlap: on a target 7 pixels wide the top squares start
    // at 0, 3 and 6, so column 4 belongs to handle 0.
    for (int k = 0; k < 8; ++k)
        if (QRect(corners[k], QSize(kHandleSide, kHandleSide)).contains(point))
            return k;
    return -1;
}

void KXEResizeMarker::snapPoint(int x, int y, QPoint& point) const
{
    if (!m_target)
        return;
    const QPoint step = sharedGridStep();
    const auto axis = [](int v, int origin, int length, int s) {
        if (v < 0)
            return 0;
        if (v > length)
            return length;
        if (s == 0)
            return v;
        // Rounds in the parent's coordinates and converts back: with origin 13, step 10 and v 14,
        // (14 + 13 + 5) / 10 gives 3, so the result is 30 - 13 = 17.
        return s * ((v + origin + s / 2) / s) - origin;
    };
    point = QPoint(axis(x, m_target->x(), m_target->width(), step.x()),
                   axis(y, m_target->y(), m_target->height(), step.y()));
}

bool KXEResizeMarker::event(QEvent* e)
{
    // During a drag the cursor keeps the shape of the grabbed handle. The event still goes on to
    // QWidget::event, which calls mouseMoveEvent.
    if (e->type() == QEvent::MouseMove && m_handle == -1) {
        const int k = handleAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (k >= 0)
            setCursor(handleCursor(k));
    } else if (e->type() == QEvent::Resize) {
        updateMask();
    }
    return QWidget::event(e);
}

void KXEResizeMarker::enterEvent(QEnterEvent* e)
{
    const int k = handleAt(e->position().toPoint());
    if (k >= 0)
        setCursor(handleCursor(k));
}

void KXEResizeMarker::leaveEvent(QEvent*)
{
    unsetCursor();
}

void KXEResizeMarker::mousePressEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    m_handle = handleAt(e->position().toPoint());
    m_startGeometry = m_target->geometry();
    // Without a connected receiver the step stays at 1 pixel.
    QPoint grid(1, 1);
    emit getGridValue(grid);
    sharedGridStep() = grid;
}

QRect KXEResizeMarker::draggedGeometry(QMouseEvent* e, bool keepMinimum) const
{
    // Marker and target are siblings, so parent coordinates match the target's geometry and stay
    // right while the marker itself moves along.
    const QPoint p = mapToParent(e->position().toPoint());
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    return dragHandleGeometry(m_handle, p, m_target->geometry(), m_startGeometry, sharedGridStep(),
                              keepMinimum ? m_target->minimumSize() : QSize(0, 0), shift);
}

void KXEResizeMarker::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_target || m_handle < 0)
        return;
    m_target->setGeometry(draggedGeometry(e, true));
}

void KXEResizeMarker::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_target)
        return;
    // Cleared before the signal, so a receiver already finds handle() at -1.
    m_handle = -1;
    if (m_target->geometry() != m_startGeometry)
        emit resizeEnd(m_startGeometry, m_target->geometry());
}

void KXEResizeMarker::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    QPainter p(this);
    p.setPen(QPen(QColor(255, 0, 128), 1, Qt::SolidLine));
    p.setBrush(QColor(0, 128, 128));
    // Qt 6 strokes a rectangle one pixel wider than its size.
    for (const QPoint& corner : handlePoints())
        p.drawRect(QRect(corner, QSize(kHandleSide - 1, kHandleSide - 1)));
}

void KXEResizeMarker::updateMask()
{
    if (!m_target)
        return;
    QRegion region;
    for (const QPoint& corner : handlePoints())
        region += QRect(corner, QSize(kHandleSide, kHandleSide));
    setShapeMask(this, region);
}

KXERouterResizeMarker::KXERouterResizeMarker(QWidget* parent, const char* name, QWidget* router)
    : KXEResizeMarker(parent, name, router)
{
}

void KXERouterResizeMarker::mousePressEvent(QMouseEvent* e)
{
    KXEResizeMarker::mousePressEvent(e);
    // Each drag starts from the real geometry; quantizeSize needs it to tell growing from
    // shrinking on the first move.
    if (m_target)
        m_lastRect = m_target->geometry();
}

void KXERouterResizeMarker::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_target || m_handle < 0)
        return;
    // The matrix's left and top edges ignore its minimum size: the steps
    // below keep it.
    const QRect requested = draggedGeometry(e, false);
    m_lastRect = quantizeSize(requested, m_lastRect, m_handle, m_target->minimumSize(), m_target->maximumSize());
    m_target->setGeometry(m_lastRect);
}

QRect KXERouterResizeMarker::quantizeSize(const QRect& requested, const QRect& last, int handle, const QSize& minimum,
                                          const QSize& maximum)
{
    const int w = requested.width();
    const int h = requested.height();
    // A minimum below 2 would make the step 0 and the loop endless.
    const int stepX = qMax(1, minimum.width() / 2);
    const int stepY = qMax(1, minimum.height() / 2);
    // One smaller direction is enough to count as shrinking, measured against the last accepted
    // size and not the start of the drag.
    const bool shrinking = w < last.width() || h < last.height();
    const bool edgeHandle = handle == 1 || handle == 3 || handle == 4 || handle == 6;
    int cw = minimum.width();
    int ch = minimum.height();
    // With a minimum of 40 x 40 the sizes are 40, 60, 80 and so on. Growing from 40, a corner
    // request of 65 x 65 gives 60, as both directions must reach a step; an edge request of 85 x
    // 40 gives 80 x 80, as one is enough. Shrinking from 80, a request of 55 x 58 stops at 60, the
    // first step above it.
    for (;;) {
        if (cw >= maximum.width() || ch >= maximum.height())
            break;
        if (shrinking && (w < cw || h < ch))
            break;
        if (!shrinking && edgeHandle && w < cw + stepX && h < ch + stepY)
            break;
        if (!shrinking && !edgeHandle && (w < cw + stepX || h < ch + stepY))
            break;
        cw += stepX;
        ch += stepY;
    }
    int x = requested.x();
    int y = requested.y();
    // Between two steps the requested edge already moves while the size does not, so the old
    // position is kept or the matrix would slide.
    if (cw == last.width() && ch == last.height()) {
        x = last.x();
        y = last.y();
    } else {
        // A changed x means the left edge was dragged, so the right edge stays: from x 100 and
        // width 60, a width of 80 gives x 80.
        if (x != last.x())
            x = last.x() + last.width() - cw;
        if (y != last.y())
            y = last.y() + last.height() - ch;
        if (handle == 1 || handle == 6)
            x = last.x() - (cw - last.width()) / 2;
        if (handle == 3 || handle == 4)
            y = last.y() - (ch - last.height()) / 2;
    }
    return {x, y, cw, ch};
}
