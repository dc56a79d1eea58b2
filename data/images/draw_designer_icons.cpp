// The form designer's widget box icons of the two plug-ins, for the image
// program (draw_images.cpp): one 22 x 22 picture per widget key, a glyph of
// the widget's kind (fader, dial, button, meter, text, lamp, shape, graph,
// ...) and, where several keys share a kind, what sets a key apart: its text,
// or a small badge in the lower right corner (fs, ms for delay, G for a group
// control, a plus-minus for a relative one, a unit).

#include "draw_style.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <cstdio>

namespace {

// Selects the glyph that designerIcon draws. Its switch handles all of these and has no default,
// so a kind added here without a case there yields a picture with nothing but its badge.
enum class IconKind {
    Text,
    Fader,
    Dial,
    Button,
    Toggle,
    Radio,
    Step,
    Number,
    Menu,
    Meter,
    Meter2,
    GroupMeter,
    Reduction,
    WideMeter,
    Lamp,
    Lamps,
    Alert,
    AlertRow,
    Line,
    Frame,
    Box,
    Ellipse,
    DragBox,
    DragLine,
    Picture,
    Area,
    Snap,
    Router,
    Placard,
    Bars,
    Dynamics,
    Peq,
    Level,
    Phase,
    PeqPhase
};

// One picture: renderDesignerIcon draws it from kind, text and badge, and writeDesignerIcons names
// the file after key. An empty text or badge means none. Text is read only by the Text, Button,
// Toggle, Number, Menu and Area kinds; the others ignore it.
struct DesignerIcon {
    // File name without ".png", so it has to be unique within its table: a second row with the
    // same key would overwrite the first picture.
    const char* key;
    IconKind kind;
    const char* text;  // inside the glyph
    const char* badge; // lower right corner
};

const DesignerIcon kWidgetIcons[] = {
    {"KXELibraryFileName", IconKind::Text, "Lib", ""},
    {"KXEParameterText", IconKind::Text, "Aa", ""},
    {"KXEVariableText", IconKind::Text, "Aa", "V"},
    {"KXEFsText", IconKind::Text, "fs", ""},
    {"KXESignDial", IconKind::Dial, "", "\u00B1"},
    {"KXEFader", IconKind::Fader, "", ""},
    {"KXEFsFader", IconKind::Fader, "", "fs"},
    {"KXEDelayFader", IconKind::Fader, "", "ms"},
    {"KXEViewDelayButton", IconKind::Button, "ms", ""},
    {"KXEViewPEQButton", IconKind::Button, "EQ", ""},
    {"KXEMessageToggleButton", IconKind::Toggle, "!", ""},
    {"KXELinkButton", IconKind::Button, "lnk", ""},
    {"KXERadioButton", IconKind::Radio, "", ""},
    {"KXENumberBox", IconKind::Number, "12", ""},
    {"KXEDelayNumberBox", IconKind::Number, "12", "ms"},
    {"KXEPullDownMenu", IconKind::Menu, "", ""},
    {"KXEChannelSelectMenu", IconKind::Menu, "CH", ""},
    {"KXEColorLine", IconKind::Line, "", ""},
    {"KXEColorFrame", IconKind::Frame, "", ""},
    {"KXEColorBox", IconKind::Box, "", ""},
    {"KXEColorEllipse", IconKind::Ellipse, "", ""},
    {"KXEWideLevelMeter", IconKind::WideMeter, "", ""},
    {"KXEGainReductionMeter", IconKind::Reduction, "", ""},
    {"KXELibraryArea", IconKind::Area, "Lib", ""},
    {"KXEUserPicture", IconKind::Picture, "", ""},
    {"KXERouter", IconKind::Router, "", ""},
    {"KXESnapArea", IconKind::Snap, "", ""},
    {"KXEDragColorBox", IconKind::DragBox, "", ""},
    {"KXEDragColorLine", IconKind::DragLine, "", ""},
    {"KXELamp", IconKind::Lamp, "", ""},
    {"KXEGroupLamp", IconKind::Lamp, "", "G"},
    {"KXEAlert", IconKind::Alert, "", ""},
    {"KXEGroupAlert", IconKind::Alert, "", "G"},
    {"KXEButton", IconKind::Button, "", ""},
    {"KXEGroupToggleButton", IconKind::Toggle, "", "G"},
    {"KXESignalPathButton", IconKind::Button, "~", ""},
    {"KXEDeviceDetailButton", IconKind::Button, "i", ""},
    {"KXEDevicePropertyButton", IconKind::Button, "P", ""},
    {"KXESlotOutButton", IconKind::Button, "OUT", ""},
    {"KXESoloModeButton", IconKind::Button, "S", ""},
    {"KXEExitButton", IconKind::Button, "X", ""},
    {"KXEOnlineButton", IconKind::Button, "ON", ""},
    {"KXEAttLinkButton", IconKind::Button, "ATT", ""},
    {"KXEValueText", IconKind::Text, "0.0", ""},
    {"KXEImpedanceMeter", IconKind::Meter, "", "\u03A9"},
    {"KXEPowerMeter", IconKind::Meter, "", "W"},
    {"KXEThermalMeter", IconKind::Meter, "", "T"},
    {"KXEOverLevelMeter", IconKind::Meter, "", "OL"},
    {"KXEOutputLevelMeter", IconKind::Meter, "", "dB"},
    {"KXELineVoltMeter", IconKind::Meter, "", "V"},
    {"KXEFanSpeedMeter", IconKind::Meter, "", "F"},
    {"KXEGroupImpedanceMeter", IconKind::GroupMeter, "", "\u03A9"},
    {"KXEGroupPowerMeter", IconKind::GroupMeter, "", "W"},
    {"KXEGroupThermalMeter", IconKind::GroupMeter, "", "T"},
    {"KXEGroupOverLevelMeter", IconKind::GroupMeter, "", "OL"},
    {"KXEGroupOutputLevelMeter", IconKind::GroupMeter, "", "dB"},
    {"KXEGroupLineVoltMeter", IconKind::GroupMeter, "", "V"},
    {"KXEGroupFanSpeedMeter", IconKind::GroupMeter, "", "F"},
    {"KXEGRMeter", IconKind::Reduction, "", "GR"},
    {"KXESceneStoreButton", IconKind::Button, "STO", ""},
    {"KXESceneRecallButton", IconKind::Button, "RCL", ""},
    {"KXEUnitText", IconKind::Text, "dB", ""},
    {"KXEMeterTypeMenu", IconKind::Menu, "VU", ""},
    {"KXEPlacard", IconKind::Placard, "", ""},
    {"KXEValueGraph", IconKind::Bars, "", ""},
    {"KXERelativeStepButton", IconKind::Step, "", "\u00B1"},
    {"KXERelativeNumberBox", IconKind::Number, "12", "\u00B1"},
    {"KXEDial", IconKind::Dial, "", ""},
    {"KXEDelayDial", IconKind::Dial, "", "ms"},
    {"KXEFsDial", IconKind::Dial, "", "fs"},
    {"KXERelativeFader", IconKind::Fader, "", "\u00B1"},
    {"KXEStepButton", IconKind::Step, "", ""},
    {"KXEAmpName", IconKind::Text, "Amp", ""},
    {"KXEGroupName", IconKind::Text, "Grp", ""},
    {"KXESceneName", IconKind::Text, "Scn", ""},
    {"KXEQualNumberBox", IconKind::Number, "Q", ""},
    {"KXEMeterValueText", IconKind::Text, "-12", ""},
    {"KXETotalButton", IconKind::Button, "\u03A3", ""},
    {"KXEBlinkButton", IconKind::Toggle, "*", ""},
    {"KXELampMeter", IconKind::Lamps, "", ""},
    {"KXEOutputLevelMeter2", IconKind::Meter2, "", "dB"},
    {"KXEAlertMeter", IconKind::AlertRow, "", ""},
    {"KXERedundantLamp", IconKind::Lamps, "", "2"},
    {"KXELibraryName", IconKind::Text, "Lib", "N"},
};

// Kept apart from kWidgetIcons because these pictures go to a folder of their own. The kinds used
// here draw curves only, so text and badge stay empty.
const DesignerIcon kGraphIcons[] = {
    {"KXEDynamicsGraph", IconKind::Dynamics, "", ""}, {"KXEPEQGraph", IconKind::Peq, "", ""},
    {"KXELevelGraph", IconKind::Level, "", ""},       {"KXEPhaseGraph", IconKind::Phase, "", ""},
    {"KXEPEQPhaseGraph", IconKind::PeqPhase, "", ""},
};

// Text that fits the rectangle: the largest pixel size up to `pixels`.
void fittedText(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixels)
{
    QFont f = font(pixels);
    // Only the width is measured, not the height. From 9 pixels it shrinks by at most four steps
    // to 5; text still too wide at 5 is drawn at that size. Empty text measures 0 and leaves the
    // size alone.
    while (f.pixelSize() > 5 && QFontMetricsF(f).horizontalAdvance(text) > r.width())
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    // The font and pen stay set on the painter afterwards, so a caller that goes on to stroke a
    // shape has to set its own pen.
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// Paints over whatever the glyph left in the lower right corner, so it has to come after the
// glyph. The white outline separates the two.
void iconBadge(QPainter& p, const QString& text)
{
    // One character gets a box 10 wide from x = 12, longer text one 13 wide from x = 9; both end
    // at 22, the picture's right and bottom edge.
    const QRectF r(text.size() > 1 ? 9 : 12, 12, text.size() > 1 ? 13 : 10, 10);
    p.setPen(QPen(kWhite, 1));
    p.setBrush(kSlate);
    // The half pixel inset puts the one pixel outline on pixel centres, so that it stays sharp
    // under antialiasing and inside the picture.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    fittedText(p, r.adjusted(0.5, 0, 0, 0), text, kWhite, 9);
}

// Splits r into six segments and lights `lit` of them, counted from the bottom, or from the top
// for a reduction meter. The rest are filled with a darkened panel colour, so the bar shows its
// full length. A count of 0 or less lights none, 6 or more lights all.
void meterBar(QPainter& p, const QRectF& r, int lit, bool fromTop)
{
    const int segments = 6;
    const qreal h = r.height() / segments;
    for (int i = 0; i < segments; ++i) {
        // Here i counts from the end where the lit part begins, while step is the position above
        // the bottom. From the top, i = 0 gives step 5.
        const int step = fromTop ? segments - 1 - i : i; // 0 at the bottom
        // Each segment is one pixel shorter than its share of the height, which leaves the gaps.
        // With a height of 17, h is about 2.83 and a segment about 1.83 tall.
        const QRectF seg(r.left(), r.bottom() - (step + 1) * h + 0.5, r.width(), h - 1);
        QColor c = i >= segments - 1 ? kRed : i >= segments - 2 ? kAmber : kGreen;
        // A bar lit from the top has no green, amber and red zones; its lit part is one colour.
        if (fromTop)
            c = kAmber;
        // With lit = 3 from the top, steps 5, 4 and 3 pass; with lit = 4 from the bottom, steps 0
        // to 3.
        p.fillRect(seg, (fromTop ? step >= segments - lit : step < lit) ? c : kPanel.darker(120));
    }
}

// An arrow up and an arrow down about the column x, each `halfWidth` to
// either side: up from its tip (y of up.x) to its base (up.y), down likewise.
void stepArrows(QPainter& p, qreal x, qreal halfWidth, const QPointF& up, const QPointF& down)
{
    // Without a pen the arrows keep their exact size, which matters at a half width of 2. The
    // missing pen and the slate brush remain set for the caller.
    p.setPen(Qt::NoPen);
    p.setBrush(kSlate);
    // Both members of `up` and `down` are y values. For x = 18.5, halfWidth = 2 and up = (6.5,
    // 9.5), the tip is (18.5, 6.5) and the base runs from 16.5 to 20.5 at y = 9.5.
    const QPointF upArrow[] = {{x, up.x()}, {x + halfWidth, up.y()}, {x - halfWidth, up.y()}};
    const QPointF downArrow[] = {{x, down.x()}, {x + halfWidth, down.y()}, {x - halfWidth, down.y()}};
    p.drawPolygon(upArrow, 3);
    p.drawPolygon(downArrow, 3);
}

// The frame leaves an inner area of x 2 to 20 and y 4 to 18 with its centre at (11, 11); the
// curves in designerIcon are laid out in these coordinates.
void curveField(QPainter& p)
{
    p.setPen(QPen(kSlate, 1));
    p.setBrush(kWhite);
    p.drawRect(QRectF(1.5, 3.5, 19, 15));
    p.setPen(QPen(kGrey, 1, Qt::DotLine));
    p.drawLine(QPointF(2, 11), QPointF(20, 11));
    p.drawLine(QPointF(11, 4), QPointF(11, 18));
}

// A graph's white field with its centre lines, and its curve over it.
void graphCurve(QPainter& p, const QPainterPath& curve, const QColor& colour)
{
    // The field is filled with white, so it has to be painted before the curve.
    curveField(p);
    p.setPen(QPen(colour, 1.5));
    // curveField leaves a white brush, with which drawPath would fill the area enclosed by the
    // open curve. The empty brush also serves the second curve of PeqPhase.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

// Draws the glyph, then the badge over it. Painter state carries over between steps, so within a
// case the order of setPen, setBrush and the helpers matters. Coordinates are pixels of the 22 x
// 22 picture, with y growing downwards.
void designerIcon(QPainter& p, const DesignerIcon& icon)
{
    const QString text = QString::fromUtf8(icon.text);
    p.setPen(QPen(kSlate, 1));
    switch (icon.kind) {
    case IconKind::Text:
        p.setBrush(kWhite);
        p.drawRect(QRectF(1.5, 5.5, 19, 11));
        fittedText(p, QRectF(2, 5, 18, 12), text, kSlate, 9);
        break;
    case IconKind::Placard:
        tile(p, QRectF(2, 3, 18, 12), kSlate, 2);
        p.fillRect(QRectF(10, 15, 2, 5), kSlate);
        fittedText(p, QRectF(3, 4, 16, 10), QStringLiteral("ABC"), kWhite, 8);
        break;
    case IconKind::Fader:
        p.setPen(QPen(kSlate, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 2), QPointF(8, 20));
        // Ticks at y = 4, 8, 12 and 16; the next value, 20, is past the limit.
        for (int y = 4; y <= 18; y += 4)
            p.fillRect(QRectF(12, y, 3, 1), kGrey);
        // The handle comes after the track and ticks so that it covers them where they meet.
        tile(p, QRectF(3, 9, 10, 5), kPanel, 1);
        p.fillRect(QRectF(4, 11, 8, 1), kSlate);
        break;
    case IconKind::Dial: {
        const QPointF c(10, 10);
        p.setBrush(kPanel);
        p.drawEllipse(c, 7.5, 7.5);
        p.setPen(QPen(kSlate, 2, Qt::SolidLine, Qt::RoundCap));
        // Points to the upper left. The offset is about 6.4 long, so the pointer ends inside the
        // radius of 7.5.
        p.drawLine(c, c + QPointF(-4.5, -4.5));
        break;
    }
    case IconKind::Button:
        tile(p, QRectF(1, 4, 20, 14), kBlue, 3);
        fittedText(p, QRectF(2, 5, 18, 12), text, kWhite, 9);
        break;
    case IconKind::Toggle:
        // The text also picks the body colour: a leading '*' gives amber. Empty text has '\0' in
        // first place and gets the panel colour, but text must not be null here.
        tile(p, QRectF(1, 4, 20, 14), icon.text[0] == '*' ? kAmber : kPanel, 3);
        lamp(p, QPointF(6, 11), 2.5, kGreen);
        fittedText(p, QRectF(9, 5, 11, 12), text, kSlate, 9);
        break;
    case IconKind::Radio:
        p.setBrush(kWhite);
        p.drawEllipse(QPointF(11, 11), 7, 7);
        p.setBrush(kSlate);
        p.drawEllipse(QPointF(11, 11), 3, 3);
        break;
    case IconKind::Step: {
        tile(p, QRectF(4, 1, 14, 20), kPanel, 3);
        stepArrows(p, 11, 4.5, QPointF(3.5, 9), QPointF(18.5, 13));
        break;
    }
    case IconKind::Number:
        p.setBrush(kWhite);
        p.drawRect(QRectF(0.5, 5.5, 15, 11));
        fittedText(p, QRectF(1, 5, 14, 12), text, kSlate, 9);
        tile(p, QRectF(15, 5, 7, 12), kPanel, 1);
        stepArrows(p, 18.5, 2, QPointF(6.5, 9.5), QPointF(15.5, 12.5));
        break;
    case IconKind::Menu: {
        p.setBrush(kWhite);
        p.drawRect(QRectF(0.5, 5.5, 21, 11));
        // A menu without text shows three dots, so its field is not blank.
        fittedText(p, QRectF(1, 5, 13, 12), text.isEmpty() ? QStringLiteral("...") : text, kSlate, 9);
        tile(p, QRectF(14, 6, 7, 10), kPanel, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(kSlate);
        const QPointF down[] = {{15.5, 9.5}, {19.5, 9.5}, {17.5, 12.5}};
        p.drawPolygon(down, 3);
        break;
    }
    case IconKind::Meter:
        p.setBrush(kSlate);
        p.drawRect(QRectF(2.5, 1.5, 7, 19));
        meterBar(p, QRectF(4, 3, 4, 17), 4, false);
        break;
    case IconKind::Meter2:
        p.setBrush(kSlate);
        p.drawRect(QRectF(1.5, 1.5, 11, 19));
        meterBar(p, QRectF(3, 3, 3, 17), 4, false);
        meterBar(p, QRectF(8, 3, 3, 17), 3, false);
        break;
    case IconKind::GroupMeter:
        // The second meter stands 5 to the right, starts 2 lower and is 2 shorter, so both end at
        // y = 19.5. They light 3 and 4 segments, which makes them look like separate channels.
        for (int i = 0; i < 2; ++i) {
            p.setPen(QPen(kSlate, 1));
            p.setBrush(kSlate);
            p.drawRect(QRectF(1.5 + 5 * i, 1.5 + 2 * i, 5, 18 - 2 * i));
            meterBar(p, QRectF(2.5 + 5 * i, 3 + 2 * i, 3, 16 - 2 * i), 3 + i, false);
        }
        break;
    case IconKind::Reduction:
        p.setBrush(kSlate);
        p.drawRect(QRectF(2.5, 1.5, 7, 19));
        meterBar(p, QRectF(4, 3, 4, 17), 3, true);
        break;
    case IconKind::WideMeter: {
        p.setBrush(kSlate);
        p.drawRect(QRectF(0.5, 6.5, 21, 9));
        // Segments are 2.5 wide at a pitch of 3.25, so the last spans x = 18.25 to 20.75, inside
        // the body. The first five are lit, the sixth is dark.
        for (int i = 0; i < 6; ++i) {
            const QColor c = i >= 5 ? kRed : i >= 4 ? kAmber : kGreen;
            p.fillRect(QRectF(2 + i * 3.25, 8, 2.5, 6), i < 5 ? c : kPanel.darker(120));
        }
        break;
    }
    case IconKind::Lamp:
        lamp(p, QPointF(10, 10), 6.5, kGreen);
        p.setPen(Qt::NoPen);
        // Translucent white, so the lamp's green shows through the highlight, which sits up and
        // left of the centre.
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPointF(8, 8), 2, 2);
        break;
    case IconKind::Lamps:
        // Here the badge "2" is not drawn but selects the layout: one lit and one grey lamp
        // instead of the green, amber and red row.
        if (QLatin1String(icon.badge) == QLatin1String("2")) {
            lamp(p, QPointF(6, 8), 4.5, kGreen);
            lamp(p, QPointF(15, 8), 4.5, kGrey);
        } else {
            for (int i = 0; i < 3; ++i)
                lamp(p, QPointF(4 + 7 * i, 11), 3, i == 2 ? kRed : i == 1 ? kAmber : kGreen);
        }
        break;
    case IconKind::Alert: {
        const QPointF tri[] = {{10, 2}, {19, 18}, {1, 18}};
        p.setBrush(kRed);
        p.drawPolygon(tri, 3);
        fittedText(p, QRectF(5, 7, 10, 11), QStringLiteral("!"), kWhite, 10);
        break;
    }
    case IconKind::AlertRow:
        for (int i = 0; i < 3; ++i) {
            // A pitch of 7 equals the base width, so neighbours touch: the bases run 0.5 to 7.5,
            // 7.5 to 14.5 and 14.5 to 21.5.
            const QPointF tri[] = {{4 + 7.0 * i, 7}, {7.5 + 7.0 * i, 14}, {0.5 + 7.0 * i, 14}};
            p.setBrush(i == 0 ? kRed : kPanel);
            p.drawPolygon(tri, 3);
        }
        break;
    case IconKind::Line:
        p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 18), QPointF(18, 4));
        break;
    case IconKind::Frame:
        p.setPen(QPen(kBlue, 2));
        // The inside stays transparent, which distinguishes the frame from the filled box.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 4, 16, 14));
        break;
    case IconKind::Box:
        p.setPen(QPen(kSlate, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(2.5, 4.5, 17, 13));
        break;
    case IconKind::Ellipse:
        p.setPen(QPen(kSlate, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1.5, 4.5, 19, 13));
        break;
    case IconKind::DragBox:
        p.setBrush(kBlue.lighter(140));
        p.drawRect(QRectF(3.5, 4.5, 15, 13));
        for (const QPointF& corner : {QPointF(3.5, 4.5), QPointF(18.5, 4.5), QPointF(3.5, 17.5), QPointF(18.5, 17.5)}) {
            p.setBrush(kWhite);
            // Moving the 4 x 4 handle by (2, 2) centres it on the corner: for (3.5, 4.5) it starts
            // at (1.5, 2.5).
            p.drawRect(QRectF(corner - QPointF(2, 2), QSizeF(4, 4)));
        }
        break;
    case IconKind::DragLine:
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 17), QPointF(18, 5));
        p.setPen(QPen(kSlate, 1));
        p.setBrush(kWhite);
        // The handles are centred on the line's ends, (4, 17) and (18, 5), and cover its round
        // caps. Moving the line means moving them too.
        p.drawRect(QRectF(2, 15, 4, 4));
        p.drawRect(QRectF(16, 3, 4, 4));
        break;
    case IconKind::Picture: {
        p.setBrush(QColor(0xcf, 0xe3, 0xf7));
        p.drawRect(QRectF(1.5, 3.5, 19, 15));
        const QPointF hills[] = {{2, 18}, {8, 9}, {12, 14}, {15, 11}, {20, 18}};
        p.setBrush(kGreen);
        p.drawPolygon(hills, 5);
        lamp(p, QPointF(16, 7), 2, kAmber);
        break;
    }
    case IconKind::Area:
        p.setPen(QPen(kSlate, 1, Qt::DashLine));
        p.setBrush(kPanel);
        p.drawRect(QRectF(1.5, 3.5, 19, 15));
        fittedText(p, QRectF(2, 4, 18, 14), text, kSlate, 8);
        break;
    case IconKind::Snap:
        p.setPen(QPen(kSlate, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 3.5, 15, 15));
        // drawPoint marks a spot as large as the pen is wide, so this width also sets the size of
        // the corner dots.
        p.setPen(QPen(kBlue, 2));
        for (const QPointF& c : {QPointF(3, 3), QPointF(19, 3), QPointF(3, 19), QPointF(19, 19)})
            p.drawPoint(c);
        p.drawLine(QPointF(11, 7), QPointF(11, 15));
        p.drawLine(QPointF(7, 11), QPointF(15, 11));
        break;
    case IconKind::Router:
        p.setBrush(QColor(100, 100, 100));
        p.drawRect(QRectF(0.5, 0.5, 21, 21));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const QRectF point(2.5 + i * 5, 2.5 + j * 5, 3, 3);
                p.fillRect(point, QColor(198, 198, 198));
                // i is the column and j the row. The diagonal plus the top right point gives five
                // marked points, two of them in the last column.
                if (i == j || (i == 3 && j == 0)) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(51, 51, 102));
                    p.drawEllipse(point.center(), 1.8, 1.8);
                }
            }
        break;
    case IconKind::Bars:
        p.setPen(QPen(kSlate, 1));
        p.drawLine(QPointF(1.5, 20.5), QPointF(20.5, 20.5));
        for (int i = 0; i < 4; ++i) {
            // The remainder gives uneven heights without a table: 5, 12, 7 and 14 for i = 0 to 3.
            // It also keeps a bar at 16 or less, so within the picture above the base line.
            const qreal h = 5 + ((i * 7) % 12);
            p.fillRect(QRectF(3 + i * 4.5, 20 - h, 3, h), i == 2 ? kAmber : kBlue);
        }
        break;
    case IconKind::Dynamics: {
        QPainterPath curve;
        curve.moveTo(2, 18);
        // Rises 9 over 9 up to the knee at (11, 9), then only 3 over the next 9, the bend of a
        // compressor's curve.
        curve.lineTo(11, 9);
        curve.lineTo(20, 6);
        graphCurve(p, curve, kBlue);
        break;
    }
    case IconKind::Peq:
    // Both kinds share the bell, which rises from y = 13 to its peak at (11, 5); PeqPhase adds a
    // second curve on the same field.
    case IconKind::PeqPhase: {
        QPainterPath bell;
        bell.moveTo(2, 13);
        bell.cubicTo(8, 13, 9, 5, 11, 5);
        bell.cubicTo(13, 5, 14, 13, 20, 13);
        graphCurve(p, bell, kBlue);
        if (icon.kind == IconKind::PeqPhase) {
            QPainterPath phase;
            phase.moveTo(2, 11);
            // Swings below the centre line in the left half and above it in the right, crossing at
            // (11, 11) under the bell's peak. The control points on both sides of the crossing lie
            // on one line, so the join has no kink.
            phase.cubicTo(8, 11, 9, 16, 11, 11);
            phase.cubicTo(13, 6, 14, 11, 20, 11);
            p.setPen(QPen(kRed, 1));
            p.drawPath(phase);
        }
        break;
    }
    case IconKind::Level: {
        QPainterPath shelf;
        shelf.moveTo(2, 7);
        shelf.lineTo(9, 7);
        // The step runs from y = 7 to y = 15, 4 above and 4 below the centre line.
        shelf.cubicTo(12, 7, 12, 15, 15, 15);
        shelf.lineTo(20, 15);
        graphCurve(p, shelf, kBlue);
        break;
    }
    case IconKind::Phase: {
        QPainterPath phase;
        phase.moveTo(2, 6);
        phase.cubicTo(10, 6, 12, 16, 20, 16);
        graphCurve(p, phase, kRed);
        break;
    }
    }
    const QString badge = QString::fromUtf8(icon.badge);
    // Lamps is left out because its badge has already served as the layout choice; otherwise a "2"
    // would be painted over the lamps.
    if (!badge.isEmpty() && icon.kind != IconKind::Lamps)
        iconBadge(p, badge);
}

// Each picture gets a fresh painter, so no pen, brush or font passes from one icon to the next.
QImage renderDesignerIcon(const DesignerIcon& icon)
{
    // Blending antialiased edges works best on premultiplied pixels; the result is converted to
    // plain ARGB at the end for saving.
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the parts the glyph does not cover would
    // hold garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    designerIcon(p, icon);
    // Painting has to be finished before the image is read for the conversion; the painter would
    // otherwise still be active on it in the return statement.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Writes both sets below `out`, replacing pictures of the same name. Stops at the first failure
// and returns false; pictures written up to then remain, and the graph icons are not tried if the
// widget icons fail.
bool writeDesignerIcons(const QDir& out)
{
    // The tables have different lengths and so different types. Taking `icons` as const auto&
    // keeps the array type, which the range-for needs to know where to stop.
    const auto writeIcons = [&out](const char* folder, const auto& icons) {
        // Saving an image does not create folders. mkpath makes the missing parents too and
        // succeeds if the folder already exists, so the program can be run again.
        if (!out.mkpath(QString::fromLatin1(folder)))
            return false;
        for (const DesignerIcon& icon : icons) {
            const QString path =
                out.filePath(QStringLiteral("%1/%2.png").arg(QLatin1String(folder), QLatin1String(icon.key)));
            if (!renderDesignerIcon(icon).save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return false;
            }
        }
        return true;
    };
    return writeIcons("designer/widgets", kWidgetIcons) && writeIcons("designer/graphs", kGraphIcons);
}
