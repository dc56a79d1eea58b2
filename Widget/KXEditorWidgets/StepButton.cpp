/*
 * Turns a completed click into a new parameter value. mouseRelease calls stepChanged, which
 * refuses a step beyond the end already reached, lets steppedValue compute the target and hands it
 * to notifyValueChanged. The mark type lives in the face and not in the button, so its getter and
 * setter go through the face.
 */
#include "StepButton.h"

#include "RangeValue.h"
#include "StepButtonPart.h"

#include <algorithm>

namespace {

// lo..hi whichever way round the range runs.
template <class T>
T clampToRange(T v, T a, T b)
{
    // std::clamp is undefined when its low bound exceeds the high one, so the bounds are sorted
    // first: 120 in a range from 100 to 0 gives 100.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

} // namespace

KXEStepButton::KXEStepButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setFace(std::make_unique<StepButtonPart>());
}

KXEStepButton::~KXEStepButton() = default;

StepButtonPart& KXEStepButton::stepFace()
{
    // The cast is unchecked and relies on the constructor having installed a StepButtonPart;
    // another kind of face here would break it.
    return static_cast<StepButtonPart&>(mutableFace());
}

int KXEStepButton::markType() const
{
    return static_cast<const StepButtonPart&>(face()).markType();
}

void KXEStepButton::setStepValue(int v)
{
    m_stepValue = v;
}

void KXEStepButton::setMarkType(int type)
{
    stepFace().setMarkType(type);
}

bool KXEStepButton::steppedValue(int n, KXPRM_VAL* value) const
{
    // Fills the record with the current value first; the cases below replace only its number.
    if (!prmValue(value))
        return false;
    switch (valueType()) {
    case KXPrmType::UInt32:
        // Signed 64-bit arithmetic lets a downward step go below zero before the clamp: 5 with one
        // step of -10 gives -5, which becomes the minimum, where 32-bit unsigned arithmetic would
        // wrap to a huge number.
        value->value.u32 = DWORD(clampToRange<long long>((long long)uintValue() + (long long)n * uintLineStep(),
                                                         uintMinimum(), uintMaximum()));
        return true;
    case KXPrmType::Float:
        value->value.f = clampToRange(floatValue() + float(n) * floatLineStep(), floatMinimum(), floatMaximum());
        return true;
    case KXPrmType::Double:
        value->value.d = clampToRange(doubleValue() + double(n) * doubleLineStep(), doubleMinimum(), doubleMaximum());
        return true;
    default:
        // A type that is neither handled above nor an integer cannot be stepped, and the click
        // then sends nothing.
        if (!KXWidgets::isIntegerCode(DWORD(valueType())))
            return false;
        KXWidgets::storeInt(value, clampToRange<long long>((long long)this->value() + (long long)n * lineStep(),
                                                           minValue(), maxValue()));
        return true;
    }
}

void KXEStepButton::stepChanged()
{
    const int n = m_stepValue;
    // A count of 0 passes both tests and sends the current value, clamped.
    if ((n > 0 && isAtTop()) || (n < 0 && isAtBottom()))
        return;
    KXPRM_VAL next{};
    if (steppedValue(n, &next))
        notifyValueChanged(next);
}

void KXEStepButton::mouseRelease(QMouseEvent* e)
{
    releasePress();
    // A button bound to no address still ends its press but takes no step.
    if (isClickRelease(e) && !namedAddress().isEmpty())
        stepChanged();
}

const char* KXEStepButton::propertyDialogClass() const
{
    return "KXEPushButtonPropertyDlg";
}

// No text, font or type: the dialog disables those controls.
PropertyMap KXEStepButton::fillPropertyMap() const
{
    return pushButtonEntries({"color"});
}

void KXEStepButton::applyPropertyMap(const PropertyMap& map)
{
    QStringList changed;
    setUpdatesEnabled(false);
    applyPushButtonEntries(map, {"color"}, &changed);
    finishPropertyChange(changed);
}
