// The pictures of the user picture and the snapshot area for the image
// program (draw_images.cpp).
//
// LinkMark.png (9 x 9): the mark of a control that opens a component editor,
// a blue square with a white arrow pointing out of it.
// NoPict.png (32 x 32): what a user picture shows for a file it cannot read,
// a framed picture crossed out.
// SnapArea.png (162 x 26): the snapshot strip's ground with its caption left
// of the buttons, which start at x 34. SnapA..DButton.png (27 x 88): four
// 27 x 22 states of a button stacked from the top: normal, current,
// modified, current and modified. Current is lit green, modified carries an
// amber corner.
// LibraryArea.PNG (173 x 26): the library strip, its caption left of the
// store button (x 45, y 2, 60 x 22) and the load button (x 111, y 2, 60 x 22).
// StoreButtonOn.png and LoadButtonOn.png (60 x 22): the buttons pressed.

#include "draw_style.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

bool save(const QImage& image, const QDir& out, const QString& file)
{
    const QString path = out.filePath(file);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage renderLinkMark()
{
    QImage image = blank(9, 9);
    QPainter p(&image);
    p.fillRect(0, 0, 9, 9, kSlate);
    p.fillRect(1, 1, 7, 7, kBlue);
    p.setPen(kWhite);
    p.drawLine(2, 6, 6, 2);
    p.drawLine(3, 2, 6, 2);
    p.drawLine(6, 2, 6, 5);
    return image;
}

QImage renderNoPicture()
{
    QImage image = blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGrey, 1));
    p.setBrush(kPanel);
    p.drawRect(QRectF(2.5, 4.5, 27, 23));
    // A hill and a sun, as every picture symbol has them.
    QPainterPath hill;
    hill.moveTo(4, 26);
    hill.lineTo(12, 15);
    hill.lineTo(18, 21);
    hill.lineTo(22, 17);
    hill.lineTo(28, 26);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawPath(hill);
    p.drawEllipse(QPointF(22, 10), 2.5, 2.5);
    p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 7), QPointF(26, 27));
    p.drawLine(QPointF(26, 7), QPointF(6, 27));
    return image;
}

QImage renderSnapArea()
{
    QImage image = blank(162, 26);
    QPainter p(&image);
    tile(p, QRectF(0, 0, 162, 26), kPanel, 4);
    p.setPen(kSlate);
    p.setFont(font(9));
    p.drawText(QRectF(2, 2, 31, 22), Qt::AlignCenter, QStringLiteral("SNAP"));
    return image;
}

QImage renderSnapButton(QChar letter)
{
    QImage image = blank(27, 88);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int state = 0; state < 4; ++state) {
        const bool current = state & 1;
        const bool modified = state & 2;
        const QRectF r(0, 22 * state, 27, 22);
        tile(p, r, current ? kGreen : kGrey.lighter(130));
        label(p, r, QString(letter), current ? kWhite : kSlate, 13);
        if (modified) {
            QPainterPath corner;
            corner.moveTo(r.right() - 9, r.top() + 1);
            corner.lineTo(r.right() - 1, r.top() + 1);
            corner.lineTo(r.right() - 1, r.top() + 9);
            corner.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(kAmber);
            p.drawPath(corner);
        }
    }
    return image;
}

QImage renderLibraryButton(const QString& caption, bool pressed)
{
    QImage image = blank(60, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    tile(p, QRectF(0, 0, 60, 22), pressed ? kBlue : kGrey.lighter(130));
    label(p, QRectF(0, pressed ? 1 : 0, 60, 22), caption, pressed ? kWhite : kSlate, 10);
    return image;
}

QImage renderLibraryArea()
{
    QImage image = blank(173, 26);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    tile(p, QRectF(0, 0, 173, 26), kPanel, 4);
    p.setPen(kSlate);
    p.setFont(font(9));
    p.drawText(QRectF(2, 2, 42, 22), Qt::AlignCenter, QStringLiteral("LIB"));
    p.drawImage(45, 2, renderLibraryButton(QStringLiteral("STORE"), false));
    p.drawImage(111, 2, renderLibraryButton(QStringLiteral("LOAD"), false));
    return image;
}

} // namespace

bool writeShapeImages(const QDir& out)
{
    if (!save(renderLinkMark(), out, QStringLiteral("LinkMark.png"))
        || !save(renderNoPicture(), out, QStringLiteral("NoPict.png"))
        || !save(renderSnapArea(), out, QStringLiteral("SnapArea.png"))
        || !save(renderLibraryArea(), out, QStringLiteral("LibraryArea.PNG"))
        || !save(renderLibraryButton(QStringLiteral("STORE"), true), out, QStringLiteral("StoreButtonOn.png"))
        || !save(renderLibraryButton(QStringLiteral("LOAD"), true), out, QStringLiteral("LoadButtonOn.png")))
        return false;
    for (const char letter : {'A', 'B', 'C', 'D'})
        if (!save(renderSnapButton(QLatin1Char(letter)), out,
                  QStringLiteral("Snap%1Button.png").arg(QLatin1Char(letter))))
            return false;
    return true;
}
