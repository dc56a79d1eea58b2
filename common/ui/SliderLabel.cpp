/*
 * Paints a bar between two positions and lets the mouse or the arrow keys change the typed
 * parameter values behind them. setValues takes the range and values in, mirrored on a reversed
 * scale, and keeps a pixel position beside each value; the flags from setParameter and the public
 * step must therefore be set before it. A press or a key makes handle 1 (low) or 2 (high) active,
 * dragging goes through moveTo, and stepping through stepUp and stepDown. confirm mirrors values
 * back and reports them by changeVal, but leaves the handle active until hide releases it.
 */
#include "SliderLabel.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "NumberCast.h"
#include "ObjectCreation.h"
#include "PrmValueOps.h"
#include "SharedGuids.h"
#include "TipLabel.h"
#include "UpdateGuard.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// A parameter read with this select word asks the document for the display
// text of the value the request carries; the text comes back in this slot.
constexpr DWORD kSliderAskText = 0x20;
constexpr int kSliderTextSlot = 5;
// How far from a handle, in pixels, a press grabs it.
constexpr int kSliderGrabDistance = 10;

// Depends on the numeric order of the type codes; Text is excluded by name because it carries no
// number.
bool isSliderCode(DWORD type)
{
    return type >= KXPrmType::Int8 && type <= KXPrmType::Double && type != KXPrmType::Text;
}

bool isFloatCode(DWORD type)
{
    return type == KXPrmType::Float || type == KXPrmType::Double;
}

// The widget framework reads codes 7 to 9 as signed; the slider reads them
// as the unsigned codes of their width.
KXPRM_VAL asOperand(KXPRM_VAL v)
{
    // Only the type tag changes; the value's bytes stay as they are.
    switch (v.type) {
    case KXPrmType::Bits8:
        v.type = KXPrmType::UInt8;
        break;
    case KXPrmType::Bits16:
        v.type = KXPrmType::UInt16;
        break;
    case KXPrmType::Bits32:
        v.type = KXPrmType::UInt32;
        break;
    default:
        break;
    }
    return v;
}

int compareVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return KXWidgets::comparePrmVal(asOperand(a), asOperand(b));
}

KXPRM_VAL addVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    // The result takes back the type of a, so a Bits8 value is added as UInt8 and still comes out
    // as Bits8.
    KXPRM_VAL r = KXWidgets::addPrmVal(asOperand(a), asOperand(b));
    r.type = a.type;
    return r;
}

KXPRM_VAL subVal(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    KXPRM_VAL r = KXWidgets::subPrmVal(asOperand(a), asOperand(b));
    r.type = a.type;
    return r;
}

// Every slider value fits a double exactly, so positions and snapping are
// worked out there, free of the code's width.
double numberOf(const KXPRM_VAL& v)
{
    switch (v.type) {
    case KXPrmType::Int8:
        return v.value.i8;
    case KXPrmType::Int16:
        return v.value.i16;
    case KXPrmType::Int32:
        return v.value.i32;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return v.value.u8;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return v.value.u16;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return v.value.u32;
    case KXPrmType::Float:
        return v.value.f;
    case KXPrmType::Double:
        return v.value.d;
    default:
        return 0;
    }
}

template <class T>
T saturated(double n)
{
    if (std::isnan(n))
        return 0;
    // The limits are tested on the double before the cast, since casting a number outside the
    // type's range is undefined. For BYTE, 300.7 becomes 300 and then 255, and -3.9 becomes 0.
    n = std::trunc(n);
    if (n <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (n >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(n);
}

// n in the code's type: integers truncated toward zero and held inside the
// type's limits.
KXPRM_VAL valueOfNumber(DWORD type, double n)
{
    KXPRM_VAL r{};
    r.type = type;
    switch (type) {
    case KXPrmType::Int8:
        r.value.i8 = saturated<signed char>(n);
        break;
    case KXPrmType::Int16:
        r.value.i16 = saturated<SHORT>(n);
        break;
    case KXPrmType::Int32:
        r.value.i32 = saturated<LONG>(n);
        break;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        r.value.u8 = saturated<BYTE>(n);
        break;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        r.value.u16 = saturated<WORD>(n);
        break;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        r.value.u32 = saturated<DWORD>(n);
        break;
    case KXPrmType::Float:
        r.value.f = float(n);
        break;
    case KXPrmType::Double:
        r.value.d = n;
        break;
    default:
        break;
    }
    return r;
}

// reverseValue works on 32-bit words: unsigned 32-bit values travel as their
// bit pattern.
LONG asLong(const KXPRM_VAL& v)
{
    // 4294967295 travels as -1, and fromLong turns it back into the same unsigned value. Going
    // through saturated would cut it to the largest LONG instead.
    if (v.type == KXPrmType::UInt32 || v.type == KXPrmType::Bits32)
        return LONG(v.value.u32);
    return LONG(saturated<LONG>(numberOf(v)));
}

KXPRM_VAL fromLong(DWORD type, LONG n)
{
    if (type == KXPrmType::UInt32 || type == KXPrmType::Bits32) {
        KXPRM_VAL r{};
        r.type = type;
        r.value.u32 = DWORD(n);
        return r;
    }
    return valueOfNumber(type, n);
}

QString numberText(const KXPRM_VAL& v)
{
    switch (v.type) {
    case KXPrmType::Int8:
    case KXPrmType::Int16:
    case KXPrmType::Int32:
        return QString::number(LONG(numberOf(v)));
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return QString::number(DWORD(numberOf(v)));
    case KXPrmType::Float:
        return QString::asprintf("%.2f", double(v.value.f));
    case KXPrmType::Double:
        return QString::asprintf("%.2f", v.value.d);
    default:
        return QString();
    }
}

} // namespace

SliderLabel::SliderLabel(QWidget* parent) : QLabel(parent)
{
    // The tip has no parent widget to delete it, so the destructor does. Should it be destroyed
    // earlier, labelDestroyed clears the pointer, which is why m_tip is tested before use.
    m_tip = new TipLabel(nullptr, QString());
    if (QScreen* onScreen = screen())
        m_tip->setScreen(onScreen);
    connect(m_tip, &QObject::destroyed, this, &SliderLabel::labelDestroyed);
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change when the pointer hovers near a handle.
    setMouseTracking(true);
}

SliderLabel::~SliderLabel()
{
    delete m_tip;
}

void SliderLabel::labelDestroyed()
{
    m_tip = nullptr;
}

void SliderLabel::setCaption(const QString& caption)
{
    m_caption = caption;
}

void SliderLabel::setParameter(IKXEventList* document, const KXPRM_ID* address, DWORD flags)
{
    m_document = KXComPtr<IKXEventList>(document);
    // A null address keeps the one set before.
    if (address)
        m_prmAddress = *address;
    m_prmFlags = flags;
}

void SliderLabel::setTwoHandles(bool two)
{
    m_twoHandles = two;
}

void SliderLabel::hide()
{
    // Releases the handle and takes the tip away; the slider itself stays visible. Until this
    // runs, the next mouse press confirms again instead of grabbing a handle.
    m_activeHandle = 0;
    if (m_tip)
        m_tip->hide();
}

KXPRM_VAL SliderLabel::effectiveStep() const
{
    // The result is above zero for every slider code, which moveTo relies on when it divides by
    // it. A step whose type differs from the minimum's is replaced by 1.
    const DWORD type = m_minValue.type;
    if (!isSliderCode(type))
        return valueOfNumber(type, 0);
    // A negative step would move the handles against the keys and snap
    // upwards: it counts as unsuitable like a zero one.
    if (step.type == type && compareVal(step, valueOfNumber(type, 0)) > 0)
        return step;
    return valueOfNumber(type, 1);
}

KXPRM_VAL SliderLabel::displayed(const KXPRM_VAL& v) const
{
    // The same call mirrors values on the way in (setValues) and on the way out (confirm,
    // tipText), so reverseValue has to undo itself when applied twice. Double values are not
    // mirrored.
    if (!(m_prmFlags & kxPrmReversedScale) || !isSliderCode(v.type) || v.type == KXPrmType::Double)
        return v;
    tagKXPRM description{};
    description.vals[kxPrmMinSlot] = m_minValue;
    description.vals[kxPrmMaxSlot] = m_maxValue;
    description.select = kxPrmReversedScale;
    return fromLong(v.type, reverseValue(asLong(v), &description));
}

bool SliderLabel::setValues(KXPRM_VAL minimum, KXPRM_VAL maximum, KXPRM_VAL low, KXPRM_VAL high)
{
    // The limits are stored first because effectiveStep reads the minimum's type and displayed
    // mirrors between both limits. They stay stored even when the check below returns false;
    // positions and painting are then left as they were.
    m_minValue = minimum;
    m_maxValue = maximum;
    step = effectiveStep();
    m_lowValue = displayed(low);
    m_highValue = displayed(high);

    const DWORD type = minimum.type;
    // Equal limits are refused too, so positions are worked out here only for a range that has
    // some width.
    if (!isSliderCode(type) || maximum.type != type || low.type != type || high.type != type
        || compareVal(minimum, maximum) >= 0)
        return false;
    if (type != KXPrmType::Double) {
        for (KXPRM_VAL* v : {&m_lowValue, &m_highValue}) {
            if (compareVal(*v, m_minValue) < 0)
                *v = m_minValue;
            else if (compareVal(*v, m_maxValue) > 0)
                *v = m_maxValue;
        }
    }
    m_lowPos = positionOf(m_lowValue);
    m_highPos = positionOf(m_highValue);
    update();
    return true;
}

int SliderLabel::positionOf(const KXPRM_VAL& v) const
{
    const double span = numberOf(m_maxValue) - numberOf(m_minValue);
    if (!(span > 0))
        return 0;
    // With a range of 0 to 200 and a width of 100 pixels, the value 50 lies at pixel 25.
    return KXWidgets::truncToInt((numberOf(v) - numberOf(m_minValue)) * width() / span);
}

KXPRM_VAL& SliderLabel::valueOf(int handle)
{
    return handle == 1 ? m_lowValue : m_highValue;
}

int& SliderLabel::positionOf(int handle)
{
    return handle == 1 ? m_lowPos : m_highPos;
}

void SliderLabel::moveTo(int handle, int x)
{
    KXPRM_VAL& value = valueOf(handle);
    const int w = width();
    // Keeps the divisions by the width and by the span below from dividing by zero.
    if (w <= 0 || compareVal(m_minValue, m_maxValue) == 0) {
        value = valueOfNumber(m_minValue.type, 0);
        return;
    }
    const double span = numberOf(m_maxValue) - numberOf(m_minValue);
    // During a drag the pointer may leave the widget, so x is held between 0 and the width. With a
    // range of 0 to 100, a width of 200 and a step of 10, x = 75 gives 37.5, cut to 37 for an
    // integer type.
    double delta = span * qBound(0, x, w) / w;
    if (!isFloatCode(m_minValue.type))
        delta = std::trunc(delta);
    else if (m_minValue.type == KXPrmType::Float)
        delta = float(delta);
    // The position comes from the offset before snapping, so the handle follows the pointer while
    // the value jumps by steps: in the example above the handle stands at pixel 74 and the value
    // is 30.
    positionOf(handle) = KXWidgets::truncToInt(w * delta / span);

    const double minimum = numberOf(m_minValue);
    KXPRM_VAL v = valueOfNumber(m_minValue.type, minimum + delta);
    // The two ends are exempt from snapping. Otherwise a range of 0 to 25 with a step of 10 could
    // not be dragged past 20.
    if (compareVal(v, m_minValue) != 0 && compareVal(v, m_maxValue) != 0) {
        const double unit = numberOf(effectiveStep());
        v = valueOfNumber(m_minValue.type, minimum + unit * std::trunc(delta / unit));
    }
    value = v;
}

// The limits are compared before adding or subtracting: value + step may not
// fit the code's width, and an unsigned value would wrap round to the other
// end of the range.
void SliderLabel::stepUp(int handle)
{
    KXPRM_VAL& value = valueOf(handle);
    const KXPRM_VAL unit = effectiveStep();
    // With a maximum of 100 and a step of 10 the limit is 90, so 95 goes straight to 100. If the
    // step is larger than an unsigned maximum, the subtraction wraps and the limit lands above the
    // maximum (5 - 10 is 251 in UInt8); the first comparison catches that.
    const KXPRM_VAL limit = subVal(m_maxValue, unit);
    if (compareVal(limit, m_maxValue) > 0 || compareVal(value, limit) > 0)
        value = m_maxValue;
    else
        value = addVal(value, unit);
    if (compareVal(m_minValue, m_maxValue) != 0)
        positionOf(handle) = positionOf(value);
}

void SliderLabel::stepDown(int handle)
{
    KXPRM_VAL& value = valueOf(handle);
    const KXPRM_VAL unit = effectiveStep();
    // The mirror image of stepUp: a sum that wraps falls below the minimum and is caught first.
    // Steps count from the present value and not from the minimum, so with a step of 10 the value
    // 25 goes to 15, where a drag would snap to 10 or 20.
    const KXPRM_VAL limit = addVal(m_minValue, unit);
    if (compareVal(limit, m_minValue) < 0 || compareVal(value, limit) < 0)
        value = m_minValue;
    else
        value = subVal(value, unit);
    if (compareVal(m_minValue, m_maxValue) != 0)
        positionOf(handle) = positionOf(value);
}

void SliderLabel::confirm()
{
    // Lets callers confirm without checking first, such as a button release after a press that hit
    // no handle.
    if (m_activeHandle == 0)
        return;
    if (m_twoHandles && compareVal(m_highValue, m_lowValue) < 0) {
        // Crossed handles: the smaller value is still reported as the low one.
        const KXPRM_VAL low = displayed(m_highValue);
        const KXPRM_VAL high = displayed(m_lowValue);
        // Both values are worked out before the first signal, because a slot may call setValues
        // and change the members. A slot may also delete the slider, so the pointer is tested
        // before the second signal. On an unreversed scale, a low handle at 70 and a high one at
        // 40 report 40 as value 1 and 70 as value 2.
        const QPointer<SliderLabel> self(this);
        emit changeVal(1, low);
        if (self)
            emit changeVal(2, high);
        return;
    }
    emit changeVal(m_activeHandle, displayed(valueOf(m_activeHandle)));
}

QString SliderLabel::valueText(const KXPRM_VAL& v) const
{
    // A null text tells placeTip to keep the tip's present text.
    if (!isSliderCode(v.type))
        return QString();
    if (m_document) {
        KXPrmInfo request;
        tagKXPRM* record = request.record();
        record->id = m_prmAddress;
        record->id.reserved = 0;
        record->vals[kxPrmValueSlot] = v;
        record->select = kSliderAskText;
        KXStrInfo path(QStringLiteral("%1/%2/%3")
                           .arg(guidToString(pathKey1), guidToString(pathKey2), QString::number(pathNumber)));
        // The record that carries the request also receives the answer. A failed call, another
        // type or an empty text falls through to the plain number.
        if (getDocRecord(m_document.get(), &DocGuid::Parameter, path.record(), record)) {
            const KXPRM_VAL& text = record->vals[kSliderTextSlot];
            if (text.type == KXPrmType::Text && text.value.str) {
                const QString answer = wideToString(text.value.str);
                if (!answer.isEmpty())
                    return answer;
            }
        }
    }
    return numberText(v);
}

// The tips show the parameter's own values, mirrored back on a reversed
// scale, as changeVal reports them.
QString SliderLabel::tipText() const
{
    const bool crossed = compareVal(m_highValue, m_lowValue) < 0;
    if (m_activeHandle == 1) {
        const QString text = valueText(displayed(m_lowValue));
        if (text.isNull())
            return text;
        // The word follows the order of the values and not the handle: with the low handle at 70
        // and the high one at 40, the low handle's tip reads "Max".
        return (compareVal(m_highValue, m_lowValue) <= 0 ? QStringLiteral("Max : ") : QStringLiteral("Min : ")) + text;
    }
    const QString text = valueText(displayed(m_highValue));
    if (text.isNull())
        return text;
    if (!m_twoHandles)
        return m_caption + QStringLiteral(" : ") + text;
    return (crossed ? QStringLiteral("Min : ") : QStringLiteral("Max : ")) + text;
}

void SliderLabel::placeTip(bool show)
{
    // Callers need not check that a handle is active; a press that grabbed nothing ends here.
    if (!m_tip || m_activeHandle == 0)
        return;
    const QString text = tipText();
    if (!text.isNull())
        m_tip->setText(text);
    // The size is adjusted after the text is set, so that it fits the new text. The tip then goes
    // 2 pixels right of the handle, with its top the slider's height plus 10 pixels above the
    // slider's top edge.
    m_tip->adjustSize();
    m_tip->move(mapToGlobal(QPoint(positionOf(m_activeHandle) + 2, -(height() + 10))));
    if (show)
        m_tip->show();
}

void SliderLabel::mousePressEvent(QMouseEvent* event)
{
    // While a handle is active, a press of any button confirms its value and grabs nothing.
    if (m_activeHandle != 0) {
        confirm();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const int x = event->position().toPoint().x();
        m_lastX = x;
        // The low handle is tested first and wins where both are in reach: with handles at 50 and
        // 55, a press at 58 takes the low one.
        if (m_twoHandles && qAbs(x - m_lowPos) <= kSliderGrabDistance)
            m_activeHandle = 1;
        else if (qAbs(x - m_highPos) <= kSliderGrabDistance)
            m_activeHandle = 2;
        placeTip(true);
    }
    QLabel::mousePressEvent(event);
}

void SliderLabel::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (m_activeHandle == 0) {
        const bool nearHandle =
            qAbs(x - m_highPos) <= kSliderGrabDistance || (m_twoHandles && qAbs(x - m_lowPos) <= kSliderGrabDistance);
        setCursor(nearHandle ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // A handle made active by a key, or still active after the button was released, does not
    // follow the pointer.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // With Shift held, a move event changes the value by at most one step, however far the pointer
    // went; m_lastX serves only to tell the direction.
    if (event->modifiers() & Qt::ShiftModifier) {
        const KXPRM_VAL& value = valueOf(m_activeHandle);
        if (x > m_lastX) {
            if (compareVal(value, m_maxValue) < 0)
                stepUp(m_activeHandle);
        } else if (compareVal(value, m_minValue) > 0) {
            stepDown(m_activeHandle);
        }
        m_lastX = x;
    } else {
        moveTo(m_activeHandle, x);
    }
    update();
    placeTip(false);
}

void SliderLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        confirm();
}

void SliderLabel::keyPressEvent(QKeyEvent* event)
{
    // Accepted before the key is looked at, so keys that do nothing here are not passed on to the
    // parent widget either.
    event->accept();
    int key = event->key();
    // On a reversed scale the bar runs the other way.
    if (m_prmFlags & kxPrmReversedScale) {
        // The swap changes the handle and keeps the direction: Left still lowers a value, but that
        // of handle 2. A slider with one handle, which ignores Left and Right on a plain scale,
        // therefore answers to those two on a reversed one and ignores Up and Down.
        switch (key) {
        case Qt::Key_Left:
            key = Qt::Key_Down;
            break;
        case Qt::Key_Right:
            key = Qt::Key_Up;
            break;
        case Qt::Key_Up:
            key = Qt::Key_Right;
            break;
        case Qt::Key_Down:
            key = Qt::Key_Left;
            break;
        default:
            break;
        }
    }
    int stepped = 0;
    switch (key) {
    case Qt::Key_Escape:
        // Only the signal goes out; the values and the active handle stay as they are.
        emit cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!m_twoHandles)
            return;
        // An arrow key of the other handle does not move anything: it confirms the handle that is
        // active. Up and Down do the same below while the low handle is active.
        if (m_activeHandle == 2) {
            confirm();
            return;
        }
        const bool up = key == Qt::Key_Right;
        // At the end of the range stepped stays 0, and the key neither activates the handle nor
        // shows the tip.
        if (up ? compareVal(m_lowValue, m_maxValue) < 0 : compareVal(m_lowValue, m_minValue) > 0)
            stepped = 1;
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (m_activeHandle == 1) {
            confirm();
            return;
        }
        const bool up = key == Qt::Key_Up;
        if (up ? compareVal(m_highValue, m_maxValue) < 0 : compareVal(m_highValue, m_minValue) > 0)
            stepped = 2;
        break;
    }
    default:
        return;
    }
    if (stepped == 0)
        return;
    // Set before placeTip, which reads the active handle. A key can start an adjustment this way
    // without any mouse press.
    m_activeHandle = stepped;
    if (key == Qt::Key_Right || key == Qt::Key_Up)
        stepUp(stepped);
    else
        stepDown(stepped);
    update();
    placeTip(true);
}

void SliderLabel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel paints, since a widget can have only one
        // active painter at a time. The label's own content is drawn over the bar.
        QPainter painter(this);
        // The handles may have crossed, so the bar starts at the smaller position and takes the
        // absolute distance as its width.
        const int left = qMin(m_lowPos, m_highPos);
        painter.fillRect(QRect(left, 0, qAbs(m_highPos - m_lowPos), height()), Qt::black);
    }
    QLabel::paintEvent(event);
}
