#pragma once
// The device picker of the GPI dialog ("dspGrpComboDevice"): the devices of
// an area whose description declares GPI inputs and outputs, labelled with
// their IDs. Refilled whenever the dialog changes area. GUI thread.

#include "DevicePickerCombo.h"

class DspGrpCombo : public DevicePickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(DspGrpCombo)

public:
    explicit DspGrpCombo(QWidget* parent = nullptr, const QString& name = QString());
    ~DspGrpCombo() override;

    // Takes a reference to each; the ones held before are released.
    void setInterfaces(IKXEventList* list, IKXClientServices* services);
    // Starts from an empty list. False when a read fails, the area is null or
    // no device of it has GPI ports; the combo then offers nothing.
    bool fillList(const GUID& area);
    [[nodiscard]] QList<QTreeWidgetItem*> rowList() const { return rows(); }

protected slots:
    // Whether the description file of that name declares both GPI inputs and
    // outputs; an unreadable description does not.
    bool checkGpiDevice(const QString& deviceName);

private:
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    int hasRows = 0;
};
