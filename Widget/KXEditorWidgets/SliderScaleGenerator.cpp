/*
 * Turns a map of pixel positions to label texts into one pixmap, in two steps: measure() renders
 * each label and works out the total size, then buildPixmap() paints the results onto a
 * transparent pixmap of that size. cacheKey() spells out the same inputs as text, so anything new
 * that affects the drawing must also enter the key. The meter variant replaces all three steps
 * with a simpler layout. makeTextPixmap() stands apart: it paints a marker directly and uses no
 * key.
 */
#include "SliderScaleGenerator.h"

#include "WidgetConversion.h"
#include "WidgetsLog.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

QPixmap transparentPixmap(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The colour of the arrow and of its blank in the threshold markers; the
// blank then takes the marker's background.
const QColor kArrowColor(0x66, 0x66, 0x66);
const QColor kArrowBlank(0x20, 0x21, 0x2B);
constexpr int kArrowSize = 5;
const char* const kLeftArrow[kArrowSize] = {"    X", "  XXX", "XXXXX", "  XXX", "    X"};
const char* const kRightArrow[kArrowSize] = {"X    ", "XXX  ", "XXXXX", "XXX  ", "X    "};

// RGB32 has no transparency, so the blanks are painted in a marker colour that makeTextPixmap()
// replaces once the arrow is in place.
QImage arrowImage(const char* const rows[kArrowSize])
{
    QImage image(kArrowSize, kArrowSize, QImage::Format_RGB32);
    for (int y = 0; y < kArrowSize; ++y)
        for (int x = 0; x < kArrowSize; ++x)
            image.setPixel(x, y, rows[y][x] == 'X' ? kArrowColor.rgb() : kArrowBlank.rgb());
    return image;
}

} // namespace

KXESliderScaleGenerator::KXESliderScaleGenerator(int direction, const QSize& size, const QMap<int, QString>& labels,
                                                 const QColor& colour)
    : m_direction(direction), m_size(size), m_labels(labels), m_colour(colour)
{
    // From here on the map holds at least two labels. The cache keys rely on it, because
    // firstKey() and lastKey() need a map that is not empty.
    if (m_labels.size() > 1) {
        setImage(m_labels.first(), m_labels.last());
    } else {
        qCWarning(lcWidgets).noquote() << QStringLiteral("KXESliderScaleGenerator / Shortage PosStrMap.\n");
        m_labels = {{0, QStringLiteral("0")}, {1, QStringLiteral("1")}};
    }
}

QString KXESliderScaleGenerator::labelKey() const
{
    // Lengths keep a label that holds the separator from reading as two.
    QStringList parts;
    // Labels "10" at 0 and "0" at 50 give "0:2:10@50:1:0". The text is inserted last, so a "%1"
    // inside a label is not taken for a placeholder.
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        parts << QStringLiteral("%1:%2:%3").arg(it.key()).arg(it.value().size()).arg(it.value());
    return parts.join(QLatin1Char('@'));
}

// The mask drops the alpha byte, which rgb() always reports as opaque; the default colour (198,
// 198, 198) enters the key as 13027014.
QString KXESliderScaleGenerator::cacheKey() const
{
    // The middle labels are drawn too: two scales that share their ends but
    // not their middle must not share a pixmap.
    const QStringList parts = {m_leftText,
                               m_rightText,
                               m_direction == 0 ? QStringLiteral("V") : QStringLiteral("H"),
                               QString::number(m_size.width()),
                               QString::number(m_size.height()),
                               QString::number(m_colour.rgb() & 0xFFFFFFu),
                               QString::number(m_labels.firstKey()),
                               QString::number(m_labels.lastKey()),
                               QString::number(m_labels.size()),
                               labelKey()};
    return parts.join(QLatin1Char('@'));
}

// "5.00" becomes "5" and "1.0k" becomes "1k", but "2.50" stays, because only a fraction made up of
// zeros is removed. Between "1:1" and "10:1", "4.0" first becomes "4" and then "4:1".
QString KXESliderScaleGenerator::shortenMidLabel(const QString& first, const QString& last, QString text)
{
    for (const char* zeros : {".000", ".00", ".0"}) {
        const QLatin1String z(zeros);
        if (text.endsWith(z) || text.endsWith(z + QLatin1String("k")) || text.endsWith(z + QLatin1String("m")))
            text.remove(z);
    }
    const QLatin1String blank(" ");
    if (first == blank && last == blank)
        return blank;
    const QLatin1String ratio(":1");
    if (first.endsWith(ratio) && last.endsWith(ratio) && !text.endsWith(ratio))
        text += ratio;
    return text;
}

// The length along the fader is given; only the thickness grows with the labels. The two end texts
// are shortened together, and a label whose trimmed text equals an end text takes that end's short
// form, wherever it stands.
KXESliderScaleGenerator::RenderedLabels KXESliderScaleGenerator::measure() const
{
    QString first = m_leftText;
    QString last = m_rightText;
    shortenRangeLabels(first, last);
    const bool vertical = m_direction == 0;
    RenderedLabels out;
    int w = vertical ? 0 : m_size.width();
    int h = vertical ? m_size.height() : 0;
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        const QString label = it.value().trimmed();
        QString text;
        if (!m_leftText.isNull() && label == m_leftText)
            text = first;
        else if (!m_rightText.isNull() && label == m_rightText)
            text = last;
        else
            text = shortenMidLabel(first, last, it.value());
        QPixmap rendered;
        drawBitmapText(text, rendered);
        int offset = 0;
        // The extra 2 pixels leave a margin of one on both sides. The offset centres the label on
        // its position: at key 20, a label 7 high starts at 20 - 3 - 2 = 15. Near the start the
        // offset can be negative, and the painter then clips the label.
        if (vertical) {
            w = std::max(w, rendered.width() + 2);
            offset = it.key() - rendered.height() / 2 - 2;
        } else {
            h = std::max(h, rendered.height() + 2);
            offset = it.key() - rendered.width() / 2 - 1;
        }
        if (rendered.width() > 0)
            out.rendered.insert(offset, rendered);
    }
    out.size = QSize(w, h);
    return out;
}

bool KXESliderScaleGenerator::buildPixmap(QPixmap& pixmap)
{
    const RenderedLabels m = measure();
    // Even an empty label adds its 2-pixel margin to the thickness, so the size is empty only when
    // the length is not positive. The caller's pixmap is then left untouched.
    if (m.size.isEmpty())
        return false;
    pixmap = transparentPixmap(m.size);
    {
        // The inner block ends the painter before recolorPixmap() works on the same pixmap.
        QPainter painter(&pixmap);
        for (auto it = m.rendered.cbegin(); it != m.rendered.cend(); ++it) {
            // Vertical labels are right-aligned one pixel from the edge: in a scale 20 wide, a
            // label of 12 starts at x = 7.
            if (m_direction == 0)
                painter.drawPixmap(m.size.width() - it.value().width() - 1, it.key(), it.value());
            else
                painter.drawPixmap(it.key(), 1, it.value());
        }
    }
    if (m_colour.rgb() != kDefaultScaleLabelColor.rgb())
        recolorPixmap(pixmap, kDefaultScaleLabelColor.rgb(), m_colour);
    return !pixmap.isNull();
}

KXEMeterScaleGenerator::KXEMeterScaleGenerator(int height, int scalePosition, const QMap<int, QString>& labels)
    : KXESliderScaleGenerator(0, QSize(0, height), labels, kDefaultScaleLabelColor), m_scalePosition(scalePosition)
{
}

// Direction and colour are fixed for meters and stay out of the key; the scale position is in it
// because it moves the labels sideways.
QString KXEMeterScaleGenerator::cacheKey() const
{
    const QStringList parts = {m_leftText,
                               m_rightText,
                               QString::number(m_size.height()),
                               QString::number(m_labels.firstKey()),
                               QString::number(m_labels.lastKey()),
                               QString::number(m_labels.size()),
                               QString::number(m_scalePosition),
                               labelKey()};
    return parts.join(QLatin1Char('@'));
}

// Positions are used directly as top edges, with no centring and no margin. If no label renders to
// anything, the width stays 0 and buildPixmap() returns false.
KXESliderScaleGenerator::RenderedLabels KXEMeterScaleGenerator::measure() const
{
    RenderedLabels out;
    int w = 0;
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        QPixmap rendered;
        drawBitmapText(it.value(), rendered);
        if (rendered.width() > 0) {
            w = std::max(w, rendered.width());
            out.rendered.insert(it.key(), rendered);
        }
    }
    out.size = QSize(w, m_size.height());
    return out;
}

bool KXEMeterScaleGenerator::buildPixmap(QPixmap& pixmap)
{
    const RenderedLabels m = measure();
    if (m.size.isEmpty())
        return false;
    pixmap = transparentPixmap(m.size);
    QPainter painter(&pixmap);
    for (auto it = m.rendered.cbegin(); it != m.rendered.cend(); ++it) {
        // In a scale 20 wide, a label of 12 starts at x = 8 for position 0 and at x = 0 otherwise.
        const int x = m_scalePosition != 0 ? 0 : m.size.width() - it.value().width();
        painter.drawPixmap(x, it.key(), it.value());
    }
    return !pixmap.isNull();
}

// One blank column separates arrow and text. On the left the arrow fills columns 1 to 5 and the
// text starts at 7. On the right, with a width of 40 and a label of 20, the text starts at 13 and
// the arrow at 34. An empty label leaves the arrow alone.
QPixmap makeTextPixmap(const QSize& size, const QString& text, int arrowSide, const QColor& background)
{
    QPixmap label;
    drawBitmapText(text, label);
    QPixmap pixmap(size);
    pixmap.fill(background);
    {
        QPainter painter(&pixmap);
        if (arrowSide == 0) {
            painter.drawImage(1, 0, arrowImage(kLeftArrow));
            if (!label.isNull())
                painter.drawPixmap(kArrowSize + 2, 0, label);
        } else {
            painter.drawImage(size.width() - kArrowSize - 1, 0, arrowImage(kRightArrow));
            if (!label.isNull())
                painter.drawPixmap(size.width() - kArrowSize - label.width() - 2, 0, label);
        }
    }
    recolorPixmap(pixmap, kArrowBlank.rgb(), background);
    return pixmap;
}
