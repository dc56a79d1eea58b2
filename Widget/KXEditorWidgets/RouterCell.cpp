/*
 * Maps between widget positions, matrix indices and unscaled squares for one block, and draws that
 * block's marks. Hit tests use the scaled rectangle, while point squares come from the unscaled
 * one and are scaled only for drawing. Values and access are read from the router at each call, so
 * a cell holds no state that an echo could make stale.
 */
#include "RouterCell.h"

#include "Router.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Cuts the rectangle to the quadrant that holds (x, y); the quadrant's
// number: 1 for the right half, plus 2 for the lower half.
int quadrantStep(QRect& r, int x, int y)
{
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    const int q = (x >= cx ? 1 : 0) + (y >= cy ? 2 : 0);
    if (q & 1)
        r.setLeft(cx);
    else
        r.setRight(cx);
    if (q & 2)
        r.setTop(cy);
    else
        r.setBottom(cy);
    return q;
}

// Three pitches and one side make 54, the block side the router uses; its wider step of 16 falls
// between blocks.
constexpr int kPointPitch = 14;
constexpr int kPointSide = 12;
constexpr int kMarkSide = 10;

} // namespace

KXERouterCell::KXERouterCell(int blockColumn, int blockRow, const QRect& scaled, const QRect& base, KXERouter* router)
    : m_router(router), m_blockColumn(blockColumn), m_blockRow(blockRow), m_scaled(scaled), m_base(base),
      m_index(4 * blockColumn, 4 * blockRow, 4, 4)
{
}

bool KXERouterCell::hitTest(int x, int y, int& column, int& row) const
{
    if (!m_scaled.contains(x, y))
        return false;
    QRect r = m_scaled;
    // The first cut picks a pair of columns and rows, the second one of the pair. In a block
    // spanning 18 to 71, x = 50 is right of 44, then left of 57, which gives column 2.
    const int q1 = quadrantStep(r, x, y);
    const int q2 = quadrantStep(r, x, y);
    column = 4 * m_blockColumn + (q2 & 1) + 2 * (q1 & 1);
    row = 4 * m_blockRow + (q2 >> 1) + 2 * (q1 >> 1);
    return true;
}

void KXERouterCell::pointRect(int column, int row, QRect& rect) const
{
    // Nothing checks that the point is in the block, so callers test m_index first.
    rect = QRect(m_base.left() + (column - 4 * m_blockColumn) * kPointPitch,
                 m_base.top() + (row - 4 * m_blockRow) * kPointPitch, kPointSide, kPointSide);
}

void KXERouterCell::hoverRect(int column, int row, QRect& rect) const
{
    if (m_index.contains(column, row))
        pointRect(column, row, rect);
}

void KXERouterCell::drawMarks(int, int, QPainter* painter, const QPixmap& on, const QPixmap& viewOnly, float scaleX,
                              float scaleY) const
{
    const bool images = scaleX == 1.0f || scaleY == 1.0f;
    for (int column = 0; column < m_router->dataCount(); ++column) {
        const int value = m_router->data(column);
        const int access = m_router->role(column);
        // Each block goes through all columns and keeps its own points; a value is the row plus 1.
        if (value == 0 || access == 2 || !m_index.contains(column, value - 1))
            continue;
        QRect square;
        pointRect(column, value - 1, square);
        // The mark of 10 sits one unscaled pixel inside the square of 12.
        const QPoint at(int(float(square.left() + 1) * scaleX), int(float(square.top() + 1) * scaleY));
        const bool viewing = access == 1;
        if (images) {
            painter->drawPixmap(at, viewing ? viewOnly : on);
            continue;
        }
        const QColor colour = viewing ? QColor(20, 20, 40) : QColor(51, 51, 102);
        painter->setPen(QPen(colour, 1));
        painter->setBrush(colour);
        // Qt 6 draws an ellipse one pixel wider and taller than its size.
        painter->drawEllipse(QRect(at, QSize(int(kMarkSide * scaleX) - 1, int(kMarkSide * scaleY) - 1)));
    }
}
