#pragma once
// The drawn face of a step button: the flat button body in the released or
// the pressed colour, darker when disabled, with the mark chosen by the mark
// type. Not a widget: the button that owns it draws it in its own paint.

#include "ButtonFace.h"

class StepButtonPart : public ButtonFace {
public:
    // Mark types.
    static constexpr int kStepDown = 0;
    static constexpr int kStepUp = 1;
    static constexpr int kFastDown = 2;
    static constexpr int kFastUp = 3;

    // Both colours 0x333333, no texts, mark type 0.
    StepButtonPart();

    // 0 one step down, 1 one step up, 2 fast down, 3 fast up; any other
    // type draws the body alone.
    [[nodiscard]] int markType() const { return m_markType; }
    void setMarkType(int type) { m_markType = type; }

    // The off colour released, the on colour pressed; the state does not
    // count. An unavailable or blank face is drawn as by every button face.
    void drawState(QPainter* p, const QSize& size, int state, bool pressed) const override;
    // Draws over the whole area of the given size; nothing without a painter.
    void draw(QPainter* p, const QSize& size, bool pressed) const { drawState(p, size, 0, pressed); }

private:
    void drawMarkFace(QPainter* p, const QSize& size, bool pressed, const QColor& color) const;

    int m_markType = 0;
};
