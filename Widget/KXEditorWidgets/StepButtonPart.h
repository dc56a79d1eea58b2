#pragma once
// The drawn face of a step button: a flat face in the released or the pressed
// colour, darker when disabled, with a mark chosen by the mark type. Not a
// widget: the button that owns it draws it in its own paint.

#include <QColor>
#include <QSize>

class QPainter;

class StepButtonPart {
public:
    StepButtonPart();

    [[nodiscard]] const QColor& offColor() const { return m_offColor; }
    void setOffColor(const QColor& color) { m_offColor = color; }
    [[nodiscard]] const QColor& onColor() const { return m_onColor; }
    void setOnColor(const QColor& color) { m_onColor = color; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // 0 to 3: the mark points up, down, left or right.
    [[nodiscard]] int markType() const { return m_markType; }
    void setMarkType(int type) { m_markType = type; }

    // Draws over the whole area of the given size; nothing without a painter.
    void draw(QPainter* p, const QSize& size, bool pressed) const;

private:
    QColor m_offColor;
    QColor m_onColor;
    bool m_enabled = true;
    int m_markType = 0;
};
