/*
 * Configures the picker and leaves reading devices and amplifiers to fillDevicesAndAmps, working
 * on the host-assigned event list.
 */
#include "EventSchedulerCombo.h"

EventSchedulerCombo::EventSchedulerCombo(QWidget* parent, const QString& name)
    : DevicePickerCombo(parent, name, {QStringLiteral("Amp Selected"), false, false, true})
{
}

EventSchedulerCombo::~EventSchedulerCombo() = default;

bool EventSchedulerCombo::fillList()
{
    return fillDevicesAndAmps(eventList.get(), true, hasRows);
}
