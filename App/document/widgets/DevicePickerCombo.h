#pragma once
// The picker combos whose entries are a fixed list of rows: each entry i of
// the combo shows row i of rows(), a device or an amplifier of the current
// area, and hosts read the chosen row's key (column 1) back by index. Columns
// of a row: 0 the label, 1 the key (a GUID text), 2 the device name of an
// amplifier row, 3 free for a member's own use. GUI thread.

#include "KXInfo.h"
#include "KXInterfaces.h"
#include "PickerCombo.h"

#include <QList>

class KXDevData;

class DevicePickerCombo : public PickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(DevicePickerCombo)

public:
    ~DevicePickerCombo() override;

    // Column 1 of row index of rows(); empty when there is none.
    [[nodiscard]] QString keyAt(int index) const;
    // Selects row index of rows() in the list, so that the popup opens on it.
    void selectAt(int index);
    // The rows that are entries, in entry order; the list owns them.
    [[nodiscard]] const QList<QTreeWidgetItem*>& rows() const { return m_rows; }

protected:
    using PickerCombo::PickerCombo;

    // Makes the row's entry current and tells the host (reportChoice).
    // Rows that are no entry (a greyed device row) choose nothing.
    void closePopup(QTreeWidgetItem* item) override;
    // activated(index) unless a member reports otherwise.
    virtual void reportChoice(int index, QTreeWidgetItem* row);

    // An entry with the text for the row, appended to rows().
    void appendEntry(QTreeWidgetItem* row, const QString& text);
    // Every top-level row in list order as an entry with its column 0.
    void appendTopLevelEntries();
    // Forgets the entries and the rows; the rows die with the list.
    void clearRows();

    // The area key at the head of the current-state record.
    [[nodiscard]] static bool readCurrentArea(IKXEventList* list, GUID& area);
    // Every device of the project, in document order.
    [[nodiscard]] static bool readDevices(IKXEventList* list, KXDevData& devices);

    // The rule EventSchedulerCombo and AccessManagementDpCombo share: device
    // names, and the amplifiers of amplifier control devices below their
    // greyed device row. devicesFirst: the device list is read before the
    // current state. Sets hasRows once a row is made.
    bool fillDevicesAndAmps(IKXEventList* list, bool devicesFirst, int& hasRows);

private:
    QList<QTreeWidgetItem*> m_rows;
};
