/*
 * Turns a raw meter value into a frame index or a bar position, then paints it over a scale
 * picture. Setters for value and peak store the number, run calcLevel or calcPeakLevel, and ask
 * for a repaint when the frame or position has moved. The paint handlers compute both again before
 * drawing, so changes made while the widget is hidden still show up. A change of picture, size or
 * segment count first redoes the layout, since the bar rectangle feeds the positions, the pixmap
 * cache keys and the mask.
 */
#include "ImageMeter.h"

#include "BitmapText.h"
#include "LevelMeterProperty.h"
#include "PropertyDialogRegistry.h"
#include "SelectFrameOverlay.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegion>

#include <algorithm>
#include <array>

namespace {

// Bit tested in the additional parameter's flags; when it is set, applyAdditionalShown hides the
// meter.
constexpr int kDisabledFlag = 0x1000000;
const QColor kDisabledPen(49, 67, 62);
const QColor kDisabledBrush(4, 4, 4);

// Each threshold list is ascending, because valueToPosition runs a binary search on it, and holds
// one entry more than its bar has segments. It ends with 4095, so a value up to 4095 finds an
// entry.
const int kThresholds2[] = {2375, 4095, 4095};
const int kThresholds6[] = {1542, 2819, 3329, 3548, 3840, 4095, 4095};
// The repeated 4095 at the end keeps the last segments for values above 4095: the search stops at
// the first of them, index 57, so 4095 lights 57 segments and 4096 lights all 60.
const int kThresholds60[] = {1542, 1597, 1664, 1746, 1818, 1878, 1950, 2038, 2096, 2160, 2238, 2318, 2375,
                             2444, 2528, 2595, 2656, 2731, 2819, 2886, 2970, 3074, 3141, 3225, 3329, 3350,
                             3372, 3396, 3422, 3450, 3480, 3513, 3548, 3585, 3605, 3627, 3651, 3677, 3705,
                             3735, 3768, 3803, 3840, 3850, 3861, 3871, 3883, 3894, 3907, 3919, 3932, 3946,
                             3960, 3975, 3990, 4023, 4058, 4095, 4095, 4095, 4095};

// In each table the steps of the three zones add up to the segment count, and their lengths to the
// reference length (6 segments: 1 + 3 + 2 steps, 6 + 12 + 8 = 26 pixels). valueToPosition relies
// on the step sum to avoid dividing by a zone of zero steps.
const KXESegmentTable kTable2 = {2, 12, 1, 6, 0, 0, 1, 6, kThresholds2, 3, 4, 12};
const KXESegmentTable kTable6 = {6, 26, 1, 6, 3, 12, 2, 8, kThresholds6, 7, 4, 26};
const KXESegmentTable kTable60 = {60, 120, 0, 0, 36, 72, 24, 48, kThresholds60, 61, 4, 120};

// Any count other than 60 or 6 gets the two-segment table.
const KXESegmentTable& tableOf(int segments)
{
    if (segments == 60)
        return kTable60;
    if (segments == 6)
        return kTable6;
    return kTable2;
}

// A scale picture and the margins it leaves around the bar. The rows are indexed directly by
// ScaleType, and scaleRowOf casts back the other way, so their order must match the enum.
struct ScaleRow {
    const char* image;
    // The four margins are in pixels from the widget's edges. rowShift is added to ScaleMark::row,
    // because the marks sit one row lower in some pictures.
    int left, top, right, bottom, rowShift;
};

// By scale type.
const std::array<ScaleRow, 14> kScaleRows = {{
    {"", 0, 0, 0, 0, 0},
    {"WideMeterVBackLeft.png", 33, 2, 1, 3, 1},
    {"WideMeterVBackRight.png", 1, 2, 36, 3, 1},
    {"WideMeterVBackBoth.png", 33, 2, 36, 3, 1},
    {"WideMeterVBackLeft2.png", 23, 2, 1, 3, 1},
    {"WideMeterVBackRight2.png", 1, 2, 23, 3, 1},
    {"WideMeterVBackBoth2.png", 29, 1, 28, 1, 0},
    {"WideMeterVBackBoth3.png", 8, 1, 7, 1, 0},
    {"WideMeterVBackLeft3.png", 39, 2, 1, 3, 1},
    {"WideMeterVBackLeft4.png", 29, 1, 1, 1, 0},
    {"WideMeterVBackLeft5.png", 29, 2, 1, 3, 1},
    {"WideMeterVBackLeft6.png", 8, 1, 1, 1, 0},
    {"WideMeterVBackBoth4.png", 39, 2, 28, 3, 1},
    {"WideMeterVBackRight3.png", 1, 1, 8, 3, 0},
}};

// Finds a picture's row by exact name; -1 means the name is not one of the known scales, and
// callers then keep their type or give the bar the whole widget.
int scaleRowOf(const QString& image)
{
    for (size_t i = 0; i < kScaleRows.size(); ++i)
        if (image == QLatin1String(kScaleRows[i].image))
            return int(i);
    return -1;
}

// One tick with its label in a scale picture: the source row and height to cut out, the raw value
// it stands beside, and the offset from that value's bar position to the top of the cut.
struct ScaleMark {
    int row, height, value, offset;
};
const std::array<ScaleMark, 11> kMarks = {{{0, 7, 4095, -7},
                                           {10, 5, 3990, -3},
                                           {22, 5, 3907, -3},
                                           {34, 5, 3840, -3},
                                           {46, 5, 3651, -3},
                                           {58, 5, 3480, -3},
                                           {70, 5, 3329, -3},
                                           {82, 5, 2819, -3},
                                           {94, 5, 2375, -3},
                                           {106, 5, 1950, -3},
                                           {118, 5, 1542, -3}}};

// Ascending raw values at which the reduction meter changes frame. The entry count must equal
// kReductionFrames: calcLevel subtracts the number of entries passed from it, and a longer table
// could make the index negative.
const int kReductionSteps[] = {3329, 3361, 3396, 3436, 3480, 3530, 3585, 3616, 3651, 3691, 3735, 3745, 3754,
                               3764, 3774, 3785, 3796, 3806, 3818, 3829, 3840, 3846, 3852, 3858, 3865, 3871,
                               3878, 3885, 3892, 3899, 3907, 3914, 3922, 3930, 3938, 3946, 3954, 3963, 3972,
                               3981, 3990, 4000, 4009, 4019, 4029, 4040, 4050, 4061, 4072, 4084, 4095};
constexpr int kReductionFrames = 51;

bool isIntegerType(int type)
{
    return type >= 1 && type <= 9;
}

} // namespace

// ---- CustomMeter -----------------------------------------------------------------------

CustomMeter::CustomMeter(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    // Type 2 is in the range isIntegerType accepts, so calcLevel takes the frameOf branch unless
    // the type is changed later.
    setValueType(2);
    setRange(0, 4096);
    // Every pixel is painted from the off-screen buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CustomMeter::~CustomMeter() = default;

int CustomMeter::getResetValue() const
{
    return minValue();
}

// Hides QWidget::repaint and schedules an update instead of painting at once, so several changes
// in one event loop pass can merge into one paint. A hidden meter needs no request, as Qt paints
// it when it is shown.
void CustomMeter::repaint(const QRect& area)
{
    if (!isVisible())
        return;
    if (area.isNull())
        update();
    else
        update(area);
}

void CustomMeter::setMeterImageName(const QString& name)
{
    if (name == m_meterImageName)
        return;
    m_meterImageName = name;
    fitToImages();
    repaint();
}

void CustomMeter::setScaleImageName(const QString& name)
{
    if (name == m_scaleImageName)
        return;
    m_scaleImageName = name;
    // The layout comes before the mask: KXEBaseMeter renders itself to build its mask and needs
    // the new bar rectangle for that.
    fitToImages();
    updateMask();
    repaint();
}

void CustomMeter::setMaskColor(const QColor& colour)
{
    m_maskColor = colour;
}

void CustomMeter::setMeterValue(int v)
{
    const int before = value();
    // kNoValue asks for a reset, which getResetValue maps to the range minimum here and to the
    // maximum in KXEGainReductionMeter.
    directSetValue(v == kNoValue ? getResetValue() : v);
    if (value() == before)
        return;
    // Meter values come twenty times a second; most of them fall in the
    // frame already shown, which needs no paint.
    const int frame = m_level;
    calcLevel();
    if (m_level != frame)
        repaint();
}

void CustomMeter::setMeterImagePos(const QPoint& position)
{
    if (position == m_meterImagePos)
        return;
    m_meterImagePos = position;
    repaint();
}

void CustomMeter::setShownSelectFrame(bool shown)
{
    if (shown == isShownSelectFrame())
        return;
    // The base must store the new state before updateMask, which reads it to decide whether the
    // outline belongs in the mask.
    KXERangeControlWidget::setShownSelectFrame(shown);
    updateMask();
    update();
}

void CustomMeter::setMeterImageNumber(int number)
{
    // Counts of zero or less are refused because fitToImages and paintEvent divide the strip width
    // by this number.
    if (number <= 0 || number == m_meterImageNumber)
        return;
    m_meterImageNumber = number;
    fitToImages();
    repaint();
}

void CustomMeter::setAdditionalIndex(int index)
{
    m_additionalIndex = index;
}

void CustomMeter::setPeakValue(int v)
{
    if (v == m_peakValue)
        return;
    m_peakValue = v;
    const int frame = m_peakLevel;
    calcPeakLevel();
    if (m_peakLevel != frame)
        repaint();
}

// Answers through result, which may be null. The class names must be equal, so an object of a
// derived class does not match, and a null widget gives false.
void CustomMeter::widgetCategory(const QWidget* widget, int, bool* result)
{
    if (result)
        *result = widget && qstrcmp(widget->metaObject()->className(), metaObject()->className()) == 0;
}

void CustomMeter::setPrmInfoList(const QStringList& list)
{
    // The list is taken only if its first entry reads as the number 1; anything else leaves the
    // present description alone.
    bool ok = false;
    if (list.isEmpty() || list.first().toInt(&ok) != 1 || !ok)
        return;
    // A short list would leave the description half read: refused whole.
    if (list.size() < 1 + CustomRangeControl::kPrmInfoSize)
        return;
    // Created on the first valid list and reused afterwards, so a pointer from additionalControl()
    // stays valid across later lists.
    if (!m_additional)
        m_additional = std::make_unique<CustomRangeControl>();
    m_additional->setPrmInfo(list.mid(1, CustomRangeControl::kPrmInfoSize));
    applyAdditionalShown();
}

// The list is stored even when there is no additional control yet; visibility is worked out again
// only when there is one.
void CustomMeter::setValueStr(const QStringList& list)
{
    m_valueStringList = list;
    if (!m_additional)
        return;
    m_additional->setValueStr(list);
    applyAdditionalShown();
}

// Needs m_additional to be set; both callers make sure of it.
void CustomMeter::applyAdditionalShown()
{
    setVisible((m_additional->prmFlags() & kDisabledFlag) == 0);
}

void CustomMeter::setMeterEnabled(bool enabled)
{
    if (enabled == m_meterEnabled)
        return;
    m_meterEnabled = enabled;
    repaint();
}

// With 51 frames over 0 to 4096, v = 100 gives c = 50 * 100 = 5000, which is 1 with remainder 904,
// so frame 2. A v outside the range gives an index outside the strip, which callers must clamp.
// The long long arithmetic keeps wide ranges from overflowing.
int CustomMeter::frameOf(int v) const
{
    const long long span = (long long)maxValue() - minValue();
    if (span < 1 || m_meterImageNumber <= 0)
        return -1;
    const long long c = (long long)(m_meterImageNumber - 1) * ((long long)v - minValue());
    long long level = c / span;
    if ((c % span) / 2 != 0)
        ++level;
    return int(level);
}

// Integer types go through frameOf and its rounding; types 10 and 12 read the float and double
// accessors and truncate. An empty range or another type leaves the last level in place.
void CustomMeter::calcLevel()
{
    const int n = m_meterImageNumber - 1;
    if (isIntegerType(valueType())) {
        if (maxValue() - minValue() < 1 || m_meterImageNumber <= 0)
            return;
        m_level = frameOf(value());
    } else if (valueType() == 10 || valueType() == 12) {
        const double lo = valueType() == 10 ? floatMinimum() : doubleMinimum();
        const double hi = valueType() == 10 ? floatMaximum() : doubleMaximum();
        const double v = valueType() == 10 ? floatValue() : doubleValue();
        if (hi - lo <= 0)
            return;
        m_level = int(n * (v - lo) / (hi - lo));
    } else {
        return;
    }
    // paintEvent uses the level as a horizontal offset into the strip, so it has to stay between 0
    // and the last frame.
    m_level = std::clamp(m_level, 0, std::max(n, 0));
}

void CustomMeter::calcPeakLevel()
{
    if (maxValue() - minValue() < 1 || m_meterImageNumber <= 0)
        return;
    // kNoValue must be caught before frameOf; level 0 is never above m_level, so no peak is drawn.
    if (!isIntegerType(valueType()) || m_peakValue == kNoValue) {
        m_peakLevel = 0;
        return;
    }
    m_peakLevel = std::clamp(frameOf(m_peakValue), 0, m_meterImageNumber - 1);
}

// The scale picture decides the size whenever one is named; the strip counts only without it. A
// picture that fails to load leaves the size as it is.
void CustomMeter::fitToImages()
{
    QSize wanted = size();
    if (!m_scaleImageName.isEmpty()) {
        const QPixmap scale = loadCachedPixmap(m_scaleImageName);
        if (!scale.isNull())
            wanted = scale.size();
    } else if (!m_meterImageName.isEmpty()) {
        const QPixmap strip = loadCachedPixmap(m_meterImageName);
        if (!strip.isNull())
            wanted = QSize(strip.width() / m_meterImageNumber, strip.height());
    }
    if (wanted != size())
        QWidget::setGeometry(QRect(pos(), wanted));
}

bool CustomMeter::selectedInEditMode()
{
    return isShownSelectFrame() && queryEditMode();
}

QPen CustomMeter::selectionPen()
{
    return QPen(QColor(255, 0, 128), 1);
}

void CustomMeter::paintEvent(QPaintEvent*)
{
    // Computed again here because the setters for range, type and frame count do not update the
    // levels themselves.
    calcLevel();
    calcPeakLevel();
    const QPixmap scale = loadCachedPixmap(m_scaleImageName);
    const QPixmap strip = loadCachedPixmap(m_meterImageName);
    if (scale.isNull() || strip.isNull())
        return;
    QPixmap buffer(size());
    buffer.fill(m_maskColor);
    {
        QPainter p(&buffer);
        p.drawPixmap(0, 0, scale);
        const int frameWidth = strip.width() / m_meterImageNumber;
        if (m_meterEnabled) {
            p.drawPixmap(m_meterImagePos, strip, QRect(m_level * frameWidth, 0, frameWidth, strip.height()));
            if (m_level < m_peakLevel) {
                // The peak is the upper part of its own frame laid over the lit one. With 51
                // frames, a step height of 2 and no offset, peak level 40 copies (51 - 40) * 2 =
                // 22 rows, and the rows below keep showing the value's frame.
                const int slice = (m_meterImageNumber - m_peakLevel) * m_peakStepHeight + m_peakOffset;
                p.drawPixmap(m_meterImagePos, strip, QRect(m_peakLevel * frameWidth, 0, frameWidth, slice));
            }
        } else {
            p.setPen(kDisabledPen);
            p.setBrush(kDisabledBrush);
            p.drawRect(QRect(m_meterImagePos, QSize(frameWidth, strip.height())));
        }
        if (selectedInEditMode()) {
            p.setPen(selectionPen());
            p.setBrush(Qt::NoBrush);
            p.drawRect(outlineRect());
        }
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

// Cuts the widget to the shape of its scale picture: pixels equal to m_maskColor become
// transparent. The colour must therefore be set before the picture for the first mask to use it.
void CustomMeter::updateMask()
{
    const QPixmap scale = loadCachedPixmap(m_scaleImageName);
    if (scale.isNull()) {
        clearMask();
        return;
    }
    const QImage image = scale.toImage().convertToFormat(QImage::Format_RGB32);
    QBitmap bits = QBitmap::fromImage(image.createMaskFromColor(m_maskColor.rgb(), Qt::MaskInColor));
    // The outline is added to the mask as opaque pixels, since any part of it over the mask colour
    // would otherwise be clipped away.
    if (selectedInEditMode()) {
        QPainter p(&bits);
        p.setPen(Qt::color1);
        p.drawRect(outlineRect());
    }
    KXERangeControlWidget::setMask(bits);
}

// ---- KXEBaseMeter ----------------------------------------------------------------------

KXEBaseMeter::KXEBaseMeter(QWidget* parent, const char* name) : CustomMeter(parent, name)
{
    rebuildKeys();
}

KXEBaseMeter::~KXEBaseMeter() = default;

QColor KXEBaseMeter::barColour(int index, bool lit)
{
    static const QColor kUnlit[] = {{69, 29, 32}, {63, 45, 52}, {76, 77, 50}, {62, 68, 41}, {30, 54, 52}, {49, 67, 62}};
    static const QColor kLit[] = {{178, 19, 0},   {156, 84, 76}, {205, 207, 69},
                                  {150, 173, 37}, {29, 118, 77}, {100, 166, 117}};
    index = std::clamp(index, 0, 5);
    return lit ? kLit[index] : kUnlit[index];
}

void KXEBaseMeter::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEBaseMeter::setSegmentNumber(int number)
{
    if (number == m_segmentNumber)
        return;
    m_segmentNumber = number;
    rebuildKeys();
    update();
}

// The keys are shared by all meters through QPixmapCache, so whatever changes the bar's look must
// be part of them. Call this again after a change of rectangle, orientation or segment number, or
// barPicture may return a picture of the wrong size or zones.
void KXEBaseMeter::rebuildKeys()
{
    const QString base = QStringLiteral("Segment/%1/%2/%3/%4/%5")
                             .arg(QLatin1String(metaObject()->className()))
                             .arg(m_meterRect.width())
                             .arg(m_meterRect.height())
                             .arg(isVertical() ? 0 : 1)
                             .arg(m_segmentNumber);
    m_offKey = base + QLatin1String("/off");
    m_onKey = base + QLatin1String("/on");
}

void KXEBaseMeter::setMeterValue(int v)
{
    const int before = value();
    // kNoValue is checked before the mask to 16 bits, which would turn it into 0 and lose the
    // reset. Other values keep their low 16 bits, so a negative v becomes a large positive one.
    directSetValue(v == kNoValue ? getResetValue() : (v & 0xffff));
    // A hidden meter keeps the value and leaves the position to paintEvent.
    if (value() == before || !isVisible())
        return;
    // The bar moves by whole segments: a value within the lit segment
    // changes nothing on screen, and a system view gets 256 of them every
    // 50 ms.
    const int position = m_levelPos;
    calcLevel();
    if (m_levelPos != position)
        repaint(m_meterRect);
}

void KXEBaseMeter::setPeakValue(int v)
{
    // The 16-bit mask turns kNoValue into 0, which lights no segment, so a peak reset this way is
    // not drawn.
    v &= 0xffff;
    if (v == m_peakValue)
        return;
    m_peakValue = v;
    if (!isVisible())
        return;
    const int position = m_peakPos;
    calcPeakLevel();
    if (m_peakPos != position)
        repaint(m_meterRect);
}

void KXEBaseMeter::setShownSelectFrame(bool shown)
{
    if (shown == isShownSelectFrame())
        return;
    CustomMeter::setShownSelectFrame(shown);
    if (queryEditorType() == 0)
        return;
    if (shown) {
        setMinimumSize(getMinSize());
        SelectFrameOverlay::attach(this);
    } else {
        SelectFrameOverlay::detach(this);
    }
}

// Not virtual, so it works only when called through this type or a derived one; resizes by other
// routes are picked up by resizeEvent or ensureLayout.
void KXEBaseMeter::setGeometry(const QRect& r)
{
    // Compared before the move, as size() changes with it. The layout then uses size() and not r,
    // because Qt may hold the widget to its minimum or maximum size.
    const bool resized = r.size() != size();
    QWidget::setGeometry(r);
    if (resized) {
        m_layoutSize = size();
        calcLayout();
    }
}

void KXEBaseMeter::resizeEvent(QResizeEvent* e)
{
    CustomMeter::resizeEvent(e);
    m_layoutSize = size();
    calcLayout();
    updateMask();
}

void KXEBaseMeter::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (isShownSelectFrame() && queryEditMode()) {
        openProperty();
        return;
    }
    CustomMeter::mouseDoubleClickEvent(e);
}

void KXEBaseMeter::fitToImages()
{
    calcLayout();
}

// Scales the three zones to any bar length. Top and middle are rounded down to even numbers so
// that each zone starts on an even line and its two colours alternate in step; the bottom takes
// the remainder. With 6 segments and length 50, top is 11 cut to 10, middle 23 cut to 22, and
// bottom 50 - 32 = 18.
void KXEBaseMeter::zoneSizes(int length, int* top, int* middle, int* bottom) const
{
    if (length == m_table->referenceLength) {
        *top = m_table->topLength;
        *middle = m_table->middleLength;
        *bottom = m_table->bottomLength;
        return;
    }
    auto scaled = [&](int zone) { return (length * zone / m_table->referenceLength) & ~1; };
    *top = scaled(m_table->topLength);
    *middle = scaled(m_table->middleLength);
    *bottom = scaled(m_table->bottomLength);
    *bottom += length - *top - *middle - *bottom;
}

// Finds the step index k, the number of thresholds below v, and converts it to pixels zone by zone
// from the quiet end. For 60 segments at length 120, v = 3840 gives k = 42: 24 steps fill the
// bottom's 48 pixels, the other 18 add 18 * 72 / 36 = 36, so 84 are lit and 36 is returned.
int KXEBaseMeter::valueToPosition(int v) const
{
    if (!m_table)
        return 0;
    const int count = m_table->thresholdCount;
    // Values above 4095 skip the search and take the highest step, which lights the full bar.
    int k = count - 1;
    if (v <= 4095) {
        const int* end = m_table->thresholds + count;
        const int* first = std::lower_bound(m_table->thresholds, end, v);
        if (first != end)
            k = int(first - m_table->thresholds);
    }
    const int length = isVertical() ? m_meterRect.height() : m_meterRect.width();
    int top = 0;
    int middle = 0;
    int bottom = 0;
    zoneSizes(length, &top, &middle, &bottom);
    const int b = m_table->bottomSteps;
    const int m = m_table->middleSteps;
    int lit = 0;
    // A zone without steps is never used as a divisor: with no middle steps, k <= b + m is already
    // covered by k <= b, and with no top steps, k cannot exceed b + m.
    if (k <= b)
        lit = b > 0 ? k * bottom / b : 0;
    else if (k <= b + m)
        lit = (k - b) * middle / m + bottom;
    else
        lit = (k - b - m) * top / m_table->topSteps + middle + bottom;
    return length - lit;
}

void KXEBaseMeter::ensureLayout()
{
    // A hidden widget hears of its resize only when shown; the bar must
    // follow its size before that.
    if (m_layoutSize == size())
        return;
    m_layoutSize = size();
    calcLayout();
}

void KXEBaseMeter::calcLevel()
{
    ensureLayout();
    m_levelPos = valueToPosition(value());
}

void KXEBaseMeter::calcPeakLevel()
{
    ensureLayout();
    m_peakPos = valueToPosition(m_peakValue);
}

// Returns the whole bar fully lit or fully unlit; drawContents cuts both at the level.
// QPixmapCache may drop entries at any time, so a miss simply draws the picture again.
QPixmap KXEBaseMeter::barPicture(bool lit) const
{
    const QString& key = lit ? m_onKey : m_offKey;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(m_meterRect.size());
    const int length = isVertical() ? m_meterRect.height() : m_meterRect.width();
    int top = 0;
    int middle = 0;
    int bottom = 0;
    if (m_table)
        zoneSizes(length, &top, &middle, &bottom);
    else
        bottom = length;
    QPainter p(&picture);
    for (int i = 0; i < length; ++i) {
        const int zone = i < top ? 0 : (i < top + middle ? 2 : 4);
        p.setPen(barColour(zone + i % 2, lit));
        if (isVertical())
            p.drawLine(0, i, m_meterRect.width() - 1, i);
        else
            p.drawLine(length - 1 - i, 0, length - 1 - i, m_meterRect.height() - 1);
    }
    // The painter lets go of the picture before it is shared with the cache and the caller.
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

void KXEBaseMeter::drawScale(QPainter* p)
{
    const QPixmap scale = loadCachedPixmap(m_scaleImageName);
    if (!scale.isNull())
        p->drawPixmap(0, 0, scale);
}

// Draws from back to front: background, scale, then bar. It reads m_levelPos and m_peakPos as they
// are, so callers run calcLevel and calcPeakLevel first.
void KXEBaseMeter::drawContents(QPainter* p)
{
    drawBackground(p);
    drawScale(p);
    if (!m_meterEnabled) {
        p->setPen(kDisabledPen);
        p->setBrush(kDisabledBrush);
        p->drawRect(m_meterRect);
        return;
    }
    if (m_meterRect.width() <= 0 || m_meterRect.height() <= 0)
        return;
    const QPixmap off = barPicture(false);
    const QPixmap on = barPicture(true);
    const QRect& r = m_meterRect;
    if (isVertical()) {
        p->drawPixmap(r.topLeft(), off, QRect(0, 0, r.width(), m_levelPos));
        p->drawPixmap(QPoint(r.left(), r.top() + m_levelPos), on,
                      QRect(0, m_levelPos, r.width(), r.height() - m_levelPos));
        // A smaller position is nearer the loud end, so the peak shows only above the lit part. It
        // is two lines of the lit picture taken at the same place, which gives it the colours of
        // its zone.
        if (m_peakPos < m_levelPos)
            p->drawPixmap(QPoint(r.left(), r.top() + m_peakPos), on, QRect(0, m_peakPos, r.width(), 2));
    } else {
        // Positions count from the right here. With a width of 120, a level position of 36 lights
        // 84 columns from the left, and a peak position of 20 draws columns 98 and 99.
        const int lit = r.width() - m_levelPos;
        p->drawPixmap(r.topLeft(), on, QRect(0, 0, lit, r.height()));
        p->drawPixmap(QPoint(r.left() + lit, r.top()), off, QRect(lit, 0, m_levelPos, r.height()));
        if (m_peakPos < m_levelPos) {
            const int x = r.width() - m_peakPos - 2;
            p->drawPixmap(QPoint(r.left() + x, r.top()), on, QRect(x, 0, 2, r.height()));
        }
    }
}

QPixmap KXEBaseMeter::render()
{
    QPixmap buffer(size());
    buffer.fill(m_maskColor);
    QPainter p(&buffer);
    drawContents(&p);
    if (isShownSelectFrame()) {
        QPen pen = selectionPen();
        if (queryEditorType() != 0)
            pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(outlineRect());
    }
    return buffer;
}

void KXEBaseMeter::paintEvent(QPaintEvent* e)
{
    calcLevel();
    calcPeakLevel();
    const QPixmap buffer = render();
    // The full widget is rendered, but only the area asked for is copied to the screen.
    QPainter(this).drawPixmap(e->rect(), buffer, e->rect());
}

void KXEBaseMeter::updateMask()
{
    if (m_scaleImageName.isEmpty()) {
        clearMask();
        return;
    }
    // render() draws from the stored positions, so they must be current before the mask is taken
    // from its picture.
    calcLevel();
    calcPeakLevel();
    const QImage image = render().toImage().convertToFormat(QImage::Format_RGB32);
    const QBitmap bits = QBitmap::fromImage(image.createMaskFromColor(m_maskColor.rgb(), Qt::MaskInColor));
    KXERangeControlWidget::setMask(bits);
}

// ---- KXEWideLevelMeter -----------------------------------------------------------------

KXEWideLevelMeter::KXEWideLevelMeter(QWidget* parent, const char* name) : KXEBaseMeter(parent, name)
{
    setUpdatesEnabled(false);
    setMaskColor(QColor(32, 33, 43));
    setSegmentTable(&kTable60);
    // While the base constructor ran, metaObject() still named KXEBaseMeter, so the keys are
    // rebuilt now under this class's name.
    rebuildKeys();
    setUpdatesEnabled(true);
}

KXEWideLevelMeter::~KXEWideLevelMeter() = default;

// Adds the scale's margins to the bar's own needs. Left with 60 segments gives 33 + 1 + 4 = 38
// wide and 2 + 3 + 120 = 125 high. A type out of range is treated as None.
QSize KXEWideLevelMeter::getMinSize(int type, int segments)
{
    const ScaleRow& row = kScaleRows[size_t(type >= 0 && type <= Right3 ? type : 0)];
    const KXESegmentTable& table = tableOf(segments);
    return {row.left + row.right + table.minimumWidth, row.top + row.bottom + table.referenceLength};
}

QSize KXEWideLevelMeter::getMinSize() const
{
    return getMinSize(m_scaleType, m_segmentNumber);
}

// Values outside the enum are ignored, which keeps m_scaleType usable as an index into kScaleRows.
// The minimum size is set last, as it depends on the new type.
void KXEWideLevelMeter::setScaleType(int type)
{
    if (type == m_scaleType || type < None || type > Right3)
        return;
    m_scaleType = ScaleType(type);
    setScaleImageName(QLatin1String(kScaleRows[size_t(type)].image));
    setMinimumSize(getMinSize());
}

void KXEWideLevelMeter::setScaleImageName(const QString& name)
{
    // The type first: the mask that the base draws shows its marks.
    const int row = name.isEmpty() ? 0 : scaleRowOf(name);
    if (row >= 0) {
        m_scaleType = ScaleType(row);
        setMeterImagePos(QPoint(kScaleRows[size_t(row)].left, kScaleRows[size_t(row)].top));
    }
    KXEBaseMeter::setScaleImageName(name);
}

void KXEWideLevelMeter::openProperty()
{
    // The registry may hand back nothing or a dialog of another class; the cast then gives null
    // and nothing is changed.
    GuardedRun<QDialog> run(PropertyDialogRegistry::create(QStringLiteral("KXELevelMeterProperty"), this));
    auto* dialog = qobject_cast<KXELevelMeterProperty*>(run.dialog());
    if (!dialog)
        return;
    dialog->comboBoxScaleType->addItems(KXELevelMeterProperty::scaleItemTexts());
    LevelMeterPropertyData data;
    data.width = width();
    data.height = height();
    data.segmentNumber = m_segmentNumber;
    data.scaleIndex = KXELevelMeterProperty::itemOfScaleType(m_scaleType);
    dialog->comboBoxScaleType->setCurrentIndex(data.scaleIndex);
    dialog->setPropertyData(&data);
    dialog->checkMeterType();
    // Connected after the fields are filled, so that loading the present settings does not set off
    // checkValue.
    connect(dialog->spinBoxWidth, &QSpinBox::valueChanged, dialog, &KXELevelMeterProperty::checkValue);
    connect(dialog->spinBoxHeight, &QSpinBox::valueChanged, dialog, &KXELevelMeterProperty::checkValue);
    connect(dialog->comboBoxSegment, &QComboBox::activated, dialog, &KXELevelMeterProperty::checkValue);
    connect(dialog->comboBoxScaleType, &QComboBox::activated, dialog, &KXELevelMeterProperty::checkValue);
    emit prepareProperty();
    // Accepted means the dialog, and this meter it belongs to, still exist.
    if (run.exec(propertyDialogRunner()) != QDialog::Accepted)
        return;
    data = dialog->propertyData();

    // The old minimum must not hold the meter at a size the new segments
    // and scale no longer need.
    setMinimumSize(0, 0);
    QStringList changed;
    if (data.segmentNumberChanged) {
        setSegmentNumber(data.segmentNumber);
        changed << QStringLiteral("segmentNumber");
    }
    const QSize newSize(data.widthChanged ? data.width : width(), data.heightChanged ? data.height : height());
    if (newSize != size()) {
        setGeometry(QRect(pos(), newSize));
        changed << QStringLiteral("size");
    }
    // Only the 60-segment bar carries a scale.
    if (data.segmentNumber == 60 && data.scaleIndexChanged) {
        setScaleType(KXELevelMeterProperty::scaleTypeOfItem(data.scaleIndex));
        changed << QStringLiteral("scaleType");
    }
    if (!changed.isEmpty()) {
        emitPropertiesChanged(changed);
        clearMask();
        updateMask();
        update();
    }
    // Puts back the minimum lifted above, also when nothing was changed, now for the final
    // segments and scale.
    setMinimumSize(getMinSize());
}

void KXEWideLevelMeter::setSegmentNumber(int number)
{
    // The 2 and 6 segment bars have no scale, so it is dropped first, which also gives the bar the
    // margins of None. The table is switched before the update so that the next paint uses the new
    // zones.
    if (number == 2 || number == 6) {
        setScaleType(None);
        setSegmentTable(&tableOf(number));
    } else if (number == 60) {
        setSegmentTable(&kTable60);
    }
    m_segmentNumber = number;
    setMinimumSize(getMinSize());
    rebuildKeys();
    update();
}

void KXEWideLevelMeter::calcLayout()
{
    const int row = scaleRowOf(m_scaleImageName);
    if (row < 0) {
        m_meterRect = rect();
    } else {
        const ScaleRow& s = kScaleRows[size_t(row)];
        // QRect takes both corners as inside the rectangle, hence the - 1. A 38 by 125 widget with
        // the Left scale gets a bar from (33, 2) to (36, 121), which is 4 by 120.
        m_meterRect = QRect(QPoint(s.left, s.top), QPoint(width() - 1 - s.right, height() - 1 - s.bottom));
    }
    rebuildKeys();
}

void KXEWideLevelMeter::drawScale(QPainter* p)
{
    if (m_scaleType == None)
        return;
    const ScaleRow& s = kScaleRows[size_t(m_scaleType)];
    const QPixmap picture = loadCachedPixmap(QLatin1String(s.image));
    if (picture.isNull())
        return;
    // A picture of exactly the widget's size already has its marks in the right places and is
    // drawn whole. At other sizes each mark is cut out and moved instead, so it is not stretched.
    if (picture.size() == size()) {
        p->drawPixmap(0, 0, picture);
        return;
    }
    // Types in neither group have marks on both sides, so both draws below run for them.
    const bool left = m_scaleType == Left || m_scaleType == Left2 || m_scaleType == Left3 || m_scaleType == Left4
                      || m_scaleType == Left5 || m_scaleType == Left6;
    const bool right = m_scaleType == Right || m_scaleType == Right2 || m_scaleType == Right3;
    for (const ScaleMark& mark : kMarks) {
        const int source = mark.row + s.rowShift;
        // Uses the same mapping as the bar, so marks stay beside their values. For Left at bar
        // length 240, 3840 maps to position 72, so y = 2 + 72 - 3 = 71 for the mark cut from row
        // 35; at length 120 y is 35, its own row.
        const int y = s.top + valueToPosition(mark.value) + mark.offset;
        if (!right)
            p->drawPixmap(QPoint(0, y), picture, QRect(0, source, s.left, mark.height));
        if (!left)
            p->drawPixmap(QPoint(width() - s.right, y), picture,
                          QRect(picture.width() - s.right, source, s.right, mark.height));
    }
}

// ---- KXEGainReductionMeter -------------------------------------------------------------

KXEGainReductionMeter::KXEGainReductionMeter(QWidget* parent, const char* name) : CustomMeter(parent, name)
{
    // The colour goes first because setting the scale image builds the mask from it, and the frame
    // count goes before the value because calcLevel uses the reduction table only at 51 frames.
    setMaskColor(Qt::black);
    setMeterImageName(QStringLiteral("GRMeterVAll.png"));
    setMeterImageNumber(kReductionFrames);
    setScaleImageName(QStringLiteral("GRMeterVBack.png"));
    setMeterImagePos(QPoint(10, 4));
    setMeterValue(4095);
}

KXEGainReductionMeter::~KXEGainReductionMeter() = default;

void KXEGainReductionMeter::calcLevel()
{
    // The table fits 51 frames only; another count falls back to the linear mapping, where the
    // index rises with the value.
    if (m_meterImageNumber != kReductionFrames) {
        CustomMeter::calcLevel();
        return;
    }
    const int* end = std::end(kReductionSteps);
    // Counts the steps at or below the value. 4095 passes all 51 and gives frame 0; 3700 passes 10
    // and gives frame 41; below 3329 none is passed, and the minimum holds 51 to the last frame,
    // 50.
    const int notAbove = int(std::upper_bound(std::begin(kReductionSteps), end, value()) - std::begin(kReductionSteps));
    m_level = std::min(kReductionFrames - notAbove, kReductionFrames - 1);
}
