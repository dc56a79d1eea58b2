/*
 * Converts dials to faders and back, and supplies colour operations on images. For a conversion,
 * widgetConversionTargets() reads a table to say what a widget may become, and
 * copyConvertedWidget() then moves the shared properties and the background before one of the two
 * apply functions settles colours, scale and geometry. The widgets are reached mainly through
 * property and class names, so renaming a property there silently breaks the copy here. The image
 * helpers treat indexed images through their colour table and deep ones pixel by pixel; no state
 * is kept between calls.
 */
#include "WidgetConversion.h"

#include "CustomRangeControl.h"
#include "RangeControlWidget.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct ConversionRow {
    const char* source;
    const char* target;
    const char* kind;
};

// Each row works in one direction only. KXEDial and KXESignDial both become a KXEFader, but a
// KXEFader offers only KXESignDial, so a KXEDial converted there and back ends as a KXESignDial.
const ConversionRow kConversionTable[] = {
    {"KXEDial", "KXEFader", "Slider"},           {"KXEFsDial", "KXEFsFader", "Slider"},
    {"KXEDelayDial", "KXEDelayFader", "Slider"}, {"KXESignDial", "KXEFader", "Slider"},
    {"KXEFader", "KXESignDial", "Knob"},         {"KXEFsFader", "KXEFsDial", "Knob"},
    {"KXEDelayFader", "KXEDelayDial", "Knob"},
};

// Also the order in which the target's setters run.
const char* const kConvertedProperties[] = {"namedAddress", "namedAddressList", "lowerSignIndex",    "knobType",
                                            "delayType",    "signIndexOffset",  "changeNamedAddress"};

// Looks in the class's declared properties, inherited ones included. A property added at run time
// with setProperty() is not found.
bool hasProperty(const QWidget* widget, const char* name)
{
    return widget->metaObject()->indexOfProperty(name) >= 0;
}

// A missing property yields an invalid colour, not an error.
QColor colorProperty(const QWidget* widget, const char* name)
{
    return widget->property(name).value<QColor>();
}

} // namespace

QStringList widgetConversionTargets(const QWidget* widget)
{
    QStringList targets;
    if (!widget)
        return targets;
    // The exact class name is compared, so a subclass of a listed class gets no targets unless it
    // has its own row.
    const QLatin1String className(widget->metaObject()->className());
    for (const ConversionRow& row : kConversionTable) {
        if (className == QLatin1String(row.source))
            targets.append(QStringLiteral("%1,%2").arg(QLatin1String(row.target), QLatin1String(row.kind)));
    }
    return targets;
}

void copyConvertedWidget(const QWidget* source, QWidget* target)
{
    if (!source || !target)
        return;
    // The names point at string literals, which outlive this list, so holding bare pointers is
    // enough.
    std::vector<std::pair<const char*, QVariant>> held;
    for (const char* name : kConvertedProperties) {
        if (!hasProperty(source, name))
            continue;
        const QVariant value = source->property(name);
        if (value.isValid())
            held.emplace_back(name, value);
    }
    // Properties the target does not declare are dropped; setting them anyway would create dynamic
    // properties on it.
    for (const auto& [name, value] : held) {
        if (hasProperty(target, name))
            target->setProperty(name, value);
    }

    QPalette palette = target->palette();
    const QBrush background = source->palette().brush(source->backgroundRole());
    // Only a textured brush is taken whole; otherwise just the colour goes across and the target's
    // own fill setting stays.
    if (!background.texture().isNull()) {
        // A picture background stays put against the parent, as it was drawn.
        palette.setBrush(target->backgroundRole(), background);
        target->setAutoFillBackground(true);
    } else {
        palette.setColor(target->backgroundRole(), background.color());
    }
    target->setPalette(palette);

    // Here inherits() accepts subclasses too, unlike the table lookup. The apply functions set a
    // geometry of their own; any other pair keeps the source's rectangle.
    if (source->inherits("KXEDial") && target->inherits("KXEFader"))
        applyDialToFader(source, target);
    else if (source->inherits("KXEFader") && target->inherits("KXEDial"))
        applyFaderToDial(source, target);
    else
        target->setGeometry(source->geometry());
}

bool applyDialToFader(const QWidget* dial, QWidget* fader)
{
    if (!dial || !fader)
        return false;
    fader->setProperty("thumbColor", colorProperty(dial, "knobColor"));
    fader->setProperty("fillBackground", dial->property("fillBackground"));
    fader->setProperty("baseColor", colorProperty(dial, "fillColor"));
    // Read from the fader itself: the notches take the fader's own scale text colour, not one of
    // the dial's.
    fader->setProperty("notchColor", colorProperty(fader, "scaleStringColor"));
    fader->setProperty("showScale", dial->property("showScale"));

    QRect r = dial->geometry();
    // A dial 38 high becomes a fader 114 high, but no higher than the window it sits in: in a
    // window 100 high it gets 100. A dial that is itself the window has no such limit.
    int height = r.height() * 3;
    const QWidget* top = dial->window();
    if (top && top != dial && top->height() < height)
        height = top->height();
    r.setHeight(height);
    fader->setGeometry(r);
    return true;
}

bool applyFaderToDial(const QWidget* fader, QWidget* dial)
{
    if (!fader || !dial)
        return false;
    // An index the fader really has is left as it is; only a missing one or -1 is replaced by a
    // choice from the fader's range.
    const QVariant lowerSign = fader->property("lowerSignIndex");
    if (!lowerSign.isValid() || lowerSign.toInt() == -1) {
        int index = 4;
        const auto* range = dynamic_cast<const CustomRangeControl*>(fader);
        const int minimum = range ? range->minValue() : 0;
        const int maximum = range ? range->maxValue() : 0;
        // The order of the tests matters: the gain table flag wins over the class, and the class
        // over the range -96 to 6. A fader that is no CustomRangeControl counts as 0 to 0 and
        // keeps 4, unless it is a KXERelativeFader.
        if (range && (range->prmFlags() & KXPrmFlag::GainTable))
            index = maximum == 1000 ? 125 : 4;
        else if (fader->inherits("KXERelativeFader"))
            index = 33;
        else if (minimum == -96 && maximum == 6)
            index = 126;
        dial->setProperty("lowerSignIndex", index);
    }
    dial->setProperty("knobColor", colorProperty(fader, "thumbColor"));
    dial->setProperty("fillColor", colorProperty(fader, "baseColor"));
    dial->setProperty("fillBackground", fader->property("fillBackground"));
    dial->setProperty("showScale", fader->property("showScale"));

    QRect r = fader->geometry();
    // Shrinks the fader's long side to a third, with a floor. With direction 0 a height of 160
    // gives 53 and one of 100 gives 38 instead of 33; otherwise the width is cut in the same way,
    // down to 33 at least.
    if (fader->property("direction").toInt() == 0)
        r.setHeight(std::max(r.height() / 3, 38));
    else
        r.setWidth(std::max(r.width() / 3, 33));
    dial->setGeometry(r);
    return true;
}

QImage colorKeyMaskImage(const QImage& image, const QColor& key)
{
    const QRgb keyRgb = key.rgb();
    if (image.depth() == 16 || image.depth() == 32) {
        // Compared pixel by pixel: the toolkit's own indexed conversion
        // rounds colours to its colour cube, and the key with them.
        const QImage source = image.convertToFormat(QImage::Format_RGB32);
        QImage out(source.size(), QImage::Format_Indexed8);
        out.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
        for (int y = 0; y < source.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            uchar* line = out.scanLine(y);
            // The top byte is masked off on both sides, so alpha plays no part in the match.
            for (int x = 0; x < source.width(); ++x)
                line[x] = (in[x] & 0xFFFFFFu) == (keyRgb & 0xFFFFFFu) ? 0 : 1;
        }
        return out;
    }
    // The pixels keep their indices and only the table changes. If the key colour stands at
    // several indices, all of them become colour 0.
    QImage out = image;
    QList<QRgb> table = out.colorTable();
    for (QRgb& entry : table) {
        const bool isKey =
            qRed(entry) == qRed(keyRgb) && qGreen(entry) == qGreen(keyRgb) && qBlue(entry) == qBlue(keyRgb);
        entry = isKey ? QColor(Qt::color0).rgb() : QColor(Qt::color1).rgb();
    }
    out.setColorTable(table);
    return out;
}

QImage colorKeyMaskPixmap(const QPixmap& pixmap, const QColor& key)
{
    return colorKeyMaskImage(pixmap.toImage(), key);
}

void recolorPixmap(QPixmap& pixmap, QRgb key, const QColor& colour)
{
    QImage image = pixmap.toImage();
    // Alpha is ignored, so half-transparent pixels of the key colour match as well.
    auto isKey = [key](QRgb c) { return qRed(c) == qRed(key) && qGreen(c) == qGreen(key) && qBlue(c) == qBlue(key); };
    if (image.depth() > 8) {
        // A deep image turned into an indexed one would lose its exact
        // colours (and with them the key) to the toolkit's colour cube.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (isKey(line[x]))
                    line[x] = qRgba(colour.red(), colour.green(), colour.blue(), qAlpha(line[x]));
        }
        pixmap = QPixmap::fromImage(image);
        return;
    }
    QList<QRgb> table = image.colorTable();
    for (QRgb& entry : table) {
        if (isKey(entry))
            entry = colour.rgba();
    }
    image.setColorTable(table);
    pixmap = QPixmap::fromImage(image);
}

namespace {

// Scales in proportion and stops at 255: value 200 with reference 100 and target 128 gives 256, so
// 255. The lower bound of 1 keeps a zero reference from dividing by zero.
int tintIndexed(int value, int reference, int target)
{
    return std::min(255, value * target / std::max(reference, 1));
}

// Two straight lines that meet at the reference. With c 100 and t 200, v 50 gives 100, v 100 gives
// 200 and v 255 stays 255. A c of 0 never reaches the first division, and a c of 255 returns
// before the second, whose divisor would be 0.
int tintChannel(int v, int c, int t)
{
    if (v < c)
        return t * v / c;
    if (c == 255)
        return t;
    return 255 - (255 - v) * (255 - t) / (255 - c);
}

} // namespace

QImage recolorImage(const QImage& image, QRgb reference, const QColor& target)
{
    // Indexed entries are clipped where deep pixels approach white gradually: 178 with reference
    // 100 and target 200 gives 255 here and 228 below. qRgb() also makes the entries opaque.
    if (image.depth() == 8) {
        QImage out = image;
        QList<QRgb> table = out.colorTable();
        for (QRgb& entry : table) {
            entry = qRgb(tintIndexed(qRed(entry), qRed(reference), target.red()),
                         tintIndexed(qGreen(entry), qGreen(reference), target.green()),
                         tintIndexed(qBlue(entry), qBlue(reference), target.blue()));
        }
        out.setColorTable(table);
        return out;
    }
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(tintChannel(qRed(p), qRed(reference), target.red()),
                            tintChannel(qGreen(p), qGreen(reference), target.green()),
                            tintChannel(qBlue(p), qBlue(reference), target.blue()), qAlpha(p));
        }
    }
    return out;
}

QColor blendColors(const QColor& from, const QColor& to, int percent)
{
    if (percent <= 0)
        return from;
    if (percent >= 100)
        return to;
    // Whole-number division drops the fraction toward zero, so 0 to 255 at 50 gives 127. The mixed
    // colour is opaque, while the two ends return their colour with its alpha.
    auto mix = [percent](int a, int b) { return a + (b - a) * percent / 100; };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}
