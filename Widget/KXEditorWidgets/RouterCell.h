#pragma once
// One block of 4 x 4 cross points of a routing matrix: where the block lies
// on the widget (scaled) and in the unscaled drawing, and which columns and
// rows its points stand for. The router owns its cells and rebuilds them on
// every resize.

#include <QRect>

class KXERouter;
class QPainter;
class QPixmap;

class KXERouterCell {
public:
    KXERouterCell(int blockColumn, int blockRow, const QRect& scaled, const QRect& base, KXERouter* router);

    // The cross point under (x, y) in widget coordinates: the block's area,
    // gaps included, cut into 4 x 4 equal parts. False off the block.
    bool hitTest(int x, int y, int& column, int& row) const;
    // The unscaled 12 x 12 square of a point of the block.
    void pointRect(int column, int row, QRect& rect) const;
    // pointRect when the point is one of the block's, else rect untouched.
    void hoverRect(int column, int row, QRect& rect) const;
    // The marks of the connected points of the block, in widget
    // coordinates: images at a scale of exactly 1 on either axis, else
    // filled ellipses in the images' colours. The hover point is not used.
    void drawMarks(int hoverColumn, int hoverRow, QPainter* painter, const QPixmap& on, const QPixmap& viewOnly,
                   float scaleX, float scaleY) const;

    [[nodiscard]] const QRect& scaledRect() const { return m_scaled; }
    [[nodiscard]] const QRect& indexRect() const { return m_index; }

private:
    KXERouter* m_router;
    int m_blockColumn;
    int m_blockRow;
    QRect m_scaled;
    QRect m_base;
    QRect m_index;
};
