#pragma once
// The device picker of the word clock dialog ("comboBoxAmp"): the devices of
// the current area whose description has a removable card slot. Column 3 of
// a row holds its entry index. A choice is reported as textActivated with the
// device key. Filled once. GUI thread.

#include "DevicePickerCombo.h"

class WordClockCombo : public DevicePickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(WordClockCombo)

public:
    explicit WordClockCombo(QWidget* parent = nullptr, const QString& name = QString());
    ~WordClockCombo() override;

    // Adds to what the list holds. False when a read fails or nothing is offered.
    bool fillList();
    // Whether a "Slot" of the description file of that name has the type
    // "removal"; an unreadable description has none.
    [[nodiscard]] static bool hasRemovableSlot(const QString& name);
    // The key of the current entry's row, which it also selects; empty
    // without one.
    QString currentKey();
    // The device record of the first row into device (which must be empty);
    // false, device untouched, when there is none or it cannot be read.
    bool firstDevice(KXDevInfo& device) const;

    // Assigned by the host before fillList.
    KXComPtr<IKXEventList> eventList;
    bool hexIds = false;

protected:
    void reportChoice(int index, QTreeWidgetItem* row) override;
};
