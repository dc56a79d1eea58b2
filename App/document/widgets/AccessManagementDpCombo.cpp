/*
 * Fills the picker by the rule in DevicePickerCombo, passing false so the current area is read
 * before the devices.
 */
#include "AccessManagementDpCombo.h"

AccessManagementDpCombo::AccessManagementDpCombo(QWidget* parent, const QString& name)
    : DevicePickerCombo(parent, name, {QStringLiteral("Amp Selected"), true, true, true})
{
}

AccessManagementDpCombo::~AccessManagementDpCombo() = default;

bool AccessManagementDpCombo::fillList()
{
    return fillDevicesAndAmps(eventList.get(), false, hasRows);
}
