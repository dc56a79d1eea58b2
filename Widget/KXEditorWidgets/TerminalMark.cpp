/*
 * Cuts a widget into an arrow head or an ellipse with a mask and fills it with one colour.
 * updateMask draws the shape into a bitmap and applies it as a region, while paintEvent fills the
 * whole rectangle. A new type or size rebuilds the mask; a new colour needs only a repaint, as the
 * shape does not depend on it.
 */
#include "TerminalMark.h"

#include "ResizeMarkerGroup.h"

#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

// Builds no mask yet: the first resize event does that, once the size is known.
KXETerminalMark::KXETerminalMark(int type, int direction, const QColor& color, QWidget* parent, const char* name)
    : QWidget(parent), m_type(type), m_direction(direction), m_color(color)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void KXETerminalMark::setType(int type)
{
    if (type == m_type)
        return;
    m_type = type;
    updateMask();
    update();
}

void KXETerminalMark::setColor(const QColor& color)
{
    // rgb() ignores alpha, so a change of alpha alone is dropped. Validity is compared because an
    // invalid colour also reads as black.
    if (color.rgb() == m_color.rgb() && color.isValid() == m_color.isValid())
        return;
    m_color = color;
    update();
}

QPolygon KXETerminalMark::arrowPolygon(int direction, const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    const bool odd = h % 2 != 0;
    switch (direction) {
    case 0:
    case 2:
        // An odd height has a middle row, so the tip is one point: height 9 puts it at row 4. An
        // even height needs two tip points to stay symmetric: height 10 uses rows 4 and 5.
        if (odd)
            return QPolygon({{w, 0}, {0, h / 2}, {w, h - 1}, {w, 0}});
        return QPolygon({{w - 1, 0}, {0, (h - 1) / 2}, {0, (h - 1) / 2 + 1}, {w - 1, h - 1}, {w - 1, 0}});
    case 1:
    case 3:
        if (odd)
            return QPolygon({{0, 0}, {w, h / 2}, {0, h - 1}, {0, 0}});
        return QPolygon({{0, 0}, {w - 1, (h - 1) / 2}, {w - 1, (h - 1) / 2 + 1}, {0, h - 1}, {0, 0}});
    case 4:
    case 6:
        // The height's parity picks the branch here too, though the tip lies along the width. In
        // the even branch (w - 1) / 2 and w / 2 are columns 4 and 5 for width 10 but both 4 for
        // width 9.
        if (odd)
            return QPolygon({{w / 2, 0}, {w - 1, h}, {0, h}, {w / 2, 0}});
        return QPolygon({{w / 2, 0}, {w - 1, h - 1}, {0, h - 1}, {(w - 1) / 2, 0}, {w / 2, 0}});
    case 5:
    case 7:
        if (odd)
            return QPolygon({{w / 2, h}, {w - 1, 0}, {0, 0}, {w / 2, h}});
        return QPolygon({{w / 2, h - 1}, {w - 1, 0}, {0, 0}, {(w - 1) / 2, h - 1}, {w / 2, h - 1}});
    default:
        return {};
    }
}

bool KXETerminalMark::event(QEvent* e)
{
    // The mask is in pixels of the old size, so it has to follow every resize.
    if (e->type() == QEvent::Resize)
        updateMask();
    return QWidget::event(e);
}

void KXETerminalMark::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void KXETerminalMark::paintEvent(QPaintEvent*)
{
    if (m_type == 0)
        return;
    // The whole rectangle in the mark's colour: the shape cuts the mark out.
    QPainter p(this);
    p.fillRect(rect(), m_color);
}

void KXETerminalMark::updateMask()
{
    if (m_type == 0)
        return;
    QBitmap bitmap(size());
    // Color0 means outside the shape; a type other than 1 or 2 draws nothing on it and yields an
    // empty region.
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    p.setPen(QPen(Qt::color1, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::color1);
    if (m_type == 2)
        // Qt 6 draws an ellipse one pixel wider and taller than its rectangle.
        p.drawEllipse(QRect(0, 0, width() - 1, height() - 1));
    else if (m_type == 1)
        p.drawPolygon(arrowPolygon(m_direction, size()), Qt::OddEvenFill);
    // The painter has to finish before the bitmap is read as a region.
    p.end();
    setShapeMask(this, QRegion(bitmap));
}
