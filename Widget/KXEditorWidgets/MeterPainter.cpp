/*
 * Lays out a meter's bar, ticks, labels, threshold markers and over lamp inside a widget and
 * paints them from public fields that the owner sets. calcLayout writes the part rectangles, and
 * the drawing methods read them and skip a part whose rectangle is invalid, so a layout has to
 * come first. The base layout also returns the markers to the top row, so placeMarker1 and
 * placeMarker2 belong after it. The painters further down replace the bar, and two of them the
 * layout as well, while ticks, labels and markers stay shared through the virtual calls in
 * drawAll.
 */
#include "MeterPainter.h"

#include "BaseAlertLamp.h"
#include "SliderScaleGenerator.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRegion>

#include <algorithm>

namespace {

constexpr int kTickWidth = 7;
constexpr int kLabelWidth = 25;
// The over layout keeps at least this much beside the bar for ticks and
// labels together, so that the caption fits.
constexpr int kOverScaleColumn = 20;
constexpr int kMinimumBarWidth = 2;
// The alpha byte is zero, which does no harm: the caption image is Format_RGB32, which ignores
// alpha.
constexpr QRgb kCaptionText = 0xC6C6C6;

// The word "over" as the caption draws it, X a text pixel.
constexpr const char* kCaptionRows[OverLevelMeterPainter::kCaptionHeight] = {
    " XX                ", "X  X               ", "X  X X   X  XX  X X", "X  X X   X X  X XX ",
    "X  X  X X  XXXX X  ", "X  X  X X  X    X  ", " XX    X    XXX X  ",
};

// The tick and label columns of a scale type: labels only keep a one-pixel
// tick column, ticks only have no labels.
struct ScaleColumns {
    int tick;
    int label;
    int labelHeight;
};

ScaleColumns scaleColumns(int scaleType, int labelWidth, int labelHeight)
{
    if (scaleType == MeterPainter::kLabelsOnly)
        return {1, labelWidth, labelHeight};
    // The zero label height makes labelRect invalid even where a layout still gives the column
    // some width.
    if (scaleType == MeterPainter::kTicksOnly)
        return {kTickWidth, 0, 0};
    return {kTickWidth, labelWidth, labelHeight};
}

} // namespace

MeterPainter::MeterPainter(int markers) : m_markers(markers) {}

MeterPainter::~MeterPainter() = default;

// Changes the flag only; the rectangles keep their old places until the next calcLayout.
void MeterPainter::setShowThreshold(bool show)
{
    showThreshold = show;
}

void MeterPainter::drawAll(QPainter* p)
{
    drawBar(p);
    drawTicks(p);
    drawScale(p);
    drawMarkers(p);
}

QSize MeterPainter::calcLayout(const QSize& size, int)
{
    const int a = size.width();
    const int b = size.height();
    // With nothing beside it the bar takes the whole widget, without the rows otherwise left free
    // above and below.
    if (!showScale && !showThreshold) {
        barRect = QRect(0, 0, a, b);
        labelRect = marker1Rect = marker2Rect = tickRect = QRect();
        return size;
    }
    const auto [t, l, labelHeight] = scaleColumns(scaleType, kLabelWidth, b);
    const int lw = showScale ? l : 0;
    const int tw = showScale ? t : 0;
    const int mw = showThreshold ? kMarkerWidth : 0;
    // The bar gets what the columns leave. Width 80 with everything shown gives 80 - 25 - 32 - 7 =
    // 16; width 60 would give -4, so the bar gets 2 and the returned width grows to 66.
    const int w = std::max(kMinimumBarWidth, a - lw - mw - tw);
    int markerX = 0;
    int barX = 0;
    int tickX = 0;
    int labelX = 0;
    if (scalePos != 0) {
        barX = mw;
        tickX = mw + w;
        labelX = mw + w + tw;
    } else {
        tickX = lw;
        barX = lw + tw;
        markerX = lw + tw + w;
    }
    // Two rows above and three below leave room for a five-row marker at both ends. At height 105
    // the bar covers rows 2 to 101: a marker at level 100 starts at row 0, and one at level 0
    // covers rows 100 to 104.
    barRect = QRect(barX, 2, w, b - 5);
    labelRect = QRect(labelX, 0, lw, showScale ? labelHeight : 0);
    marker1Rect = marker2Rect = QRect(markerX, 0, mw, showThreshold ? kMarkerHeight : 0);
    // Same top and height as the bar, because the scale map's keys are offsets from the bar's top.
    tickRect = QRect(tickX, 2, tw, showScale ? b - 5 : 0);
    return QSize(std::max(a, lw + w + mw + tw), b);
}

void MeterPainter::drawDisabledBar(QPainter* p, const QRect& rect)
{
    p->fillRect(rect, QColor(MeterColour::kDisabledFill));
    p->save();
    p->setPen(QColor(MeterColour::kUnlit));
    p->setBrush(Qt::NoBrush);
    // drawRect outlines one pixel beyond the rectangle's last column and row.
    p->drawRect(rect.adjusted(0, 0, -1, -1));
    p->restore();
}

// An offset of n hits the top row of a bar filled to n. Offset 0 would fall just below the bar;
// callers draw the line only for a peak above the level.
void MeterPainter::drawPeakLine(QPainter* p, int offset, QRgb colour) const
{
    p->fillRect(barRect.x(), barRect.y() + barRect.height() - offset, barRect.width(), 1, QColor(colour));
}

void MeterPainter::drawBar(QPainter* p)
{
    // A widget five pixels high or less leaves the inset bar no height, and nothing is drawn.
    if (!barRect.isValid())
        return;
    if (!enabled) {
        drawDisabledBar(p, barRect);
        return;
    }
    const int x = barRect.x();
    const int y0 = barRect.y();
    const int w = barRect.width();
    const int h = barRect.height();
    p->fillRect(x, y0, w, h - level, QColor(MeterColour::kUnlit));
    p->fillRect(x, y0 + h - level, w, level, QColor(MeterColour::kGreen));
    if (level < peakLevel)
        drawPeakLine(p, peakLevel, MeterColour::kGreen);
}

void MeterPainter::drawTicks(QPainter* p)
{
    if (!showScale || !tickRect.isValid())
        return;
    p->save();
    p->setPen(QColor(MeterColour::kTick));
    for (auto it = scaleMap.cbegin(); it != scaleMap.cend(); ++it) {
        const int y = tickRect.top() + it.key();
        // Every second column makes a dotted tick: a 7-pixel column starting at 48 gets points at
        // 49, 51 and 53. The one-pixel column of the labels-only type gets none, since left + 1 is
        // already past its right edge.
        for (int x = tickRect.left() + 1; x < tickRect.right(); x += 2)
            p->drawPoint(x, y);
    }
    p->restore();
}

void MeterPainter::drawScale(QPainter* p)
{
    if (!showScale || !labelRect.isValid() || scaleType == kTicksOnly)
        return;
    const QPixmap scale = scalePixmap();
    if (scale.isNull())
        return;
    // Labels sit against the ticks on either side. For a scale on the left the pixmap is aligned
    // right: in a column of 0 to 24, one 18 pixels wide starts at 25 - 18 = 7.
    if (scalePos != 0)
        p->drawPixmap(labelRect.topLeft(), scale);
    else
        p->drawPixmap(labelRect.right() + 1 - scale.width(), labelRect.top(), scale);
}

QPixmap MeterPainter::scalePixmap()
{
    QPixmap cached;
    // The key is tried before the map is read, so a changed map or label height shows only once
    // the key has been cleared. A pixmap dropped from the cache is simply built again below.
    if (!scaleCacheKey.isEmpty() && QPixmapCache::find(scaleCacheKey, &cached))
        return cached;
    QMap<int, QString> labels;
    for (auto it = scaleMap.cbegin(); it != scaleMap.cend(); ++it)
        if (!it->text.isEmpty())
            labels.insert(it.key(), it->text);
    if (labels.size() < 2)
        return QPixmap();
    KXEMeterScaleGenerator generator(labelRect.height(), scalePos, labels);
    const QPixmap pixmap = generator.pixmap();
    if (!pixmap.isNull())
        scaleCacheKey = generator.cacheKey();
    return pixmap;
}

void MeterPainter::drawMarkers(QPainter* p)
{
    if (!showThreshold)
        return;
    const int arrowSide = scalePos != 0 ? 1 : 0;
    // The variant's marker count limits what is drawn, whatever the shown flags say.
    if (m_markers >= 1 && threshold1Shown && marker1Rect.isValid())
        p->drawPixmap(marker1Rect.topLeft(), makeTextPixmap(marker1Rect.size(), threshold1Text, arrowSide, fillColor));
    if (m_markers >= 2 && threshold2Shown && marker2Rect.isValid())
        p->drawPixmap(marker2Rect.topLeft(), makeTextPixmap(marker2Rect.size(), threshold2Text, arrowSide, fillColor));
}

void MeterPainter::placeMarker(QRect* marker, int level) const
{
    // An empty size fails the isValid test in drawMarkers, which hides the marker; its x stays for
    // the next placing.
    if (level == kNoMeterValue) {
        marker->setSize(QSize(0, 0));
        return;
    }
    // For a bar on rows 2 to 101 and level 40, the top filled row is 62; the marker starts at 101
    // - 40 - 1 = 60, so its middle row is 62 too. The x comes from the last layout.
    marker->setRect(marker->x(), barRect.bottom() - level - 1, kMarkerWidth, kMarkerHeight);
}

void MeterPainter::placeMarker1(int level)
{
    placeMarker(&marker1Rect, level);
}

void MeterPainter::placeMarker2(int level)
{
    placeMarker(&marker2Rect, level);
}

// ---- two zones ----------------------------------------------------------------------

void LevelMeterPainter::drawZones(QPainter* p, bool peak)
{
    if (!barRect.isValid())
        return;
    if (!enabled) {
        drawDisabledBar(p, barRect);
        return;
    }
    const int x = barRect.x();
    const int y0 = barRect.y();
    const int w = barRect.width();
    const int h = barRect.height();
    // Integer division rounds down: a bar of 95 rows turns yellow above row 47 from the bottom.
    const int half = h * 40 / 80;
    // Unlit, green and yellow rows fill the bar without overlap. With 100 rows and level 60 they
    // are 40, 50 and 10. A level above the bar's height would break this, so it must be bounded
    // beforehand.
    p->fillRect(x, y0, w, h - level, QColor(MeterColour::kUnlit));
    const int green = std::min(level, half);
    p->fillRect(x, y0 + h - green, w, green, QColor(MeterColour::kGreen));
    if (level > half)
        p->fillRect(x, y0 + h - level, w, level - half, QColor(MeterColour::kYellow));
    if (peak && level < peakLevel)
        drawPeakLine(p, peakLevel, peakLevel <= half ? MeterColour::kGreen : MeterColour::kYellow);
}

void LevelMeterPainter::drawBar(QPainter* p)
{
    drawZones(p, true);
}

// ---- over level -----------------------------------------------------------------------

void OverLevelMeterPainter::drawAll(QPainter* p)
{
    // The lamp comes last, over whatever the shared parts have painted.
    MeterPainter::drawAll(p);
    drawOverLamp(p);
}

QSize OverLevelMeterPainter::calcLayout(const QSize& size, int)
{
    const int a = size.width();
    const int b = size.height();
    overLampRect = QRect(0, 0, a, kLampHeight);
    if (!showScale && !showThreshold) {
        barRect = QRect(0, kLampHeight, a, b - kLampHeight);
        labelRect = marker1Rect = marker2Rect = tickRect = QRect();
        return size;
    }
    const auto [t, l, labelHeight] = scaleColumns(scaleType, kLabelWidth, b - kLampHeight);
    // Unlike the base layout, this keeps the columns even when the scale is hidden but thresholds
    // are shown. Only ticks alone fall below the minimum: 7 + 0 is less than 20, so the label
    // column becomes 13. Twenty pixels hold the 19-pixel caption and its one-pixel gap.
    const int lw = t + l >= kOverScaleColumn ? l : kOverScaleColumn - t;
    const int mw = showThreshold ? kMarkerWidth : 0;
    const int w = std::max(kMinimumBarWidth, a - lw - mw - t);
    int markerX = 0;
    int barX = 0;
    int tickX = 0;
    int labelX = 0;
    if (scalePos != 0) {
        barX = mw;
        tickX = mw + w;
        labelX = mw + w + t;
    } else {
        tickX = lw;
        barX = t + lw;
        markerX = t + lw + w;
    }
    // The lamp is painted on rows 2 to 10, so the bar starts at 11. Its last row is again the
    // widget's height less 4, as in the base layout.
    barRect = QRect(barX, 11, w, b - 14);
    labelRect = QRect(labelX, kLampHeight, lw, labelHeight);
    tickRect = QRect(tickX, 11, t, b - 14);
    // Only x changes, so markers already placed keep their height and row; ones never placed stay
    // empty and undrawn.
    marker1Rect.moveLeft(markerX);
    marker2Rect.moveLeft(markerX);
    return QSize(std::max(a, lw + w + mw + t), b);
}

void OverLevelMeterPainter::drawBar(QPainter* p)
{
    if (!barRect.isValid())
        return;
    if (!enabled) {
        // Stretching the rectangle up by the lamp's height greys the lamp's rows as well, since
        // drawOverLamp paints nothing while disabled.
        drawDisabledBar(p, barRect.adjusted(0, -kLampHeight, 0, 0));
        return;
    }
    // The peak line is left out while the lamp is lit, for the level or for the peak.
    drawZones(p, !over && !peakOver);
}

QImage OverLevelMeterPainter::overCaption(const QColor& fill)
{
    QImage caption(kCaptionWidth, kCaptionHeight, QImage::Format_RGB32);
    caption.fill(fill);
    for (int y = 0; y < kCaptionHeight; ++y)
        for (int x = 0; x < kCaptionWidth; ++x)
            if (kCaptionRows[y][x] == 'X')
                caption.setPixel(x, y, kCaptionText);
    return caption;
}

void OverLevelMeterPainter::drawOverLamp(QPainter* p)
{
    if (!overLampRect.isValid() || !enabled)
        return;
    // The lamp spans the bar's columns only, while overLampRect covers the full width, caption
    // included.
    p->fillRect(barRect.x(), 2, barRect.width(), kLampHeight,
                QColor(over || peakOver ? MeterColour::kRed : MeterColour::kDarkRed));
    if (!showScale || scaleType == kTicksOnly)
        return;
    // One pixel separates caption and bar. A bar at x 32 with width 16 puts the caption at 49 on
    // the right; on the left it would start at 32 - 19 - 1 = 12.
    const int x = scalePos != 0 ? barRect.x() + barRect.width() + 1 : barRect.x() - kCaptionWidth - 1;
    p->drawImage(x, 0, overCaption(fillColor));
}

// ---- three zones ----------------------------------------------------------------------

void TemperatureMeterPainter::drawBar(QPainter* p)
{
    if (!barRect.isValid())
        return;
    if (!enabled) {
        drawDisabledBar(p, barRect);
        return;
    }
    const int x = barRect.x();
    const int y0 = barRect.y();
    const int w = barRect.width();
    const int h = barRect.height();
    const int warm = h * 80 / 100;
    const int hot = h * 90 / 100;
    // Offsets from the bottom: [from, to) in the colour.
    const auto band = [&](int from, int to, QRgb colour) {
        // Skipping empty or reversed ranges lets the calls below pass zones the level does not
        // reach.
        if (to > from)
            p->fillRect(x, y0 + h - to, w, to - from, QColor(colour));
    };
    // The unlit colours go first and the lit bands paint over them. With 100 rows and level 85,
    // green covers 0 to 80 and yellow 80 to 85; the red band from 90 to 85 is dropped.
    band(0, hot, MeterColour::kUnlit);
    band(hot, h, MeterColour::kDarkRed);
    band(0, std::min(level, warm), MeterColour::kGreen);
    band(warm, std::min(level, hot), MeterColour::kYellow);
    band(hot, level, MeterColour::kRed);
    if (level < peakLevel) {
        const QRgb colour = peakLevel > hot    ? MeterColour::kRed
                            : peakLevel > warm ? MeterColour::kYellow
                                               : MeterColour::kGreen;
        drawPeakLine(p, peakLevel, colour);
    }
}

// ---- gain reduction -------------------------------------------------------------------

QSize GainReductionMeterPainter::calcLayout(const QSize& size, int)
{
    const int a = size.width();
    const int b = size.height();
    // This meter has no threshold markers, so their rectangles are cleared and take no width.
    marker1Rect = marker2Rect = QRect();
    if (!showScale) {
        barRect = QRect(0, 0, a, b);
        labelRect = tickRect = QRect();
        return size;
    }
    // The reduction's labels are single digits or two: a column as narrow
    // as the ticks.
    const auto [t, l, labelHeight] = scaleColumns(scaleType, kTickWidth, b);
    const int w = std::max(kMinimumBarWidth, a - l - t);
    int barX = 0;
    int tickX = 0;
    int labelX = 0;
    if (scalePos != 0) {
        tickX = w;
        labelX = w + t;
    } else {
        tickX = l;
        barX = t + l;
    }
    barRect = QRect(barX, 2, w, b - 5);
    labelRect = QRect(labelX, 0, l, labelHeight);
    tickRect = QRect(tickX, 2, t, b - 5);
    return QSize(std::max(a, t + l + w), b);
}

void GainReductionMeterPainter::drawBar(QPainter* p)
{
    if (!barRect.isValid())
        return;
    QPixmap bar(barRect.size());
    bar.fill(enabled ? QColor(MeterColour::kUnlit) : QColor(MeterColour::kUnlit).lighter(200));
    // The inner painter ends with this block, before the pixmap is drawn from. Rows count from the
    // pixmap's top, so the fill grows downwards.
    if (enabled) {
        QPainter q(&bar);
        q.fillRect(0, 0, bar.width(), level, QColor(MeterColour::kGreen));
        if (level < peakLevel)
            q.fillRect(0, peakLevel, bar.width(), 1, QColor(MeterColour::kGreen));
    }
    QRegion dots;
    for (int y = 0; y < bar.height(); y += kDotPitch)
        for (int x = 0; x < bar.width(); x += kDotPitch)
            dots += QRect(barRect.x() + x, barRect.y() + y, 2, 2);
    // Cuts the dots that cross the edge: in a bar 10 pixels wide the last dot starts at column 9
    // and keeps only that column.
    dots &= QRegion(barRect);
    p->save();
    // The clip turns the solid pixmap into dots, and the gaps keep what was painted beneath. A
    // clip already set on the painter is narrowed, not replaced, so drawing stays inside it.
    p->setClipRegion(dots, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p->drawPixmap(barRect.topLeft(), bar);
    p->restore();
}
