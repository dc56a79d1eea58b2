#include "StepButtonPart.h"

#include <QPainter>
#include <QPolygon>

namespace {
constexpr int kDisabledDarker = 250;
constexpr int kLightFace = 127;
} // namespace

StepButtonPart::StepButtonPart() : m_offColor(0x33, 0x33, 0x33), m_onColor(0x33, 0x33, 0x33) {}

void StepButtonPart::draw(QPainter* p, const QSize& size, bool pressed) const
{
    if (!p)
        return;
    QColor face = pressed ? m_onColor : m_offColor;
    if (!m_enabled)
        face = face.darker(kDisabledDarker);
    p->save();
    p->fillRect(QRect(QPoint(0, 0), size), face);

    // The mark sits in a centred square of six tenths of the smaller side,
    // one pixel further right and down while pressed.
    const int side = std::min(size.width(), size.height()) * 6 / 10;
    const int shift = pressed ? 1 : 0;
    const QRect box((size.width() - side) / 2 + shift, (size.height() - side) / 2 + shift, side, side);
    QPolygon mark;
    switch (m_markType) {
    case 1:
        mark << box.topLeft() << box.topRight() << QPoint(box.center().x(), box.bottom());
        break;
    case 2:
        mark << box.topRight() << box.bottomRight() << QPoint(box.left(), box.center().y());
        break;
    case 3:
        mark << box.topLeft() << box.bottomLeft() << QPoint(box.right(), box.center().y());
        break;
    default:
        mark << box.bottomLeft() << box.bottomRight() << QPoint(box.center().x(), box.top());
        break;
    }
    QColor markColor = qGray(face.rgb()) > kLightFace ? QColor(4, 4, 4) : QColor(221, 221, 221);
    if (!m_enabled)
        markColor = markColor.darker(150);
    p->setPen(Qt::NoPen);
    p->setBrush(markColor);
    p->drawPolygon(mark);
    p->restore();
}
