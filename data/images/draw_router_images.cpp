// Draws the routing matrix's pictures into the folder given as the only
// argument; the build runs it and compiles the pictures into the widget
// plug-in's image collection:
//
//   RouterBase.PNG         482 x 482, the unscaled background of a 32 x 32
//                          matrix: labels above the columns and left of the
//                          rows, the cross points in blocks of 4 x 4
//   RouterOn.PNG           10 x 10, the disc of a connected point
//   RouterOn_ViewOnly.PNG  10 x 10, the darker disc of a view-only column
//
// It needs no application object: only images are painted.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kLines = 32;
constexpr int kMargin = 18;
constexpr int kPoint = 12;

// The position of line i (1 to 32) of points: 18, then 14 apart inside a
// block and 16 from one block to the next.
int linePosition(int i)
{
    int position = kMargin;
    for (int j = 1; j < i; ++j)
        position += j % 4 != 0 ? 14 : 16;
    return position;
}

QImage routerBase()
{
    int side = kMargin;
    for (int i = 1; i <= kLines; ++i)
        side += i % 4 != 0 ? 14 : 16;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(100, 100, 100));
    QPainter p(&image);
    const QColor label(41, 41, 41);
    p.fillRect(0, 0, 14, 14, label);
    for (int i = 1; i <= kLines; ++i) {
        const int at = linePosition(i);
        p.fillRect(at, 2, kPoint, kPoint, label);
        p.fillRect(2, at, kPoint, kPoint, label);
        for (int j = 1; j <= kLines; ++j)
            p.fillRect(at, linePosition(j), kPoint, kPoint, QColor(198, 198, 198));
    }
    return image;
}

QImage disc(const QColor& colour)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(colour);
    p.setBrush(colour);
    // The outline covers one pixel more than the rectangle's size.
    p.drawEllipse(0, 0, 9, 9);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_router_images <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QImage image;
    } images[] = {
        {"RouterBase.PNG", routerBase()},
        {"RouterOn.PNG", disc(QColor(51, 51, 102))},
        {"RouterOn_ViewOnly.PNG", disc(QColor(20, 20, 40))},
    };
    for (const auto& entry : images) {
        if (!entry.image.save(folder.filePath(QString::fromLatin1(entry.name)), "PNG")) {
            std::fprintf(stderr, "draw_router_images: cannot write %s\n", entry.name);
            return 1;
        }
    }
    return 0;
}
