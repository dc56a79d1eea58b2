#pragma once
// The amplifier picker of access management ("comboBoxAmp"): the devices and
// amplifiers EventSchedulerCombo offers, read in the other order and shown
// with root marks. Filled once. GUI thread.

#include "DevicePickerCombo.h"

class AccessManagementDpCombo : public DevicePickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(AccessManagementDpCombo)

public:
    explicit AccessManagementDpCombo(QWidget* parent = nullptr, const QString& name = QString());
    ~AccessManagementDpCombo() override;

    // Adds to what the list holds. False when a read fails or nothing was
    // found to offer.
    bool fillList();
    // The GUID text of entry index (column 1 of its row); empty when there
    // is none.
    [[nodiscard]] QString itemGuidText(int index) const { return keyAt(index); }
    // Marks entry index selected in the drop-down; nothing when there is none.
    void selectItem(int index) { selectAt(index); }

    // Assigned by the host before fillList.
    KXComPtr<IKXEventList> eventList;

private:
    int hasRows = 0;
};
