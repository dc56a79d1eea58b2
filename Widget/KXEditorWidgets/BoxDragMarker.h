#pragma once
// The vertex marker of a draggable box while it is selected in edit mode: a
// transparent sibling laid exactly over the box (same parent, same geometry;
// the owner keeps the geometry in step), masked to a 9 x 9 square on every
// corner and a bar of 26 x 10 across the centre of every edge.
//
// The marker works on the box's own polygon (N corners and a closing point
// equal to corner 0): a dragged corner moves in the box at once, while the
// box repaints only when posChange arrives, at most once per 60 ms and
// always with the last state; the box then sets the closing point again.
// A corner follows the pointer on the shared grid; an edge moves parallel
// to itself, stops at the box's rectangle and snaps its nearer end to the
// grid at the release. Where a corner square and an edge bar overlap, the
// corner is dragged.

#include "ResizeMarker.h"

#include <QPolygon>

#include <utility>

class KXEBoxDragMarker : public KXEResizeMarker {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBoxDragMarker)

public:
    // points is the box's polygon, which must outlive the marker (the box
    // deletes its marker first); with the box gone the marker does nothing.
    KXEBoxDragMarker(QWidget* parent, const char* name, QWidget* box, QPolygon* points);
    ~KXEBoxDragMarker() override;

    // Corner index + 1 of the last corner whose square holds the point, 0
    // for none, -1 without a target.
    [[nodiscard]] int vertexAt(const QPoint& point) const;
    // Edge index + 1 of the last edge whose bar holds the point, 0 for none,
    // -1 without a target.
    [[nodiscard]] int edgeAt(const QPoint& point) const;
    // The point kept within 0 to the box's width and height.
    [[nodiscard]] QPoint clampToTarget(const QPoint& point) const;
    [[nodiscard]] const QPolygon& edgeCentres() const { return m_edgeCentres; }
    // The edge being dragged, index + 1, 0 when none.
    [[nodiscard]] int edge() const { return m_edge; }
    // The running report timer's id, 0 when none; a test steps it by
    // sending QTimerEvents of this id.
    [[nodiscard]] int reportTimer() const { return m_timer; }

    // The bar of an edge of angle a (atan2(dx, -dy) of its direction) about
    // its centre: five points, the last repeating the first.
    [[nodiscard]] static QPolygon edgeBar(double a, const QPoint& centre);

signals:
    void posChange(QPolygon array);

protected:
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

private:
    [[nodiscard]] int cornerCount() const;
    void calcEdgeCenters();
    // The corners that edge i joins: i and the next one, corner 0 after
    // the last.
    [[nodiscard]] std::pair<int, int> edgeCorners(int i) const;
    [[nodiscard]] static QPolygon barOf(const QPolygon& points, const QPolygon& centres, int i);
    void startReport(bool reportNow);
    void emitPosChange();

    QPolygon* m_points;
    QPolygon m_edgeCentres;
    int m_edge = 0;
    QPoint m_pressPoint;
    bool m_pending = false;
    int m_timer = 0;
    QPolygon m_paintedPoints;
    QPolygon m_paintedCentres;
};
