/*
 * Draws a slider with groove, notches, scale and knob, and converts between knob positions and
 * parameter values. Property changes that affect the layout post a request; its handler rebuilds
 * the notch map, the scale and the rectangles, then places the knob. Mouse input runs the other
 * way: a pointer position becomes a travel step, then a value passed to setPrmValue, and
 * currentValueChanged moves the knob. Both directions share the travel computed from m_grooveRect
 * and m_knobRect, so these must be laid out before any conversion. The scale pixmap lives in
 * QPixmapCache under m_scaleKey, which is cleared when the labels or their look may have changed.
 */
#include "Fader.h"

#include "BitmapText.h"
#include "PrmValueOps.h"
#include "SliderScaleGenerator.h"
#include "WidgetConversion.h"
#include "WidgetsLog.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QTimerEvent>

namespace {

// The two knob cells side by side in each image: active left, disabled right.
const QSize kVerticalKnobCell(23, 41);
const QSize kHorizontalKnobCell(41, 23);
// The knob colour that leaves the image as loaded; drawKnob recolours for any other.
const QColor kUntintedKnob(255, 255, 255);

} // namespace

KXEBaseSlider::KXEBaseSlider(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    // Every pixel is painted by drawControl.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMaximumSize(2000, 2000);
    m_overlayFrame = true;
}

KXEBaseSlider::~KXEBaseSlider() = default;

QStringList KXEBaseSlider::convertWidgetList() const
{
    return widgetConversionTargets(this);
}

void KXEBaseSlider::setSrcWidget(const QWidget* source)
{
    copyConvertedWidget(source, this);
}

// The setters have already stored their value, so without the select frame nothing more happens
// here and the next calcLayout picks it up. Pass true when the change makes the cached scale
// pixmap stale.
void KXEBaseSlider::relayoutIfShown(bool regenerateScale)
{
    if (!isShownSelectFrame())
        return;
    if (regenerateScale)
        clearScaleCacheKey();
    postLayoutRequest();
}

void KXEBaseSlider::setPropertyStatus(bool status)
{
    if (status)
        openProperty();
}

void KXEBaseSlider::setBaseColor(const QColor& colour)
{
    if (colour == m_baseColor)
        return;
    m_baseColor = colour;
    relayoutIfShown(true);
}

void KXEBaseSlider::setNotchColor(const QColor& colour)
{
    if (colour == m_notchColor)
        return;
    m_notchColor = colour;
    // Notches are painted afresh on each paint and are not part of the scale pixmap, so a repaint
    // is enough.
    if (isShownSelectFrame())
        update();
}

void KXEBaseSlider::setScaleStringColor(const QColor& colour)
{
    if (colour == m_scaleStringColor)
        return;
    m_scaleStringColor = colour;
    relayoutIfShown(true);
}

void KXEBaseSlider::setDirection(int direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    relayoutIfShown(false);
}

void KXEBaseSlider::setNotchNumber(int number)
{
    if (number == m_notchNumber)
        return;
    m_notchNumber = number;
    relayoutIfShown(true);
}

void KXEBaseSlider::setKnobSize(const QSize& size)
{
    if (size == m_knobRect.size())
        return;
    m_knobRect.setSize(size);
    relayoutIfShown(false);
}

void KXEBaseSlider::setKnobColor(const QColor& colour)
{
    if (colour == m_knobColor)
        return;
    m_knobColor = colour;
    if (isShownSelectFrame())
        update();
}

void KXEBaseSlider::setShownScale(bool shown)
{
    if (shown == m_showScale)
        return;
    m_showScale = shown;
    relayoutIfShown(false);
}

void KXEBaseSlider::setFillBackground(bool fill)
{
    if (fill == m_fillBackground)
        return;
    m_fillBackground = fill;
    relayoutIfShown(true);
}

void KXEBaseSlider::setGainLawUnit(int unit)
{
    // Negative units count as 0, and the comparison comes after the clamp: -3 on a slider already
    // at 0 changes nothing.
    unit = std::max(0, unit);
    if (unit == m_gainLawUnit)
        return;
    m_gainLawUnit = unit;
    // The law moves the knob and changes the notches in any mode.
    clearScaleCacheKey();
    postLayoutRequest();
}

// Compares exact class names, so a derived class does not count as the same. A null widget gives
// false; a null result pointer is ignored.
void KXEBaseSlider::widgetCategory(const QWidget* widget, int, bool* same)
{
    if (same)
        *same = widget && qstrcmp(widget->metaObject()->className(), metaObject()->className()) == 0;
}

void KXEBaseSlider::setPrmInfo(const QStringList& info)
{
    // Follows every descriptor: a fader bound to another parameter must not
    // keep printing the attenuation labels.
    m_attenuation = info.size() > 8 && info[1] == QLatin1String("-805") && info[2] == QLatin1String("0")
                    && info[8] == QLatin1String("Attenuation");
    KXERangeControlWidget::setPrmInfo(info);
    postLayoutRequest();
}

// ---- geometry ------------------------------------------------------------------------------------------

KXEBaseSlider::Travel KXEBaseSlider::travel() const
{
    // The span is the number of pixels the knob can move, and steps p run from 0 to it. A groove
    // of 200 with a knob of 41 gives span 159 and half 21. A groove no longer than the knob gives
    // a span of 0 or less, which calcValueFromMousePos refuses.
    Travel t;
    t.length = isVertical() ? m_grooveRect.height() : m_grooveRect.width();
    t.knob = isVertical() ? m_knobRect.height() : m_knobRect.width();
    t.span = t.length - t.knob;
    t.half = (t.knob + 1) / 2;
    return t;
}

// Turns a step into the pixel of the knob's middle. With length 200 and half 21, a vertical step 0
// lies at 179, near the bottom, and step 159 at 20; horizontally step 0 lies at 21.
int KXEBaseSlider::travelKey(const Travel& t, int p) const
{
    return isVertical() ? t.length - t.half - p : t.half + p;
}

// Posting defers the layout until control is back in the event loop, so a setter does not lay out
// in the middle of a series of changes. The event queue owns and deletes the event.
void KXEBaseSlider::postLayoutRequest()
{
    QCoreApplication::postEvent(this, new QEvent(kLayoutRequest));
}

bool KXEBaseSlider::event(QEvent* e)
{
    if (e->type() != kLayoutRequest)
        return KXERangeControlWidget::event(e);
    // The map is sorted by pixel, so first() is the notch nearest the top of a vertical slider.
    // Its text is checked against what the host now gives for the maximum.
    if (!m_notchMap.isEmpty()) {
        // The host may format the ends differently now (another unit, another
        // rate): a changed text regenerates the scale.
        if (m_notchMap.first().text != queryValueText(maxPrmValue()))
            clearScaleCacheKey();
    }
    calcLayout();
    update();
    return true;
}

void KXEBaseSlider::controlResized()
{
    // The scale is generated for the size of m_scaleRect, so the old pixmap no longer fits.
    if (m_showScale)
        clearScaleCacheKey();
    calcLayout();
}

// Order matters: the lengths along the travel come first, because the scale is generated from
// m_scaleRect and travel() reads m_grooveRect. The scale then takes its share across the travel,
// the groove gets the rest, and the knob is centred in the groove.
void KXEBaseSlider::calcLayout()
{
    const bool vertical = isVertical();
    int w = width();
    int h = height();
    if (vertical) {
        m_scaleRect.setHeight(h);
        m_grooveRect.setHeight(h);
    } else {
        m_scaleRect.setWidth(w);
        m_grooveRect.setWidth(w);
    }
    makeNotchMap(m_notchMap);

    int sw = 0;
    int sh = 0;
    if (m_showScale) {
        const QPixmap scale = scalePixmap();
        if (!scale.isNull()) {
            sw = scale.width();
            sh = scale.height();
        }
        // The minimum applies even when there is no scale pixmap, as with fewer than two labels.
        if (vertical)
            sw = std::max(sw, scaleMinWidth());
        else
            sh = std::max(sh, scaleMinHeight());
    }

    QRect groove = vertical ? QRect(sw, 0, w - sw, h) : QRect(0, sh, w, h - sh);
    if (vertical) {
        // The control grows rather than clip the knob: width 30 with a scale of 20 leaves 10 for a
        // knob of 23, so the groove becomes 23 and the control 43 wide.
        if (groove.width() < m_knobRect.width()) {
            groove.setWidth(m_knobRect.width());
            w = m_knobRect.width() + sw;
        }
        m_knobRect.moveLeft(groove.x() + (groove.width() - m_knobRect.width() + 1) / 2);
    } else {
        if (groove.height() < m_knobRect.height()) {
            groove.setHeight(m_knobRect.height());
            h = m_knobRect.height() + sh;
        }
        m_knobRect.moveTop(groove.y() + (groove.height() - m_knobRect.height() + 1) / 2);
    }
    m_scaleRect = QRect(0, 0, sw, sh);
    m_grooveRect = groove;
    // A new travel moves the knob of the same value; a press before the
    // next paint must find it there.
    calcKnobPosFromValue();
    if (w != width() || h != height())
        setGeometry(x(), y(), w, h);
}

// A lower limit for the space calcLayout reserves beside the groove; 0 reserves nothing beyond the
// pixmap itself.
int KXEBaseSlider::scaleMinWidth() const
{
    return 0;
}

int KXEBaseSlider::scaleMinHeight() const
{
    return 0;
}

QPixmap KXEBaseSlider::scalePixmap()
{
    QPixmap pixmap;
    // QPixmapCache may drop entries at any time, so a known key can still miss; the scale is then
    // generated again from the notch map.
    if (!m_scaleKey.isEmpty() && QPixmapCache::find(m_scaleKey, &pixmap))
        return pixmap;
    QMap<int, QString> labels;
    for (auto it = m_notchMap.cbegin(); it != m_notchMap.cend(); ++it)
        if (!it->text.isEmpty())
            labels.insert(it.key(), it->text);
    // A single label makes no scale. Callers must accept the null pixmap.
    if (labels.size() <= 1)
        return QPixmap();
    KXESliderScaleGenerator generator(m_direction, m_scaleRect.size(), labels, m_scaleStringColor);
    pixmap = generator.pixmap();
    if (!pixmap.isNull())
        m_scaleKey = generator.cacheKey();
    return pixmap;
}

// ---- value and position --------------------------------------------------------------------------------

void KXEBaseSlider::calcKnobPosFromValue()
{
    // The inverse of calcValueFromMousePos. Both must test the flags in the same order and treat
    // Reversed alike, or the knob would leave the pointer once the value comes back.
    const Travel t = travel();
    int p = 0;
    if (prmFlags() & KXPrmFlag::GainTable) {
        tableValueToPos(&p, t.span);
    } else if (levelLawApplies()) {
        levelValueToPos(&p, t.span);
    } else if (prmFlags() & KXPrmFlag::LogFrequency) {
        // The remaining case, evenly stepped values, can fail; the knob then stays where it was.
        logValueToPos(floatValue(), &p, t.span);
    } else if (!stepOfValue(&p, t.span)) {
        return;
    }
    if (prmFlags() & KXPrmFlag::Reversed)
        p = t.span - p;
    // Steps count upwards from the bottom while y grows downwards: with span 159, step 0 puts the
    // knob's top at 159 and step 159 puts it at 0.
    if (isVertical())
        m_knobRect.moveTop(t.span - p);
    else
        m_knobRect.moveLeft(p);
}

// Takes a pixel offset from the top or left, not a step: neither Reversed nor the vertical flip is
// applied, and the value stays as it is.
void KXEBaseSlider::placeKnob(int offset)
{
    if (isVertical())
        m_knobRect.moveTop(offset);
    else
        m_knobRect.moveLeft(offset);
}

void KXEBaseSlider::currentValueChanged(const QString&)
{
    const QRect before = m_knobRect;
    calcKnobPosFromValue();
    // The united rectangle covers the old place too, so the knob leaves no trail there.
    if (m_knobRect != before)
        update(before.united(m_knobRect));
}

bool KXEBaseSlider::calcValueFromMousePos(const QPoint& pos, KXPRM_VAL* value) const
{
    const Travel t = travel();
    if (t.span <= 0) {
        qCDebug(lcWidgets).noquote() << QStringLiteral("invalid range [KXEBaseSlider::calcValueFromMousePos]\n");
        return false;
    }
    // The grab offset turns the pointer into the knob's edge. Vertically, with span 159, pointer
    // 100 and grab offset 10, the top is 90 and p is 69.
    int p = isVertical() ? t.span + m_grabOffset.y() - pos.y() : pos.x() - m_grabOffset.x();
    // A pointer dragged past either end gives the end value. Clamping before the reversal keeps p
    // within 0 to span afterwards.
    p = std::clamp(p, 0, t.span);
    if (prmFlags() & KXPrmFlag::Reversed)
        p = t.span - p;
    if (prmFlags() & KXPrmFlag::GainTable)
        return tablePosToValue(p, t.span, value);
    if (levelLawApplies())
        return levelPosToValue(p, t.span, value);
    if (prmFlags() & KXPrmFlag::LogFrequency)
        return logPosToValue(p, t.span, value);
    return prmValueAtStep(&p, t.span, value);
}

void KXEBaseSlider::setValueFromMousePos(const QPoint& pos)
{
    KXPRM_VAL value{};
    if (calcValueFromMousePos(pos, &value))
        setPrmValue(value);
}

// ---- mouse ---------------------------------------------------------------------------------------------

void KXEBaseSlider::mousePress(QMouseEvent* e)
{
    KXERangeControlWidget::mousePress(e);
    if (isShownSelectFrame() || !m_pressed || e->button() != Qt::LeftButton)
        return;
    // Ctrl-click asks for the default value and starts neither a drag nor a ramp.
    if (e->modifiers() & Qt::ControlModifier) {
        setPrmValue(defaultPrmValue());
        return;
    }
    const QPoint pos = e->position().toPoint();
    m_lastPos = pos;
    // The knob lies inside the groove, so it must be tested first or it could not be grabbed.
    if (m_knobRect.contains(pos))
        pressKnob(pos);
    else if (m_grooveRect.contains(pos))
        pressGroove(pos);
    else if (m_scaleRect.contains(pos))
        pressScale(pos);
}

void KXEBaseSlider::pressKnob(const QPoint& pos)
{
    m_dragging = true;
    // Remembers where on the knob it was gripped, so that the first move does not make it jump to
    // the pointer.
    m_grabOffset = pos - m_knobRect.topLeft();
}

void KXEBaseSlider::pressGroove(const QPoint& pos)
{
    m_groovePressed = true;
    int type = -1;
    // The connected slot answers by writing into type, which needs a direct connection. A type
    // still at -1 means nobody answered, and the press then has no effect. Type 0 ramps towards
    // the pointer, type 2 jumps to it.
    emit operationType(kFaderOperationType, type);
    if (type == -1)
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("failure : %1::operationType()\n").arg(QLatin1String(metaObject()->className()));
    m_operationType = type;
    if (type != 0 && type != 2)
        return;
    // Aims the knob's middle, not its corner, at the pointer; the ramp and any drag that follows
    // it use the same offset.
    m_grabOffset = QPoint(m_knobRect.width() / 2, m_knobRect.height() / 2);
    if (type == 0) {
        m_repeatTarget = pos;
        startRepeatTimer();
    } else {
        // A jump starts no drag, so moving on with the button held changes nothing.
        setValueFromMousePos(pos);
    }
}

void KXEBaseSlider::pressScale(const QPoint& pos)
{
    // The conversion reads just the coordinate along the travel, so a press on the scale works
    // like one beside it in the groove.
    pressGroove(pos);
}

void KXEBaseSlider::mouseMove(QMouseEvent* e)
{
    KXERangeControlWidget::mouseMove(e);
    if (!m_moved)
        return;
    const QPoint pos = e->position().toPoint();
    if (m_dragging) {
        if (!(e->modifiers() & Qt::ShiftModifier)) {
            setValueFromMousePos(pos);
        } else {
            // With Shift the knob goes by line steps instead of following the pointer. Upward or
            // rightward travel counts as positive, and Reversed flips it so that the knob still
            // moves with the hand. One move event makes at most one step, however far it went.
            int delta = isVertical() ? m_lastPos.y() - pos.y() : pos.x() - m_lastPos.x();
            if (prmFlags() & KXPrmFlag::Reversed)
                delta = -delta;
            // Smaller moves add up until they make a step.
            if (delta >= kShiftStepPixels)
                addLineValue();
            else if (delta <= -kShiftStepPixels)
                subtractLineValue();
            else
                return;
        }
    } else if (m_groovePressed && m_operationType == 0) {
        // The ramp reads its target at each tick, so it follows a pointer that moves while the
        // button is held.
        m_repeatTarget = pos;
    }
    m_lastPos = pos;
}

void KXEBaseSlider::mouseRelease(QMouseEvent* e)
{
    // Only a gesture this control began gets its closing report: a release
    // after an edit-mode click or a press elsewhere asks the host for nothing.
    const bool began = m_pressed;
    KXERangeControlWidget::mouseRelease(e);
    // A release also ends an unfinished ramp, leaving the value where the last tick put it.
    m_dragging = false;
    m_groovePressed = false;
    stopRepeatTimer();
    KXPRM_VAL value{};
    if (began && prmValue(&value))
        notifyValueChanged(value);
}

void KXEBaseSlider::startRepeatTimer()
{
    // An id of 0 means no timer runs, so a second start does not leave an orphaned timer behind.
    if (m_repeatTimer == 0)
        m_repeatTimer = startTimer(kRepeatMs);
}

void KXEBaseSlider::stopRepeatTimer()
{
    if (m_repeatTimer != 0)
        killTimer(m_repeatTimer);
    m_repeatTimer = 0;
}

void KXEBaseSlider::timerEvent(QTimerEvent* e)
{
    if (m_repeatTimer != 0 && e->timerId() == m_repeatTimer)
        rampChange();
}

// One tick of the groove ramp: a single step towards the value under the pointer, cut off at that
// value. From 10 to 17 in steps of 5 it asks for 15, then for 17 instead of 20.
void KXEBaseSlider::rampChange()
{
    KXPRM_VAL target{};
    KXPRM_VAL current{};
    // A failed conversion or comparison skips this tick; the timer runs on and the next tick tries
    // again.
    if (!calcValueFromMousePos(m_repeatTarget, &target) || !prmValue(&current))
        return;
    bool ok = false;
    const int order = KXWidgets::comparePrmVal(target, current, &ok);
    if (!ok)
        return;
    bool reached = order == 0;
    if (order != 0) {
        KXPRM_VAL next{};
        if (order < 0)
            stepDownPrmValue(&next);
        else
            stepUpPrmValue(&next);
        // The product is negative when the step went past the target, whichever way the ramp runs.
        // Landing exactly on it gives 0, and the next tick then finds order 0 and stops.
        if (KXWidgets::comparePrmVal(target, next) * order < 0) {
            next = target;
            reached = true;
        }
        setPrmValue(next);
    }
    if (reached) {
        stopRepeatTimer();
        // With the button still down the ramp turns into a drag, so the knob now follows the
        // pointer.
        if (m_pressed)
            m_dragging = true;
    }
}

// ---- painting ------------------------------------------------------------------------------------------

bool KXEBaseSlider::isValueHidden() const
{
    // True for Disabled without Disabled2. It hides the notches and the scale, while drawKnob
    // drops the knob for either flag.
    return (prmFlags() & KXPrmFlag::Disabled) && !(prmExFlags() & KXPrmExFlag::Disabled2);
}

void KXEBaseSlider::drawControl(QPainter* p)
{
    if (m_fillBackground)
        p->fillRect(rect(), m_baseColor);
    else
        p->fillRect(rect(), palette().brush(backgroundRole()));
    // Placed again from the current value, because not every change goes through a layout first.
    calcKnobPosFromValue();

    QPixmap face(size());
    face.fill(m_baseColor);
    {
        // The inner block ends the painter before setMask, which Qt refuses on a pixmap still
        // being painted on.
        QPainter fp(&face);
        drawGroove(&fp);
        drawScale(&fp);
        drawFrames(&fp);
    }
    // The base colour serves as the transparent key, so the widget's background shows through
    // wherever the face has it. Notches or labels in exactly that colour disappear with it.
    if (!m_fillBackground)
        face.setMask(QBitmap::fromImage(colorKeyMaskPixmap(face, m_baseColor)));
    p->drawPixmap(0, 0, face);
    // Drawn straight onto the control after the masking, so knob pixels in the base colour are not
    // cut out.
    drawKnob(p);
}

void KXEBaseSlider::drawGroove(QPainter* p)
{
    p->fillRect(m_grooveRect, m_baseColor);
    drawNotches(p);
    drawCenterLine(p);
}

// The line covers the path of the knob's middle: for a vertical groove of 200 and a knob of 41 it
// starts at 21 and is 159 long.
void KXEBaseSlider::drawCenterLine(QPainter* p)
{
    const int kh = m_knobRect.height();
    const int kw = m_knobRect.width();
    if (isVertical())
        p->fillRect(QRect(m_grooveRect.x() + m_grooveRect.width() / 2, (kh + 1) / 2, 2, m_grooveRect.height() - kh),
                    m_notchColor);
    else
        p->fillRect(QRect((kw + 1) / 2 - 2, m_grooveRect.y() + m_grooveRect.height() / 2, m_grooveRect.width() - kw, 2),
                    m_notchColor);
}

void KXEBaseSlider::drawNotches(QPainter* p)
{
    if (isValueHidden())
        return;
    const int across = isVertical() ? m_grooveRect.width() : m_grooveRect.height();
    // Reaches from the groove's edge to the centre line: a groove 30 across gives 16.
    const int len = (across - 2) / 2 + 2;
    for (auto it = m_notchMap.cbegin(); it != m_notchMap.cend(); ++it) {
        const int x = isVertical() ? m_grooveRect.x() : it.key() - 2;
        const int y = isVertical() ? it.key() : m_grooveRect.y();
        if (it->kind == 0)
            drawNotch(p, x, y, len);
        else
            drawSubNotch(p, x, y, len);
    }
}

void KXEBaseSlider::drawNotch(QPainter* p, int x, int y, int len)
{
    p->setPen(QPen(m_notchColor, 0, Qt::SolidLine));
    if (isVertical())
        p->drawLine(x, y, x + len, y);
    else
        p->drawLine(x, y, x, y + len);
}

void KXEBaseSlider::drawSubNotch(QPainter* p, int x, int y, int len)
{
    p->setPen(QPen(m_notchColor, 1, Qt::DotLine));
    if (isVertical())
        p->drawLine(x, y, x + len, y);
    else
        p->drawLine(x, y, x, y + len);
}

void KXEBaseSlider::drawScale(QPainter* p)
{
    if (!m_showScale || isValueHidden())
        return;
    const QPixmap scale = scalePixmap();
    if (scale.isNull())
        return;
    // Aligned to the groove side, since scaleMinWidth can make the rectangle wider than the
    // pixmap: 30 against 22 starts at x 8.
    if (isVertical())
        p->drawPixmap(m_scaleRect.width() - scale.width(), 2, scale);
    else
        p->drawPixmap(0, 0, scale);
}

void KXEBaseSlider::drawKnob(QPainter* p)
{
    if ((prmExFlags() & KXPrmExFlag::Disabled2) || (prmFlags() & KXPrmFlag::Disabled))
        return;
    const QString name = isVertical() ? QStringLiteral("VKnob.PNG") : QStringLiteral("HKnob.PNG");
    const QSize cell = isVertical() ? kVerticalKnobCell : kHorizontalKnobCell;
    const bool active = isEnabled() && isValid();
    // Tinted and scaled knobs are cached under every input they depend on.
    const QString key = QStringLiteral("%1/%2/%3/%4x%5")
                            .arg(name, active ? QStringLiteral("on") : QStringLiteral("off"))
                            .arg(m_knobColor.rgb() & 0xFFFFFFu)
                            .arg(m_knobRect.width())
                            .arg(m_knobRect.height());
    QPixmap knob;
    if (!QPixmapCache::find(key, &knob)) {
        const QPixmap sheet = loadCachedPixmap(name);
        // Nothing is cached when the image is missing, so the next paint tries to load it again.
        if (sheet.isNull())
            return;
        // The cell is cut out before tinting and scaling, so the neighbouring state's pixels
        // cannot bleed into its edge.
        QImage image = sheet.copy(QRect(QPoint(active ? 0 : cell.width(), 0), cell)).toImage();
        if (m_knobColor.rgb() != kUntintedKnob.rgb())
            image = recolorImage(image, kUntintedKnob.rgb(), m_knobColor);
        if (m_knobRect.size() != cell)
            image = image.scaled(m_knobRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        knob = QPixmap::fromImage(image);
        QPixmapCache::insert(key, knob);
    }
    p->drawPixmap(m_knobRect.topLeft(), knob);
}
