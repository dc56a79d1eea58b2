#include "CalibrationTexts.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace CalibrationText {
namespace {

constexpr QChar kOhm(0x03A9);
// 0 dBu is 0.775 V; the dBu form takes 0.1 V to 10.0 V.
constexpr double kDbuVolts = 0.775;
constexpr int kMinDbuTenths = 1;
constexpr int kMaxDbuTenths = 100;

constexpr int kArrowSize = 48;
constexpr int kBarWidth = 4;
constexpr int kHeadTop = 24;
constexpr int kHeadWidth = 16;
// The head narrows by 2 pixels every 3 rows.
constexpr int kHeadStep = 3;

QString tenths(int value, const QString& unit)
{
    return QStringLiteral("%1.%2%3").arg(value / 10).arg(value % 10).arg(unit);
}

} // namespace

int impedanceMax(int impedance)
{
    return std::min(2 * impedance, kMaxImpedance);
}

int impedanceMin(int impedance)
{
    return impedance / 2;
}

int thresholdLevel(int level)
{
    return int(std::trunc(std::sqrt(2.0) * level / 2));
}

QString impedanceText(int impedance, bool maximum)
{
    if (impedance == kNoImpedance)
        return QStringLiteral("*****%1").arg(kOhm);
    return tenths(maximum ? impedanceMax(impedance) : impedanceMin(impedance), QString(kOhm));
}

QString thresholdText(int level, const QString& suffix)
{
    if (level == kNoLevel)
        return QStringLiteral("****%1").arg(suffix);
    const int t = thresholdLevel(level);
    if (suffix == QLatin1String("V"))
        return tenths(t, suffix);
    if (suffix != QLatin1String("dBu"))
        return {};
    const int limited = std::clamp(t, kMinDbuTenths, kMaxDbuTenths);
    const double dbu = 20 * std::log10((limited / 10.0) / kDbuVolts);
    // One decimal, halves away from zero, in the shortest form.
    const double rounded = std::trunc((dbu + (dbu > 0 ? 0.05 : -0.05)) * 10) / 10;
    return QString::number(rounded, 'g', 6) + suffix;
}

void showImpedanceWindow(int impedance, QLineEdit* max, QLineEdit* min)
{
    max->setText(impedanceText(impedance, true));
    min->setText(impedanceText(impedance, false));
}

QPixmap downArrow()
{
    QImage image(kArrowSize, kArrowSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb black = qRgb(0, 0, 0);
    auto row = [&](int y, int width) {
        const int left = (kArrowSize - width) / 2;
        for (int x = left; x < left + width; ++x)
            image.setPixel(x, y, black);
    };
    for (int y = 0; y < kHeadTop; ++y)
        row(y, kBarWidth);
    for (int y = kHeadTop; y < kArrowSize; ++y)
        row(y, std::max(2, kHeadWidth - 2 * ((y - kHeadTop) / kHeadStep)));
    return QPixmap::fromImage(image);
}

} // namespace CalibrationText
