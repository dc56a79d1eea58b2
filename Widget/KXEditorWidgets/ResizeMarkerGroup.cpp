/*
 * Keeps one transparent overlay per top-level window that draws and serves the resize handles of
 * all controls attached to it, and holds the edge rules for handle drags. Attaching or moving a
 * control only starts a short timer; when it runs out, the handle squares are recomputed and the
 * overlay is masked to them. Hovering chooses the target and handle, a press connects the
 * overlay's signals to that target, moves set its geometry and the release reports the change. The
 * registry finds the overlay of a window and disappears with the last one.
 */
#include "ResizeMarkerGroup.h"

#include "FormSignatures.h"
#include "SelectFrameOverlay.h"

#include <QEnterEvent>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

namespace {

// The overlays of the top-level windows; it exists while one overlay does.
class ResizeMarkerRegistry {
public:
    // Refers to the overlays without owning them: each is a child of its top-level and takes its
    // own entry out when destroyed.
    QMap<const QWidget*, KXEResizeMarkerGroup*> overlays;
};

ResizeMarkerRegistry* g_registry = nullptr;

// Bound controls reach the overlay through the selection-frame hook.
[[maybe_unused]] const bool g_overlayHooked =
    (SelectFrameOverlay::setImplementation(&addResizeMarker, &removeResizeMarker), true);

// A refresh waits for two of these ticks without a new request, so it comes 50 to 100 ms after the
// last one.
constexpr int kRefreshPeriodMs = 50;
constexpr int kMinimumDragSize = 3;

int snap(int v, int step)
{
    // Rounds to the nearest multiple: with step 10, 14 gives 10 and 15 gives 20. The step must not
    // be 0, which the callers check first.
    return step * ((v + step / 2) / step);
}

QRect geometryInTopLevel(const QWidget* control, const QWidget* topLevel)
{
    // mapTo requires topLevel to be an ancestor of the control.
    return {control->mapTo(topLevel, QPoint(0, 0)), control->size()};
}

} // namespace

HandleRects handleRectsFor(const QRect& g)
{
    const int x = g.x();
    const int y = g.y();
    const int r = x + g.width() - 1;
    const int b = y + g.height() - 1;
    // The middle squares lie halfway between the corner squares, not at half the control's width.
    // For a control at x 10 and 100 wide, r is 109 and the corners start at 7 and 106, so m is 56.
    const int m = ((x - 3) + (r - 3)) / 2;
    const int n = ((y - 3) + (b - 3)) / 2;
    const QPoint corners[8] = {{x - 3, y - 3}, {m, y - 3},     {r - 3, y - 3}, {x - 3, n},
                               {r - 3, n},     {x - 3, b - 3}, {m, b - 3},     {r - 3, b - 3}};
    HandleRects rects;
    for (int i = 0; i < 8; ++i)
        rects[i] = QRect(corners[i], QSize(7, 7));
    return rects;
}

namespace {

// The edge rules of a drag; p is in the coordinates of the target's parent.
// A left or top edge keeps the minimum size, a right or bottom one only the
// smallest drag size; a grid step of 0 leaves the edge where it is.
void snapLeft(const QPoint& p, QRect& g, const QPoint& grid, const QSize& minimum)
{
    if (grid.x() == 0)
        return;
    const int n = snap(p.x(), grid.x());
    // What the left edge gains the width loses, so the right edge stays: with x 10, width 50, grid
    // 10 and p.x 27, n is 30 and the width becomes 30, still ending at 60. A result that is too
    // narrow leaves the rectangle untouched.
    const int w = g.width() - (n - g.x());
    if (w >= kMinimumDragSize && w >= minimum.width()) {
        g.moveLeft(n);
        g.setWidth(w);
    }
}

void snapRight(const QPoint& p, QRect& g, const QPoint& grid)
{
    if (grid.x() == 0)
        return;
    // The end of the rectangle, x + width, lands on the grid line: with x 10, grid 10 and p.x 47
    // the width becomes 40.
    const int w = snap(p.x(), grid.x()) - g.x();
    if (w >= kMinimumDragSize)
        g.setWidth(w);
}

void snapTop(const QPoint& p, QRect& g, const QPoint& grid, const QSize& minimum)
{
    if (grid.y() == 0)
        return;
    const int n = snap(p.y(), grid.y());
    // The bottom edge stays, as the right one does in snapLeft.
    const int h = g.height() - (n - g.y());
    if (h >= kMinimumDragSize && h >= minimum.height()) {
        g.moveTop(n);
        g.setHeight(h);
    }
}

void snapBottom(const QPoint& p, QRect& g, const QPoint& grid)
{
    if (grid.y() == 0)
        return;
    const int h = snap(p.y(), grid.y()) - g.y();
    if (h >= kMinimumDragSize)
        g.setHeight(h);
}

// The height follows the width in the proportion of the start geometry.
void keepStartAspect(QRect& g, const QRect& start, bool keepBottom)
{
    if (start.width() <= 0)
        return;
    // The ratio comes from the start geometry, so the truncation to whole pixels does not add up
    // over many moves. A start of 100 x 50 and a new width of 150 give a height of 75; with
    // keepBottom, a rectangle at y 40 and 50 high then moves to y 15.
    const int h = int(double(start.height()) * (double(g.width()) / double(start.width())));
    const int y = keepBottom ? g.y() + g.height() - h : g.y();
    g = QRect(g.x(), y, g.width(), h);
}

} // namespace

QRect dragHandleGeometry(int handle, const QPoint& p, const QRect& current, const QRect& start, const QPoint& grid,
                         const QSize& minimum, bool keepAspect)
{
    QRect g = current;
    // The horizontal edge goes first, because keepStartAspect derives the height from the new
    // width. Corners at the top keep the bottom edge in place, corners at the bottom the top edge.
    // The four edge handles ignore keepAspect, and an unknown handle returns the current geometry.
    switch (handle) {
    case 0:
        snapLeft(p, g, grid, minimum);
        keepAspect ? keepStartAspect(g, start, true) : snapTop(p, g, grid, minimum);
        break;
    case 1:
        snapTop(p, g, grid, minimum);
        break;
    case 2:
        snapRight(p, g, grid);
        keepAspect ? keepStartAspect(g, start, true) : snapTop(p, g, grid, minimum);
        break;
    case 3:
        snapLeft(p, g, grid, minimum);
        break;
    case 4:
        snapRight(p, g, grid);
        break;
    case 5:
        snapLeft(p, g, grid, minimum);
        keepAspect ? keepStartAspect(g, start, false) : snapBottom(p, g, grid);
        break;
    case 6:
        snapBottom(p, g, grid);
        break;
    case 7:
        snapRight(p, g, grid);
        keepAspect ? keepStartAspect(g, start, false) : snapBottom(p, g, grid);
        break;
    default:
        break;
    }
    return g;
}

// Qt takes an empty region as no mask at all, which would leave the whole widget visible and open
// to mouse events.
void setShapeMask(QWidget* widget, const QRegion& region)
{
    // One pixel outside the widget: a mask that holds none of its pixels.
    widget->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

KXEResizeMarkerGroup::KXEResizeMarkerGroup(QWidget* parent, const char* name) : QWidget(parent, Qt::WindowFlags())
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        resize(parent->size());
        // The filter lets the overlay follow the size of its window.
        parent->installEventFilter(this);
    }
    setMouseTracking(true);
}

KXEResizeMarkerGroup::~KXEResizeMarkerGroup()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // These pointers are still valid, since controlDestroyed removes a control from the list as it
    // dies.
    for (const Marker& marker : std::as_const(m_markers))
        marker.control->removeEventFilter(this);
    if (!g_registry)
        return;
    // Searches by value, since the overlay does not keep the key it was registered under.
    for (auto it = g_registry->overlays.begin(); it != g_registry->overlays.end(); ++it) {
        if (it.value() == this) {
            g_registry->overlays.erase(it);
            break;
        }
    }
    if (g_registry->overlays.isEmpty()) {
        delete g_registry;
        g_registry = nullptr;
    }
}

KXEResizeMarkerGroup* KXEResizeMarkerGroup::overlayOf(const QWidget* topLevel)
{
    // QMap::value gives null for an unknown window and adds no entry.
    return g_registry ? g_registry->overlays.value(topLevel) : nullptr;
}

bool KXEResizeMarkerGroup::registryExists()
{
    return g_registry != nullptr;
}

QList<QWidget*> KXEResizeMarkerGroup::widgets() const
{
    QList<QWidget*> result;
    for (const Marker& marker : m_markers)
        result.append(marker.control);
    return result;
}

HandleRects KXEResizeMarkerGroup::handleRects(const QWidget* control) const
{
    const int i = indexOf(control);
    return i < 0 ? HandleRects() : m_markers.at(i).rects;
}

// Compares addresses only, so it also works for a control that is already being destroyed.
int KXEResizeMarkerGroup::indexOf(const QObject* control) const
{
    for (int i = 0; i < m_markers.size(); ++i)
        if (m_markers.at(i).control == control)
            return i;
    return -1;
}

void KXEResizeMarkerGroup::addWidget(QWidget* control)
{
    if (!control || indexOf(control) >= 0)
        return;
    // The squares stay empty until the timer fires, so attaching many controls in a row costs one
    // recomputation. A control attached twice keeps its single entry.
    m_markers.append({control, HandleRects()});
    scheduleRefresh(false);
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, &KXEResizeMarkerGroup::controlDestroyed);
}

void KXEResizeMarkerGroup::removeWidget(QWidget* control)
{
    const int i = indexOf(control);
    if (i < 0)
        return;
    m_markers.removeAt(i);
    control->removeEventFilter(this);
    disconnect(control, &QObject::destroyed, this, &KXEResizeMarkerGroup::controlDestroyed);
    if (m_target == control)
        endDrag();
    // An emptied overlay needs no refresh, as removeResizeMarker deletes it right after this call.
    if (!m_markers.isEmpty())
        scheduleRefresh(false);
}

// A control destroyed while attached is detached as removeResizeMarker
// would detach it; its top-level may already be gone, so the overlay finds
// it by itself.
void KXEResizeMarkerGroup::controlDestroyed(QObject* control)
{
    const int i = indexOf(control);
    if (i < 0)
        return;
    m_markers.removeAt(i);
    // Only the fields are reset here; Qt drops the connections of a dying object by itself.
    if (m_target == control) {
        m_target = nullptr;
        m_handle = -1;
        m_resizing = false;
    }
    // Deleting the overlay must stay the last step, since no member may be touched after it.
    if (m_markers.isEmpty())
        delete this;
    else
        scheduleRefresh(false);
}

void KXEResizeMarkerGroup::endDrag()
{
    if (m_target) {
        // Drops only the connections from the overlay to the target that a press made; the
        // control's destroyed signal runs the other way and stays connected.
        disconnect(this, nullptr, m_target, nullptr);
        m_target = nullptr;
    }
    m_handle = -1;
    m_resizing = false;
}

void KXEResizeMarkerGroup::scheduleRefresh(bool hideNow)
{
    // Each request restarts the count even while the timer runs: with requests at 0 and 60 ms, the
    // ticks at 50 and 100 ms pass and the one at 150 ms refreshes. hideNow counts only for the
    // request that starts the timer.
    m_countdown = 2;
    if (m_timer != -1)
        return;
    m_timer = startTimer(kRefreshPeriodMs);
    if (hideNow && !isHidden())
        hide();
}

void KXEResizeMarkerGroup::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer) {
        QWidget::timerEvent(e);
        return;
    }
    if (--m_countdown > 0)
        return;
    killTimer(m_timer);
    m_timer = -1;
    QWidget* top = parentWidget();
    // Updates are held back so that the new size, mask and squares appear in one repaint.
    if (top)
        top->setUpdatesEnabled(false);
    recomputeHandles();
    // A new size reaches updateMask through resizeEvent, so it is called directly only when the
    // size is unchanged. Either way the squares must be recomputed before.
    if (top && size() != top->size())
        resize(top->size());
    else
        updateMask();
    if (isHidden())
        show();
    update();
    if (top)
        top->setUpdatesEnabled(true);
}

void KXEResizeMarkerGroup::recomputeHandles()
{
    const QWidget* top = parentWidget();
    // The overlay covers its top-level from (0, 0), so top-level coordinates are its own as well.
    for (Marker& marker : m_markers)
        marker.rects = handleRectsFor(top ? geometryInTopLevel(marker.control, top) : marker.control->geometry());
}

// Moves and resizes during a drag are ignored, because mouseMoveEvent refreshes the squares itself
// and hiding the overlay would take it from under the mouse. The events are only watched and still
// reach their receivers.
bool KXEResizeMarkerGroup::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (watched == parentWidget()) {
        if (type == QEvent::Resize)
            resize(parentWidget()->size());
    } else if (!m_resizing && (type == QEvent::Move || type == QEvent::Resize) && indexOf(watched) >= 0) {
        // The overlay disappears while the control moves and comes back with
        // fresh handles.
        scheduleRefresh(true);
    }
    return QWidget::eventFilter(watched, e);
}

void KXEResizeMarkerGroup::trackHandle(const QPoint& pos)
{
    for (const Marker& marker : std::as_const(m_markers)) {
        for (int i = 0; i < 8; ++i) {
            if (!marker.rects[i].contains(pos))
                continue;
            // The outer loop runs on, so where squares of several controls overlap the one
            // attached last wins. The target is set even when the handle number is the same, as it
            // may belong to another control; only the cursor can then stay.
            m_target = marker.control;
            if (i != m_handle) {
                m_handle = i;
                setHandleCursor(i);
            }
            break;
        }
    }
}

Qt::CursorShape handleCursor(int handle)
{
    // Opposite handles, whose numbers add up to 7, share a shape.
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeHorCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    return handle >= 0 && handle < 8 ? shapes[handle] : Qt::ArrowCursor;
}

void KXEResizeMarkerGroup::setHandleCursor(int handle)
{
    if (handle >= 0 && handle < 8)
        setCursor(handleCursor(handle));
}

void KXEResizeMarkerGroup::enterEvent(QEnterEvent* e)
{
    // Chooses the target already on entering, so a press without a move before it finds one.
    trackHandle(e->position().toPoint());
}

void KXEResizeMarkerGroup::leaveEvent(QEvent*)
{
    // Without a target, presses and moves do nothing until a square is entered again.
    m_target = nullptr;
    m_handle = -1;
    unsetCursor();
}

void KXEResizeMarkerGroup::mousePressEvent(QMouseEvent*)
{
    if (!m_target)
        return;
    m_startGeometry = m_target->geometry();
    m_resizing = true;
    // A target without these signals is resized all the same, on a grid of
    // 1 and without a report.
    const QMetaMethod gridQuestion = FormSignature::methodOf(m_target, FormSignature::grid, QMetaMethod::Signal);
    // Connects signal to signal: the question goes out through the target's own signal, and
    // whoever listens there fills in the point.
    if (gridQuestion.isValid())
        connect(this, QMetaMethod::fromSignal(&KXEResizeMarkerGroup::getGridValue), m_target, gridQuestion);
    const QMetaMethod report = FormSignature::methodOf(m_target, FormSignature::resizeEnd, QMetaMethod::Signal);
    if (report.isValid())
        connect(this, QMetaMethod::fromSignal(&KXEResizeMarkerGroup::resizeEnd), m_target, report);
    QPoint grid(1, 1);
    // Must follow the connection above; the call is direct, so the answer is in grid when emit
    // returns.
    emit getGridValue(grid);
    m_grid = grid;
}

void KXEResizeMarkerGroup::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_target)
        return;
    m_handle = -1;
    m_resizing = false;
    // The report has to go out before the disconnect below, or it would not reach the target.
    // Without that disconnect, a second drag of the same control would report twice.
    if (m_target->geometry() != m_startGeometry)
        emit resizeEnd(m_startGeometry, m_target->geometry());
    disconnect(this, nullptr, m_target, nullptr);
}

void KXEResizeMarkerGroup::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    if (!m_resizing) {
        trackHandle(e->position().toPoint());
        return;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    QPoint p = e->position().toPoint();
    QWidget* targetParent = m_target->parentWidget();
    // The target's geometry is relative to its own parent, so for a nested control the overlay
    // position must be converted first.
    if (targetParent && parentWidget() && targetParent != parentWidget())
        p = targetParent->mapFrom(parentWidget(), p);
    if (m_handle < 0 || m_handle > 7)
        return;
    const QRect g =
        dragHandleGeometry(m_handle, p, m_target->geometry(), m_startGeometry, m_grid, m_target->minimumSize(), shift);
    m_target->setGeometry(g);
    const int i = indexOf(m_target);
    if (i >= 0) {
        // Reads the squares back from the controls, since setGeometry may have bounded the size by
        // the target's limits, and updates the mask at once so the handle stays under the mouse.
        recomputeHandles();
        updateMask();
        update();
    }
}

void KXEResizeMarkerGroup::paintEvent(QPaintEvent*)
{
    QPixmap buffer(size());
    buffer.fill(Qt::transparent);
    QPainter p(&buffer);
    p.setPen(QPen(QColor(255, 0, 128), 1, Qt::SolidLine));
    p.setBrush(QColor(0, 128, 128));
    for (const Marker& marker : std::as_const(m_markers))
        for (const QRect& square : marker.rects)
            if (!square.isEmpty())
                p.drawRect(square.adjusted(0, 0, -1, -1));
    p.end();
    QPainter onWidget(this);
    onWidget.drawPixmap(0, 0, buffer);
}

void KXEResizeMarkerGroup::resizeEvent(QResizeEvent*)
{
    updateMask();
}

void KXEResizeMarkerGroup::updateMask()
{
    // Squares not computed yet add nothing to the region. The space between handles stays outside
    // the mask, so the controls beneath keep getting their mouse events.
    QRegion region;
    for (const Marker& marker : std::as_const(m_markers))
        for (const QRect& square : marker.rects)
            region += square;
    setShapeMask(this, region);
}

void addResizeMarker(QWidget* control)
{
    if (!control)
        return;
    if (!g_registry)
        g_registry = new ResizeMarkerRegistry;
    QWidget* top = control->window();
    KXEResizeMarkerGroup* overlay = g_registry->overlays.value(top);
    if (!overlay) {
        // A new overlay has no squares, so its first resize event masks out all its pixels and
        // nothing shows before the first refresh.
        overlay = new KXEResizeMarkerGroup(top);
        overlay->show();
        g_registry->overlays.insert(top, overlay);
    }
    overlay->addWidget(control);
}

void removeResizeMarker(QWidget* control)
{
    if (!g_registry || !control)
        return;
    // The overlay is looked up by the control's present window; a control that is not attached
    // there changes nothing.
    KXEResizeMarkerGroup* overlay = g_registry->overlays.value(control->window());
    if (!overlay)
        return;
    overlay->removeWidget(control);
    // The overlay's destructor takes it out of the registry and deletes the
    // registry with its last overlay.
    if (overlay->isEmpty())
        delete overlay;
}
