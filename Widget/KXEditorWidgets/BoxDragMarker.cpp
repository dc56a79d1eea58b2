/*
 * Lets the user reshape a polygon owned by another widget by dragging its corners and edges. A
 * press picks one handle and fetches the grid step, moves rewrite the shared polygon in place, and
 * the release snaps a dragged edge and clears the handle. Changes leave through a one-shot timer
 * that limits how often posChange is sent. Painting and mask work from copies of the polygon and
 * its edge centres, so after a change calcEdgeCenters has to run before updateMask takes those
 * copies.
 */
#include "BoxDragMarker.h"

#include "CustomColorFrame.h"
#include "ResizeMarkerGroup.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace {

constexpr int kBoxMarkerSide = 9;
constexpr int kBoxReportInterval = 60;

// Half of 9 is 4 in whole numbers, so the square reaches 4 pixels to each side of the corner: a
// corner at 20 covers 16 to 24.
QRect cornerSquare(const QPoint& corner)
{
    return {corner - QPoint(kBoxMarkerSide / 2, kBoxMarkerSide / 2), QSize(kBoxMarkerSide, kBoxMarkerSide)};
}

// How far a parent coordinate lies from the nearest grid line; a step of 0
// or less has no lines.
int gridDistance(int v, int g)
{
    if (g <= 0)
        return 0;
    // Floored: a box left of or above the parent's origin has negative
    // coordinates.
    const int r = ((v % g) + g) % g;
    return r > g / 2 ? g - r : r;
}

// v minus the nearest multiple of g, rounding up past half a step.
int gridOffset(int v, int g)
{
    // With a step of 10, 16 gives -4 and subtracting that leads to 20, while 15 is not past the
    // half and gives 5, back to 10. For -3 the floored remainder is 7, so the offset is -3 and the
    // result 0.
    if (g <= 0)
        return 0;
    const int r = ((v % g) + g) % g;
    return r > g / 2 ? r - g : r;
}

} // namespace

KXEBoxDragMarker::KXEBoxDragMarker(QWidget* parent, const char* name, QWidget* box, QPolygon* points)
    : KXEResizeMarker(parent, name, box), m_points(points)
{
    if (box)
        setGeometry(box->geometry());
    // The centres come first because updateMask copies them for the bars.
    calcEdgeCenters();
    updateMask();
}

KXEBoxDragMarker::~KXEBoxDragMarker()
{
    if (m_timer != 0)
        killTimer(m_timer);
}

int KXEBoxDragMarker::cornerCount() const
{
    // The closing point is not a corner: five points make four corners. An empty polygon would
    // give -1, hence the lower bound of 0.
    return m_points ? qMax(0, int(m_points->size()) - 1) : 0;
}

std::pair<int, int> KXEBoxDragMarker::edgeCorners(int i) const
{
    const int n = cornerCount();
    return {i, n > 0 ? (i + 1) % n : 0};
}

void KXEBoxDragMarker::calcEdgeCenters()
{
    if (!m_target || !m_points)
        return;
    const QPolygon& points = *m_points;
    const int n = cornerCount();
    // One entry per point, so the last one belongs to the closing point and is never filled here.
    // paintEvent and updateMask rely on this when they take the size less one as the number of
    // edges.
    m_edgeCentres.resize(points.size());
    for (int i = 0; i < n; ++i) {
        const QPoint p = points.at(i);
        // The last edge is measured to corner 0 itself, because during a drag of corner 0 the
        // closing point still holds the old position until the box sets it again.
        const QPoint q = i == n - 1 ? points.at(0) : points.at(i + 1);
        m_edgeCentres[i] = QPoint(p.x() + (q.x() - p.x()) / 2, p.y() + (q.y() - p.y()) / 2);
    }
}

// The bar runs 13 pixels either way along the edge and 5 to each side. For a horizontal edge
// running right, a is a quarter turn: s is 13 and c is 0, so about centre (50, 20) the corners are
// (63, 25), (63, 15), (37, 15) and (37, 25).
QPolygon KXEBoxDragMarker::edgeBar(double a, const QPoint& centre)
{
    const double x = centre.x();
    const double y = centre.y();
    const int s = int(13 * std::sin(a));
    const int c = int(-13 * std::cos(a));
    const double S = std::sin(a + kShapePi / 2);
    const double K = std::cos(a + kShapePi / 2);
    const QPoint first(int((x + s) + 5 * S), int((y + c) - 5 * K));
    return QPolygon({first, QPoint(int((x + s) - 5 * S), int((y + c) + 5 * K)),
                     QPoint(int((x - s) - 5 * S), int((y - c) + 5 * K)),
                     QPoint(int((x - s) + 5 * S), int((y - c) - 5 * K)), first});
}

QPolygon KXEBoxDragMarker::barOf(const QPolygon& points, const QPolygon& centres, int i)
{
    // The last edge runs to the closing point.
    const QPoint d = points.at(i + 1) - points.at(i);
    return edgeBar(std::atan2(double(d.x()), double(-d.y())), centres.at(i));
}

int KXEBoxDragMarker::vertexAt(const QPoint& point) const
{
    if (!m_target)
        return -1;
    // The search goes on after a hit so that the highest index wins, which is also the square
    // painted on top.
    int found = 0;
    for (int i = 0; i < cornerCount(); ++i)
        if (cornerSquare(m_points->at(i)).contains(point))
            found = i + 1;
    return found;
}

int KXEBoxDragMarker::edgeAt(const QPoint& point) const
{
    if (!m_target)
        return -1;
    int found = 0;
    // The second bound keeps barOf from reading a centre that does not exist when the polygon has
    // grown since calcEdgeCenters last ran.
    for (int i = 0; i < cornerCount() && i < m_edgeCentres.size(); ++i)
        if (QRegion(barOf(*m_points, m_edgeCentres, i), Qt::OddEvenFill).contains(point))
            found = i + 1;
    return found;
}

QPoint KXEBoxDragMarker::clampToTarget(const QPoint& point) const
{
    if (!m_target)
        return point;
    return {qBound(0, point.x(), m_target->width()), qBound(0, point.y(), m_target->height())};
}

void KXEBoxDragMarker::emitPosChange()
{
    // The signal goes out first so that a directly connected box can restore the closing point
    // before updateMask copies the polygon. update() only schedules the repaint, which therefore
    // already sees the new copies.
    emit posChange(*m_points);
    update();
    updateMask();
}

void KXEBoxDragMarker::startReport(bool reportNow)
{
    // A change made while the timer runs needs no call of its own, since the timer reports the
    // polygon as it then stands. Edge moves at 0, 20 and 40 ms are reported at once and again at
    // about 60 ms, with the state of the last.
    if (m_pending)
        return;
    if (reportNow)
        emitPosChange();
    m_pending = true;
    m_timer = startTimer(kBoxReportInterval);
}

void KXEBoxDragMarker::timerEvent(QTimerEvent*)
{
    m_pending = false;
    killTimer(m_timer);
    m_timer = 0;
    if (m_target)
        emitPosChange();
}

void KXEBoxDragMarker::mousePressEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    const QPoint at = e->position().toPoint();
    m_handle = vertexAt(at);
    // A corner wins over an edge bar that overlaps its square: the release
    // would otherwise snap that edge as well.
    m_edge = m_handle != 0 ? 0 : edgeAt(at);
    if (m_handle != 0) {
        setCursor(Qt::CrossCursor);
    } else if (m_edge != 0) {
        m_pressPoint = at;
        setCursor(Qt::SizeAllCursor);
    }
    // The step stays 1 by 1 unless a receiver of the signal writes another one, and with a step of
    // 1 the snap at the release moves nothing.
    QPoint grid(1, 1);
    emit getGridValue(grid);
    sharedGridStep() = grid;
}

void KXEBoxDragMarker::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    const QPoint at = e->position().toPoint();
    QPolygon& points = *m_points;
    if (m_handle > 0 && m_handle <= cornerCount()) {
        snapPoint(at.x(), at.y(), points[m_handle - 1]);
        calcEdgeCenters();
        // A corner drag is reported by the timer only.
        startReport(false);
        return;
    }
    if (m_edge <= 0 || m_edge > cornerCount())
        return;
    const auto [i, j] = edgeCorners(m_edge - 1);
    // d is the pointer's travel reversed, so it is subtracted from the corners. If a corner at x 5
    // is pulled 10 to the left, d is 10, the clamp stops at 0 and d shrinks to 5.
    QPoint d = m_pressPoint - at;
    QPoint c = clampToTarget(points.at(i) - d);
    if (c != points.at(i) - d)
        d = points.at(i) - c;
    // The second corner is tested with the d already shortened by the first. While both start
    // inside the box this can only shorten the move further, so the first corner stays inside too
    // and the edge keeps its length and direction.
    c = clampToTarget(points.at(j) - d);
    if (c != points.at(j) - d)
        d = points.at(j) - c;
    points[i] -= d;
    points[j] -= d;
    // The press point advances by the distance the edge really moved, not to the pointer. After an
    // overshoot the edge therefore waits until the pointer has come back to the place where it was
    // grabbed.
    m_pressPoint -= d;
    calcEdgeCenters();
    startReport(true);
}

void KXEBoxDragMarker::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    if (m_edge > 0 && m_edge <= cornerCount()) {
        QPolygon& points = *m_points;
        const auto [i, j] = edgeCorners(m_edge - 1);
        const int g = sharedGridStep().x();
        // The grid belongs to the parent while the polygon is in box coordinates, so the box's
        // position is added before measuring.
        const QPoint origin = m_target->pos();
        const auto distance = [&](const QPoint& v) {
            return gridDistance(v.x() + origin.x(), g) + gridDistance(v.y() + origin.y(), g);
        };
        // The y step plays no part: edges snap on the x step both ways.
        const QPoint nearer = distance(points.at(i)) < distance(points.at(j)) ? points.at(i) : points.at(j);
        // One offset serves both ends, so only the nearer end is sure to land on the grid; on a
        // tie that is the second one. With the box at x 103, a corner at 4 and a step of 10, 107
        // gives -3, and the corner moves to 7, which is 110 in the parent.
        const QPoint offset(gridOffset(nearer.x() + origin.x(), g), gridOffset(nearer.y() + origin.y(), g));
        points[i] -= offset;
        points[j] -= offset;
        m_pressPoint -= offset;
        calcEdgeCenters();
        startReport(true);
    }
    m_handle = 0;
    m_edge = 0;
    const QPoint at = e->position().toPoint();
    setCursor(vertexAt(at) > 0 || edgeAt(at) > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KXEBoxDragMarker::enterEvent(QEnterEvent*)
{
    // No hit test is needed: the mask leaves only the squares and bars to enter.
    setCursor(Qt::PointingHandCursor);
}

void KXEBoxDragMarker::paintEvent(QPaintEvent*)
{
    if (!m_target || m_paintedPoints.isEmpty() || m_paintedCentres.isEmpty())
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    p.setBrush(QColor(0, 0, 255));
    // Drawn from the copies taken with the mask, not from the live polygon, so that the picture
    // and the mask agree while a drag has already moved the corners.
    const int n = qMin(int(m_paintedPoints.size()), int(m_paintedCentres.size())) - 1;
    for (int i = 0; i < n; ++i)
        p.drawPolygon(barOf(m_paintedPoints, m_paintedCentres, i));
    p.setBrush(QColor(255, 0, 0));
    // Qt 6 strokes a rectangle one pixel wider than its size.
    for (int i = 0; i < n; ++i)
        p.drawRect(cornerSquare(m_paintedPoints.at(i)).adjusted(0, 0, -1, -1));
}

void KXEBoxDragMarker::updateMask()
{
    if (!m_target || !m_points)
        return;
    m_paintedPoints = *m_points;
    m_paintedCentres = m_edgeCentres;
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    p.setPen(QPen(Qt::color1, 0));
    p.setBrush(Qt::color1);
    const int n = qMin(int(m_paintedPoints.size()), int(m_paintedCentres.size())) - 1;
    for (int i = 0; i < n; ++i)
        p.drawPolygon(barOf(m_paintedPoints, m_paintedCentres, i), Qt::OddEvenFill);
    for (int i = 0; i < n; ++i)
        p.fillRect(cornerSquare(m_paintedPoints.at(i)), Qt::color1);
    // The painter has to be finished before the bitmap is turned into a region.
    p.end();
    setShapeMask(this, QRegion(bitmap));
}
