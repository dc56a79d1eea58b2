// The GPI tab's three pictures as the form carries them: two 9 x 7 arrows
// pointing left at the bar they stand beside, and the 3 x 150 scale drawn at
// the bar's left, whose black rows mark tenths of the range.
#include "UtilityDlg.h"

#include <QColor>

namespace {

// Rows of 2, 4, 6, 8, 6, 4 and 2 pixels, right-aligned against one column of
// background.
const char* const arrowRows[] = {
    "......##.", "....####.", "..######.", "########.", "..######.", "....####.", "......##.",
};

QImage arrow(QRgb colour)
{
    QImage image(9, 7, QImage::Format_RGB32);
    const QRgb background = qRgb(0xec, 0xe9, 0xd8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, arrowRows[y][x] == '#' ? colour : background);
    }
    return image;
}

} // namespace

QImage UtilityDlg::minArrowImage()
{
    return arrow(qRgb(0x00, 0x00, 0xff));
}

QImage UtilityDlg::maxArrowImage()
{
    return arrow(qRgb(0xff, 0x00, 0x00));
}

QImage UtilityDlg::scaleImage()
{
    constexpr int height = 150;
    constexpr int division = 15;
    QImage image(3, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb colour = qRgb(0xe7, 0xe7, 0xd6);
        if (y == 0 || y == height - 1)
            colour = qRgb(0x33, 0x33, 0x33);
        else if (y % division == 0)
            colour = qRgb(0x00, 0x00, 0x00);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colour);
    }
    return image;
}
