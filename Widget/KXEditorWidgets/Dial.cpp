/*
 * Maps a parameter value to one of the pre-rendered knob frames and turns pointer gestures into
 * value requests. On the way in, calcIndex computes a position from the current value,
 * updateKnobPosition stores it, and painting cuts, tints, scales and caches that frame. On the way
 * out, mousePress records the reference point, angle and position, mouseMove picks a drag method
 * by mode, and that method asks for a value through requestAt or a line step. The drag methods
 * never write m_knobPosition themselves; it changes only in updateKnobPosition. The drag mode is
 * one variable for all dials, so an answer given to one dial holds for the others.
 */
#include "Dial.h"

#include "BitmapText.h"
#include "NumberCast.h"
#include "StepTables.h"
#include "WidgetConversion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.141592654;
// Side in pixels of one square frame in the small and the large strips, indexed by knobSizeIndex
// like the picture tables below.
constexpr int kFrameSides[2] = {27, 121};

// By knob set x 4 + size index x 2 + (1 for a dial not enabled or not
// described).
const char* const kKnobImages[] = {
    "DialKnobGray27-1.png", "DisDialKnobGray27-1.png", "DialKnobGray121-1.png", "DisDialKnobGray121-1.png",
    "DialKnobGray27-2.png", "DisDialKnobGray27-2.png", "DialKnobGray121-2.png", "DisDialKnobGray121-2.png",
};
// Single pictures, not strips: they have no frame per position, so drawKnobImage takes them whole.
const char* const kLockImages[] = {"LockDialKnobGray27.png", "LockDialKnobGray121.png"};
const char* const kNoValueImages[] = {"DisvalueDialKnobGray27.png", "DisvalueDialKnobGray121.png"};

int g_dragMode = KXEBaseDial::kRotaryDrag;

// A tinted frame, scaled to the knob square when its side differs.
QPixmap tintedKnob(const QPixmap& source, const QColor& colour, int side)
{
    QImage image = recolorImage(source.toImage(), KXEBaseDial::kTintKey, colour);
    if (image.width() != side)
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

} // namespace

KXEBaseDial::KXEBaseDial(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    // Every pixel is painted by drawControl.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_overlayFrame = true;
}

KXEBaseDial::~KXEBaseDial() = default;

int KXEBaseDial::dragMode()
{
    return g_dragMode;
}

// ---- properties ----------------------------------------------------------------------------------------

void KXEBaseDial::setPropertyStatus(bool status)
{
    // The property is a trigger, not a state: writing true opens the dialog, writing false does
    // nothing, and reading it gives true regardless.
    if (status)
        openProperty();
}

// Going to or from -1 also changes the knob area's height, and so the knob's size and centre; the
// whole widget is repainted, not just the strip.
void KXEBaseDial::setLowerSignIndex(int index)
{
    m_lowerSignIndex = index;
    update();
}

void KXEBaseDial::setFillBackground(bool fill)
{
    m_fillBackground = fill;
    update();
}

void KXEBaseDial::setFillColor(const QColor& colour)
{
    m_fillColor = colour;
    update();
}

void KXEBaseDial::setKnobColor(const QColor& colour)
{
    m_knobColor = colour;
    update();
}

void KXEBaseDial::setShowScale(bool shown)
{
    m_showScale = shown;
    update();
}

// Any number is stored, but only 0 and 1 have pictures; with another one knobImageName is empty
// and drawKnob leaves the background bare.
void KXEBaseDial::setKnobType(int type)
{
    m_knobType = type;
    update();
}

void KXEBaseDial::setChangeNamedAddress(bool changed)
{
    m_changeNamedAddress = changed;
}

void KXEBaseDial::setPrmInfo(const QStringList& info)
{
    // The base class must take the new range first, because calcIndex reads its flags and limits.
    KXERangeControlWidget::setPrmInfo(info);
    // A new range moves the knob of an unchanged value too.
    if (updateKnobPosition())
        repaintKnob();
}

// ---- geometry ------------------------------------------------------------------------------------------

int KXEBaseDial::knobAreaHeight() const
{
    return m_lowerSignIndex != -1 && m_showScale ? height() - kSignHeight : height();
}

QRect KXEBaseDial::knobRect() const
{
    return QRect(0, 0, width(), knobAreaHeight());
}

QRect KXEBaseDial::signRect() const
{
    return QRect(0, height() - kSignHeight, width(), kSignHeight);
}

QPoint KXEBaseDial::knobCenter() const
{
    return QPoint(width() / 2, knobAreaHeight() / 2);
}

// The halves are integer divisions. A 40 x 60 area gives the square (0, 10, 40, 40); a 60 x 40
// area gives (10, 0, 40, 40).
QRect KXEBaseDial::knobSquare() const
{
    const int w = width();
    const int h = knobAreaHeight();
    if (w < h)
        return QRect(0, h / 2 - w / 2, w, w);
    return QRect(w / 2 - h / 2, 0, h, h);
}

int KXEBaseDial::knobSizeIndex() const
{
    const int w = width();
    const int h = knobAreaHeight();
    for (int i = 0; i < 2; ++i) {
        // The shorter side decides: up to 27 gives 0, anything larger 1. Past 121 the loop finds
        // nothing and the large frames are scaled up.
        if ((w < h ? kFrameSides[i] >= w : kFrameSides[i] >= h))
            return i;
    }
    return 1;
}

QString KXEBaseDial::knobImageName() const
{
    if (m_knobType != 0 && m_knobType != 1)
        return QString();
    // For example, knob set 1 at the large size on a disabled dial gives 1 * 4 + 1 * 2 + 1 = 7,
    // the last entry.
    const int index = m_knobType * 4 + knobSizeIndex() * 2 + (isEnabled() && isValid() ? 0 : 1);
    return QLatin1String(kKnobImages[index]);
}

QString KXEBaseDial::signMinImageName() const
{
    return QStringLiteral("DialSignMin.PNG");
}

QString KXEBaseDial::signMaxImageName() const
{
    return QStringLiteral("DialSignMax.PNG");
}

bool KXEBaseDial::isValueHidden() const
{
    return (prmFlags() & KXPrmFlag::Disabled) && !(prmExFlags() & KXPrmExFlag::Disabled2);
}

bool KXEBaseDial::isSymmetricRange(const QString& minimum, const QString& maximum)
{
    // Compares the texts, not numbers: "+12.0" becomes "-12.0" and "63" becomes "-63", which the
    // minimum must match exactly, blanks included.
    QString negated = maximum;
    if (negated.startsWith(QLatin1Char('+')))
        negated[0] = QLatin1Char('-');
    else
        negated.prepend(QLatin1Char('-'));
    if (minimum == negated)
        return true;
    const QString a = minimum.trimmed();
    const QString b = maximum.trimmed();
    if ((a == QLatin1String("L63") && b == QLatin1String("R63"))
        || (a == QLatin1String("R63") && b == QLatin1String("L63")))
        return true;
    // 8191 negated is not 8192, so this range fails the test above and needs its own.
    return a == QLatin1String("- 8192") && b == QLatin1String("8191");
}

// ---- value and position --------------------------------------------------------------------------------

int KXEBaseDial::calcIndex() const
{
    int position = -1;
    if (prmFlags() & KXPrmFlag::GainTable) {
        int index = 0;
        if (KXWidgets::lookupStepTable(&index, value(), minValue(), maxValue()) != S_OK)
            return -1;
        // Multiplying before dividing keeps the integer result fine-grained; the last table index
        // lands exactly on 120.
        position = index * kPositions / (KXWidgets::kGainTableSize - 1);
    } else if (prmFlags() & KXPrmFlag::LogFrequency) {
        if (!hasFloatRange())
            return -1;
        int step = 0;
        int low = 0;
        int high = 0;
        if (KXWidgets::logValueToStep(&step, floatValue()) != S_OK
            || KXWidgets::logValueToStep(&low, floatMinimum()) != S_OK
            || KXWidgets::logValueToStep(&high, floatMaximum()) != S_OK)
            return -1;
        // Both ends are set directly because the division below stops short of 120. With low 10
        // and high 109, step 60 gives 50 * 120 / 100 = 60, but step 109 would give only 118. When
        // low equals high the position is 0.
        if (step == low)
            position = 0;
        else if (step == high)
            position = kPositions;
        else
            position = (step - low) * kPositions / (high - low + 1);
    } else if (!stepOfValue(&position, kPositions)) {
        return -1;
    }
    // Failures have already returned -1 by now; mirroring one would turn it into 121, which no
    // longer reads as a failure.
    if (prmFlags() & KXPrmFlag::Reversed)
        position = kPositions - position;
    return position;
}

bool KXEBaseDial::updateKnobPosition()
{
    // A failed computation leaves the knob where it was, and an unchanged position returns false
    // so that callers skip the repaint.
    const int position = calcIndex();
    if (position < 0 || position == m_knobPosition)
        return false;
    m_knobPosition = std::clamp(position, 0, kPositions);
    return true;
}

// Counterpart of calcIndex without the mirroring: position counts from the range's minimum, and
// requestAt has already allowed for a reversed range. A value type that does not fit the table or
// the logarithmic grid requests nothing.
void KXEBaseDial::setValueAtPosition(int position, int count)
{
    if (position < 0 || count < 1)
        return;
    if (prmFlags() & KXPrmFlag::GainTable) {
        if (valueType() != int(KXPrmType::Int16))
            return;
        int tableValue = 0;
        if (KXWidgets::stepTableValue(&tableValue, int(qint64(position) * (KXWidgets::kGainTableSize - 1) / count),
                                      minValue(), maxValue())
            != S_OK)
            return;
        KXPRM_VAL v{};
        v.type = KXPrmType::Int16;
        v.value.i16 = SHORT(tableValue);
        setPrmValue(v);
        return;
    }
    if (prmFlags() & KXPrmFlag::LogFrequency) {
        if (valueType() != int(KXPrmType::Float))
            return;
        int low = 0;
        int high = 0;
        if (KXWidgets::logValueToStep(&low, floatMinimum()) != S_OK
            || KXWidgets::logValueToStep(&high, floatMaximum()) != S_OK)
            return;
        KXPRM_VAL v{};
        v.type = KXPrmType::Float;
        // Uses the same span of high - low + 1 as calcIndex. On steps 10 to 109, position 60 of
        // 120 gives 60 * 100 / 120 + 10 = 60, which calcIndex maps back to 60. The 64-bit product
        // keeps a large count from overflowing.
        KXWidgets::stepToLogValue(&v.value.f, int(qint64(position) * (high - low + 1) / count + low));
        setPrmValue(v);
        return;
    }
    KXERangeControlWidget::setValueAtPosition(position, count);
}

// Takes a position counted from the left stop. On a reversed range, 100 of 300 degrees becomes 200
// of 300 on the value's scale.
void KXEBaseDial::requestAt(int position, int count)
{
    if (prmFlags() & KXPrmFlag::Reversed)
        position = count - position;
    setValueAtPosition(position, count);
}

void KXEBaseDial::initWidget()
{
    updateKnobPosition();
    KXERangeControlWidget::initWidget();
}

void KXEBaseDial::currentValueChanged(const QString&)
{
    // The knob shows the values the host confirms; during a drag it turns
    // from the position shown last.
    if (updateKnobPosition())
        repaintKnob();
}

// ---- mouse ---------------------------------------------------------------------------------------------

double KXEBaseDial::pointerAngle(const QPoint& pos) const
{
    // A pointer straight below the centre lies at pi or -pi, so crossing that line makes the angle
    // jump by a full turn; dragRotary undoes the jump.
    const QPoint c = knobCenter();
    // 0 straight up, growing clockwise.
    return std::atan2(double(pos.x() - c.x()), double(-(pos.y() - c.y())));
}

void KXEBaseDial::mousePress(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Cleared before any early return, so a press that only selects or asks for the default cannot
    // continue an older drag.
    m_dragging = false;
    KXERangeControlWidget::mousePress(e);
    // An edit-mode click selects the dial; it asks the host for no value.
    if (!m_pressed)
        return;
    // A host that leaves -1 keeps the mode last answered, possibly to another dial.
    int mode = -1;
    emit operationType(kKnobOperationType, mode);
    if (mode != -1)
        g_dragMode = mode;
    if (e->modifiers() & Qt::ControlModifier) {
        setPrmValue(defaultPrmValue());
        return;
    }
    if (m_moved)
        return;
    m_dragging = true;
    // The linear modes measure from the last point; the rotary mode measures from the angle and
    // position taken here.
    m_lastPoint = e->position().toPoint();
    m_referenceAngle = pointerAngle(m_lastPoint);
    m_referencePosition = m_knobPosition;
}

void KXEBaseDial::mouseMove(QMouseEvent* e)
{
    KXERangeControlWidget::mouseMove(e);
    if ((e->modifiers() & Qt::ControlModifier) || !m_moved || !m_dragging)
        return;
    const QPoint pos = e->position().toPoint();
    // Shift matters only in linear mode, and a mode other than these two turns nothing.
    if (g_dragMode == kRotaryDrag)
        dragRotary(pos);
    else if (g_dragMode == kLinearDrag && (e->modifiers() & Qt::ShiftModifier))
        dragStep(pos);
    else if (g_dragMode == kLinearDrag)
        dragLinear(pos);
}

void KXEBaseDial::mouseRelease(QMouseEvent* e)
{
    // Only a gesture this dial began gets its closing report.
    const bool began = m_pressed;
    KXERangeControlWidget::mouseRelease(e);
    m_dragging = false;
    KXPRM_VAL value{};
    if (began && prmValue(&value))
        notifyValueChanged(value);
}

void KXEBaseDial::dragLinear(const QPoint& pos)
{
    // Up and right both count as more, one position per pixel. Moving from (50, 50) to (53, 46)
    // gives 4 + 3 = 7, so a knob at 40 asks for 47.
    int delta = (m_lastPoint.y() - pos.y()) + (pos.x() - m_lastPoint.x());
    const int target = std::clamp(m_knobPosition + delta, 0, kPositions);
    requestAt(target, kPositions);
    // Negated only after the target is computed: requestAt mirrors by itself, while the line steps
    // below act on the value and need the sign turned here.
    if (prmFlags() & KXPrmFlag::Reversed)
        delta = -delta;
    // While the knob shows the current value the position request alone may
    // fall on the same value: one line step makes sure the value moves.
    if (calcIndex() == m_knobPosition) {
        if (delta > 0)
            addLineValue();
        else if (delta < 0)
            subtractLineValue();
    }
    m_lastPoint = pos;
}

void KXEBaseDial::dragStep(const QPoint& pos)
{
    int delta = (m_lastPoint.y() - pos.y()) + (pos.x() - m_lastPoint.x());
    // Smaller moves add up until they make a step.
    if (delta >= -kStepPixels && delta <= kStepPixels)
        return;
    if (prmFlags() & KXPrmFlag::Reversed)
        delta = -delta;
    if (delta > 0)
        addLineValue();
    else
        subtractLineValue();
    // Moves only when a step was made. One event makes one step however far it went: a jump of 25
    // pixels is a single step and the rest is dropped.
    m_lastPoint = pos;
}

// Counts intervals, not values: 1 means two values and 2 means three, which is how dragRotary
// recognises switches and three-way selectors. Types not handled here count as a switch.
long long KXEBaseDial::lineStepCount() const
{
    switch (valueType()) {
    case KXPrmType::UInt32: {
        // Limiting the minimum to the maximum gives an inverted range a size of 0 instead of an
        // unsigned wrap-around.
        const std::uint64_t range = std::uint64_t{uintMaximum()} - std::min(uintMinimum(), uintMaximum());
        return uintLineStep() ? (long long)(range / uintLineStep()) : (long long)range;
    }
    case KXPrmType::Float: {
        const double range = double(floatMaximum()) - floatMinimum();
        return KXWidgets::truncToInt(floatLineStep() != 0 ? range / floatLineStep() : range);
    }
    case KXPrmType::Double: {
        const double range = doubleMaximum() - doubleMinimum();
        return KXWidgets::truncToInt(doubleLineStep() != 0 ? range / doubleLineStep() : range);
    }
    case KXPrmType::Int8:
    case KXPrmType::Int16:
    case KXPrmType::Int32:
    case KXPrmType::UInt8:
    case KXPrmType::UInt16:
    case KXPrmType::Bits8:
    case KXPrmType::Bits16:
    case KXPrmType::Bits32: {
        // Widened before subtracting, since the full 32-bit range does not fit in an int.
        const long long range = (long long)maxValue() - minValue();
        return lineStep() ? range / lineStep() : range;
    }
    default:
        return 1;
    }
}

void KXEBaseDial::dragRotary(const QPoint& pos)
{
    const long long n = lineStepCount();
    const double angle = pointerAngle(pos);
    double d = angle - m_referenceAngle;
    bool rebase = false;
    // Brings the turn back within half a circle after a jump at the bottom. From 3.0 to -3.0
    // radians d is -6.0, corrected to about 0.28, a small clockwise turn of 16 degrees.
    if (d >= kPi) {
        d -= 2 * kPi;
        rebase = true;
    } else if (d <= -kPi) {
        d += 2 * kPi;
        rebase = true;
    }
    // With more than three values the reference moves on after each 60 degrees, which keeps the
    // measured turn well away from the half circle where its direction becomes ambiguous.
    if (n != 1 && n != 2 && std::abs(d) >= kPi / 3)
        rebase = true;
    int degrees = int(d * 360 / (2 * kPi));
    // Position 40 stands at 40 * 300 / 120 = 100 degrees, so a turn of 30 asks for 130 of 300. The
    // sum is held between the stops.
    const int target = std::clamp(m_referencePosition * kTravelDegrees / kPositions + degrees, 0, kTravelDegrees);
    if (n == 1) {
        // A switch: one step per 60 degrees of turn.
        if (std::abs(d) >= kPi / 3) {
            // The line steps act on the value, so a reversed range needs the sign turned; target
            // was computed before and stays in knob direction.
            if (prmFlags() & KXPrmFlag::Reversed)
                degrees = -degrees;
            if (degrees > 0)
                addLineValue();
            else if (degrees < 0)
                subtractLineValue();
            rebase = true;
        }
    } else if (n == 2) {
        // Three values: one per 120 degrees.
        if (std::abs(d) >= 2 * kPi / 3) {
            requestAt(target, kTravelDegrees);
            rebase = true;
        }
    } else {
        requestAt(target, kTravelDegrees);
    }
    // At a stop the reference follows the pointer, so turning back takes effect at once instead of
    // first undoing the overshoot.
    if (target == 0 || target == kTravelDegrees)
        rebase = true;
    // Until then the turn is measured from the same reference, so the fractions cut off in degrees
    // do not add up from event to event.
    if (!rebase)
        return;
    m_referenceAngle = angle;
    // Starts again from the position of the current value, not from the one requested; if none can
    // be computed the old reference position stays.
    const int p = calcIndex();
    if (p >= 0)
        m_referencePosition = p;
}

// ---- painting ------------------------------------------------------------------------------------------

void KXEBaseDial::drawBackground(QPainter* p)
{
    if (m_fillBackground) {
        p->fillRect(rect(), m_fillColor);
        return;
    }
    // A picture behind the parent shows through at the dial's place in it.
    const QBrush background = palette().brush(backgroundRole());
    if (!background.texture().isNull())
        p->drawTiledPixmap(rect(), background.texture(), pos());
    else
        p->fillRect(rect(), background.color());
}

void KXEBaseDial::drawControl(QPainter* p)
{
    drawBackground(p);
    // A knob-only repaint skips the signs. Background and frames are drawn every time, and a
    // painter without clipping draws everything.
    const bool clipped = p->hasClipping();
    if (!clipped || p->clipRegion().intersects(knobRect())) {
        // The lock is tested first, so a dial with both flags shows the lock picture, and
        // isValueHidden keeps its signs.
        if (prmExFlags() & KXPrmExFlag::Disabled2)
            drawKnobImage(p, QLatin1String(kLockImages[knobSizeIndex()]), m_knobColor);
        else if (prmFlags() & KXPrmFlag::Disabled)
            drawKnobImage(p, QLatin1String(kNoValueImages[knobSizeIndex()]), QColor(Qt::black));
        else
            drawKnob(p);
    }
    if (!clipped || p->clipRegion().intersects(signRect()))
        drawLowerSign(p);
    drawFrames(p);
}

void KXEBaseDial::drawKnob(QPainter* p)
{
    const QRect square = knobSquare();
    const QString name = knobImageName();
    if (name.isEmpty() || square.isEmpty())
        return;
    // The key must name everything the finished picture depends on; the picture name already
    // covers knob set, strip size and enabled state. An input left out would bring up a stale
    // picture.
    const QString key = QStringLiteral("DialImage:%1/%2/%3/%4/%5")
                            .arg(m_knobPosition)
                            .arg(width())
                            .arg(knobAreaHeight())
                            .arg(m_knobColor.rgb())
                            .arg(name);
    QPixmap knob;
    if (!QPixmapCache::find(key, &knob)) {
        const QPixmap strip = loadCachedPixmap(name);
        // Nothing is cached for a strip that failed to load, so the next paint tries again.
        if (strip.isNull())
            return;
        const int side = kFrameSides[knobSizeIndex()];
        // Frames are stacked downwards: position 60 in a 27-pixel strip starts at row 1620.
        knob = tintedKnob(strip.copy(0, m_knobPosition * side, side, side), m_knobColor, square.width());
        QPixmapCache::insert(key, knob);
    }
    p->drawPixmap(square.topLeft(), knob);
}

void KXEBaseDial::drawKnobImage(QPainter* p, const QString& name, const QColor& colour)
{
    const QRect square = knobSquare();
    if (square.isEmpty())
        return;
    const QString key =
        QStringLiteral("DialImage:%1/%2/%3/%4").arg(width()).arg(knobAreaHeight()).arg(colour.rgb()).arg(name);
    QPixmap knob;
    if (!QPixmapCache::find(key, &knob)) {
        const QPixmap source = loadCachedPixmap(name);
        if (source.isNull())
            return;
        knob = tintedKnob(source, colour, square.width());
        QPixmapCache::insert(key, knob);
    }
    p->drawPixmap(square.topLeft(), knob);
}

void KXEBaseDial::drawLowerSign(QPainter* p)
{
    // A hidden value suppresses only the drawing; knobAreaHeight still reserves the rows, so the
    // knob keeps its size.
    if (!p || m_lowerSignIndex == -1 || !m_showScale || isValueHidden())
        return;
    const int top = height() - kSignHeight;
    if (m_changeNamedAddress) {
        // A parameter chosen in the property dialog has no sign row of its
        // own: its range's ends stand there as text.
        ImageSource label;
        label.width = width();
        label.setImage(queryValueText(minPrmValue()), queryValueText(maxPrmValue()));
        const QPixmap labels = label.pixmap();
        if (!labels.isNull())
            p->drawPixmap(0, top, labels);
        return;
    }
    const QPixmap left = loadCachedPixmap(signMinImageName());
    if (left.isNull())
        return;
    // Each sign index is one 11-pixel row in both pictures: index 3 starts at row 33. The right
    // picture is aligned to the widget's right edge, and without the left one neither is drawn.
    const int row = m_lowerSignIndex * kSignHeight;
    p->drawPixmap(0, top, left, 0, row, left.width(), kSignHeight);
    const QPixmap right = loadCachedPixmap(signMaxImageName());
    if (!right.isNull())
        p->drawPixmap(width() - right.width(), top, right, 0, row, right.width(), kSignHeight);
}
