#pragma once
// Dials on a window with the stand-in host, and what their pictures should
// show where the pixel rules fix it: the sign rows and key colours.

#include "BitmapText.h"
#include "ControlFixtures.h"
#include "DelayDial.h"
#include "Dial.h"
#include "WidgetHost.h"

#include <QImage>
#include <QPainter>

inline const QString kDialAddress = QStringLiteral("_0_5_0_0_1_");
inline const QColor kTestKnob(200, 40, 90);
inline const QColor kTestFill(10, 60, 30);

template <class D = KXEDial>
struct DialRig {
    QWidget top;
    D* dial = nullptr;
    WidgetHost host;

    explicit DialRig(const QSize& size = QSize(121, 121))
    {
        top.resize(300, 300);
        dial = new D(&top, "dial");
        dial->setGeometry(QRect(QPoint(10, 10), size));
        dial->setKnobColor(kTestKnob);
        dial->setFillColor(kTestFill);
        host.attach(dial);
        dial->setNamedAddress(kDialAddress);
    }
    // What the dial paints, opaque.
    [[nodiscard]] QImage picture() const { return dial->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    [[nodiscard]] QColor at(const QPoint& p) const { return picture().pixelColor(p); }
    // The bottom 11 rows of what the dial paints.
    [[nodiscard]] QImage signStrip() const
    {
        return picture().copy(0, dial->height() - KXEBaseDial::kSignHeight, dial->width(), KXEBaseDial::kSignHeight);
    }
};

// Row `row` of the two sign pictures as a dial of width `width` lays them
// over its fill: the left one flush left, the right one flush right.
inline QImage expectedSigns(const QString& left, const QString& right, int row, int width)
{
    QImage strip(width, KXEBaseDial::kSignHeight, QImage::Format_RGB32);
    strip.fill(kTestFill);
    QPainter p(&strip);
    const QPixmap l = loadCachedPixmap(left);
    const QPixmap r = loadCachedPixmap(right);
    const int top = row * KXEBaseDial::kSignHeight;
    p.drawPixmap(0, 0, l, 0, top, l.width(), KXEBaseDial::kSignHeight);
    if (!r.isNull())
        p.drawPixmap(width - r.width(), 0, r, 0, top, r.width(), KXEBaseDial::kSignHeight);
    return strip;
}

// An unfilled strip: the dial's fill and nothing else.
inline QImage emptySigns(int width)
{
    QImage strip(width, KXEBaseDial::kSignHeight, QImage::Format_RGB32);
    strip.fill(kTestFill);
    return strip;
}
