/*
 * Draws a polygon box, cuts the widget to the polygon's shape and lets its vertices be edited by a
 * marker or a dialog. The vertices live in m_polygonArray, which the marker also works on
 * directly. updateMask copies them to m_drawArray and builds the window shape from the copy, and
 * paintEvent draws that same copy, so shape and picture agree. A change to the vertices therefore
 * shows only after updateMask has run. openProperty applies the dialog's entries in a fixed order,
 * since the regular polygon depends on the size and the outline width.
 */
#include "DragColorBox.h"

#include "BoxDragMarker.h"
#include "PointArrayTexts.h"
#include "PropertyDialogRegistry.h"

#include <QBitmap>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

Qt::PenJoinStyle joinOf(int cornerStyle)
{
    switch (cornerStyle) {
    case 1:
        return Qt::BevelJoin;
    case 2:
        return Qt::RoundJoin;
    default:
        return Qt::MiterJoin;
    }
}

} // namespace

KXEDragColorBox::KXEDragColorBox(QWidget* parent, const char* name) : KXEColorBox(parent, name)
{
    setMinimumSize(50, 50);
    // The size must be set before defaultPointSet, which computes the vertices from width() and
    // height().
    setGeometry(x(), y(), 120, 120);
    defaultPointSet(m_polygonForm);
    setLineType(Solid);
}

KXEDragColorBox::~KXEDragColorBox()
{
    // The marker works on m_polygonArray: it goes first.
    delete m_marker.data();
}

// Places the vertices on an ellipse around the centre, clockwise from the top, then moves the
// outermost ones out to the outline. In a 120 x 120 box with outline 2, the first vertex of a
// triangle starts at (60, 60 - 56) = (60, 4) and ends at (60, 2). A count outside the limits
// leaves the vertices unchanged.
void KXEDragColorBox::defaultPointSet(int n)
{
    if (n < kMinVertices || n > kMaxVertices)
        return;
    const int lw = int(topLineWidth());
    // One point more than the count, as the last repeats the first.
    m_polygonArray.resize(n + 1);
    const int hw = width() / 2;
    const int hh = height() / 2;
    const double rx = hw - 2 * lw;
    const double ry = hh - 2 * lw;
    // An even count is turned by half a step, so that a side and not a vertex lies at the top. An
    // odd count starts with a vertex at the top.
    const double offset = n % 2 == 0 ? kShapePi / n : 0;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kShapePi / n * i + offset;
        const int hundred = int(100 * a);
        // At a quarter turn the tangent has no usable value, so the point is set directly.
        // Comparing whole hundredths absorbs rounding in the angle. A hexagon gets here: vertex 1
        // lies at 30 + 60 = 90 degrees, and vertex 4 at 270 degrees in the test below.
        if (hundred == int(100 * kShapePi / 2)) {
            m_polygonArray[i] = QPoint(hw + int(rx), hh);
            continue;
        }
        if (hundred == int(100 * kShapePi / 2 * 3)) {
            m_polygonArray[i] = QPoint(hw - int(rx), hh);
            continue;
        }
        const double t = std::tan(a);
        // A vertical radius of 0 leaves nothing but the centre column; the
        // division below would give no number.
        const double v = rx == 0 ? (t == 0 ? ry * ry : 0) : ry * ry / (ry * ry * t * t / (rx * rx) + 1);
        // b is the height of the vertex above the centre, found where the ray at angle a meets the
        // ellipse.
        int b = int(std::sqrt(v));
        // The root has lost the sign. In the lower half b is negative, which also puts d on the
        // correct side, since d is b times the tangent.
        if (a > kShapePi / 2 && a < 3 * kShapePi / 2)
            b = -b;
        const int d = int(b * t);
        m_polygonArray[i] = QPoint(hw + d, hh - b);
    }
    // The extremes are taken before any vertex is moved, so that the loop below compares all
    // vertices with the same limits.
    int minX = m_polygonArray.at(0).x();
    int maxX = minX;
    int minY = m_polygonArray.at(0).y();
    int maxY = minY;
    for (int i = 1; i < n; ++i) {
        const QPoint p = m_polygonArray.at(i);
        minX = qMin(minX, p.x());
        maxX = qMax(maxX, p.x());
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    // The outermost vertices go onto the outline's inner reach.
    for (int i = 0; i < n; ++i) {
        QPoint& p = m_polygonArray[i];
        // The tolerance of one pixel catches vertices that should lie level but were cut to
        // different whole numbers.
        if (std::abs(p.y() - minY) <= 1)
            p.setY(lw);
        if (std::abs(p.y() - maxY) <= 1)
            p.setY(height() - lw);
        if (std::abs(p.x() - maxX) <= 1)
            p.setX(width() - lw);
        if (std::abs(p.x() - minX) <= 1)
            p.setX(lw);
    }
    // Must follow the moves above, which may have changed the first vertex.
    m_polygonArray[n] = m_polygonArray.at(0);
}

// Makes room for half the outline on each side. With width 120, vertices from x = 2 to 118 and a
// line of 10, the right side needs 118 + 5 = 123. The left side lacks 3, so the box moves 3 to the
// left, the vertices 3 to the right, and the width becomes 126, plus 1 at the end.
void KXEDragColorBox::adjustGeometry(int lineWidth)
{
    if (m_polygonArray.isEmpty())
        return;
    const int h = lineWidth / 2;
    const QRect bounds = m_polygonArray.boundingRect();
    int newWidth = width();
    int newHeight = height();
    QPoint position = pos();
    bool changed = false;
    if (bounds.right() + h > width()) {
        newWidth = bounds.right() + h;
        changed = true;
    }
    if (bounds.bottom() + h > height()) {
        newHeight = bounds.bottom() + h;
        changed = true;
    }
    const int dx = bounds.left() - h;
    if (dx < 0) {
        position.rx() += dx;
        newWidth -= dx;
        // The widget moves by dx and the vertices by -dx, so the polygon keeps its place in the
        // parent. The same holds for dy below.
        m_polygonArray.translate(-dx, 0);
        changed = true;
    }
    const int dy = bounds.top() - h;
    if (dy < 0) {
        position.ry() += dy;
        newHeight -= dy;
        m_polygonArray.translate(0, -dy);
        changed = true;
    }
    if (!changed)
        return;
    setGeometry(QRect(position, QSize(newWidth + 1, newHeight + 1)));
    // The marker is made anew for the changed geometry and vertices.
    dropShapeMarker(m_marker);
    makeMarkerList();
}

// Used by the setters of style and colour. The mask is rebuilt as well because corners and fill
// also decide which pixels belong to the shape.
void KXEDragColorBox::refreshIfVisible()
{
    if (!isVisible())
        return;
    updateMask();
    update();
}

void KXEDragColorBox::setPolygonArray(QPolygon array)
{
    if (array != m_polygonArray)
        m_polygonArray = array;
}

void KXEDragColorBox::setPolygonArrayValue(const QVariant& value)
{
    // The type must match exactly; a variant of another type leaves the vertices as they are.
    if (value.metaType() == QMetaType::fromType<QPolygon>())
        setPolygonArray(value.value<QPolygon>());
    else if (value.metaType() == QMetaType::fromType<QStringList>())
        setPolygonArray(pointArrayFromTexts(value.toStringList()));
}

void KXEDragColorBox::setPolygonNum(int polygon)
{
    // Choosing the current count again returns here, so vertices that were dragged are not reset.
    if (polygon == m_polygonForm || polygon < kMinVertices || polygon > kMaxVertices)
        return;
    m_polygonForm = polygon;
    // While the box is hidden the vertices stay, so a polygonForm loaded after polygonArray does
    // not overwrite the stored points.
    if (!isVisible())
        return;
    defaultPointSet(polygon);
    dropShapeMarker(m_marker);
    makeMarkerList();
    updateMask();
    update();
}

void KXEDragColorBox::setCornerStyle(int corner)
{
    if (corner == m_cornerStyle)
        return;
    m_cornerStyle = corner;
    refreshIfVisible();
}

void KXEDragColorBox::setPaintStyle(int pStyle)
{
    if (pStyle == m_paintStyle)
        return;
    m_paintStyle = pStyle;
    refreshIfVisible();
}

void KXEDragColorBox::setGradateDirection(int gradDirection)
{
    if (gradDirection == m_gradateDirection)
        return;
    m_gradateDirection = gradDirection;
    refreshIfVisible();
}

void KXEDragColorBox::setStartGradColor(QColor startColor)
{
    if (startColor == m_startGradColor)
        return;
    m_startGradColor = startColor;
    refreshIfVisible();
}

void KXEDragColorBox::setEndGradColor(QColor endColor)
{
    if (endColor == m_endGradColor)
        return;
    m_endGradColor = endColor;
    refreshIfVisible();
}

void KXEDragColorBox::positionChange(QPolygon array)
{
    m_polygonArray = array;
    // A stored array need not match the vertex count: its own last point
    // closes it.
    if (m_polygonArray.size() > 1)
        m_polygonArray.last() = m_polygonArray.first();
    update();
    updateMask();
}

QPen KXEDragColorBox::outlinePen(const QColor& colour) const
{
    // Line type -1 gives pen style 0: no outline.
    return QPen(colour, int(topLineWidth()), Qt::PenStyle(int(lineType()) + 1), Qt::FlatCap, Qt::MiterJoin);
}

// Draws both the picture and the mask, so the two cover the same pixels. The corner style replaces
// the join that outlinePen has set. With the odd-even rule, a polygon whose sides were dragged
// across each other can have unfilled areas.
void KXEDragColorBox::drawColorBox(QPainter* p, QPen pen, QBrush brush, QPolygon points)
{
    pen.setJoinStyle(joinOf(m_cornerStyle));
    p->setPen(pen);
    p->setBrush(brush);
    p->drawPolygon(points, Qt::OddEvenFill);
}

void KXEDragColorBox::setArrayRect(QPolygon points, QRect& out)
{
    if (points.isEmpty()) {
        out = QRect();
        return;
    }
    int minX = points.at(0).x();
    int maxX = minX;
    int minY = points.at(0).y();
    int maxY = minY;
    for (const QPoint& p : points) {
        minX = qMin(minX, p.x());
        maxX = qMax(maxX, p.x());
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    // The size is the plain difference: x from 2 to 118 gives 116. Points on one line give 0,
    // which drawGradRect turns away.
    out = QRect(minX, minY, maxX - minX, maxY - minY);
}

// Paints the gradient line by line into a pixmap, then draws that into the rectangle.
void KXEDragColorBox::drawGradRect(QPainter* p, QRect rect, QColor start, QColor end, int direction)
{
    const int w = rect.width();
    const int h = rect.height();
    // A flat rectangle has no rows to fill (and N would divide by 0).
    if (w <= 0 || h <= 0)
        return;
    QPixmap strip(w, h);
    QPainter onStrip(&strip);
    const int n = direction != 0 ? w : h;
    for (int i = 0; i <= n; ++i) {
        const auto part = [&](int c1, int c2) { return int(c1 - double(c1 - c2) / n * i); };
        onStrip.setPen(
            QColor(part(start.red(), end.red()), part(start.green(), end.green()), part(start.blue(), end.blue())));
        if (direction == 0)
            onStrip.drawLine(0, i, w, i);
        else
            onStrip.drawLine(i, 0, i, h);
    }
    // Painting on the strip must end before the strip is drawn elsewhere.
    onStrip.end();
    p->drawPixmap(rect, strip);
}

void KXEDragColorBox::paintEvent(QPaintEvent* e)
{
    // Everything is drawn into a buffer first and copied in one go, which avoids flicker.
    QPixmap buffer(size());
    // Pixels outside the polygon never show: the shape cuts them away.
    buffer.fill(palette().color(QPalette::Window));
    QPainter p(&buffer);
    const QPen pen = outlinePen(frameColor());
    QBrush brush = m_paintStyle != 0 ? QBrush(m_startGradColor) : QBrush(Qt::NoBrush);
    // Empty until the first updateMask; until then only the background is shown.
    if (!m_drawArray.isEmpty()) {
        if (m_paintStyle == 2) {
            QRect bounds;
            setArrayRect(m_drawArray, bounds);
            drawGradRect(&p, bounds, m_startGradColor, m_endGradColor, m_gradateDirection);
            // The gradient is already there, so the polygon adds only its outline. The rectangle's
            // corners outside the polygon are cut off by the window shape.
            brush = Qt::NoBrush;
        }
        drawColorBox(&p, pen, brush, m_drawArray);
        drawFrame(&p, QColor::fromRgb(kSelectionRgb));
        if (m_marker)
            m_marker->raise();
    }
    p.end();
    QPainter onWidget(this);
    onWidget.drawPixmap(e->rect(), buffer, e->rect());
}

void KXEDragColorBox::updateMask()
{
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    // paintEvent draws this copy, so points that the marker or setPolygonArray changes later do
    // not show before the shape fits them.
    m_drawArray = m_polygonArray;
    // Without a fill only the outline goes into the mask, and the inside of the polygon is not
    // part of the widget.
    drawColorBox(&p, outlinePen(Qt::color1), m_paintStyle != 0 ? QBrush(Qt::color1) : QBrush(Qt::NoBrush), m_drawArray);
    // The frame has to be in the mask too, or the shape would cut it away.
    drawFrame(&p, Qt::color1);
    p.end();
    setWindowRegion(bitmap);
}

void KXEDragColorBox::setDrawSelectFrame(const bool b)
{
    selectWithOwnMarker(
        b, [this] { makeMarkerList(); }, [this] { dropShapeMarker(m_marker); });
}

void KXEDragColorBox::makeMarkerList()
{
    makeShapeMarker(this, m_marker, [this](QWidget* parent) {
        // The marker keeps working on the address of m_polygonArray, so it must not outlive the
        // box. The Latin-1 name is a temporary that lasts until the constructor has returned.
        auto* marker = new KXEBoxDragMarker(parent, objectName().toLatin1().constData(), this, &m_polygonArray);
        connect(marker, &KXEBoxDragMarker::posChange, this, &KXEDragColorBox::positionChange);
        connect(marker, &KXEResizeMarker::getGridValue, this, &CustomColorFrame::grid);
        return marker;
    });
}

bool KXEDragColorBox::event(QEvent* e)
{
    // The marker is told of the event's type first; the event itself still goes to the base class,
    // whose result is returned.
    followShapeEvent(m_marker, this, e->type());
    return KXEColorBox::event(e);
}

// Fills a map, runs the dialog and applies the changed entries: size, line type and outline width
// first, then the shape, then the colours and styles. Each applied name is collected for one
// signal at the end.
void KXEDragColorBox::openProperty()
{
    PropertyMap map;
    // The dialog counts its shapes from 0, so a triangle is 0 and eight vertices are 5. The 3 is
    // added again when the entry is applied.
    map.insert(QStringLiteral("polygonForm"), {m_polygonForm - 3, false});
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    // The dialog's first line type is "None" (-1).
    map.insert(QStringLiteral("lineType"), {int(lineType()) + 1, false});
    map.insert(QStringLiteral("topLineWidth"), {topLineWidth(), false});
    map.insert(QStringLiteral("frameColor"), {frameColor(), false});
    map.insert(QStringLiteral("cornerStyle"), {m_cornerStyle, false});
    map.insert(QStringLiteral("paintStyle"), {m_paintStyle, false});
    map.insert(QStringLiteral("gradateDirection"), {m_gradateDirection, false});
    map.insert(QStringLiteral("startGradColor"), {m_startGradColor, false});
    map.insert(QStringLiteral("endGradColor"), {m_endGradColor, false});
    if (!PropertyDialogRegistry::execMapDialog("KXEDragColorBoxPropertyDlg", this, &map,
                                               [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    const PropertyValue& type = map[QStringLiteral("lineType")];
    if (type.changed) {
        setLineType(LineType(type.value.toInt() - 1));
        changed << QStringLiteral("lineType");
    }
    const PropertyValue& outline = map[QStringLiteral("topLineWidth")];
    if (outline.changed) {
        setTopLineWidth(outline.value.toUInt());
        changed << QStringLiteral("topLineWidth");
    }
    const PropertyValue& form = map[QStringLiteral("polygonForm")];
    if (form.changed) {
        // Needs the new size and outline width in place, because a visible box computes its
        // regular polygon from both.
        setPolygonNum(form.value.toInt() + 3);
        changed << QStringLiteral("polygonForm");
    } else if (outline.changed) {
        // With the same vertex count the vertices are kept, and the box grows if the new outline
        // would not fit.
        adjustGeometry(outline.value.toInt());
    }
    // The entries after the shape, each the property of its name, in the
    // order they are applied.
    for (const char* key :
         {"frameColor", "cornerStyle", "paintStyle", "gradateDirection", "startGradColor", "endGradColor"}) {
        const PropertyValue& entry = map[QLatin1String(key)];
        if (!entry.changed)
            continue;
        changed << QLatin1String(key);
        setProperty(key, entry.value);
    }
    setUpdatesEnabled(true);
    if (!changed.isEmpty()) {
        // Calls to update() made by the setters had no effect while updates were off, so one
        // repaint and one new mask follow here.
        update();
        updateMask();
        emit propertiesChanged(changed);
    }
}
