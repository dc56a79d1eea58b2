#pragma once
// Free functions shared by the widget classes: turning a dial into a fader
// and back (the editor window creates the new widget, the new widget takes
// the old one's settings), and the image and colour helpers of knobs, scales,
// meter faces and fading texts.
//
// The dials and faders are reached through their toolkit properties
// ("knobColor", "thumbColor", "baseColor", ...) and class names, so these
// functions work on any widget that declares them.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRgb>
#include <QStringList>

class QWidget;

// "<target class>,<image kind>" for every conversion the widget's exact class
// offers, in table order; empty for no widget or a class without a row.
[[nodiscard]] QStringList widgetConversionTargets(const QWidget* widget);

// The old widget's shared properties, background and geometry into the new
// one; nothing when either is missing.
void copyConvertedWidget(const QWidget* source, QWidget* target);
bool applyDialToFader(const QWidget* dial, QWidget* fader);
bool applyFaderToDial(const QWidget* fader, QWidget* dial);

// A two-colour indexed image: colour 0 where the key colour was (transparent
// in a mask), colour 1 elsewhere.
[[nodiscard]] QImage colorKeyMaskImage(const QImage& image, const QColor& key);
[[nodiscard]] QImage colorKeyMaskPixmap(const QPixmap& pixmap, const QColor& key);
// Every pixel of the key colour takes colour: an indexed pixmap through its
// colour table (pixels keep their indices), a deep one pixel by pixel,
// keeping each pixel's alpha.
void recolorPixmap(QPixmap& pixmap, QRgb key, const QColor& colour);
// Tints: pixels at the reference take the target colour, darker ones scale
// toward black, lighter ones toward white. A reference channel of 0 on an
// indexed image takes the target's channel, as if the reference were 1.
[[nodiscard]] QImage recolorImage(const QImage& image, QRgb reference, const QColor& target);
// from at percent 0 or less, to at 100 or more, linear between.
[[nodiscard]] QColor blendColors(const QColor& from, const QColor& to, int percent);
