/*
 * Draws a straight segment, with optional finishes at its ends, and cuts the widget's window
 * region to that same drawing. updateMask copies the stored ends into m_drawStart and m_drawEnd
 * and runs drawLineArrow on a bitmap; paintEvent draws from those copies, so a moved end does not
 * show until the mask has been rebuilt. A gradient is painted as a broad bar that the region trims
 * to the shaft and its finishes. The setters, the marker's reports and the property dialog feed
 * the same stored fields.
 */
#include "DragColorLine.h"

#include "LineDragMarker.h"
#include "PropertyDialogRegistry.h"

#include <QBitmap>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <cmath>

namespace {

// Whether an end has a finish that shortens the shaft.
bool finished(int end)
{
    return end != 0;
}

// Translated to the end and turned by the angle. Points are mapped through
// it and rounded to whole pixels before they are drawn, as the stored
// drawings placed them: turned by a pi of 3.141592, a point would otherwise
// fall a hair short of its pixel.
QTransform endTransform(const QPoint& at, double angle)
{
    // Qt applies the step added last first, so a point is turned about the origin and then moved
    // to the end. With at (60, 20) and angle 180, the point (0, -10) lands on (60, 30): negative y
    // leads along the line.
    QTransform t;
    t.translate(at.x(), at.y());
    t.rotate(angle);
    return t;
}

} // namespace

KXEDragColorLine::KXEDragColorLine(QWidget* parent, const char* name) : KXEColorLine(parent, name) {}

KXEDragColorLine::~KXEDragColorLine()
{
    delete m_marker.data();
}

// The angle is 0 straight up and grows clockwise, as QPainter::rotate turns. From (60, 20) to (60,
// 100) it is atan2(0, -80), about 180; a line to the left gives about -90.
double KXEDragColorLine::directionAngle(const QPoint& p, const QPoint& q)
{
    return std::atan2(double(q.x() - p.x()), double(-(q.y() - p.y()))) * 180 / kShapePi;
}

QPen KXEDragColorLine::linePen(const QColor& colour) const
{
    // Line type 0 becomes Qt::SolidLine, since style 0 in Qt means no pen. The flat cap stops the
    // stroke at its end point, so the shaft does not grow into a finish.
    return QPen(colour, int(topLineWidth()), Qt::PenStyle(int(lineType()) + 1), Qt::FlatCap, Qt::MiterJoin);
}

void KXEDragColorLine::refreshIfVisible()
{
    if (!isVisible())
        return;
    updateMask();
    update();
}

void KXEDragColorLine::setLeftPoint(QPoint leftPos)
{
    m_leftPoint = leftPos;
}

void KXEDragColorLine::setRightPoint(QPoint rightPos)
{
    m_rightPoint = rightPos;
}

void KXEDragColorLine::setLeftEnd(int leftEndMark)
{
    if (leftEndMark == m_leftEnd)
        return;
    m_leftEnd = leftEndMark;
    refreshIfVisible();
}

void KXEDragColorLine::setRightEnd(int rightEndMark)
{
    if (rightEndMark == m_rightEnd)
        return;
    m_rightEnd = rightEndMark;
    refreshIfVisible();
}

void KXEDragColorLine::setGradationOn(bool gradOn)
{
    if (gradOn == m_gradation)
        return;
    m_gradation = gradOn;
    refreshIfVisible();
}

void KXEDragColorLine::setLeftGradColor(QColor leftGradationColor)
{
    if (leftGradationColor == m_leftGradColor)
        return;
    m_leftGradColor = leftGradationColor;
    refreshIfVisible();
}

void KXEDragColorLine::setRightGradColor(QColor rightGradationColor)
{
    if (rightGradationColor == m_rightGradColor)
        return;
    m_rightGradColor = rightGradationColor;
    refreshIfVisible();
}

void KXEDragColorLine::positionChange(QPoint leftPos, QPoint rightPos)
{
    // If both ends moved, the first mask still holds the old right end and the second one settles
    // it. update() merely queues a repaint, which therefore comes after the mask.
    if (leftPos != m_leftPoint) {
        m_leftPoint = leftPos;
        update();
        updateMask();
    }
    if (rightPos != m_rightPoint) {
        m_rightPoint = rightPos;
        update();
        updateMask();
    }
}

// Serves the screen and the mask alike, so both get the same shape. Shaft points are given in the
// turned frame of one end, where the other end lies at y = -length. With both ends finished, width
// 5 and length 80, the shaft runs from y = -9 to y = -72, just under the two heads, each 10 deep.
void KXEDragColorLine::drawLineArrow(QPainter* p, QPen pen, QPoint start, QPoint end)
{
    const double length = std::hypot(double(end.x() - start.x()), double(end.y() - start.y()));
    const int w = pen.width();
    const double a1 = directionAngle(start, end);
    const double a2 = directionAngle(end, start);
    // The shaft ends where a head begins and is left out where heads would
    // cover it.
    const QPoint farEnd(0, 2 * w - 2 - int(length));
    if (finished(m_leftEnd) && finished(m_rightEnd)) {
        drawArrowCircle(p, pen, start, a1, m_leftEnd);
        drawArrowCircle(p, pen, end, a2, m_rightEnd);
        if (4 * w < length)
            drawDegLine(p, pen, start, QPoint(0, -2 * w + 1), farEnd, a1);
    } else if (finished(m_leftEnd)) {
        // With one finish the shaft starts at the bare end, so that farEnd trims the finished
        // side; hence a2 here and a1 in the mirrored case.
        drawArrowCircle(p, pen, start, a1, m_leftEnd);
        if (2 * w < length)
            drawDegLine(p, pen, end, QPoint(0, 0), farEnd, a2);
    } else if (finished(m_rightEnd)) {
        drawArrowCircle(p, pen, end, a2, m_rightEnd);
        if (2 * w < length)
            drawDegLine(p, pen, start, QPoint(0, 0), farEnd, a1);
    } else {
        p->setPen(pen);
        p->drawLine(start, end);
    }
}

void KXEDragColorLine::drawArrowCircle(QPainter* p, QPen pen, QPoint at, double angle, int type)
{
    const int w = pen.width();
    const QColor colour = pen.color();
    const QTransform turn = endTransform(at, angle);
    p->save();
    p->setBrush(colour);
    p->setPen(QPen(colour, 0, Qt::SolidLine));
    // The arrow's tip sits on the end point and its base lies 2w along the line: width 5 puts the
    // corners at (-5, -10) and (5, -10).
    if (type == 1) {
        p->drawPolygon(turn.map(QPolygon({{0, 0}, {-w, -2 * w}, {w, -2 * w}, {0, 0}})));
    } else if (type == 2) {
        // For an even width the disc spans an even count of pixels and cannot centre on the line,
        // so the angle decides which side gets the extra one. Width 4 puts the left edge at x =
        // -6, or at -5 for a negative angle; width 5 gives -7 to 7.
        int r = w / 2;
        if (w % 2 == 0 && (angle < 0 || angle > 180))
            --r;
        // A disc 3w pixels across: Qt 6 fills and strokes the outline's
        // last row and column too, as the terminal mark's disc allows for.
        QPainterPath disc;
        disc.addEllipse(QRectF(-w - r, -3 * w, 3 * w - 1, 3 * w - 1));
        p->drawPolygon(disc.toFillPolygon(turn).toPolygon());
    }
    p->restore();
}

void KXEDragColorLine::drawDegLine(QPainter* p, QPen pen, QPoint origin, QPoint from, QPoint to, double angle)
{
    const QTransform turn = endTransform(origin, angle);
    p->save();
    p->setPen(pen);
    p->drawLine(turn.map(from), turn.map(to));
    p->restore();
}

void KXEDragColorLine::gradRectPaint(QPainter* p, QPen pen, QPoint start, QPoint end, QColor startColor,
                                     QColor endColor)
{
    // Works in the frame turned about start, where end lies at negative y; s and e become the
    // bar's top and bottom. Ends 80 apart without finishes give length 81, s = -81, e = 0 and a
    // bar 83 high.
    const int length = int(std::hypot(double(end.x() - start.x()), double(end.y() - start.y()))) + 1;
    const int w = pen.width();
    // A short line's bar reaches over the whole discs or heads, so that the
    // mask cuts the gradient to them.
    int s = -length;
    if (m_leftEnd == 2 && length < 3 * w)
        s = -3 * w - 1;
    else if (m_leftEnd == 1 && length < 2 * w)
        s = -2 * w - 1;
    int e = 0;
    // A right finish longer than the line reaches back past start, so the bar must extend below y
    // = 0: an arrow with width 10 and length 15 gives e = 6.
    if (m_rightEnd == 2 && length < 3 * w)
        e = 3 * w - length + 1;
    else if (m_rightEnd == 1 && length < 2 * w)
        e = 2 * w - length + 1;
    const int h = e - s + 2;
    QPixmap bar(3 * w + 2, h);
    bar.fill(startColor);
    {
        QPainter onBar(&bar);
        // Colours run from the bottom row up, because start is at the bar's lower edge. With red
        // going from 0 to 255 and h = 83, i = 40 gets 122.
        for (int i = 0; i <= h; ++i) {
            const auto part = [&](int c1, int c2) { return int(c1 - double(c1 - c2) / h * i); };
            onBar.setPen(QColor(part(startColor.red(), endColor.red()), part(startColor.green(), endColor.green()),
                                part(startColor.blue(), endColor.blue())));
            onBar.drawLine(0, h - i, bar.width(), h - i);
        }
    }
    p->save();
    p->translate(start);
    p->rotate(directionAngle(start, end));
    p->drawPixmap(-int(1.5 * w + 1), s - 1, bar);
    p->restore();
}

void KXEDragColorLine::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRect(e->rect());
    const QPen pen = linePen(frameColor());
    if (m_drawStart != m_drawEnd) {
        if (m_gradation)
            gradRectPaint(&p, pen, m_drawStart, m_drawEnd, m_leftGradColor, m_rightGradColor);
        else
            drawLineArrow(&p, pen, m_drawStart, m_drawEnd);
    }
    if (m_marker)
        m_marker->raise();
    drawFrame(&p, QColor::fromRgb(kSelectionRgb));
}

void KXEDragColorLine::updateMask()
{
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    m_drawStart = m_leftPoint;
    m_drawEnd = m_rightPoint;
    if (m_drawStart != m_drawEnd)
        drawLineArrow(&p, linePen(Qt::color1), m_drawStart, m_drawEnd);
    drawFrame(&p, Qt::color1);
    p.end();
    setWindowRegion(bitmap);
}

void KXEDragColorLine::setDrawSelectFrame(const bool b)
{
    selectWithOwnMarker(
        b, [this] { makeMarkerList(); }, [this] { dropShapeMarker(m_marker); });
}

void KXEDragColorLine::makeMarkerList()
{
    makeShapeMarker(this, m_marker, [this](QWidget* parent) {
        auto* marker =
            new KXELineDragMarker(parent, objectName().toLatin1().constData(), this, m_leftPoint, m_rightPoint);
        connect(marker, &KXELineDragMarker::posChange, this, &KXEDragColorLine::positionChange);
        connect(marker, &KXEResizeMarker::getGridValue, this, &CustomColorFrame::grid);
        connect(marker, &KXELineDragMarker::propertyOpen, this, &KXEDragColorLine::openProperty);
        return marker;
    });
}

bool KXEDragColorLine::event(QEvent* e)
{
    followShapeEvent(m_marker, this, e->type());
    // The colour line's own handling would move its terminal marks.
    return KXEColorBox::event(e);
}

void KXEDragColorLine::openProperty()
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("lineType"), {int(lineType()), false});
    map.insert(QStringLiteral("topLineWidth"), {topLineWidth(), false});
    map.insert(QStringLiteral("frameColor"), {frameColor(), false});
    map.insert(QStringLiteral("leftEnd"), {m_leftEnd, false});
    map.insert(QStringLiteral("rightEnd"), {m_rightEnd, false});
    map.insert(QStringLiteral("gradation"), {m_gradation, false});
    map.insert(QStringLiteral("leftGradColor"), {m_leftGradColor, false});
    map.insert(QStringLiteral("rightGradColor"), {m_rightGradColor, false});
    // The entries go in with changed false, and the code below applies those that come back marked
    // as changed; a false return leaves the line as it was.
    if (!PropertyDialogRegistry::execMapDialog("KXEDragColorLinePropertyDlg", this, &map,
                                               [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    // Repaints are held back while several setters run, so that no half-applied state is shown.
    // They must be turned on again before the closing update.
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    const PropertyValue& type = map[QStringLiteral("lineType")];
    if (type.changed) {
        setLineType(LineType(type.value.toInt()));
        changed << QStringLiteral("lineType");
    }
    // The entries after the line type, each the property of its name, in
    // the order they are applied; each of them renews the terminal marks.
    static const char* const marked[] = {"topLineWidth",   "frameColor", "gradation", "leftGradColor",
                                         "rightGradColor", "leftEnd",    "rightEnd"};
    bool marksDue = false;
    for (const char* key : marked) {
        const PropertyValue& entry = map[QLatin1String(key)];
        if (!entry.changed)
            continue;
        setProperty(key, entry.value);
        changed << QLatin1String(key);
        marksDue = true;
    }
    if (marksDue)
        makeTerminalMark();
    setUpdatesEnabled(true);
    if (!changed.isEmpty()) {
        update();
        updateMask();
        emit propertiesChanged(changed);
    }
}
