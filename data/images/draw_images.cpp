// Draws the program's own images into the folder given as the only argument.
// Run once when a picture changes, then commit the PNG files it wrote:
//
//   g++ -std=c++17 -fPIC data/images/draw_images.cpp data/images/draw_designer_icons.cpp
//       data/images/draw_dial_images.cpp data/images/draw_meter_images.cpp
//       data/images/draw_shape_images.cpp -Icommon/ui $(pkg-config --cflags --libs Qt6Gui) -o /some/where/draw_images
//   QT_QPA_PLATFORM=offscreen /some/where/draw_images data/images
//
// One style for all (draw_style.h).

#include "draw_style.h"
#include "EmbeddedImageTable.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One frame of a large panel button, in a 52-unit square: a tile with a white
// glyph, lighter with the pointer over it, darker and the glyph a step down
// and to the right while pressed.
void panelButton(QPainter& p, const QRectF& r, const QString& kind, bool over, bool pressed)
{
    // The two effects stack: a pressed frame with the pointer over it takes the lightened blue and
    // then darkens that, so all four combinations of over and pressed go through the same two
    // steps.
    const QColor fill = over ? kBlue.lighter(125) : kBlue;
    tile(p, r.adjusted(2, 2, -2, -2), pressed ? fill.darker(125) : fill, 8);
    // The shift comes after the tile is drawn, so only the glyph steps down and the tile stays in
    // place. It is not undone here; the caller has to restore the painter, as panelButtonStrip
    // does for each frame.
    if (pressed)
        p.translate(2, 2);
    // The glyph coordinates below are fixed in the 52-unit square and do not use r, so the caller
    // must have scaled the painter to that square first.
    p.setPen(QPen(kWhite, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("TreeView")) {
        p.drawLine(16, 14, 16, 38);
        // The last branch, at y 38, meets the lower end of the trunk. Each box starts 3 above its
        // branch and is 6 high, which centres it on the line.
        for (int y : {20, 29, 38}) {
            p.drawLine(16, y, 24, y);
            p.drawRect(QRectF(26, y - 3, 12, 6));
        }
    } else if (kind == QLatin1String("CustomControlPanel")) {
        for (int i = 0; i < 3; ++i) {
            // Three sliders stand at x 16, 26 and 36, and their handles step down with them,
            // starting at y 18, 25 and 32.
            const int x = 16 + i * 10;
            p.drawLine(x, 13, x, 39);
            p.fillRect(QRectF(x - 4, 18 + i * 7, 8, 5), kWhite);
        }
    } else if (kind == QLatin1String("EventLog")) {
        p.drawRect(QRectF(14, 12, 24, 28));
        for (int y : {19, 26, 33})
            p.drawLine(18, y, 34, y);
    } else if (kind == QLatin1String("DeviceInfo")) {
        p.drawEllipse(QPointF(26, 26), 13, 13);
        p.drawLine(26, 24, 26, 33);
        // drawPoint uses the width and cap of the pen, so the 4 wide round pen makes this a round
        // dot above the stem of the i.
        p.drawPoint(26, 19);
    } else if (kind == QLatin1String("SceneMng")) {
        // With no brush set, the second outline does not cover the first, and both squares show
        // through each other.
        p.drawRect(QRectF(13, 19, 18, 18));
        p.drawRect(QRectF(21, 13, 18, 18));
    } else {
        // This branch takes every kind not named above. The two links run from x 11 to 27 and from
        // 25 to 41, so they overlap by 2 units and read as a chain.
        p.drawRoundedRect(QRectF(11, 21, 16, 10), 5, 5);
        p.drawRoundedRect(QRectF(25, 21, 16, 10), 5, 5);
    }
}

// The large panel buttons are strips of 2 x 2 frames, the layout that
// PushButton cuts them into: the columns are the pointer away from and over
// the button (the last column is also its disabled look), the rows released
// and pressed. Every frame is the whole button, at half the strip's size.
void panelButtonStrip(QPainter& p, const QRectF& r, const QString& kind)
{
    // The frame size is kept as a fraction, so a strip of odd size still splits into four equal
    // frames that together cover it.
    const QSizeF frame(r.width() / 2, r.height() / 2);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            // Each frame needs its own save and restore, because the translation, the clip, the
            // scale and the pressed shift in panelButton would otherwise pile up from one frame to
            // the next.
            p.save();
            p.translate(column * frame.width(), row * frame.height());
            // The clip is set after the translation and before the scaling, so it is given in
            // strip pixels relative to this frame. It keeps a glyph that has been shifted or has a
            // wide pen out of the neighbouring frames.
            p.setClipRect(QRectF(QPointF(0, 0), frame));
            // From here on one frame measures 52 x 52 units whatever its pixel size: a strip 104
            // pixels wide gives a factor of 1, one 208 wide a factor of 2. Width and height scale
            // separately, so a strip that is not square stretches the button.
            p.scale(frame.width() / 52, frame.height() / 52);
            panelButton(p, QRectF(0, 0, 52, 52), kind, column == 1, row == 1);
            p.restore();
        }
}

// Both measures follow the height of the picture, so a button of another size needs no change
// here. At 16 pixels high, tile gets 8 - 1 = 7 and label gets 9, the 9.6 being cut by the
// conversion to int.
void pill(QPainter& p, const QRectF& r, const QString& text, const QColor& fill, const QColor& textColour)
{
    tile(p, r, fill, r.height() / 2 - 1);
    label(p, r, text, textColour, int(r.height() * 0.6));
}

// The state is the rest of the picture's name after "Button_PowerSwitch_". It is read by its
// beginning and its end only, so the parts in between do not matter.
void powerSwitch(QPainter& p, const QRectF& r, const QString& state)
{
    const bool standby = state.startsWith(QLatin1String("Standby"));
    // The underscore belongs to the test: "Standby_On" counts as on, a bare "On" does not.
    const bool on = state.endsWith(QLatin1String("_On"));
    const bool preparing = state.endsWith(QLatin1String("Preparing"));
    // Preparing is tested first and gives amber whatever else the name says. After it, on is amber
    // for standby and green otherwise, and a state that is neither preparing nor on gets the grey
    // lamp.
    const QColor colour = preparing ? kAmber : on ? (standby ? kAmber : kGreen) : kGrey;
    tile(p, r, kPanel, 3);
    lamp(p, QPointF(8, 8), 4, colour);
    // The text starts at x 14 because the lamp, centred on 8 with 4 as its size, is to its left.
    label(p, r.adjusted(14, 0, 0, 0), standby ? QStringLiteral("STBY") : QStringLiteral("POWER"), kSlate, 7);
}

// The tile follows r, but the wave has fixed coordinates centred on (16, 16), so the two fit
// together only in a picture of 32 x 32.
void programIcon(QPainter& p, const QRectF& r)
{
    tile(p, r.adjusted(1, 1, -1, -1), kSlate, 6);
    QPainterPath wave;
    wave.moveTo(5, 16);
    // A cubic curve whose two control points share a height goes three quarters of the way to it.
    // With the ends at 16 and the controls at 4 the crest is at 7, and the second half mirrors it
    // with a trough at 25.
    wave.cubicTo(9, 4, 13, 4, 16, 16);
    wave.cubicTo(19, 28, 23, 28, 27, 16);
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

// The triangle is worked out from the size of r and points down. In a box it takes half the width
// and is half as high as wide, so a 16 pixel box holds one of 8 x 4; without a box it fills the
// picture but for 2 pixels across and 1 down.
void arrow(QPainter& p, const QRectF& r, bool boxed)
{
    if (boxed)
        tile(p, r, kPanel, 3);
    const qreal w = boxed ? r.width() * 0.5 : r.width() - 2;
    const qreal h = boxed ? w / 2 : r.height() - 1;
    const QPointF c = r.center();
    const QPointF tri[] = {{c.x() - w / 2, c.y() - h / 2}, {c.x() + w / 2, c.y() - h / 2}, {c.x(), c.y() + h / 2}};
    p.setPen(Qt::NoPen);
    p.setBrush(kSlate);
    p.drawPolygon(tri, 3);
}

// The message icons: a symbol on a coloured shape.
void messageIcon(QPainter& p, const QRectF& r, const QString& kind)
{
    // The inset of 2 leaves room for the outlines drawn on the edge of the body, half of whose
    // width falls outside it.
    const QRectF body = r.adjusted(2, 2, -2, -2);
    p.setPen(QPen(kSlate, 1));
    if (kind == QLatin1String("warning")) {
        const QPointF tri[] = {{body.center().x(), body.top()}, body.bottomRight(), body.bottomLeft()};
        p.setBrush(kAmber);
        p.drawPolygon(tri, 3);
        // Taking 6 off the top of the box moves its middle down by 3, towards the wide part of the
        // triangle, where the mark has room.
        label(p, body.adjusted(0, 6, 0, 0), QStringLiteral("!"), kSlate, 18);
        return;
    }
    if (kind == QLatin1String("critical")) {
        p.setBrush(kRed);
        p.drawEllipse(body);
        // The thick white pen is set only after the ellipse is drawn; set earlier, it would
        // replace the thin slate outline of the disc.
        p.setPen(QPen(kWhite, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(body.center() + QPointF(-7, -7), body.center() + QPointF(7, 7));
        p.drawLine(body.center() + QPointF(7, -7), body.center() + QPointF(-7, 7));
        return;
    }
    if (kind == QLatin1String("gone")) {
        p.setBrush(kPanel);
        // The ring is inset by a further 2 pixels because its pen is 3 wide instead of 1.
        p.setPen(QPen(kGrey, 3, Qt::DashLine));
        p.drawEllipse(body.adjusted(2, 2, -2, -2));
        label(p, body, QStringLiteral("?"), kGrey, 18);
        return;
    }
    // What is left is either "faultout" or some other kind, and the latter all become the blue
    // information disc. A new kind therefore needs a branch of its own above to look different.
    const bool fault = kind == QLatin1String("faultout");
    p.setBrush(fault ? kRed : kBlue);
    p.drawEllipse(body);
    label(p, body, fault ? QStringLiteral("!") : QStringLiteral("i"), kWhite, 20);
}

// The tick has fixed points between x 3 and 14 and y 4 and 13, so it takes no rectangle and does
// not grow with the picture.
void checkMark(QPainter& p)
{
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{3, 9}, {7, 13}, {14, 4}};
    p.drawPolyline(tick, 3);
}

// The argument is the last part of a device picture's name. Grey is the answer for "dis" and also
// for a state this list does not know, so a misspelt state shows as disabled instead of failing.
QColor stateColour(const QString& state)
{
    if (state == QLatin1String("on"))
        return kGreen;
    if (state == QLatin1String("moni"))
        return kAmber;
    if (state == QLatin1String("syn"))
        return kBlue;
    if (state == QLatin1String("err"))
        return kRed;
    return kGrey;
}

// Device state labels: the series name beside a state lamp; the "past" images
// are the small tree icons of the same states.
void seriesImage(QPainter& p, const QRectF& r, const QString& series, const QString& state, bool small)
{
    // The colour is the only thing the small icons take from the arguments: they ignore the series
    // name, so the icons of two series in the same state are drawn alike.
    const QColor colour = stateColour(state);
    if (small) {
        tile(p, r.adjusted(2, 4, -2, -4), kPanel, 2);
        // The small layout is made for 22 x 22 pictures: the tile spans y 4 to 18, and the lamp
        // and the bar beside it are both centred on y 11.
        lamp(p, QPointF(7, 11), 3, colour);
        p.fillRect(QRectF(12, 9, 6, 4), kSlate);
        return;
    }
    tile(p, r, kPanel, 3);
    lamp(p, QPointF(8, 8), 4, colour);
    // The disabled state greys the name as well as the lamp. For "rlq_dis.png", 68 pixels wide,
    // this writes "RLQ" in grey between x 14 and the right edge.
    label(p, r.adjusted(14, 0, 0, 0), series.toUpper(), state == QLatin1String("dis") ? kGrey : kSlate, 10);
}

// The state can have up to three parts, each tested on its own: its beginning sets the left lamp,
// "press" anywhere darkens the tile, and an ending "_on" or "_off" adds a second lamp. So
// "off_press_on" gives a grey left lamp, a dark tile and a green lamp on the right.
void identifyImage(QPainter& p, const QRectF& r, const QString& state)
{
    const bool on = state.startsWith(QLatin1String("on"));
    const bool pressed = state.contains(QLatin1String("press"));
    tile(p, r, pressed ? kPanel.darker(112) : kPanel, 3);
    lamp(p, QPointF(7, 6.5), 3.5, on ? kBlue : kGrey);
    label(p, r.adjusted(12, 0, 0, 0), QStringLiteral("ID"), kSlate, 9);
    // The underscore keeps a plain "on" or "off" from matching, so those states get the left lamp
    // only. The second lamp is placed from the right edge and moves with the width of the picture.
    if (state.endsWith(QLatin1String("_on")) || state.endsWith(QLatin1String("_off")))
        lamp(p, QPointF(r.right() - 6, 6.5), 2.5, state.endsWith(QLatin1String("_on")) ? kGreen : kGrey);
}

// Each kind only fills in a list of points, and the one call at the end draws it. High is y 2, low
// is y 9, and x runs from 0 to 13, whatever the size of the picture.
void terminalImage(QPainter& p, const QString& kind)
{
    // The flat caps and mitred joins keep the corners of the pulses square; round ones would blur
    // steps that are only 7 pixels high.
    p.setPen(QPen(kSlate, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    QPolygonF line;
    if (kind == QLatin1String("Pulse_LHL"))
        line << QPointF(0, 9) << QPointF(4, 9) << QPointF(4, 2) << QPointF(9, 2) << QPointF(9, 9) << QPointF(13, 9);
    else if (kind == QLatin1String("Pulse_HLH"))
        line << QPointF(0, 2) << QPointF(4, 2) << QPointF(4, 9) << QPointF(9, 9) << QPointF(9, 2) << QPointF(13, 2);
    else if (kind == QLatin1String("TL_H"))
        line << QPointF(0, 9) << QPointF(6, 9) << QPointF(6, 2) << QPointF(13, 2);
    else if (kind == QLatin1String("Reverse"))
        line << QPointF(0, 2) << QPointF(6, 2) << QPointF(6, 9) << QPointF(13, 9);
    else if (kind == QLatin1String("TH_L")) {
        // The falling edge as the trigger: the step down with an arrow head on
        // it, so that it reads apart from the reversed level.
        line << QPointF(0, 2) << QPointF(6, 2) << QPointF(6, 9) << QPointF(13, 9);
        // The points of the step are the same as those of "Reverse", so this open arrow head, with
        // its tip on the falling line at x 6, is the whole difference. It is drawn straight away,
        // the step after it.
        p.drawPolyline(QPolygonF({QPointF(4, 5), QPointF(6, 7.5), QPointF(8, 5)}));
    } else
        line << QPointF(0, 9) << QPointF(3, 9) << QPointF(6, 2) << QPointF(9, 2) << QPointF(13, 9);
    // drawPolyline neither closes nor fills the shape, so no brush has to be cleared before it.
    p.drawPolyline(line);
}

// The word clock dialog's lock lamps, 15 x 14 with a dark rim: a filled lamp
// for a clock that locked (blue) or did not (red), a ring for one locked but
// not synchronised (orange) or unknown (yellow); and the kHz button's small
// black triangle pointing down.
void wordClockImage(QPainter& p, const QString& kind)
{
    const QPointF centre(7.5, 7);
    if (kind == QLatin1String("TooltipBtn")) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(3.5, 5), QPointF(11.5, 5), QPointF(7.5, 10)}));
        return;
    }
    // The names are compared whole, which keeps "Unlock" and "Lock" apart. A name none of these
    // tests knows ends as the yellow ring.
    const bool filled = kind == QLatin1String("Lock") || kind == QLatin1String("Unlock");
    QColor colour(0xf2, 0xd0, 0x24); // unknown
    if (kind == QLatin1String("Lock"))
        colour = kBlue;
    else if (kind == QLatin1String("Unlock"))
        colour = kRed;
    else if (kind == QLatin1String("NotSync"))
        colour = kAmber;
    if (filled) {
        lamp(p, centre, 6, colour);
        return;
    }
    p.setPen(QPen(kSlate, 1));
    p.setBrush(colour);
    // Both circles go into one path, which by default fills by the odd-even rule: the area inside
    // the inner circle is crossed twice and stays empty. That leaves a band 3 pixels wide, and the
    // slate pen outlines both of its edges.
    QPainterPath ring;
    ring.addEllipse(centre, 6, 6);
    ring.addEllipse(centre, 3, 3);
    p.drawPath(ring);
}

void toolImage(QPainter& p, const QRectF& r, const QString& kind, bool enabled)
{
    // The ink is the only thing the disabled look changes; the tile and the glyph are the same in
    // both.
    const QColor ink = enabled ? kSlate : kGrey;
    tile(p, r, kPanel, 3);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The glyphs are laid out around the centre, so they keep their size and stay in the middle
    // when the picture is wider or higher.
    const QPointF c = r.center();
    if (kind == QLatin1String("device_new")) {
        p.drawRect(QRectF(c.x() - 10, c.y() - 5, 16, 10));
        p.drawLine(QPointF(c.x() + 10, c.y() - 5), QPointF(c.x() + 10, c.y() + 3));
        p.drawLine(QPointF(c.x() + 6, c.y() - 1), QPointF(c.x() + 14, c.y() - 1));
    } else if (kind == QLatin1String("device_detail")) {
        p.drawRect(QRectF(c.x() - 12, c.y() - 6, 16, 12));
        p.drawEllipse(QPointF(c.x() + 7, c.y() + 2), 4, 4);
        p.drawLine(QPointF(c.x() + 10, c.y() + 5), QPointF(c.x() + 13, c.y() + 8));
    } else if (kind == QLatin1String("signal_path")) {
        QPainterPath path;
        path.moveTo(c.x() - 14, c.y());
        path.lineTo(c.x() - 6, c.y());
        path.lineTo(c.x() - 2, c.y() - 6);
        path.lineTo(c.x() + 4, c.y() + 6);
        path.lineTo(c.x() + 8, c.y());
        path.lineTo(c.x() + 14, c.y());
        p.drawPath(path);
    } else {
        // A kind with no glyph of its own gets three sliders, their handles stepping to the right
        // by 6 from one line to the next.
        for (int i = 0; i < 3; ++i) {
            const qreal y = c.y() - 5 + i * 5;
            p.drawLine(QPointF(c.x() - 12, y), QPointF(c.x() + 12, y));
            p.drawEllipse(QPointF(c.x() - 6 + i * 6, y), 1.5, 1.5);
        }
    }
}

// A tool box item's mark: a triangle pointing down at the open item, to the
// right at the closed ones.
void toolBoxTab(QPainter& p, const QRectF& r, bool open)
{
    const QPointF c = r.center();
    p.setPen(QPen(kSlate, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Colour repeats what the direction says: blue for the open item, the pale panel colour for a
    // closed one. The caller passes true for "tab_open" only, so another name with the "tab_"
    // prefix is drawn closed.
    p.setBrush(open ? kBlue : kPanel);
    if (open) {
        const QPointF tri[] = {{c.x() - 5, c.y() - 3}, {c.x() + 5, c.y() - 3}, {c.x(), c.y() + 3.5}};
        p.drawPolygon(tri, 3);
    } else {
        const QPointF tri[] = {{c.x() - 3, c.y() - 5}, {c.x() + 3.5, c.y()}, {c.x() - 3, c.y() + 5}};
        p.drawPolygon(tri, 3);
    }
}

void busyImage(QPainter& p, const QRectF& r, bool on)
{
    tile(p, r, kPanel, 3);
    lamp(p, QPointF(8, 6.5), 3.5, on ? kAmber : kGrey);
    label(p, r.adjusted(14, 0, 0, 0), QStringLiteral("DEVICE BUSY"), on ? kSlate : kGrey, 8);
}

// The gradient fills r, but the wave and the two lines of text are laid out for a picture 460
// pixels wide.
void splash(QPainter& p, const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kSlate.lighter(130));
    g.setColorAt(1, kSlate.darker(140));
    p.fillRect(r, g);
    QPainterPath wave;
    wave.moveTo(0, 200);
    // The first piece runs from x 0 to 20 and each later one spans 40, ending at x + 20, so the
    // last, with x at 440, ends at 460. The control point alternates between 240 and 160, starting
    // below; a quadratic curve goes half the way to it, so the wave swings between 180 and 220.
    for (int x = 0; x <= 460; x += 40)
        wave.quadTo(x + 10, (x / 40) % 2 ? 160 : 240, x + 20, 200);
    p.setPen(QPen(kGreen, 3));
    // The painter comes here without a brush, so the open path is stroked and not filled.
    p.drawPath(wave);
    p.setPen(kWhite);
    p.setFont(font(54));
    p.drawText(QRectF(0, 50, 460, 90), Qt::AlignCenter, QStringLiteral("Tarnel"));
    p.setFont(font(14, false));
    p.drawText(QRectF(0, 130, 460, 30), Qt::AlignCenter, QStringLiteral("Networked amplifier control"));
}

// The access rights buttons' pictures, pixel for pixel: a white outer frame, a
// black frame inside it, a fill and a black word left of centre whose strokes
// are two pixels wide (every glyph column below is drawn twice).
void accessRightImage(QPainter& p, const QString& kind)
{
    // A glyph's width is the length of its first row, so the rows of one glyph must be equally
    // long. Only the letters of the three words are here; adding a word means adding its missing
    // letters.
    static const std::vector<std::pair<char, std::array<const char*, 8>>> glyphs = {
        {'E', {"####", "#...", "#...", "###.", "#...", "#...", "#...", "####"}},
        {'d', {"...#", "...#", ".###", "#..#", "#..#", "#..#", "#..#", ".###"}},
        {'i', {"#", ".", "#", "#", "#", "#", "#", "#"}},
        {'t', {".#.", ".#.", "###", ".#.", ".#.", ".#.", ".#.", "..#"}},
        {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."}},
        {'e', {"....", "....", ".##.", "#..#", "####", "#...", "#..#", ".##."}},
        {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'H', {"#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "#..#"}},
    };
    // The defaults are the Edit button, so a kind other than "View" or "Hide" is drawn as Edit.
    QColor fill(0x9e, 0xb8, 0xfc);
    QString word = QStringLiteral("Edit");
    if (kind == QLatin1String("View")) {
        fill = QColor(0xff, 0xff, 0x00);
        word = QStringLiteral("View");
    } else if (kind == QLatin1String("Hide")) {
        fill = QColor(0xc0, 0xc0, 0xc0);
        word = QStringLiteral("Hide");
    }
    // The three rectangles lie inside one another, each one pixel further in on every side, and
    // what remains of the outer two are the one-pixel frames. They must be filled in this order,
    // as each covers the middle of the one before.
    p.fillRect(QRect(0, 0, 61, 16), Qt::white);
    p.fillRect(QRect(1, 1, 59, 14), Qt::black);
    p.fillRect(QRect(2, 2, 57, 12), fill);
    int x = 8;
    for (const QChar letter : word) {
        for (const auto& [key, rows] : glyphs) {
            // A letter with no glyph matches no key, so it draws nothing and takes no space.
            if (key != letter.toLatin1())
                continue;
            // The glyph rows land on y 4 to 11, which leaves two rows of the fill, itself y 2 to
            // 13, free above and below. Columns are doubled and rows are not.
            for (int y = 0; y < 8; ++y)
                for (int i = 0; rows[y][i]; ++i)
                    if (rows[y][i] == '#')
                        p.fillRect(QRect(x + 2 * i, 4 + y, 2, 1), Qt::black);
            // The step is the doubled width plus a gap of 2. For "Edit" the letters start at x 8,
            // 18, 28 and 32.
            x += 2 * int(std::strlen(rows[0])) + 2;
        }
    }
}

// The parameter rights tree's state icons, in the fills of the rights
// buttons (Edit blue, View yellow, Disable grey): a framed square for a row
// whose parameters all share the state, the same square with its lower right
// half white when they differ, and a framed dot for a parameter row.
void rightStateImage(QPainter& p, const QRectF& r, const QString& kind)
{
    // The kind arrives with "_prm" already taken out: "Button_View_prm2" becomes "View2" and
    // "Button_Edit_prm_child" becomes "Edit_child". The fill depends on the beginning, the shape
    // on the ending.
    QColor fill(0x9e, 0xb8, 0xfc);
    if (kind.startsWith(QLatin1String("View")))
        fill = QColor(0xff, 0xff, 0x00);
    else if (kind.startsWith(QLatin1String("Disable")))
        fill = QColor(0xc0, 0xc0, 0xc0);
    // render() turned smoothing on for the whole picture. The squares switch it off to get hard
    // pixel edges, and the dot just below needs it back on to look round.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (kind.endsWith(QLatin1String("_child"))) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        p.drawEllipse(r.center(), 4.5, 4.5);
        return;
    }
    // In a 16 x 16 picture the square covers pixels 2 to 13 and the inner area 3 to 12, which
    // leaves a frame one pixel wide.
    const QRect square(2, 2, int(r.width()) - 4, int(r.height()) - 4);
    p.fillRect(square, Qt::black);
    const QRect inner = square.adjusted(1, 1, -1, -1);
    p.fillRect(inner, fill);
    if (kind.endsWith(QLatin1String("2"))) {
        QPolygon half;
        // The corners of a QRect are its last pixels, not one past them, so here they are (12, 3),
        // (12, 12) and (3, 12), and the triangle stays inside the frame.
        half << inner.topRight() << inner.bottomRight() << inner.bottomLeft();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(half);
        p.setPen(QPen(Qt::black, 1));
        // The diagonal is drawn last so that it covers the stepped seam between the white half and
        // the fill.
        p.drawLine(inner.bottomLeft(), inner.topRight());
    }
}

// The editor windows' title-bar icons, one per kind of window: a unit of
// the rack (an amplifier's view), a stack of them (a group's), a fader (a
// component editor's), blocks on a line (a signal path) and a panel of
// buttons (a custom control panel).
void editorIcon(QPainter& p, const QRectF& r, const QString& kind)
{
    // The lamp and the line are placed from the edges of the given rectangle, so the same drawing
    // serves the 14 high single unit and the 8 high ones of the stack.
    auto unit = [&p](const QRectF& u) {
        tile(p, u, kSlate, 2);
        lamp(p, QPointF(u.left() + 5, u.center().y()), 2.5, kGreen);
        p.setPen(QPen(kPanel, 1.5));
        p.drawLine(QPointF(u.left() + 10, u.center().y()), QPointF(u.right() - 4, u.center().y()));
    };
    if (kind == QLatin1String("Device")) {
        unit(QRectF(2, 9, 28, 14));
    } else if (kind == QLatin1String("Group")) {
        for (int i = 0; i < 3; ++i)
            unit(QRectF(2, 2 + i * 10, 28, 8));
    } else if (kind == QLatin1String("Component")) {
        tile(p, r.adjusted(7, 1, -7, -1), kSlate, 3);
        p.setPen(QPen(kGrey, 2));
        p.drawLine(QPointF(16, 5), QPointF(16, 27));
        // The handle comes after the groove, so that it covers the line where they cross.
        tile(p, QRectF(10, 15, 12, 6), kPanel, 1.5);
    } else if (kind == QLatin1String("SgPr")) {
        // The line goes first and the two blocks cover it, which leaves it visible only between
        // them and at both ends.
        p.setPen(QPen(kSlate, 2));
        p.drawLine(QPointF(1, 16), QPointF(31, 16));
        tile(p, QRectF(3, 9, 10, 14), kBlue, 2);
        tile(p, QRectF(19, 9, 10, 14), kGreen, 2);
    } else {
        tile(p, r.adjusted(1, 3, -1, -3), kSlate, 3);
        // The last branch also takes kinds not named above. The six keys fill two rows of three,
        // at x 5, 13 and 21 and y 8 and 17: key 4, the blue one, lands at (13, 17).
        const QColor keys[] = {kGreen, kAmber, kPanel, kPanel, kBlue, kRed};
        for (int i = 0; i < 6; ++i)
            tile(p, QRectF(5 + (i % 3) * 8, 8 + (i / 3) * 9, 6, 6), keys[i], 1.5);
    }
}

// The tool palette's tools, 20 by 20: slate glyphs on transparency, the
// disabled look the same glyph in faded grey.
void toolIcon(QPainter& p, const QString& kind, bool disabled)
{
    // The disabled colours have an alpha of 160, so what lies behind the icon shows through them.
    // The accent falls back to the ink, which leaves the disabled look without any blue.
    const QColor ink = disabled ? QColor(0x9a, 0xa3, 0xad, 160) : kSlate;
    const QColor fill = disabled ? QColor(0xd0, 0xd4, 0xd9, 160) : kPanel;
    const QColor accent = disabled ? ink : kBlue;
    const QPen pen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The helper leaves its own pen and brush on the painter, so whatever is drawn after a bar has
    // to set both again if it wants others. The callers use coordinates ending in .5 because a 1
    // wide pen centred there covers exactly one row or column of pixels.
    auto bar = [&p, &fill, &ink](const QRectF& r) {
        p.setPen(QPen(ink, 1));
        p.setBrush(fill);
        p.drawRect(r);
    };
    // The direction (dx, dy) also sets the size: the base lies one such step behind the tip and
    // reaches one step to either side. For undo, with tip (3, 10) and direction (-3, 2), the base
    // is centred on (6, 8) and its corners are (4, 5) and (8, 11).
    auto arrowHead = [&p, &ink](const QPointF& tip, qreal dx, qreal dy) {
        QPolygonF head;
        head << tip << QPointF(tip.x() - dx - dy, tip.y() - dy + dx) << QPointF(tip.x() - dx + dy, tip.y() - dy - dx);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(head);
    };
    auto caption = [&p, &ink](const QString& text, int pixels) {
        p.setPen(ink);
        p.setFont(font(pixels));
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, text);
    };
    if (kind == QLatin1String("designoff")) {
        p.drawLine(QPointF(4, 16), QPointF(13, 7));
        p.drawLine(QPointF(13, 7), QPointF(16, 4));
        p.setPen(QPen(disabled ? ink : kRed, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(17, 17));
    } else if (kind == QLatin1String("undo") || kind == QLatin1String("redo")) {
        // Redo is undo mirrored about x 10, so each pair of x values below adds up to 20. A change
        // to one of them needs the same change to its partner.
        const bool undo = kind == QLatin1String("undo");
        QPainterPath turn;
        turn.moveTo(undo ? 15 : 5, 15);
        turn.cubicTo(undo ? 17 : 3, 6, undo ? 9 : 11, 4, undo ? 5 : 15, 8);
        p.drawPath(turn);
        arrowHead(QPointF(undo ? 3 : 17, 10), undo ? -3 : 3, 2);
    } else if (kind == QLatin1String("cut")) {
        p.drawLine(QPointF(6, 3), QPointF(13, 13));
        p.drawLine(QPointF(14, 3), QPointF(7, 13));
        p.drawEllipse(QPointF(6, 15), 2.5, 2.5);
        p.drawEllipse(QPointF(14, 15), 2.5, 2.5);
    } else if (kind == QLatin1String("copy")) {
        // The second sheet is filled, so it hides the corner of the first that it overlaps, and
        // the two read as a stack.
        bar(QRectF(3.5, 3.5, 9, 11));
        bar(QRectF(7.5, 6.5, 9, 11));
    } else if (kind == QLatin1String("paste")) {
        bar(QRectF(4.5, 4.5, 11, 13));
        // The bar before this has left the pale fill as the brush, so the clip needs its own
        // colour set after it.
        p.setBrush(accent);
        p.setPen(QPen(ink, 1));
        p.drawRect(QRectF(7.5, 2.5, 5, 3));
    } else if (kind.startsWith(QLatin1String("layout"))) {
        // 1 left, 2 right, 3 top, 4 bottom, 5 spaced across, 6 spaced down,
        // 7 centred across, 8 centred down.
        const int n = kind.mid(6).toInt();
        // This pen is for the guide line, which has to be drawn before the first bar, because bar
        // replaces the pen.
        p.setPen(QPen(accent, 1.5));
        switch (n) {
        case 1:
            p.drawLine(QPointF(3, 2), QPointF(3, 18));
            bar(QRectF(4.5, 4.5, 12, 4));
            bar(QRectF(4.5, 11.5, 7, 4));
            break;
        case 2:
            p.drawLine(QPointF(17, 2), QPointF(17, 18));
            bar(QRectF(3.5, 4.5, 12, 4));
            bar(QRectF(8.5, 11.5, 7, 4));
            break;
        case 3:
            p.drawLine(QPointF(2, 3), QPointF(18, 3));
            bar(QRectF(4.5, 4.5, 4, 12));
            bar(QRectF(11.5, 4.5, 4, 7));
            break;
        case 4:
            p.drawLine(QPointF(2, 17), QPointF(18, 17));
            bar(QRectF(4.5, 3.5, 4, 12));
            bar(QRectF(11.5, 8.5, 4, 7));
            break;
        case 5:
            // Three bars 3 wide start every 6 pixels, so the gaps between them are 3 as well.
            // There is no guide line here, as the even spacing is the message.
            for (int i = 0; i < 3; ++i)
                bar(QRectF(2.5 + i * 6, 5.5, 3, 9));
            break;
        case 6:
            for (int i = 0; i < 3; ++i)
                bar(QRectF(5.5, 2.5 + i * 6, 9, 3));
            break;
        case 7:
            p.drawLine(QPointF(10, 2), QPointF(10, 18));
            bar(QRectF(3.5, 4.5, 13, 4));
            bar(QRectF(6.5, 11.5, 7, 4));
            break;
        // Besides 8 this takes a name whose ending is not a number, for which toInt gives 0.
        default:
            p.drawLine(QPointF(2, 10), QPointF(18, 10));
            bar(QRectF(4.5, 3.5, 4, 13));
            bar(QRectF(11.5, 6.5, 4, 7));
            break;
        }
    } else if (kind == QLatin1String("line_btn")) {
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 16), QPointF(17, 4));
    } else if (kind == QLatin1String("box")) {
        bar(QRectF(3.5, 5.5, 13, 10));
    } else if (kind == QLatin1String("ellipse")) {
        p.setBrush(fill);
        p.setPen(QPen(ink, 1));
        p.drawEllipse(QRectF(2.5, 5.5, 15, 10));
    } else if (kind == QLatin1String("text")) {
        caption(QStringLiteral("T"), 15);
    } else if (kind == QLatin1String("pict")) {
        bar(QRectF(2.5, 4.5, 15, 12));
        QPolygonF hill;
        hill << QPointF(3, 16) << QPointF(8, 9) << QPointF(12, 13) << QPointF(14, 11) << QPointF(17, 16);
        // The pen is switched off so that the hill and the sun are plain patches inside the frame
        // drawn by bar.
        p.setPen(Qt::NoPen);
        p.setBrush(disabled ? ink : kGreen);
        p.drawPolygon(hill);
        p.setBrush(disabled ? ink : kAmber);
        p.drawEllipse(QPointF(13.5, 7.5), 1.5, 1.5);
    } else if (kind == QLatin1String("lam_btn")) {
        bar(QRectF(2.5, 5.5, 15, 9));
        p.setPen(QPen(ink, 1));
        p.setBrush(disabled ? ink : kGreen);
        p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
    } else if (kind == QLatin1String("knob_btn")) {
        p.setBrush(fill);
        p.drawEllipse(QPointF(10, 10), 7, 7);
        p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 5));
    } else if (kind == QLatin1String("fader_btn")) {
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
        bar(QRectF(6.5, 8.5, 7, 4));
    } else if (kind == QLatin1String("editbox_btn")) {
        bar(QRectF(1.5, 5.5, 17, 9));
        p.setPen(ink);
        p.setFont(font(7));
        p.drawText(QRectF(2, 5, 16, 10), Qt::AlignCenter, QStringLiteral("12"));
    } else if (kind == QLatin1String("r_btn") || kind == QLatin1String("s_btn")) {
        bar(QRectF(2.5, 3.5, 15, 13));
        caption(kind == QLatin1String("r_btn") ? QStringLiteral("R") : QStringLiteral("S"), 10);
    } else if (kind == QLatin1String("ol_btn") || kind == QLatin1String("solo_btn")) {
        // When disabled the two buttons differ only in their word: fill and text colour then
        // ignore which one it is.
        const bool online = kind == QLatin1String("ol_btn");
        p.setPen(QPen(ink, 1));
        p.setBrush(disabled ? fill : (online ? kGreen : kAmber));
        p.drawRoundedRect(QRectF(1.5, 5.5, 17, 9), 4, 4);
        p.setPen(disabled ? ink : (online ? kWhite : kSlate));
        // The longer word gets the smaller letters so that both fit the button, which is 17 wide.
        p.setFont(font(online ? 6 : 5));
        p.drawText(QRectF(0, 5, 20, 10), Qt::AlignCenter, online ? QStringLiteral("ON") : QStringLiteral("SOLO"));
    } else {
        // A kind that matched nothing above ends here, so a tool added to the table without a
        // drawing still gives a valid picture, a box with a cross.
        bar(QRectF(3.5, 3.5, 13, 13));
        p.setPen(QPen(disabled ? ink : kRed, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(13, 13));
        p.drawLine(QPointF(13, 7), QPointF(7, 13));
    }
}

// The editor's own icon: a panel of controls, a fader and a knob on it.
void editorServerIcon(QPainter& p, const QRectF& r)
{
    tile(p, r.adjusted(1, 1, -1, -1), kSlate, 6);
    p.setPen(QPen(kGrey, 2));
    p.drawLine(QPointF(10, 7), QPointF(10, 25));
    tile(p, QRectF(6, 13, 8, 5), kPanel, 1.5);
    p.setPen(QPen(kSlate, 1));
    p.setBrush(kPanel);
    p.drawEllipse(QPointF(21, 12), 5, 5);
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 12), QPointF(24, 9));
    lamp(p, QPointF(21, 23), 2.5, kGreen);
}

// The output-mode switch on an amplifier's rear panel: a slot with the three
// positions stereo, bridge and parallel, the knob at the position `mode`
// names; "disable" draws the switch greyed without a knob (the position is
// known only while the device is online).
void modeSwitchImage(QPainter& p, const QRectF& r, const QString& mode)
{
    // The order of this list is the order of the positions from top to bottom, and texts below
    // must keep the same order, since one index serves both.
    const QStringList positions{QStringLiteral("stereo"), QStringLiteral("bridge"), QStringLiteral("parallel")};
    // indexOf gives -1 for "disable" and for any other name not in the list. No position equals
    // -1, so neither the knob nor a highlighted label is drawn.
    const int at = int(positions.indexOf(mode));
    const bool known = at >= 0;
    tile(p, r.adjusted(1, 1, -1, -1), kPanel, 4);
    const QRectF slot(14, 10, 8, r.height() - 20);
    p.setPen(QPen(known ? kSlate : kGrey, 1));
    p.setBrush(known ? kSlate.lighter(160) : kPanel.darker(110));
    p.drawRoundedRect(slot, 3, 3);
    const QStringList texts{QStringLiteral("STEREO"), QStringLiteral("BRIDGE"), QStringLiteral("PARALLEL")};
    for (int i = 0; i < 3; ++i) {
        // The positions spread over the slot with 6 pixels left at each end. In a picture 60 high
        // the slot runs from y 10 to 50 and the marks lie at 16, 30 and 44.
        const qreal y = slot.top() + 6 + i * (slot.height() - 12) / 2;
        p.setPen(QPen(kGrey, 1));
        p.drawLine(QPointF(slot.right() + 2, y), QPointF(slot.right() + 6, y));
        p.setPen(i == at ? kSlate : kGrey);
        p.setFont(font(9, i == at));
        // The text box starts at x 30 and ends 2 pixels short of the right edge. It is 14 high
        // around y, which lines the text up with its mark.
        p.drawText(QRectF(slot.right() + 8, y - 7, r.width() - slot.right() - 10, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   texts.at(i));
        // The knob is drawn after the slot and its own mark, and is 4 pixels wider than the slot
        // on either side, so that it stands out from it.
        if (i == at)
            tile(p, QRectF(slot.left() - 4, y - 5, slot.width() + 8, 10), kBlue, 2);
    }
}

// The link window's pictures: the chain of a link (blue global, green local),
// the switch lamp, the relative and absolute marks, the series badges. An
// "Only" picture carries a lock: the user cannot change that state there.
void chain(QPainter& p, const QRectF& r, const QColor& colour, qreal pen)
{
    p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Each link takes 55% of the width, so the two share the middle 10% and look interlocked. Both
    // heights come from r as well, and a corner radius of half the height makes the ends round.
    const qreal w = r.width() * 0.55;
    const qreal h = r.height() * 0.36;
    p.drawRoundedRect(QRectF(r.left(), r.center().y() - h / 2, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(r.right() - w, r.center().y() - h / 2, w, h), h / 2, h / 2);
}

// The mark has a fixed place between x 10.5 and 15.5 and y 9 and 15.5, the lower right corner of a
// 16 pixel picture, and has to be drawn last to lie on top.
void lockMark(QPainter& p)
{
    p.setPen(QPen(kSlate, 1));
    p.setBrush(kSlate);
    p.drawRect(QRectF(10.5, 11.5, 5, 4));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse. Its box is
    // centred on y 11.5, the top edge of the body, so the shackle ends exactly there.
    p.drawArc(QRectF(11.5, 9, 3, 5), 0, 180 * 16);
}

// The names have no common prefix to test for, so they are listed in full. A link picture left out
// of the list would run through the tests in draw() and end up as a device state label.
bool isLinkImage(const QString& stem)
{
    static const QStringList stems = {QStringLiteral("GlobalLinkIcon"),
                                      QStringLiteral("LocalLinkIcon"),
                                      QStringLiteral("LinkOn"),
                                      QStringLiteral("LinkOff"),
                                      QStringLiteral("LinkOnOnly"),
                                      QStringLiteral("LinkOffOnly"),
                                      QStringLiteral("RelativeLink"),
                                      QStringLiteral("RelativeLinkOnly"),
                                      QStringLiteral("AbsoluteLink"),
                                      QStringLiteral("AbsoluteLinkOnly"),
                                      QStringLiteral("prm_link_dlg_icon"),
                                      QStringLiteral("GRx"),
                                      QStringLiteral("WOP3"),
                                      QStringLiteral("Hy"),
                                      QStringLiteral("LMz"),
                                      QStringLiteral("DW"),
                                      QStringLiteral("FJ"),
                                      QStringLiteral("QN")};
    return stems.contains(stem);
}

void linkImage(QPainter& p, const QRectF& r, const QString& stem)
{
    // The ending is cut off before anything else is compared, so both forms of a picture share one
    // drawing: "LinkOnOnly" becomes "LinkOn" and gets the lock on top at the end.
    const bool locked = stem.endsWith(QLatin1String("Only"));
    const QString base = locked ? stem.chopped(4) : stem;
    if (base == QLatin1String("GlobalLinkIcon") || base == QLatin1String("LocalLinkIcon")) {
        // At this point only two names are possible, so the first letter is enough to tell them
        // apart.
        chain(p, r.adjusted(1, 1, -1, -1), base.startsWith(QLatin1Char('G')) ? kBlue : kGreen, 2);
    } else if (base == QLatin1String("prm_link_dlg_icon")) {
        tile(p, r.adjusted(1, 1, -1, -1), kBlue, 6);
        chain(p, r.adjusted(5, 5, -5, -5), kWhite, 3);
    } else if (base == QLatin1String("LinkOn") || base == QLatin1String("LinkOff")) {
        lamp(p, QPointF(7.5, 7.5), 5, base == QLatin1String("LinkOn") ? kGreen : kGrey);
    } else if (base == QLatin1String("RelativeLink") || base == QLatin1String("AbsoluteLink")) {
        const bool absolute = base.startsWith(QLatin1Char('A'));
        tile(p, QRectF(1, 1, 13, 13), absolute ? kAmber : kPanel, 3);
        label(p, QRectF(1, 1, 13, 13), absolute ? QStringLiteral("A") : QStringLiteral("R"), kSlate, 10);
    } else {
        // The badges turn a name into its short text. A name added to isLinkImage but not here
        // would get an empty text on its tile, because value() returns an empty string for an
        // unknown key.
        static const QMap<QString, QString> badges = {
            {QStringLiteral("GRx"), QStringLiteral("GR")}, {QStringLiteral("WOP3"), QStringLiteral("W3")},
            {QStringLiteral("Hy"), QStringLiteral("Hy")},  {QStringLiteral("LMz"), QStringLiteral("LM")},
            {QStringLiteral("DW"), QStringLiteral("DW")},  {QStringLiteral("FJ"), QStringLiteral("FJ")},
            {QStringLiteral("QN"), QStringLiteral("QN")}};
        tile(p, r.adjusted(0, 2, 0, -2), kSlate, 2);
        label(p, r.adjusted(0, 2, 0, -2), badges.value(base), kWhite, 8);
    }
    if (locked)
        lockMark(p);
}

// These kinds and the tools share the "editor_" prefix, and this list alone separates them: a kind
// missing here is drawn by toolIcon. It must therefore stay in step with the branches of
// editorIcon, whose last one covers "CCPanel".
bool isWindowKind(const QString& kind)
{
    return kind == QLatin1String("Device") || kind == QLatin1String("Group") || kind == QLatin1String("Component")
           || kind == QLatin1String("SgPr") || kind == QLatin1String("CCPanel");
}

// The name of a picture decides its drawing, and the first test that fits wins, so narrow tests
// must stay above wide ones. "Button_PowerSwitch_" has to come before "Button_", "editor_d_"
// before "editor_", and "sw_" before the "_disable" ending, or "sw_disable" would become a tool
// picture. The number given to mid() is the length of the prefix tested, and the two have to
// change together.
void draw(QPainter& p, const EmbeddedImageEntry& e)
{
    const QString name = QString::fromUtf8(e.name);
    // The stem ends at the first dot, so "Area.PNG" and "Area.png" give the same drawing. The
    // comparisons below do respect case.
    const QString stem = name.section(QLatin1Char('.'), 0, 0);
    const QRectF r(0, 0, e.width, e.height);
    if (isLinkImage(stem))
        linkImage(p, r, stem);
    else if (stem.startsWith(QLatin1String("editor_d_")))
        toolIcon(p, stem.mid(9), true);
    else if (stem.startsWith(QLatin1String("editor_")) && !isWindowKind(stem.mid(7)))
        toolIcon(p, stem.mid(7), false);
    else if (stem.startsWith(QLatin1String("editor_")))
        editorIcon(p, r, stem.mid(7));
    else if (stem == QLatin1String("KXE"))
        editorServerIcon(p, r);
    else if (stem.startsWith(QLatin1String("access")))
        accessRightImage(p, stem.mid(6));
    else if (stem.startsWith(QLatin1String("Button_")) && stem.contains(QLatin1String("_prm")))
        rightStateImage(p, r, stem.mid(7).remove(QLatin1String("_prm")));
    else if (stem.startsWith(QLatin1String("Button_PowerSwitch_")))
        powerSwitch(p, r, stem.mid(19));
    else if (stem == QLatin1String("Button_Offline"))
        pill(p, r, QStringLiteral("OFFLINE"), kPanel, kSlate);
    else if (stem == QLatin1String("Button_Online"))
        pill(p, r, QStringLiteral("ONLINE"), kGreen, kWhite);
    else if (stem == QLatin1String("Button_Solo_Off"))
        pill(p, r, QStringLiteral("SOLO"), kPanel, kSlate);
    else if (stem == QLatin1String("Button_Solo_On"))
        pill(p, r, QStringLiteral("SOLO"), kAmber, kSlate);
    else if (stem.startsWith(QLatin1String("Button_")))
        panelButtonStrip(p, r, stem.mid(7));
    else if (stem == QLatin1String("ZI2"))
        programIcon(p, r);
    else if (stem == QLatin1String("MenuBar"))
        tile(p, r, kSlate, 2);
    else if (stem == QLatin1String("Pic_DropArrow") || stem == QLatin1String("DownArrow"))
        arrow(p, r, stem == QLatin1String("DownArrow"));
    else if (stem == QLatin1String("alert_on"))
        pill(p, r, QStringLiteral("ALERT"), kRed, kWhite);
    else if (stem == QLatin1String("Unknown"))
        label(p, r, QStringLiteral("?"), kSlate, 12);
    else if (stem == QLatin1String("Area")) {
        // The tile is drawn for both area images, the one from the compiled-in collection and the
        // one in kFolderImages.
        tile(p, r.adjusted(1, 1, -1, -1), kGreen, 2);
    } else if (stem.endsWith(QLatin1String("ICON")))
        messageIcon(p, r, stem.chopped(4));
    else if (stem == QLatin1String("check"))
        checkMark(p);
    else if (stem.startsWith(QLatin1String("identify_")))
        identifyImage(p, r, stem.mid(9));
    else if (stem.startsWith(QLatin1String("Terminal")))
        terminalImage(p, stem.mid(8));
    else if (stem.startsWith(QLatin1String("wclock")))
        wordClockImage(p, stem.mid(6));
    else if (stem.startsWith(QLatin1String("device_busy_")))
        busyImage(p, r, stem.endsWith(QLatin1String("_on")));
    else if (stem.startsWith(QLatin1String("sw_")))
        modeSwitchImage(p, r, stem.mid(3));
    else if (stem.endsWith(QLatin1String("_enable")) || stem.endsWith(QLatin1String("_disable")))
        toolImage(p, r, stem.section(QLatin1Char('_'), 0, -2), stem.endsWith(QLatin1String("_enable")));
    else if (stem == QLatin1String("ampSplash"))
        splash(p, r);
    else if (stem.startsWith(QLatin1String("tab_")))
        toolBoxTab(p, r, stem == QLatin1String("tab_open"));
    else {
        // Every name that fitted nothing above is taken as series, an optional "past" and state.
        // "rlq_past_syn" gives the series "rlq", the state "syn" and the small form; a name
        // without underscores would be its own series and state, with a grey lamp.
        const bool small = stem.contains(QLatin1String("_past_"));
        seriesImage(p, r, stem.section(QLatin1Char('_'), 0, 0), stem.section(QLatin1Char('_'), -1), small);
    }
}

// The picture is drawn in one working format whatever the entry asks for, and only the finished
// result is converted to its depth. The drawing functions therefore need not know about depth or
// alpha.
QImage render(const EmbeddedImageEntry& e)
{
    QImage image(e.width, e.height, QImage::Format_ARGB32_Premultiplied);
    // A picture without alpha starts on the panel colour, so smoothed edges blend into that colour
    // instead of into black.
    image.fill(e.alpha ? QColor(Qt::transparent) : kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, e);
    // Painting has to be finished before the image is read for the conversion; until end() the
    // painter still holds it.
    p.end();
    if (e.depth == 8) {
        // An indexed image with a full 256-entry table: the state greys and
        // the slate of the style spread over the table.
        QList<QRgb> table;
        // Entry i is a grey with slightly more blue: 100 gives (100, 100, 108), and from 247 on
        // the blue stays at 255. The entries are opaque and nearly grey, so an 8-bit picture keeps
        // neither transparency nor strong colours.
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, i, qMin(255, i + 8)));
        return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    }
    // RGB32 carries no alpha, so these files are written as opaque pictures.
    return image.convertToFormat(e.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The pixel font of the range labels: one row of glyph cells per sheet, each
// cell 6 pixels apart, glyphs 5 pixels high in opaque #C6C6C6 on transparency.
// A glyph is its five rows, top first; its width is the length of a row.
// characters holds the character of each glyph, in the order of the glyphs.
struct GlyphSheet {
    const char* file;
    // The position of a character here is the index of its glyph in glyphs, and glyphText relies
    // on that. Both must have the same length and order: the symbol sheet has 11 characters and 11
    // glyphs.
    const char* characters;
    // The width must reach past the last cell: 26 letters of 6 pixels make 156, and the last
    // symbol, at 78, makes 84.
    int width;
    std::vector<std::pair<int, std::array<const char*, 5>>> glyphs; // cell x, rows
};

// This places glyphs one cell apart, so the third letter starts at x 12. It suits glyphs up to 5
// pixels wide, which leaves one empty column; the symbols include glyphs 7 and 9 wide that need
// two cells, so their positions are written out by hand.
std::vector<std::pair<int, std::array<const char*, 5>>> cells(const std::vector<std::array<const char*, 5>>& rows)
{
    std::vector<std::pair<int, std::array<const char*, 5>>> out;
    for (size_t i = 0; i < rows.size(); ++i)
        out.emplace_back(int(i) * 6, rows[i]);
    return out;
}

// The table is built on the first call and then stays for the life of the program. glyphText keeps
// pointers into it while it works, so it must not become a temporary that is returned by value.
const std::vector<GlyphSheet>& glyphSheets()
{
    static const std::vector<GlyphSheet> sheets = {
        {"CapitalLetter.PNG", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 156,
         cells({{".##.", "#..#", "####", "#..#", "#..#"},
                {"###.", "#..#", "###.", "#..#", "###."},
                {".###", "#...", "#...", "#...", ".###"},
                {"###.", "#..#", "#..#", "#..#", "###."},
                {"####", "#...", "###.", "#...", "####"},
                {"####", "#...", "###.", "#...", "#..."},
                {".###", "#...", "#.##", "#..#", ".###"},
                {"#..#", "#..#", "####", "#..#", "#..#"},
                {"#", "#", "#", "#", "#"},
                {"...#", "...#", "...#", "#..#", ".##."},
                {"#..#", "#.#.", "##..", "#.#.", "#..#"},
                {"#...", "#...", "#...", "#...", "####"},
                {"#...#", "##.##", "#.#.#", "#...#", "#...#"},
                {"#..#", "##.#", "#.##", "#..#", "#..#"},
                {".##.", "#..#", "#..#", "#..#", ".##."},
                {"###.", "#..#", "###.", "#...", "#..."},
                {".##.", "#..#", "#..#", "#.#.", ".#.#"},
                {"###.", "#..#", "###.", "#.#.", "#..#"},
                {".###", "#...", ".##.", "...#", "###."},
                {"#####", "..#..", "..#..", "..#..", "..#.."},
                {"#..#", "#..#", "#..#", "#..#", ".##."},
                {"#...#", "#...#", "#...#", ".#.#.", "..#.."},
                {"#...#", "#...#", "#.#.#", "##.##", "#...#"},
                {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},
                {"#...#", ".#.#.", "..#..", "..#..", "..#.."},
                {"####", "...#", ".##.", "#...", "####"}})},
        {"SmallLetter.PNG", "abcdefghijklmnopqrstuvwxyz", 156,
         cells({{"....", ".###", "#..#", "#..#", ".###"},
                {"#...", "###.", "#..#", "#..#", "###."},
                {"...", ".##", "#..", "#..", ".##"},
                {"...#", ".###", "#..#", "#..#", ".###"},
                {"...", ".#.", "###", "#..", ".##"},
                {".##", "#..", "###", "#..", "#.."},
                {".###", "#..#", ".###", "...#", ".##."},
                {"#..", "#..", "##.", "#.#", "#.#"},
                {"#", ".", "#", "#", "#"},
                {".#", "..", ".#", ".#", "#."},
                {"#..", "#.#", "##.", "#.#", "#.#"},
                {"#.", "#.", "#.", "#.", ".#"},
                {".....", "##.#.", "#.#.#", "#.#.#", "#.#.#"},
                {"...", "##.", "#.#", "#.#", "#.#"},
                {"....", ".##.", "#..#", "#..#", ".##."},
                {"....", "###.", "#..#", "###.", "#..."},
                {"....", ".###", "#..#", ".###", "...#"},
                {"....", "#.##", "##..", "#...", "#..."},
                {".##", "#..", ".#.", "..#", "##."},
                {".#.", "###", ".#.", ".#.", "..#"},
                {"....", "#..#", "#..#", "#..#", ".###"},
                {"...", "#.#", "#.#", "#.#", ".#."},
                {".....", "#...#", "#.#.#", "#.#.#", ".#.#."},
                {"...", "#.#", ".#.", ".#.", "#.#"},
                {"...", "#.#", "#.#", ".#.", "#.."},
                {"...", "###", ".#.", "#..", "###"}})},
        {"Number.PNG", "0123456789", 60,
         cells({{".##.", "#..#", "#..#", "#..#", ".##."},
                {".#", "##", ".#", ".#", ".#"},
                {"###.", "...#", ".##.", "#...", "####"},
                {"###.", "...#", ".##.", "...#", "###."},
                {"#..#", "#..#", "####", "...#", "...#"},
                {"####", "#...", "###.", "...#", "###."},
                {".##.", "#...", "###.", "#..#", ".##."},
                {"###", "..#", ".#.", ".#.", ".#."},
                {".##.", "#..#", ".##.", "#..#", ".##."},
                {".##.", "#..#", ".###", "...#", ".##."}})},
        // The symbols and the two dial signs (a tall narrow and a low wide peak).
        {"Symbol.PNG",
         "+-@:.^~ /<>",
         84,
         {{0, {"...", ".#.", "###", ".#.", "..."}},
          {6, {"...", "...", "###", "...", "..."}},
          {12, {".#...#.", "#.#.#.#", "#..#..#", "#.#.#.#", ".#...#."}},
          {24, {".", "#", ".", "#", "."}},
          {30, {".", ".", ".", ".", "#"}},
          {36, {"...#...", "..#.#..", "..#.#..", "..#.#..", "##...##"}},
          {48, {".........", ".........", "....#....", "...#.#...", "###...###"}},
          {60, {".", ".", ".", ".", "."}},
          {66, {"..#", ".#.", ".#.", ".#.", "#.."}},
          {72, {"..#", ".#.", "#..", ".#.", "..#"}},
          {78, {"#..", ".#.", "..#", ".#.", "#.."}}}},
    };
    return sheets;
}

// The image must be at least 5 high and wide enough for the glyph from x on. Both the sheets and
// the dial texts are plotted here, so they cannot come to differ in shape or colour.
void plotGlyph(QImage& image, int x, const std::array<const char*, 5>& rows)
{
    // The inner loop stops at the end of the string, so a row may have any length. Only the '#'
    // pixels are written and the rest keep the transparent fill.
    for (int y = 0; y < 5; ++y)
        for (int i = 0; rows[y][i]; ++i)
            if (rows[y][i] == '#')
                image.setPixel(x + i, y, qRgba(0xC6, 0xC6, 0xC6, 0xFF));
}

QImage renderGlyphSheet(const GlyphSheet& sheet)
{
    QImage image(sheet.width, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (const auto& [x, rows] : sheet.glyphs)
        plotGlyph(image, x, rows);
    return image;
}
// The fader knobs "VKnob.PNG" (cells of 23 x 41) and "HKnob.PNG" (41 x 23):
// the active knob in the left cell, a disabled fader's in the right. The cap
// is near white, so that a fader's knob colour (white as the reference) tints
// it and keeps its shading; the grip line across it marks the value.
QImage renderKnobSheet(bool vertical)
{
    const QSize cell = vertical ? QSize(23, 41) : QSize(41, 23);
    QImage image(cell.width() * 2, cell.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < 2; ++c) {
        const bool active = c == 0;
        // The half pixel inset puts the 1 wide outline on whole pixels and keeps it inside its
        // cell. The right cell of the vertical sheet runs from 23.5 to 45.5, which covers columns
        // 23 to 45 of the 46.
        const QRectF r(c * cell.width() + 0.5, 0.5, cell.width() - 1, cell.height() - 1);
        // The shading runs along the long side of the knob, light at both ends and dark from 45%
        // to 55%, where the grip line lies.
        QLinearGradient shade(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
        const int light = active ? 255 : 176;
        const int dark = active ? 196 : 132;
        shade.setColorAt(0, QColor(light, light, light));
        shade.setColorAt(0.45, QColor(dark, dark, dark));
        shade.setColorAt(0.55, QColor(dark, dark, dark));
        shade.setColorAt(1, QColor(light, light, light));
        p.setPen(QPen(QColor(34, 34, 34), 1));
        p.setBrush(shade);
        p.drawRoundedRect(r, 3, 3);
        const QPointF centre = r.center();
        // The lines run across the short side. That side is 22 in both sheets, so each line
        // reaches 9 pixels to either side of the centre.
        const qreal reach = (vertical ? r.width() : r.height()) / 2 - 2;
        for (int offset : {-6, 6}) {
            p.setPen(QPen(QColor(120, 120, 120), 1));
            if (vertical)
                p.drawLine(QPointF(centre.x() - reach, centre.y() + offset),
                           QPointF(centre.x() + reach, centre.y() + offset));
            else
                p.drawLine(QPointF(centre.x() + offset, centre.y() - reach),
                           QPointF(centre.x() + offset, centre.y() + reach));
        }
        // The middle line is drawn twice as wide and darker than the two at 6 pixels on either
        // side, so that it stands out from them.
        p.setPen(QPen(active ? QColor(20, 20, 20) : QColor(70, 70, 70), 2));
        if (vertical)
            p.drawLine(QPointF(centre.x() - reach, centre.y()), QPointF(centre.x() + reach, centre.y()));
        else
            p.drawLine(QPointF(centre.x(), centre.y() - reach), QPointF(centre.x(), centre.y() + reach));
    }
    return image;
}

} // namespace

// This works in two passes: the first finds the glyphs and adds up the width, the second plots
// them into an image of just that size. For "10" the glyphs are 2 and 4 wide, which with the gap
// makes 7, and they start at x 0 and 3. Characters that no sheet has are left out and take no
// space.
QImage glyphText(const QString& text)
{
    std::vector<const std::array<const char*, 5>*> glyphs;
    int width = 0;
    for (const QChar c : text) {
        for (const GlyphSheet& sheet : glyphSheets()) {
            // strchr also finds the terminating zero, and toLatin1 gives zero for a character
            // outside Latin-1. Without the two tests such a character would yield an index one
            // past the last glyph.
            const char* at =
                c.unicode() < 128 && c.unicode() != 0 ? std::strchr(sheet.characters, c.toLatin1()) : nullptr;
            if (!at)
                continue;
            const auto& rows = sheet.glyphs[size_t(at - sheet.characters)].second;
            // The gap of 1 is added before every glyph but the first, so the width must be counted
            // before the glyph is put into the list.
            width += int(std::strlen(rows[0])) + (glyphs.empty() ? 0 : 1);
            glyphs.push_back(&rows);
            // The first sheet that has the character wins, so one character adds at most one
            // glyph.
            break;
        }
    }
    // An empty text, or one without any known character, has width 0, and an image of that width
    // would be a null image. The minimum of 1 gives a transparent column that can still be
    // painted.
    QImage image(std::max(width, 1), 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    int x = 0;
    for (const auto* rows : glyphs) {
        plotGlyph(image, x, *rows);
        // The step must match the width counted above, glyph plus one, or the last glyph would run
        // out of the image or leave a margin.
        x += int(std::strlen((*rows)[0])) + 1;
    }
    return image;
}

// Pictures that windows load by path from the "image" folder only: the tree
// views' area image, which the compiled-in collection has as "Area.PNG", the
// state icons of the access rights tree, the pictures of the RLQ series (the
// collection holds those of the other series) and the marks of the utility
// dialog's tool box items.
const EmbeddedImageEntry kFolderImages[] = {
    {"Area.png", "Area.png", 16, 16, 32, 0, true},
    {"rlq_dis.png", "rlq_dis.png", 68, 16, 32, 0, false},
    {"rlq_err.png", "rlq_err.png", 68, 16, 32, 0, false},
    {"rlq_on.png", "rlq_on.png", 68, 16, 32, 0, false},
    {"rlq_moni.png", "rlq_moni.png", 68, 16, 32, 0, false},
    {"rlq_syn.png", "rlq_syn.png", 68, 16, 32, 0, false},
    {"rlq_past_dis.png", "rlq_past_dis.png", 22, 22, 32, 0, false},
    {"rlq_past_on.png", "rlq_past_on.png", 22, 22, 32, 0, false},
    {"rlq_past_syn.png", "rlq_past_syn.png", 22, 22, 32, 0, false},
    {"tab_open.png", "tab_open.png", 16, 16, 32, 0, true},
    {"tab_close.png", "tab_close.png", 16, 16, 32, 0, true},
    {"Button_Edit_prm1.png", "Button_Edit_prm1.png", 16, 16, 32, 0, true},
    {"Button_Edit_prm2.png", "Button_Edit_prm2.png", 16, 16, 32, 0, true},
    {"Button_Edit_prm_child.png", "Button_Edit_prm_child.png", 16, 16, 32, 0, true},
    {"Button_View_prm1.png", "Button_View_prm1.png", 16, 16, 32, 0, true},
    {"Button_View_prm2.png", "Button_View_prm2.png", 16, 16, 32, 0, true},
    {"Button_View_prm_child.png", "Button_View_prm_child.png", 16, 16, 32, 0, true},
    {"Button_Disable_prm1.png", "Button_Disable_prm1.png", 16, 16, 32, 0, true},
    {"Button_Disable_prm2.png", "Button_Disable_prm2.png", 16, 16, 32, 0, true},
    {"Button_Disable_prm_child.png", "Button_Disable_prm_child.png", 16, 16, 32, 0, true},
};

// The result is 2 for wrong usage, 1 at the first picture that fails and 0 only after all are
// written. Files written before a failure stay in the folder.
int main(int argc, char** argv)
{
    // The application object has to exist before text is drawn, as Qt's fonts depend on it. It
    // also takes the options it knows out of argv, so it must come before the count of arguments
    // is checked.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_images <output folder>\n");
        return 2;
    }
    // Nothing here creates the folder. If it is missing, the first save fails and the program ends
    // with 1.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // An entry's name selects what is drawn, through draw(), while its file is only the path it is
    // written to.
    auto write = [&out](const EmbeddedImageEntry& e) {
        const QString path = out.filePath(QString::fromUtf8(e.file));
        if (render(e).save(path, "PNG"))
            return true;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    };
    for (const EmbeddedImageEntry& e : kEmbeddedImages)
        if (!write(e))
            return 1;
    for (const EmbeddedImageEntry& e : kFolderImages)
        if (!write(e))
            return 1;
    for (const GlyphSheet& sheet : glyphSheets()) {
        const QString path = out.filePath(QString::fromUtf8(sheet.file));
        // The format is named explicitly, so it does not depend on the file's suffix or on its
        // upper case.
        if (!renderGlyphSheet(sheet).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The four writers run in this order, and the first to return false keeps the later ones from
    // running.
    if (!writeDesignerIcons(out) || !writeDialImages(out) || !writeMeterImages(out) || !writeShapeImages(out))
        return 1;
    for (const bool vertical : {true, false}) {
        const QString path = out.filePath(vertical ? QStringLiteral("VKnob.PNG") : QStringLiteral("HKnob.PNG"));
        if (!renderKnobSheet(vertical).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
