/*
 * Draws a step button's body and the mark on it. drawState picks the colour, or leaves the drawing
 * to the base face; drawMarkFace then paints the body, builds the mark as polygons in a small
 * local square and moves them to the centre.
 */
#include "StepButtonPart.h"

#include <QPainter>
#include <QPolygon>

namespace {
// A factor in percent for QColor::darker, which divides the brightness by 2.5: the default 0x33
// (51) becomes about 20.
constexpr int kDisabledDarker = 250;
const QColor kStepColor(0x33, 0x33, 0x33);
} // namespace

StepButtonPart::StepButtonPart() : ButtonFace(QString(), QString(), kStepColor, kStepColor) {}

void StepButtonPart::drawState(QPainter* p, const QSize& size, int state, bool pressed) const
{
    if (!p)
        return;
    if (!isAvailable() || isBlank()) {
        ButtonFace::drawState(p, size, state, pressed);
        return;
    }
    QColor color = pressed ? onColor() : offColor();
    if (!isEnabled())
        color = color.darker(kDisabledDarker);
    drawMarkFace(p, size, pressed, color);
}

void StepButtonPart::drawMarkFace(QPainter* p, const QSize& size, bool pressed, const QColor& color) const
{
    drawBody(p, size, pressed, color);
    // The mark sits in a box of six tenths of the height, centred, one pixel
    // further right and down while pressed.
    const int s = size.height() * 6 / 10;
    const int shift = pressed ? 1 : 0;
    // For a 40 by 20 button s is 12 and the box starts at (14, 4), or at (15, 5) while pressed.
    const QPoint at((size.width() - s + 1) / 2 + shift, (size.height() - s) / 2 + shift);
    const int W = s - 1;
    const int H = s;
    const int q = H / 4;
    QList<QPolygon> marks;
    switch (m_markType) {
    case kStepDown:
        // With s = 12, W is 11 and q is 3, so the triangle runs (0, 3), (5, 8), (10, 3).
        marks << QPolygon({QPoint(0, q), QPoint(W / 2, W - q), QPoint(W - 1, q)});
        break;
    case kStepUp:
        marks << QPolygon({QPoint(0, W - q), QPoint(W / 2, q), QPoint(W - 1, W - q)});
        break;
    case kFastDown:
        // A filled triangle above an open chevron. With W = 11 the triangle ends at row 5 and the
        // chevron starts at row 6, so they do not overlap. kFastUp puts the chevron on top
        // instead.
        marks << QPolygon({QPoint(0, 0), QPoint(W / 2, W / 2), QPoint(W - 1, 0)})
              << QPolygon({QPoint(0, W / 2 + 1), QPoint(W / 2, W), QPoint(W - 1, W / 2 + 1), QPoint(W - q, W / 2 + 1),
                           QPoint(W / 2, H - q), QPoint(q - 1, W / 2 + 1)});
        break;
    case kFastUp:
        marks << QPolygon({QPoint(0, W / 2), QPoint(W / 2, 0), QPoint(W - 1, W / 2), QPoint(W - q, W / 2),
                           QPoint(W / 2, q - 1), QPoint(q - 1, W / 2)})
              << QPolygon({QPoint(0, W), QPoint(W / 2, W / 2 + 1), QPoint(W - 1, W)});
        break;
    default:
        // Leaves before save(), so no restore() is owed; the body is already drawn.
        return;
    }
    const QColor markColor = textColor(color, isEnabled());
    // The caller's painter gets its own pen and brush back.
    p->save();
    p->setPen(markColor);
    p->setBrush(markColor);
    for (QPolygon& mark : marks) {
        mark.translate(at);
        p->drawPolygon(mark);
    }
    p->restore();
}
