/*
 * Gives each alert indicator the address control it works through and drives the meter variant
 * from host texts. KXEAlertMeter first turns every address into a 0-or-1 value, then routes each
 * incoming text to the address it names, and status() reduces them all to one lamp state. Repaints
 * are requested only when a stored value really changed.
 */
#include "Alert.h"

// ---- KXEAlert ----------------------------------------------------------------------

KXEAlert::KXEAlert(QWidget* parent, const char* name) : KXEBaseAlert(parent, name)
{
    m_pMultiControl = std::make_unique<KXEMultiAddressControl>(this);
}

void KXEAlert::openProperty()
{
    exchangeProperties("KXEAlertPropertyDlg", {});
}

// ---- KXEGroupAlert -----------------------------------------------------------------

KXEGroupAlert::KXEGroupAlert(QWidget* parent, const char* name) : KXEBaseGroupAlert(parent, name)
{
    m_pMultiControl = std::make_unique<KXEGroupAddressControl>(this);
}

void KXEGroupAlert::openProperty()
{
    exchangeProperties("KXEAlertPropertyDlg", {});
}

// ---- KXEAlertMeter -----------------------------------------------------------------

KXEAlertMeter::KXEAlertMeter(QWidget* parent, const char* name) : KXEAlert(parent, name) {}

void KXEAlertMeter::setPrmInfoList(const QStringList&)
{
    const QStringList description = zeroOrOneDescription();
    // Addresses without a control are skipped, here and in the other loops.
    for (int i = 0; i < m_pMultiControl->addressList().size(); ++i)
        if (CustomRangeControl* alert = addressControl(i))
            alert->setPrmInfo(description);
    initWidget();
}

void KXEAlertMeter::setMeterValue(int v)
{
    if (v != kNoMeterValue)
        return;
    bool changed = false;
    for (int i = 0; i < m_pMultiControl->addressList().size(); ++i) {
        CustomRangeControl* alert = addressControl(i);
        if (alert && alert->value() != 0) {
            alert->directSetValue(0);
            changed = true;
        }
    }
    // One repaint covers all the alerts cleared. A hidden widget needs none, as it is painted when
    // shown.
    if (changed && isVisible())
        update();
}

void KXEAlertMeter::setPeakValue(int) {}

void KXEAlertMeter::setMeterValue2(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return;
    // An address not in the list gives index -1, and the null check below then ends the call.
    const int index = m_pMultiControl->addressList().indexOf(parts.at(0));
    CustomRangeControl* alert = addressControl(index);
    if (!alert)
        return;
    // The range clamps: any value above 1 is an active alert.
    const int value = parts.at(1).toInt();
    if (value == alert->value())
        return;
    // Compared again after the write because of the clamping: a 5 sent to an alert at 1 passes the
    // check above, is stored as 1 and needs no repaint.
    const int old = alert->value();
    alert->directSetValue(value);
    if (alert->value() != old && isVisible())
        update();
}

int KXEAlertMeter::status() const
{
    for (int i = 0; i < m_pMultiControl->addressList().size(); ++i)
        if (const CustomRangeControl* alert = addressControl(i); alert && alert->value() == 1)
            return kAlert;
    return kRest;
}
