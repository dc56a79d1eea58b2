#pragma once
// The end-point marker of a draggable line while it is selected in edit
// mode: a transparent sibling laid exactly over the line (same parent, same
// geometry; the owner keeps the geometry in step) and masked to two 9 x 9
// squares centred on the ends. Dragging a square moves that end, snapped to
// the shared grid and kept inside the line's rectangle; the marker works on
// copies of the ends and hands them back through posChange: the first move
// at once, then at most once per 50 ms, the last state always reported.

#include "ResizeMarker.h"

#include <QPoint>

class KXELineDragMarker : public KXEResizeMarker {
    Q_OBJECT
    Q_DISABLE_COPY(KXELineDragMarker)

public:
    // Named as the resize marker; covers the line at once.
    KXELineDragMarker(QWidget* parent, const char* name, QWidget* line, const QPoint& leftPos, const QPoint& rightPos);

    [[nodiscard]] const QPoint& leftPos() const { return m_leftPos; }
    [[nodiscard]] const QPoint& rightPos() const { return m_rightPos; }
    // 0 on the left square, else 1 on the right one, else -1; -1 without a
    // target. Marker (= line) coordinates, squares as the mask last built.
    [[nodiscard]] int endAt(const QPoint& point) const;
    // The running report timer's id, 0 when none; a test steps it by
    // sending QTimerEvents of this id.
    [[nodiscard]] int reportTimer() const { return m_timer; }

signals:
    void posChange(QPoint leftPos, QPoint rightPos);
    void propertyOpen();

protected:
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

private:
    void emitPosChange();

    QPoint m_leftPos;
    QPoint m_rightPos;
    bool m_pending = false;
    int m_timer = 0;
    QPoint m_leftSquare;
    QPoint m_rightSquare;
};
