#pragma once
// The amplifier picker of the event scheduler ("comboBoxAmp"): the devices of
// the current area by name, and for an amplifier control device each of its
// amplifiers but the first as "Device/NN:Amp". Filled once. GUI thread.

#include "DevicePickerCombo.h"

class EventSchedulerCombo : public DevicePickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(EventSchedulerCombo)

public:
    explicit EventSchedulerCombo(QWidget* parent = nullptr, const QString& name = QString());
    ~EventSchedulerCombo() override;

    // Adds to what the list holds. False when a read fails or nothing was
    // found to offer.
    bool fillList();

    // Assigned by the host before fillList.
    KXComPtr<IKXEventList> eventList;

private:
    int hasRows = 0;
};
