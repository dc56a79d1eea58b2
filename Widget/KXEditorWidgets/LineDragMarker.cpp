/*
 * Lets either end of a line be dragged: a press picks the end under the pointer and asks for the
 * grid, moves snap that end, and posChange carries both ends out at a limited rate. The squares
 * that are drawn, hit-tested and cut out as the mask are all derived from the two ends in
 * updateMask, which therefore has to run after an end changes.
 */
#include "LineDragMarker.h"

#include "ResizeMarkerGroup.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int kSquareSide = 9;
constexpr int kReportInterval = 50;

QRect endSquare(const QPoint& topLeft)
{
    return {topLeft, QSize(kSquareSide, kSquareSide)};
}

} // namespace

KXELineDragMarker::KXELineDragMarker(QWidget* parent, const char* name, QWidget* line, const QPoint& leftPos,
                                     const QPoint& rightPos)
    : KXEResizeMarker(parent, name, line), m_leftPos(leftPos), m_rightPos(rightPos)
{
    if (line)
        setGeometry(line->geometry());
    updateMask();
}

int KXELineDragMarker::endAt(const QPoint& point) const
{
    if (!m_target)
        return -1;
    if (endSquare(m_leftSquare).contains(point))
        return 0;
    if (endSquare(m_rightSquare).contains(point))
        return 1;
    return -1;
}

void KXELineDragMarker::emitPosChange()
{
    emit posChange(m_leftPos, m_rightPos);
    update();
    updateMask();
}

// Works as a single shot: reports what the moves since the last report left in the two ends, then
// stops itself, so that the next move is reported at once again.
void KXELineDragMarker::timerEvent(QTimerEvent*)
{
    m_pending = false;
    emitPosChange();
    killTimer(m_timer);
    m_timer = 0;
}

void KXELineDragMarker::mousePressEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    m_handle = endAt(e->position().toPoint());
    if (m_handle >= 0)
        setCursor(Qt::CrossCursor);
    // Asked for at each press; the 1 x 1 grid stays if nothing answers the signal.
    QPoint grid(1, 1);
    emit getGridValue(grid);
    sharedGridStep() = grid;
}

void KXELineDragMarker::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_target || (m_handle != 0 && m_handle != 1))
        return;
    const QPoint at = e->position().toPoint();
    snapPoint(at.x(), at.y(), m_handle == 0 ? m_leftPos : m_rightPos);
    // While the timer runs, the moved end is only stored. Moves at 0, 20 and 40 ms give one report
    // at 0 and one at about 50 ms.
    if (m_pending)
        return;
    emitPosChange();
    m_pending = true;
    m_timer = startTimer(kReportInterval);
}

void KXELineDragMarker::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_target)
        return;
    // The timer is left running, so a move still waiting is reported after the release.
    m_handle = -1;
    setCursor(endAt(e->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KXELineDragMarker::mouseDoubleClickEvent(QMouseEvent*)
{
    emit propertyOpen();
}

void KXELineDragMarker::enterEvent(QEnterEvent* e)
{
    if (endAt(e->position().toPoint()) >= 0)
        setCursor(Qt::PointingHandCursor);
}

void KXELineDragMarker::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    p.setBrush(QColor(255, 0, 0));
    // Qt 6 strokes a rectangle one pixel wider than its size.
    p.drawRect(QRect(m_leftSquare, QSize(kSquareSide - 1, kSquareSide - 1)));
    p.drawRect(QRect(m_rightSquare, QSize(kSquareSide - 1, kSquareSide - 1)));
}

void KXELineDragMarker::updateMask()
{
    if (!m_target)
        return;
    // 9 / 2 is 4, so an end at (20, 30) gets the square from (16, 26) to (24, 34), with the end as
    // its middle pixel.
    const QPoint half(kSquareSide / 2, kSquareSide / 2);
    m_leftSquare = m_leftPos - half;
    m_rightSquare = m_rightPos - half;
    setShapeMask(this, QRegion(endSquare(m_leftSquare)) + QRegion(endSquare(m_rightSquare)));
}
