/*
 * Lets one fader move a whole group of parameters by a common offset. One member, picked by
 * reference(), stands in for the group: its value places the knob, and pointer positions are
 * turned into distances from it. A drag goes through setValueFromMousePos and a held page press
 * through rampChange; both send a count of steps through report() and the matching value offset to
 * the relative number box. mousePress and mouseRelease bracket these reports with a start and an
 * end status, so the order press, moves, release matters to the receiver.
 */
#include "RelativeFader.h"

#include "PrmValueOps.h"
#include "RangeValue.h"
#include "RelativeControlWidget.h"

#include <QMouseEvent>

#include <algorithm>

namespace {
// A notchNumber() of exactly this value selects the attenuation map in makeNotchMap; other counts
// are spaced evenly.
constexpr int kRelativeAttenuationNotches = 7;
} // namespace

KXERelativeFader::KXERelativeFader(QWidget* parent, const char* name)
    : KXEFader(parent, name), m_control(std::make_unique<KXEGroupAddressControl>(this))
{
    setAttenuationScale(true);
}

KXERelativeFader::~KXERelativeFader() = default;

// Can be null, so callers test it before use.
const CustomRangeControl* KXERelativeFader::reference() const
{
    return m_control ? m_control->maxValueControl(-1) : nullptr;
}

bool KXERelativeFader::isValid() const
{
    return m_control->allValid();
}

void KXERelativeFader::setTemplateNamedID(const QString& id)
{
    m_control->setTemplateNamedID(id);
}

void KXERelativeFader::setNamedAddressList(const QStringList& list)
{
    m_control->setNamedAddressList(list);
}

void KXERelativeFader::setLinkID(int id)
{
    m_control->setLinkID(id);
}

void KXERelativeFader::setGroupID(const QString& id)
{
    m_control->setGroupID(id);
}

void KXERelativeFader::setParameterType(int type)
{
    m_parameterType = type;
}

void KXERelativeFader::setWidgetIndex(int index)
{
    m_widgetIndex = index;
}

void KXERelativeFader::setPrmInfoList(const QStringList& list)
{
    m_control->setPrmInfoList(list);
}

void KXERelativeFader::setValueStr(const QStringList& list)
{
    m_valueStringList = list;
    m_control->setValueStr(list);
}

void KXERelativeFader::setNamedAddress(const QString& address)
{
    KXERangeControlWidget::setNamedAddress(address);
    m_control->setNamedAddress(address);
}

void KXERelativeFader::updateParam(int status)
{
    bracketUpdates(status);
}

// Does nothing on purpose: an absolute value would be meaningless for a group, so changes leave
// through report() as offsets.
void KXERelativeFader::valueChange() {}

void KXERelativeFader::initWidget()
{
    m_initialised = true;
    postLayoutRequest();
}

void KXERelativeFader::checkFlags()
{
    if (!m_control)
        return;
    bool enabled = true;
    bool shown = true;
    groupFlagState(*m_control, &enabled, &shown);
    setEnabled(enabled);
    applyShown(shown);
}

void KXERelativeFader::report(const KXPRM_VAL& value, int status)
{
    if (!signalsBlocked())
        emit valueChanged(m_control->linkID(), value, m_parameterType, status);
}

// ---- knob and steps ------------------------------------------------------------------------------------

void KXERelativeFader::calcKnobPosFromValue()
{
    const CustomRangeControl* ref = reference();
    if (!ref)
        return;
    const Travel t = travel();
    int p = 0;
    // A value that has no position on the travel puts the knob at the low end.
    if (!ref->stepOfValue(&p, t.span))
        p = 0;
    // Steps count up from the low end but vertical pixels count down from the top, so with a span
    // of 100 a step position of 30 puts a vertical knob at 70.
    placeKnob(isVertical() ? t.span - p : p);
}

// Yields a signed number of steps, not a value: with the reference at 10, a pointer over 16 and a
// step of 2, the result is 3. Returns false without touching steps when there is no reference, no
// travel or no readable value.
bool KXERelativeFader::calcValueFromMousePos(const QPoint& pos, KXPRM_VAL* steps) const
{
    const CustomRangeControl* ref = reference();
    const Travel t = travel();
    if (!ref || t.span <= 0)
        return false;
    int p = isVertical() ? t.span - (pos.y() - grabOffset().y()) : pos.x() - grabOffset().x();
    // The pointer may leave the widget during a drag; clamping holds the target at the end of the
    // travel.
    p = std::clamp(p, 0, t.span);
    KXPRM_VAL target{};
    KXPRM_VAL current{};
    if (!ref->prmValueAtStep(&p, t.span, &target) || !ref->prmValue(&current))
        return false;
    *steps = KXWidgets::divPrmVal(KXWidgets::subPrmVal(target, current), ref->stepPrmValue());
    return true;
}

void KXERelativeFader::setValueFromMousePos(const QPoint& pos)
{
    if (isShownSelectFrame())
        return;
    m_relativePos = pos;
    KXPRM_VAL steps{};
    calcValueFromMousePos(m_relativePos, &steps);
    report(steps, fixedStatus());
    // The number box takes the offset in the parameter's own unit, so the steps are multiplied
    // back by the step size.
    if (const CustomRangeControl* ref = reference())
        notifyRelativeNumberBox(this, namedAddressList(), KXWidgets::mulPrmVal(steps, ref->stepPrmValue()));
}

// Sends one move in two units: from 10 to 16 with a step of 2, the link gets 3 and the number box
// gets 6.
void KXERelativeFader::reportMove(const CustomRangeControl& ref, const KXPRM_VAL& current, const KXPRM_VAL& next)
{
    const KXPRM_VAL offset = KXWidgets::subPrmVal(next, current);
    report(KXWidgets::divPrmVal(offset, ref.stepPrmValue()), fixedStatus());
    notifyRelativeNumberBox(this, namedAddressList(), offset);
}

// One tick of the held press: moves the group a single step towards the value under the pointer,
// then stops once that value is reached.
void KXERelativeFader::rampChange()
{
    const CustomRangeControl* ref = reference();
    const Travel t = travel();
    if (!ref || t.span <= 0)
        return;
    const QPoint at = repeatTarget();
    int p = isVertical() ? t.span - (at.y() - grabOffset().y()) : at.x() - grabOffset().x();
    p = std::clamp(p, 0, t.span);
    KXPRM_VAL target{};
    bool found = false;
    // Gain tables and logarithmic frequencies have their own position mapping; the rest use the
    // reference's own.
    if (prmFlags() & KXPrmFlag::GainTable)
        found = tablePosToValue(p, t.span, &target);
    else if (prmFlags() & KXPrmFlag::LogFrequency)
        found = logPosToValue(p, t.span, &target);
    else
        found = ref->prmValueAtStep(&p, t.span, &target);
    KXPRM_VAL current{};
    bool ok = false;
    if (!found || !ref->prmValue(&current))
        return;
    // The sign gives the direction: negative steps down, positive steps up.
    const int order = KXWidgets::comparePrmVal(target, current, &ok);
    if (!ok)
        return;
    bool reached = order == 0;
    if (order != 0) {
        KXPRM_VAL next{};
        if (order < 0)
            ref->stepDownPrmValue(&next);
        else
            ref->stepUpPrmValue(&next);
        // A page step that would pass the target stops on it.
        if (KXWidgets::comparePrmVal(target, next) * order < 0) {
            // From 10 towards 12 with a step to 15, order is positive and 12 compares below 15, so
            // the product is negative and the move ends at 12. A step landing exactly on the
            // target gives zero and leaves the stop to a later tick.
            next = target;
            reached = true;
        }
        reportMove(*ref, current, next);
    }
    if (reached) {
        stopRepeatTimer();
        // With the button still down, the gesture carries on as a drag from here.
        if (m_pressed)
            resumeDrag();
    }
}

// ---- press and release ---------------------------------------------------------------------------------

void KXERelativeFader::mousePress(QMouseEvent* e)
{
    KXEBaseSlider::mousePress(e);
    // Only a press that began a gesture opens one at the host.
    if (e->button() == Qt::LeftButton && m_pressed)
        report(KXPRM_VAL{}, kPressStart);
}

void KXERelativeFader::mouseRelease(QMouseEvent* e)
{
    // Read before the calls below, so that a change they make to m_pressed cannot hide that a
    // gesture was open.
    const bool began = m_pressed;
    KXERangeControlWidget::mouseRelease(e);
    endDrag();
    stopRepeatTimer();
    const CustomRangeControl* first = m_control->rangeControlAt(0);
    if (!began || !first)
        return;
    // Ends the gesture with an empty value in the first member's type, so no further move is asked
    // for.
    report(KXWidgets::emptyOf(DWORD(first->valueType())), 0);
}

// ---- notches -------------------------------------------------------------------------------------------

void KXERelativeFader::makeNotchMap(NotchMap& map)
{
    map.clear();
    const CustomRangeControl* ref = reference();
    if (!ref)
        return;
    const Travel t = travel();
    if (notchNumber() == kRelativeAttenuationNotches) {
        makeAttenuationNotchMap(map, ref->minValue(), ref->maxValue(), ref->valueType());
        return;
    }
    auto labelled = [this](const KXPRM_VAL& v) { return tagNotchInfo{0, v, queryValueText(v).simplified()}; };
    map.insert(isVertical() ? t.length - t.half : t.half, labelled(ref->minPrmValue()));
    for (int k = 1; k <= notchNumber(); ++k) {
        // The product is formed in 64 bits to avoid overflow. With a span of 100 and 3 notches, k
        // = 1 gives 25; for a length of 120 and a half of 10 the key is 85 vertically or 35
        // horizontally.
        int offset = int(qint64(t.span) * k / (notchNumber() + 1));
        KXPRM_VAL v{};
        if (!ref->prmValueAtStep(&offset, t.span, &v))
            continue;
        map.insert(isVertical() ? t.length - t.half - offset : t.half + offset, labelled(v));
    }
    map.insert(isVertical() ? t.half : t.length - t.half, labelled(ref->maxPrmValue()));
}
