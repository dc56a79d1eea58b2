/*
 * Joins a button to a set of range controls, one for each address. Descriptions and values are
 * forwarded to the multi-address object, which gets this button as its owner and calls back into
 * it, for example into checkFlags. Derived classes test single controls with isAtMaximum and
 * isAtMinimum and report a new value with sendAddressValue.
 */
#include "MultiAddrButton.h"

#include "PrmValueOps.h"

KXEMultiAddrButton::KXEMultiAddrButton(QWidget* parent, const char* name)
    : KXEBaseButton(parent, name), m_multiControl(std::make_unique<KXEMultiAddressControl>(this))
{
}

KXEMultiAddrButton::~KXEMultiAddrButton() = default;

CustomRangeControl* KXEMultiAddrButton::addressControl(int index) const
{
    return m_multiControl->rangeControlAt(index);
}

bool KXEMultiAddrButton::isValid() const
{
    return m_multiControl->allValid();
}

void KXEMultiAddrButton::checkFlags()
{
    const CustomRangeControl* first = addressControl(0);
    if (!first)
        return;
    bool enabled = true;
    bool shown = true;
    if ((first->prmFlags() & KXPrmFlag::Disabled) || onlineFlag() == kOnlineDisabled)
        enabled = false;
    // The rules receive both results by pointer and may still change them, so they must run before
    // setEnabled and applyShown.
    finishFlagRules(m_multiControl->roleState(), &enabled, &shown);
    setEnabled(enabled);
    applyShown(shown);
}

void KXEMultiAddrButton::setNamedAddress(const QString& addr)
{
    // Rebuilds the controls first, which discards their descriptions, then hands the same joined
    // text to the base button.
    m_multiControl->setNamedAddress(addr);
    KXEBaseButton::setNamedAddress(addr);
}

void KXEMultiAddrButton::setPrmInfo(const QStringList& info)
{
    m_multiControl->setPrmInfo(info);
}

void KXEMultiAddrButton::setPrmInfoList(const QStringList& list)
{
    m_multiControl->setPrmInfoList(list);
}

void KXEMultiAddrButton::setValueStr(const QStringList& list)
{
    m_multiControl->setValueStr(list);
}

void KXEMultiAddrButton::updateParam(int status)
{
    bracketUpdates(status);
}

void KXEMultiAddrButton::sendAddressValue(const CustomRangeControl& control, const KXPRM_VAL& v)
{
    if (signalsBlocked())
        return;
    emit valueChanged(control.namedAddress(), idList(), v, prmStatus(), fixedStatus());
}

bool KXEMultiAddrButton::isAtMaximum(const CustomRangeControl& control)
{
    KXPRM_VAL value{};
    // A control that can give no value counts as not at the maximum, so false does not prove that
    // the value lies below it.
    return control.prmValue(&value) && KXWidgets::comparePrmVal(value, control.maxPrmValue()) == 0;
}

bool KXEMultiAddrButton::isAtMinimum(const CustomRangeControl& control)
{
    KXPRM_VAL value{};
    return control.prmValue(&value) && KXWidgets::comparePrmVal(value, control.minPrmValue()) == 0;
}
