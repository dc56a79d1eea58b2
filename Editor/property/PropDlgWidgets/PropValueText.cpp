/*
 * Turns the integer values of the property dialogs into text and typed text back into values, one
 * family of functions per quantity. A level is clamped, scaled from tenths to a real number,
 * converted between dBu and volts where needed and then formatted; reading goes the other way and
 * clamps last. Typed numbers enter through numberOf, and an unreadable one travels up as an empty
 * optional. Results computed in doubles are cut to int by truncated, so a huge typed number stops
 * at the int limits before a range clamp sees it. Frequencies and Q values depend on the order of
 * the two tables.
 */
#include "PropValueText.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace PropText {

namespace {

constexpr double referenceVolts = 0.775;
constexpr int gridPerDecade = 80;
// Puts step 0 at 10^(96/80), about 15.85 Hz; stepToFreq and freqToStep must use the same offset to
// stay inverse to each other.
constexpr int gridOffset = 96;
constexpr int lastStep = 255;
constexpr double lowestHertz = 20.0;
constexpr double highestHertz = 20000.0;

// The nominal three-digit numbers of one decade of the grid; from index 64
// on they belong to the next decade.
constexpr std::array<int, 80> nominal = {
    160, 163, 170, 173, 180, 183, 190, 194, 200, 205, 212, 218, 224, 230, 236, 244, 250, 259, 265, 274,
    280, 290, 300, 307, 315, 325, 335, 345, 355, 365, 375, 387, 400, 410, 425, 434, 450, 460, 475, 487,
    500, 516, 530, 546, 560, 579, 600, 613, 630, 649, 670, 688, 710, 729, 750, 772, 800, 818, 850, 866,
    900, 917, 950, 972, 100, 103, 106, 109, 112, 115, 118, 122, 125, 130, 132, 137, 140, 145, 150, 154};
// Index 64 is where the numbers fall from 972 to 100, so freqStepText raises the power of ten from
// here on.
constexpr int nextDecadeFrom = 64;

// Must stay in descending order: qValue stops at the first entry below the typed number. The index
// is the parameter value itself, so moving an entry changes what stored values mean.
constexpr std::array<double, 113> qTable = {
    63,   60,   56,   53,   50,   47,  45,   42,   40,   38,   35,   34,   32,   30,    28,   27,   25,    24,  22,
    21,   20,   19,   18,   17,   16,  15,   14,   13,   12.5, 12,   11,   10.5, 10,    9.5,  9,    8.4,   8,   7.5,
    7,    6.7,  6.3,  6,    5.6,  5.3, 5,    4.7,  4.5,  4.2,  4,    3.8,  3.5,  3.3,   3.2,  3,    2.8,   2.7, 2.5,
    2.4,  2.2,  2.1,  2,    1.9,  1.8, 1.7,  1.6,  1.5,  1.4,  1.3,  1.25, 1.2,  1.1,   1.05, 1,    0.95,  0.9, 0.85,
    0.8,  0.75, 0.7,  0.67, 0.63, 0.6, 0.56, 0.53, 0.5,  0.47, 0.45, 0.42, 0.4,  0.38,  0.35, 0.33, 0.32,  0.3, 0.28,
    0.27, 0.25, 0.24, 0.22, 0.21, 0.2, 0.19, 0.18, 0.17, 0.16, 0.15, 0.14, 0.13, 0.125, 0.12, 0.11, 0.105, 0.1};

std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Truncation toward zero that stays defined for any double: values past the
// int range end at its limits, NaN at 0.
int truncated(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return int(x);
}

// The sign is written by hand because integer division loses it: -5 / 10 is 0, yet the text must
// be "-0.5".
QString signedTenths(int tenths)
{
    if (tenths >= 0)
        return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    return QStringLiteral("-%1.%2").arg(std::abs(tenths / 10)).arg(std::abs(tenths % 10));
}

// Tenths of dBFS plus the offset give dBu: -100 with offset 240 is -10.0 + 24.0 = 14.0 dBu.
double dbfsLevel(int value, Range range, int offset)
{
    return range.clamp(value) / 10.0 + offset / 10.0;
}

} // namespace

int Range::clamp(int value) const
{
    // With a minimum above the maximum the result is the maximum, where std::clamp would be
    // undefined.
    return std::min(std::max(value, minimum), maximum);
}

int roundToTenths(double x)
{
    // The nudge follows the sign because truncated cuts toward zero on both sides.
    if (x > 0)
        x += 0.05;
    else if (x < 0)
        x -= 0.05;
    return truncated(x * 10.0);
}

double dBuToVolts(double dBu)
{
    return referenceVolts * std::pow(10.0, dBu / 20.0);
}

double voltsToDBu(double volts)
{
    // The logarithm of 0 is minus infinity, so zero volts gets a fixed level. The text parsers
    // turn negative voltages away before they come here.
    if (volts == 0.0)
        return -18.0;
    return 20.0 * std::log10(volts / referenceVolts);
}

// Each branch adds half of its last shown digit and truncates, then splits the integer into
// digits: 0.0123 becomes 123 and shows as "12.3m", 0.775 shows as "775m". The sign is set aside
// first and put back at the end.
QString milliText(double x)
{
    const double a = std::fabs(x);
    QString text;
    if (a < 0.01) {
        const int n = truncated((a + 0.000005) * 100000);
        text = QStringLiteral("%1.%2%3m").arg(n / 100).arg((n % 100) / 10).arg(n % 10);
    } else if (a < 0.1) {
        const int n = truncated((a + 0.00005) * 10000);
        text = QStringLiteral("%1.%2m").arg(n / 10).arg(n % 10);
    } else if (a < 1) {
        text = QStringLiteral("%1m").arg(truncated((a + 0.0005) * 1000));
    } else if (a < 10) {
        const int n = truncated((a + 0.005) * 100);
        text = QStringLiteral("%1.%2%3").arg(n / 100).arg((n % 100) / 10).arg(n % 10);
    } else if (a < 100) {
        const int n = truncated((a + 0.05) * 10);
        text = QStringLiteral("%1.%2").arg(n / 10).arg(n % 10);
    } else {
        text = QString::number(truncated(a + 0.5));
    }
    return x < 0 ? QLatin1Char('-') + text : text;
}

std::optional<double> milliTextValue(const QString& text)
{
    // The "m" divides by 1000, so "775m" reads as 0.775.
    if (text.endsWith(QLatin1Char('m'))) {
        const auto number = numberOf(text.chopped(1));
        if (!number)
            return std::nullopt;
        return *number / 1000.0;
    }
    return numberOf(text);
}

QString decimalText(int value, int scale)
{
    if (scale == 1)
        return QString::number(value);
    // The remainder is written without leading zeros, which is right for one decimal and so for
    // scale 10.
    const QString text = QStringLiteral("%1.%2").arg(std::abs(value / scale)).arg(std::abs(value % scale));
    return value < 0 ? QLatin1Char('-') + text : text;
}

std::optional<int> decimalValue(const QString& text, int scale)
{
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    // std::round takes halves away from zero.
    return truncated(std::round(*number * scale));
}

QString dbuVoltsText(int value, Range range)
{
    return milliText(dBuToVolts(range.clamp(value) / 10.0));
}

std::optional<int> dbuFromVoltsText(const QString& text, Range range)
{
    const auto volts = milliTextValue(text);
    // A negative voltage has no level.
    if (!volts || *volts < 0)
        return std::nullopt;
    return range.clamp(roundToTenths(voltsToDBu(*volts)));
}

QString dbfsDbuText(int value, Range range, int offset)
{
    return signedTenths(roundToTenths(dbfsLevel(value, range, offset)));
}

QString dbfsVoltsText(int value, Range range, int offset)
{
    return milliText(dBuToVolts(dbfsLevel(value, range, offset)));
}

std::optional<int> dbfsFromDbuText(const QString& text, Range range, int offset)
{
    if (text == QLatin1String("-INFINITY"))
        return 0;
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    // Digits past the first decimal are cut off before the offset is taken away. "14" with offset
    // 240 gives 140, then 14.0 - 24.0 = -10.0 and the value -100.
    const int t = truncated(*number * 10);
    return range.clamp(roundToTenths(t / 10.0 - offset / 10.0));
}

std::optional<int> dbfsFromVoltsText(const QString& text, Range range, int offset)
{
    const auto volts = milliTextValue(text);
    if (!volts || *volts < 0)
        return std::nullopt;
    // "775m" is 0 dBu; with offset 240 that is -24.0 dBFS, stored as -240 if the range allows it.
    return range.clamp(roundToTenths(voltsToDBu(*volts) - offset / 10.0));
}

QString voltDbuText(int value, Range range)
{
    const double d = voltsToDBu(range.clamp(value) / 10.0);
    // The 'g' format drops a trailing zero. The value 10 is 1.0 V or 2.21 dBu and shows as "2.2";
    // voltFromDbuText reads that back as 0.998 V and rounds it to 10 again.
    return QString::number(roundToTenths(d) / 10.0, 'g', 6);
}

std::optional<int> voltFromDbuText(const QString& text, Range range)
{
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    return range.clamp(roundToTenths(dBuToVolts(*number)));
}

float stepToFreq(int step)
{
    const int s = std::clamp(step, 0, lastStep);
    return float(std::pow(10.0, (s + gridOffset) / double(gridPerDecade)));
}

std::optional<int> freqToStep(double hertz)
{
    // The added half makes the truncation pick the nearest step: 1000 Hz gives 80 * 3 - 96 + 0.5 =
    // 144.5, step 144.
    const double e = gridPerDecade * std::log10(hertz) - gridOffset + 0.5;
    // Written as a negated comparison so that NaN, from the logarithm of a negative number, is
    // turned away too.
    if (!(e >= 0))
        return std::nullopt;
    return truncated(e);
}

std::optional<QString> freqStepText(int step)
{
    if (step < 0 || step > lastStep)
        return std::nullopt;
    const int q = step / gridPerDecade;
    const int r = step % gridPerDecade;
    // Step 144 has q 1 and r 64, so 100 * 10^1 = 1000 Hz and "1.00k"; step 0 has r 0, so 160 *
    // 10^-1 shows as "16.0".
    const double f = nominal[std::size_t(r)] * std::pow(10.0, r < nextDecadeFrom ? q - 1 : q);
    if (f < 100)
        return QString::number(f, 'f', 1);
    if (f < 1000)
        return QString::number(qRound(f));
    if (f < 10000)
        return QString::number(f / 1000, 'f', 2) + QLatin1Char('k');
    return QString::number(f / 1000, 'f', 1) + QLatin1Char('k');
}

std::optional<QString> freqText(double hertz)
{
    const auto step = freqToStep(hertz);
    if (!step)
        return std::nullopt;
    // freqToStep has no upper bound, so 30000 Hz becomes step 262 and gets no text here.
    return freqStepText(*step);
}

QString freqStepValueText(int step)
{
    // A grid frequency computes to its step plus a half, so the way through hertz lands on the
    // same step despite the float rounding.
    return freqText(stepToFreq(step)).value_or(QString());
}

std::optional<int> parseFreqText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Takes the longest number at the start and ignores what follows, so "1.5k Hz" reads as
    // "1.5k". The pattern also matches nothing at all; toFloat then fails on the empty part.
    static const QRegularExpression leading(QStringLiteral("\\d*\\.?\\d*k?"));
    const QRegularExpressionMatch match =
        leading.match(text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    QString part = match.hasMatch() ? match.captured(0) : QString();
    const bool kilo = part.endsWith(QLatin1Char('k'));
    if (kilo)
        part.chop(1);
    bool ok = false;
    double hertz = part.toFloat(&ok);
    if (!ok)
        return std::nullopt;
    if (kilo)
        hertz *= 1000;
    if (!(hertz >= lowestHertz))
        hertz = lowestHertz;
    if (hertz > highestHertz)
        hertz = highestHertz;
    // The limits above keep the answer within steps 8 (20 Hz) to 248 (20 kHz), so typing reaches
    // fewer steps than the grid has.
    return freqToStep(hertz);
}

QString hzText(int value)
{
    if (value > 999)
        return QStringLiteral("%1.%2k").arg(value / 1000).arg(value % 1000, 3, 10, QLatin1Char('0'));
    return QString::number(value);
}

std::optional<int> hzValue(const QString& text)
{
    if (text.endsWith(QLatin1Char('k'))) {
        const auto number = numberOf(text.chopped(1));
        if (!number)
            return std::nullopt;
        // The half keeps a product that falls just short of a whole number from losing one hertz.
        // Plain hertz below are cut instead: "999.9" reads as 999.
        return truncated(*number * 1000 + 0.5);
    }
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    return truncated(*number);
}

QString qText(int index)
{
    return QString::number(qTable[std::size_t(std::clamp(index, 0, int(qTable.size()) - 1))], 'g', 6);
}

std::optional<int> qValue(const QString& text)
{
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    int index = 0;
    // Keeps the last entry not below the number: "24.5" gives the index of 25. Numbers above 63
    // stay at index 0, those below 0.1 end at the last index.
    for (std::size_t i = 0; i < qTable.size() && qTable[i] >= *number; ++i)
        index = int(i);
    return index;
}

QString thresholdText(int value)
{
    if (value >= 0)
        return QStringLiteral("%1.%2").arg(value / 100).arg((value % 100) / 10);
    return QStringLiteral("-%1.%2").arg(std::abs(value / 100)).arg(std::abs(value % 100) / 10);
}

std::optional<int> thresholdValue(const QString& text, int lineStep)
{
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    const long long s = std::max(lineStep, 1);
    const double a = *number * 100;
    // The step sets how much of the fraction survives until the rounding; the result is a whole
    // hundredth, not a multiple of the step. "1.236" gives 1236 and then 124 at step 10, but 123
    // at step 1.
    const long long scaled = truncated(s * a);
    const long long value = a > 0 ? (scaled + s / 2) / s : (scaled - s / 2) / s;
    return int(std::clamp<long long>(value, -2147483647 - 1, 2147483647));
}

QString releaseText(int value)
{
    // 5 units are 0.05 s and show as "50.0m".
    return milliText(value / 100.0);
}

std::optional<int> releaseValue(const QString& text)
{
    if (text.endsWith(QLatin1Char('m'))) {
        const auto number = numberOf(text.chopped(1));
        if (!number)
            return std::nullopt;
        // Milliseconds are cut to whole units of 10, so "59m" gives 5, while seconds below are
        // rounded.
        return truncated(*number / 10);
    }
    const auto number = numberOf(text);
    if (!number)
        return std::nullopt;
    return truncated(*number * 100 + 0.5);
}

std::optional<QString> unitSuffix(LevelUnits family, int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("V");
    case 1:
        return QStringLiteral("dBu");
    // The one mode in which the family matters: a volt control has no third unit and gets no
    // suffix.
    case 2:
        if (family == LevelUnits::DBu)
            return QStringLiteral("dBu");
        if (family == LevelUnits::DBfs)
            return QStringLiteral("dBFS");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString withInfinitySign(QString text)
{
    return text.replace(QLatin1String("INFINITY"), QString(QChar(0x221E)));
}

} // namespace PropText
