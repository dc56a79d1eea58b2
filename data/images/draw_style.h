#pragma once
// The look every picture of the image program (draw_images.cpp) shares:
// flat shapes with rounded corners, a slate outline, the panel grey of the
// buttons and four state colours (green on, amber monitor, blue
// synchronising, red error).

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

inline const QColor kSlate(0x2f, 0x3b, 0x4c);
inline const QColor kPanel(231, 231, 239);
inline const QColor kGrey(0x9a, 0xa3, 0xad);
inline const QColor kGreen(0x3c, 0xb3, 0x71);
inline const QColor kAmber(0xf0, 0xa0, 0x30);
inline const QColor kBlue(0x3a, 0x7b, 0xd5);
inline const QColor kRed(0xd9, 0x45, 0x3b);
inline const QColor kWhite(Qt::white);

inline QFont font(int pixels, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

inline void tile(QPainter& p, const QRectF& r, const QColor& fill, qreal radius = 3)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, fill.lighter(118));
    g.setColorAt(1, fill.darker(108));
    p.setPen(QPen(kSlate, 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

inline void label(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixels)
{
    p.setPen(colour);
    p.setFont(font(pixels));
    p.drawText(r, Qt::AlignCenter, text);
}

inline void lamp(QPainter& p, const QPointF& c, qreal radius, const QColor& colour)
{
    p.setPen(QPen(kSlate, 1));
    p.setBrush(colour);
    p.drawEllipse(c, radius, radius);
}

// Writes the form designer's icon of every widget key of the two plug-ins
// into <out>/designer/widgets and <out>/designer/graphs (draw_designer_icons.cpp).
bool writeDesignerIcons(const QDir& out);

// The text in the pixel font of the range labels (the glyph sheets of
// draw_images.cpp), 5 pixels high, one pixel between glyphs; characters the
// font lacks are left out.
QImage glyphText(const QString& text);

// Writes the dials' knob strips, their lock and no-value knobs and their
// sign strips into <out> (draw_dial_images.cpp).
bool writeDialImages(const QDir& out);

// Writes the wide level meter's scale pictures and the gain reduction meter's
// frame strip and background into <out> (draw_meter_images.cpp).
bool writeMeterImages(const QDir& out);

// Writes the user picture's link mark and placeholder and the snapshot
// area's ground and button strips into <out> (draw_shape_images.cpp).
bool writeShapeImages(const QDir& out);
