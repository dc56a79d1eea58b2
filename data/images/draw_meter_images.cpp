// The image meters' pictures for the image program (draw_images.cpp).
//
// Scale pictures of the wide level meter: the meter's mask colour everywhere
// but the marks, so that a meter cut to its picture keeps only its marks and
// its bar. Each of the eleven marks lives in a strip of its own rows (the
// meter moves the strips to their levels when it is stretched): a tick next
// to the bar and, where the margin is wide enough, its level in dB.
//
// Gain reduction meter: a strip of 51 frames of 4 x 100, frame k lit k steps
// of 2 pixels from the top down, and its background with the frame's well at
// (10, 4) and a tick every ten steps; black is its mask colour.

#include "draw_style.h"

#include <QPainter>

#include <array>
#include <cstdio>

namespace {

const QColor kMeterMask(32, 33, 43);
const QColor kMark(214, 214, 214);
const QColor kWell(8, 8, 8);

struct ScalePicture {
    const char* file;
    int left, top, right, bottom, rowShift, width, height;
};

const ScalePicture kScales[] = {
    {"WideMeterVBackLeft.png", 33, 2, 1, 3, 1, 45, 125},   {"WideMeterVBackRight.png", 1, 2, 36, 3, 1, 48, 125},
    {"WideMeterVBackBoth.png", 33, 2, 36, 3, 1, 80, 125},  {"WideMeterVBackLeft2.png", 23, 2, 1, 3, 1, 35, 125},
    {"WideMeterVBackRight2.png", 1, 2, 23, 3, 1, 35, 125}, {"WideMeterVBackBoth2.png", 29, 1, 28, 1, 0, 68, 122},
    {"WideMeterVBackBoth3.png", 8, 1, 7, 1, 0, 26, 122},   {"WideMeterVBackLeft3.png", 39, 2, 1, 3, 1, 51, 125},
    {"WideMeterVBackLeft4.png", 29, 1, 1, 1, 0, 41, 122},  {"WideMeterVBackLeft5.png", 29, 2, 1, 3, 1, 41, 125},
    {"WideMeterVBackLeft6.png", 8, 1, 1, 1, 0, 20, 122},   {"WideMeterVBackBoth4.png", 39, 2, 28, 3, 1, 78, 125},
    {"WideMeterVBackRight3.png", 1, 1, 8, 3, 0, 20, 122},
};

struct Mark {
    int row, height;
    const char* text;
};
const std::array<Mark, 11> kMarks = {{{0, 7, "0"},
                                      {10, 5, "-3"},
                                      {22, 5, "-6"},
                                      {34, 5, "-9"},
                                      {46, 5, "-12"},
                                      {58, 5, "-18"},
                                      {70, 5, "-24"},
                                      {82, 5, "-30"},
                                      {94, 5, "-40"},
                                      {106, 5, "-50"},
                                      {118, 5, "-60"}}};

// One side's part of a mark strip, columns [x0, x0 + width), the bar on the
// side named by barOnRight.
void markPart(QPainter& p, int x0, int width, int y, int height, const char* text, bool barOnRight)
{
    const int tickRow = y + height - 3;
    const int tick = std::min(4, width - 1);
    if (tick <= 0)
        return;
    const int tickX = barOnRight ? x0 + width - 1 - tick : x0 + 1;
    p.fillRect(QRect(tickX, tickRow, tick, 1), kMark);
    const QImage label = glyphText(QString::fromLatin1(text));
    if (label.width() + tick + 3 > width)
        return;
    const int labelX = barOnRight ? tickX - 2 - label.width() : tickX + tick + 2;
    p.drawImage(labelX, tickRow - 2, label);
}

QImage renderScale(const ScalePicture& s)
{
    QImage image(s.width, s.height, QImage::Format_RGB32);
    image.fill(kMeterMask);
    QPainter p(&image);
    p.fillRect(QRect(s.left, s.top, s.width - s.left - s.right, s.height - s.top - s.bottom), kWell);
    const bool hasLeft = s.left > 1;
    const bool hasRight = s.right > 1;
    for (const Mark& m : kMarks) {
        const int y = m.row + s.rowShift;
        if (hasLeft)
            markPart(p, 0, s.left, y, m.height, m.text, true);
        if (hasRight)
            markPart(p, s.width - s.right, s.right, y, m.height, m.text, false);
    }
    return image;
}

QImage renderReductionStrip()
{
    QImage image(204, 100, QImage::Format_RGB32);
    QPainter p(&image);
    for (int k = 0; k < 51; ++k) {
        const QRect frame(k * 4, 0, 4, 100);
        p.fillRect(frame, QColor(46, 34, 20));
        for (int step = 0; step < k; ++step)
            p.fillRect(QRect(frame.x(), step * 2, 4, 1), QColor(255, 150, 20));
        for (int step = 0; step < k; ++step)
            p.fillRect(QRect(frame.x(), step * 2 + 1, 4, 1), QColor(214, 112, 10));
    }
    return image;
}

QImage renderReductionBack()
{
    QImage image(15, 107, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.fillRect(QRect(1, 0, 14, 107), QColor(58, 58, 64));
    p.fillRect(QRect(9, 3, 6, 102), kWell);
    for (int step = 0; step <= 50; step += 10)
        p.fillRect(QRect(3, 4 + step * 2 - (step == 50 ? 1 : 0), 5, 1), kMark);
    return image;
}

bool save(const QImage& image, const QDir& out, const char* file)
{
    const QString path = out.filePath(QString::fromLatin1(file));
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

bool writeMeterImages(const QDir& out)
{
    for (const ScalePicture& s : kScales)
        if (!save(renderScale(s), out, s.file))
            return false;
    return save(renderReductionStrip(), out, "GRMeterVAll.png") && save(renderReductionBack(), out, "GRMeterVBack.png");
}
