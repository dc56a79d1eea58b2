// The dials' pictures for the image program (draw_images.cpp).
//
// Knobs: strips of 121 frames stacked top to bottom, frame k showing the
// pointer at -150 + 2.5 k degrees (0 straight up, clockwise), in 27 and 121
// pixel squares. A dial tints every knob picture to its knob colour through
// the grey key (161,161,161): the cap is flat key grey, the value arc a
// lighter grey, the pointer white (which stays white), the track nearly
// black (which stays dark). Knob set 1, for ranges symmetric about zero,
// draws its value arc from the top instead of the left stop. The disabled
// strips have a darker cap and a dimmer pointer; the locked knob carries a
// padlock; the no-value knob has neither pointer nor arc, so that tinted
// black it is a dark disc.
//
// Signs: strips of rows 11 pixels high, one pair of end marks per row, in the
// pixel font of the range labels with its glyphs on row 3 of each row. A left
// mark stands at the left edge of its strip, a right mark at the right edge,
// since a dial draws its right strip flush with its own right edge.

#include "draw_style.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kFrames = 121;
constexpr int kSignRow = 11;
constexpr int kGlyphTop = 3;
const QColor kKey(161, 161, 161);
const QColor kTrack(34, 34, 34);
const QColor kRim(72, 72, 72);

enum class Look { Active, Disabled, Locked, NoValue };

// Our angle (0 up, clockwise, degrees) as the toolkit's arc angle (0 at three
// o'clock, counter-clockwise, sixteenths of a degree).
int arcAngle(qreal degrees)
{
    return int(std::lround((90 - degrees) * 16));
}

void knob(QPainter& p, qreal side, qreal pointer, int type, Look look)
{
    const QPointF c(side / 2, side / 2);
    const qreal trackWidth = std::max<qreal>(2, side * 0.1);
    const qreal trackRadius = side / 2 - trackWidth / 2 - 0.5;
    const QRectF trackRect(c.x() - trackRadius, c.y() - trackRadius, 2 * trackRadius, 2 * trackRadius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTrack, trackWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(trackRect, arcAngle(-150), -300 * 16);
    if (look == Look::Active || look == Look::Disabled) {
        const qreal from = type == 1 ? 0 : -150;
        p.setPen(QPen(look == Look::Active ? QColor(226, 226, 226) : QColor(118, 118, 118), trackWidth * 0.7,
                      Qt::SolidLine, Qt::FlatCap));
        if (pointer != from)
            p.drawArc(trackRect, arcAngle(from), int(std::lround(-(pointer - from) * 16)));
    }

    const qreal cap = side * 0.32;
    p.setPen(QPen(kRim, std::max<qreal>(1, side / 40)));
    p.setBrush(look == Look::Disabled ? QColor(108, 108, 108) : kKey);
    p.drawEllipse(c, cap, cap);

    if (look == Look::Active || look == Look::Disabled) {
        const qreal a = qDegreesToRadians(pointer);
        const QPointF direction(std::sin(a), -std::cos(a));
        p.setPen(QPen(look == Look::Active ? QColor(Qt::white) : QColor(196, 196, 196),
                      std::max<qreal>(1.6, side * 0.06), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + direction * cap * 0.3, c + direction * cap * 0.92);
    } else if (look == Look::Locked) {
        const qreal w = cap * 0.9;
        const qreal h = cap * 0.7;
        const QRectF body(c.x() - w / 2, c.y() - h * 0.25, w, h);
        p.setPen(QPen(Qt::black, std::max<qreal>(1.2, side * 0.045)));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(body.left() + w * 0.2, body.top());
        shackle.lineTo(body.left() + w * 0.2, body.top() - h * 0.3);
        shackle.arcTo(QRectF(body.left() + w * 0.2, body.top() - h * 0.3 - w * 0.3, w * 0.6, w * 0.6), 180, -180);
        shackle.lineTo(body.right() - w * 0.2, body.top());
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(body);
    }
}

QImage knobStrip(int side, int type, bool enabled)
{
    QImage strip(side, side * kFrames, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < kFrames; ++k) {
        p.save();
        p.translate(0, k * side);
        p.setClipRect(QRect(0, 0, side, side));
        knob(p, side, -150 + 2.5 * k, type, enabled ? Look::Active : Look::Disabled);
        p.restore();
    }
    return strip;
}

QImage singleKnob(int side, Look look)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    knob(p, side, 0, 0, look);
    return image;
}

// One end mark per row: left marks flush left, right marks flush right.
QImage signStrip(int width, const std::vector<QString>& rows, bool right)
{
    QImage strip(width, kSignRow * int(rows.size()), QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].isEmpty())
            continue;
        const QImage text = glyphText(rows[r]);
        p.drawImage(right ? width - text.width() : 0, int(r) * kSignRow + kGlyphTop, text);
    }
    return strip;
}

// The plain dials' 151 rows: a generic minus and plus, except for the rows
// the controls choose themselves (a fader turned knob, the delay units by
// delay type) and the common ranges.
std::pair<std::vector<QString>, std::vector<QString>> dialSignRows()
{
    constexpr int kRows = 151;
    std::vector<QString> left(kRows, QStringLiteral("-"));
    std::vector<QString> right(kRows, QStringLiteral("+"));
    const std::map<int, std::pair<const char*, const char*>> named = {
        {0, {"^", "~"}},  {1, {"L", "R"}},   {2, {"OFF", "ON"}},   {3, {"0", "10"}},
        {5, {"-@", "0"}}, {6, {"0", "100"}}, {125, {"-@", "+10"}}, {126, {"-96", "+6"}},
    };
    for (const auto& [row, marks] : named) {
        left[size_t(row)] = QLatin1String(marks.first);
        right[size_t(row)] = QLatin1String(marks.second);
    }
    // Delay types 0, 1 and 2 from rows 61, 100 and 69: milliseconds, samples,
    // metres, feet, frames, beats.
    const char* const units[] = {"ms", "smp", "m", "ft", "fr", "bt"};
    for (const int first : {61, 100, 69})
        for (int u = 0; u < 6; ++u) {
            left[size_t(first + u)] = QStringLiteral("0");
            right[size_t(first + u)] = QLatin1String(units[u]);
        }
    return {left, right};
}

// The sampling-rate dials' 29 rows: groups of four, one row per rate
// (44.1, 48, 88.2 and 96 kHz), from 20 Hz to half the rate.
std::pair<std::vector<QString>, std::vector<QString>> fsSignRows()
{
    const char* const halves[] = {"22k", "24k", "44k", "48k"};
    std::vector<QString> left;
    std::vector<QString> right;
    for (int r = 0; r < 29; ++r) {
        left.push_back(QStringLiteral("20"));
        right.push_back(QLatin1String(halves[r % 4]));
    }
    return {left, right};
}

// The knob strips hold nothing but greys over transparency; in a palette of
// greys (every fourth level, the key and white exact where opaque, fewer
// levels on the anti-aliased rim) their files are a fraction of the size,
// which the plug-in carries compiled in.
QImage greyPalette(const QImage& image)
{
    constexpr int kAlphaLevels = 8;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    std::map<QRgb, int> index{{table.first(), 0}};
    QImage out(source.size(), QImage::Format_Indexed8);
    auto entry = [&](int grey, int alpha) {
        const QRgb c = qRgba(grey, grey, grey, alpha);
        const auto it = index.find(c);
        if (it != index.end())
            return it->second;
        table.append(c);
        return index[c] = int(table.size()) - 1;
    };
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            const int grey = qGray(in[x]);
            if (alpha == 0) {
                line[x] = 0;
            } else if (alpha == 255) {
                const bool exact = grey == kKey.red() || grey == 255 || grey == 0;
                line[x] = uchar(entry(exact ? grey : std::min(252, (grey + 2) / 4 * 4), 255));
            } else {
                const int level = std::max(1, (alpha * (kAlphaLevels - 1) + 127) / 255);
                line[x] = uchar(entry(std::min(255, (grey + 8) / 16 * 16), level * 255 / (kAlphaLevels - 1)));
            }
        }
    }
    if (table.size() > 256) {
        std::fprintf(stderr, "a knob strip needs %d greys\n", int(table.size()));
        return {};
    }
    out.setColorTable(table);
    return out;
}

bool save(const QImage& image, const QDir& out, const QString& name)
{
    const QString path = out.filePath(name);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

bool writeDialImages(const QDir& out)
{
    for (const int type : {0, 1})
        for (const int side : {27, 121})
            for (const bool enabled : {true, false}) {
                const QString name = QStringLiteral("%1DialKnobGray%2-%3.png")
                                         .arg(enabled ? QString() : QStringLiteral("Dis"))
                                         .arg(side)
                                         .arg(type + 1);
                if (!save(greyPalette(knobStrip(side, type, enabled)), out, name))
                    return false;
            }
    for (const int side : {27, 121}) {
        if (!save(greyPalette(singleKnob(side, Look::Locked)), out, QStringLiteral("LockDialKnobGray%1.png").arg(side))
            || !save(greyPalette(singleKnob(side, Look::NoValue)), out,
                     QStringLiteral("DisvalueDialKnobGray%1.png").arg(side)))
            return false;
    }

    const auto [dialLeft, dialRight] = dialSignRows();
    const auto [fsLeft, fsRight] = fsSignRows();
    // The delay dial in samples: 0 on the left, on the right the samples of
    // each delay type's longest delay at each rate.
    const std::vector<QString> zero(4, QStringLiteral("0"));
    const std::vector<QString> fs1 = {"4410", "4800", "8820", "9600"};
    const std::vector<QString> fs2 = {"44.1k", "48k", "88.2k", "96k"};
    const std::vector<QString> fs3 = {"441k", "480k", "882k", "960k"};
    return save(signStrip(33, dialLeft, false), out, QStringLiteral("DialSignMin.PNG"))
           && save(signStrip(33, dialRight, true), out, QStringLiteral("DialSignMax.PNG"))
           && save(signStrip(42, fsLeft, false), out, QStringLiteral("FsDialSignMin.png"))
           && save(signStrip(42, fsRight, true), out, QStringLiteral("FsDialSignMax.png"))
           && save(signStrip(4, zero, false), out, QStringLiteral("DelayDialSignFs1-3Min.png"))
           && save(signStrip(22, fs1, true), out, QStringLiteral("DelayDialSignFs1Max.png"))
           && save(signStrip(24, fs2, true), out, QStringLiteral("DelayDialSignFs2Max.png"))
           && save(signStrip(27, fs3, true), out, QStringLiteral("DelayDialSignFs3Max.png"));
}
