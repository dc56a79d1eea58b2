/*
 * Turns raw meter values into bar heights and into the texts beside the scale. The segment curves
 * work in long long on c, the bar height in tenths of a pixel: they pick the segment that holds
 * the value, interpolate linearly in it and round once at the end through toPixels. Level codes go
 * through a sorted step table instead. Calls share nothing but constant tables. A result can
 * exceed h, as when impedanceLevel runs past its last point, so the caller has to clamp it.
 */
#include "MeterCurves.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Long = long long;

// Rounds tenths of a pixel to pixels.
int toPixels(Long tenths)
{
    // Adding 5 before the truncating division rounds halves up for input that is not negative: 625
    // tenths become 63 pixels.
    return static_cast<int>((tenths + 5) / 10);
}

// Must stay in ascending order, because levelCodeLevel searches it with lower_bound. Of the
// repeated 4095 at the end the search finds the first, index 57.
constexpr int kLevelCodes[61] = {
    1542, 1597, 1664, 1746, 1818, 1878, 1950, 2038, 2096, 2160, 2238, 2318, 2375, 2444, 2528, 2595,
    2656, 2731, 2819, 2886, 2970, 3074, 3141, 3225, 3329, 3350, 3372, 3396, 3422, 3450, 3480, 3513,
    3548, 3585, 3605, 3627, 3651, 3677, 3705, 3735, 3768, 3803, 3840, 3850, 3861, 3871, 3883, 3894,
    3907, 3919, 3932, 3946, 3960, 3975, 3990, 4023, 4058, 4095, 4095, 4095, 4095,
};
constexpr int kLastCode = 4095;

// The unlit part of the bar in 120ths: 120 - 2 i up to step 57, then 6.
int unlitOf(int index)
{
    return index <= 57 ? 120 - 2 * index : 6;
}

struct LabelSets {
    const char* decibels;
    const char* decibels2;
    const char* volts;
    const char* volts2;
};
// Each string has to split into exactly six labels, top first; KXEOutputLevelMeter2::makeScaleMap
// leaves the scale empty for another count.
constexpr LabelSets kLabelSets[5] = {
    {"42/39/33/27/15/-15", "42/39/33/27/15/-15", "100/71/35/18/4/0", "100/71/35/18/4/0"},
    {"39/36/30/24/12/-18", "39/36/30/24/12/-18", "70/49/25/12/3/0", "70/49/25/12/3/0"},
    {"33/30/24/18/6/-24", "36/33/27/21/9/-21", "33/24/12/6/1/0", "47/33/17/8/2/0"},
    {"30/27/21/15/3/-27", "33/30/24/18/6/-24", "24/17/8/4/1/0", "33/24/12/6/1/0"},
    {"36/33/27/21/9/-21", "39/36/30/24/12/-18", "47/33/17/8/2/0", "67/47/24/12/3/0"},
};

double voltsOf(int tenthsDbu)
{
    return std::pow(10.0, tenthsDbu / 200.0) * 0.775;
}

// Rounded to a multiple of 10^-decimals (of 10^n for negative decimals);
// the factor is exact in binary, the step 0.1 is not.
double roundTo(double value, int decimals)
{
    const double factor = std::pow(10.0, std::abs(decimals));
    return decimals >= 0 ? std::round(value * factor) / factor : std::round(value / factor) * factor;
}

QString sixDigits(double value)
{
    // The 'g' format drops trailing zeros, so 2.0 reads "2".
    return QString::number(value, 'g', 6);
}

} // namespace

namespace MeterCurves {

int impedanceLevel(int v, int h)
{
    if (v <= 0)
        return 0;
    // The points of the curve, and how many fifths lie below each.
    static constexpr int kPoints[] = {0, 20, 40, 80, 160, 2500};
    const Long c = 10LL * h;
    int k = 4;
    // Finds the last point strictly below v. With h = 100 and v = 60, k stops at 2 (point 40) and
    // the result is 20 * 200 / 40 + 400 = 500 tenths, or 50 pixels.
    while (k > 0 && !(kPoints[k] < v))
        --k;
    const Long p = kPoints[k];
    const Long q = kPoints[k + 1];
    return toPixels((v - p) * (c / 5) / (q - p) + k * c / 5);
}

int powerLevel(int value, int maximum, int h)
{
    if (maximum <= 0 || value <= 0)
        return 0;
    const Long c = 10LL * h;
    const Long v = value;
    const Long m = maximum;
    // Each branch starts at the height where the one below it ends. With maximum 1000, h 100 and
    // value 200 the result is 600 + 1000 * (5000 - 1000) / 20000 = 800 tenths, or 80 pixels. The
    // limits such as m * 4 / 100 truncate, which cannot move a whole number across them.
    Long tenths = 0;
    if (v >= m)
        tenths = c;
    else if (v > m * 20 / 100)
        tenths = 4 * c / 5 + c * (5 * v - m) / (20 * m);
    else if (v > m * 4 / 100)
        tenths = 3 * c / 5 + c * (25 * v - m) / (20 * m);
    else if (v > m * 8 / 1000)
        tenths = 2 * c / 5 + c * (125 * v - m) / (20 * m);
    else if (v > m * 16 / 10000)
        tenths = c / 5 + c * (625 * v - m) / (20 * m);
    else
        tenths = c * 125 * v / m;
    return toPixels(tenths);
}

int decibelLevel(int tenthsDb, int reference, int h, bool fullAtReference)
{
    const Long d = Long(tenthsDb) - reference;
    const Long c = 10LL * h;
    // With h = 100 and d = -120 the second segment gives 500 + 60 * 1000 / 480 = 625 tenths, or 63
    // pixels. Without fullAtReference a value above the reference stays on the top slope and
    // passes h: d = 60 gives 5/4 of the bar.
    Long tenths = 0;
    if (fullAtReference && d >= 0)
        tenths = c;
    else if (d >= -59)
        tenths = 3 * c / 4 + (d + 60) * c / 240;
    else if (d >= -179)
        tenths = c / 2 + (d + 180) * c / 480;
    else if (d >= -359)
        tenths = c / 4 + (d + 360) * c / 720;
    else if (d >= -599)
        tenths = (d + 600) * c / 960;
    return toPixels(tenths);
}

int levelCodeTenths(int code)
{
    if (code <= 0)
        return -1920;
    if (code >= 4096)
        return 10;
    const int e = (code >> 8) & 0xF;
    // The amplitude is (1 + m / 256) * 2^(e - 16) for e > 0 and m * 2^-23 for e = 0, and the two
    // forms meet at code 256. Code 0 has returned already, so the logarithm never sees zero. Code
    // 3840 (e 15, m 0) is 0.5 and gives -60.
    const double m = code & 0xFF;
    const double amplitude =
        e > 0 ? (m * std::ldexp(1.0, 22) + std::ldexp(1.0, 30)) / std::ldexp(1.0, 15 - e) / std::ldexp(1.0, 31)
              : m * std::ldexp(1.0, 23) / std::ldexp(1.0, 15) / std::ldexp(1.0, 31);
    // std::lround rounds halves away from zero.
    return static_cast<int>(std::lround(20.0 * std::log10(amplitude) * 10.0));
}

int levelCodeLevel(int code, int h)
{
    // A code takes the first table entry not below it: 1600 gives index 2, 116 of 120 unlit, so a
    // bar of 120 lights 4 pixels. Codes above 4095 keep the last index.
    int index = static_cast<int>(std::size(kLevelCodes)) - 1;
    if (code <= kLastCode)
        index = static_cast<int>(std::lower_bound(std::begin(kLevelCodes), std::end(kLevelCodes), code)
                                 - std::begin(kLevelCodes));
    return h - h * unlitOf(index) / 120;
}

QStringList levelCodeLabels(int k, int unitType, int doubleType)
{
    if (k < 1 || k > static_cast<int>(std::size(kLabelSets)))
        return {};
    const LabelSets& sets = kLabelSets[k - 1];
    const bool second = doubleType == 2;
    const char* chosen = nullptr;
    if (unitType == 1)
        chosen = second ? sets.decibels2 : sets.decibels;
    else if (unitType == 0)
        chosen = second ? sets.volts2 : sets.volts;
    if (!chosen)
        return {};
    return QString::fromLatin1(chosen).split(QLatin1Char('/'));
}

QString voltScaleLabel(int tenthsDbu)
{
    const double x = voltsOf(tenthsDbu);
    // The range is chosen from the unrounded voltage. 300 is 24.5 V and reads "25"; -500 is 2.45
    // mV and reads "2.5m".
    if (x > 100)
        return QString::number(static_cast<long long>(roundTo(x, -1)));
    if (x > 10)
        return QString::number(static_cast<long long>(std::round(x)));
    if (x > 1)
        return sixDigits(roundTo(x, 1));
    // Below a volt the labels keep three decimals, so that the dBu reference
    // reads as its own 0.775.
    if (x > 0.1)
        return sixDigits(roundTo(x, 3));
    if (x > 0.01)
        return QString::number(static_cast<long long>(std::round(x * 1000))) + QLatin1Char('m');
    if (x > 0.00001)
        return sixDigits(roundTo(x * 1000, x > 0.001 ? 1 : 2)) + QLatin1Char('m');
    return QString();
}

// Millivolts start right below 1 V and fixed decimals keep trailing zeros, so level 0 reads "775m"
// here but "0.775" on the scale. The result is never empty.
QString voltThresholdText(int tenthsDbu)
{
    const double x = voltsOf(tenthsDbu);
    if (x < 0.01)
        return QString::number(x * 1000, 'f', 2) + QLatin1Char('m');
    if (x < 0.1)
        return QString::number(x * 1000, 'f', 1) + QLatin1Char('m');
    if (x < 1)
        return QString::number(std::lround(x * 1000)) + QLatin1Char('m');
    if (x < 10)
        return QString::number(x, 'f', 2);
    if (x < 100)
        return QString::number(x, 'f', 1);
    return QString::number(std::lround(x));
}

QString kiloText(long long value)
{
    if (value < 1000)
        return QString::number(value);
    const long long whole = value / 1000;
    const long long hundreds = value / 100 % 10;
    const long long tens = value / 10 % 10;
    // The tens digit is tested first so that a zero before it is kept: 1050 reads "1.05k".
    if (tens != 0)
        return QStringLiteral("%1.%2%3k").arg(whole).arg(hundreds).arg(tens);
    if (hundreds != 0)
        return QStringLiteral("%1.%2k").arg(whole).arg(hundreds);
    return QStringLiteral("%1k").arg(whole);
}

QString powerScaleLabel(double value)
{
    double neat = 0;
    if (value >= 10000)
        neat = roundTo(value, -3);
    else if (value >= 1000)
        neat = roundTo(value, -2);
    else if (value >= 100)
        neat = roundTo(value, -1);
    else if (value >= 10)
        neat = std::round(value);
    else if (value >= 1)
        neat = roundTo(value, 1);
    else if (value >= 0.1)
        neat = roundTo(value, 2);
    else
        neat = roundTo(value, 3);
    // Tests the rounded value, so 996, rounded to 1000, reads "1k".
    if (neat >= 1000)
        return kiloText(static_cast<long long>(neat));
    return sixDigits(neat);
}

} // namespace MeterCurves
