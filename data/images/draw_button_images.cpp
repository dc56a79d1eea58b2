// Draws the pictures of the signal path buttons into the folder given as the
// only argument; the build runs it and compiles the pictures into the widget
// plug-in's image collection. Each is 24 x 16, light strokes on a
// transparent ground, so that it reads on the buttons' dark bodies:
//
//   SignalPath.png    three blocks joined by arrows: the signal chain
//   DeviceDetail.png  an amplifier's front with two knobs and a meter
//   Properties.png    a sheet with three settings on sliders
//   SlotOut.png       a card with an arrow leaving it to the right
//
// It needs no application object: only images are painted.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>

namespace {

const QColor kStroke(221, 221, 221);
const QColor kAccent(255, 153, 0);

QImage blank()
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void arrowHead(QPainter& p, int x, int y)
{
    p.setBrush(kStroke);
    p.drawPolygon(QPolygon({QPoint(x, y - 2), QPoint(x + 2, y), QPoint(x, y + 2)}));
    p.setBrush(Qt::NoBrush);
}

QImage signalPath()
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(kStroke);
    for (int x : {0, 9, 18})
        p.drawRect(x, 5, 5, 5);
    arrowHead(p, 6, 7);
    arrowHead(p, 15, 7);
    p.fillRect(19, 6, 4, 4, kAccent);
    return image;
}

QImage deviceDetail()
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(kStroke);
    p.drawRect(0, 2, 23, 11);
    p.drawEllipse(3, 5, 5, 5);
    p.drawEllipse(10, 5, 5, 5);
    for (int i = 0; i < 4; ++i)
        p.fillRect(18, 10 - 2 * i, 3, 1, i == 3 ? kAccent : kStroke);
    return image;
}

QImage properties()
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(kStroke);
    p.drawRect(3, 0, 17, 15);
    const int knobs[] = {13, 7, 16};
    for (int i = 0; i < 3; ++i) {
        const int y = 3 + 4 * i;
        p.drawLine(6, y, 17, y);
        p.fillRect(knobs[i] - 1, y - 1, 3, 3, i == 1 ? kAccent : kStroke);
    }
    return image;
}

QImage slotOut()
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(kStroke);
    p.drawRect(0, 1, 11, 13);
    for (int y : {4, 7, 10})
        p.drawLine(2, y, 6, y);
    p.setPen(kAccent);
    p.drawLine(8, 7, 20, 7);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygon({QPoint(19, 4), QPoint(23, 7), QPoint(19, 10)}));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_button_images <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QImage image;
    } images[] = {
        {"SignalPath.png", signalPath()},
        {"DeviceDetail.png", deviceDetail()},
        {"Properties.png", properties()},
        {"SlotOut.png", slotOut()},
    };
    for (const auto& entry : images) {
        if (!entry.image.save(folder.filePath(QString::fromLatin1(entry.name)), "PNG")) {
            std::fprintf(stderr, "draw_button_images: cannot write %s\n", entry.name);
            return 1;
        }
    }
    return 0;
}
