#pragma once
// The end mark of a colour line: an arrow head pointing away from the line
// or a filled circle, in one colour. The line creates it as a sibling of
// itself, places it over the end and keeps its type and colour in step; the
// mark only paints itself and shapes its window. It takes the presses on
// its visible part, so they reach neither the line nor the form below.
//
// Types: 0 none (paints nothing and leaves the shape as it was), 1 arrow,
// 2 circle; any other type shows nothing. Directions, fixed at
// construction: 0 and 2 point left, 1 and 3 right, 4 and 6 up, 5 and 7 down.

#include <QColor>
#include <QPolygon>
#include <QWidget>

class KXETerminalMark : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXETerminalMark)

public:
    KXETerminalMark(int type, int direction, const QColor& color, QWidget* parent = nullptr,
                    const char* name = nullptr);

    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] int direction() const { return m_direction; }
    [[nodiscard]] const QColor& color() const { return m_color; }

    // A new type rebuilds the shape and repaints.
    void setType(int type);
    // Repaints when the colour differs (same RGB value and validity count as
    // equal).
    void setColor(const QColor& color);

    // The arrow's outline for a direction on a mark of the size; the points
    // depend on whether the height is odd. Empty for a direction outside 0
    // to 7.
    [[nodiscard]] static QPolygon arrowPolygon(int direction, const QSize& size);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    virtual void updateMask();

private:
    int m_type;
    int m_direction;
    QColor m_color;
};
