#pragma once
// The device picker of the network setup and external device port dialogs
// ("comboBoxDevice"): the devices of the current area whose firmware the
// suite supports and whose state is non-zero, labelled with their IDs. Has no
// empty entry. Filled once. GUI thread.

#include "DevicePickerCombo.h"

class NetworkSetupCombo : public DevicePickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(NetworkSetupCombo)

public:
    explicit NetworkSetupCombo(QWidget* parent = nullptr, const QString& name = QString());
    ~NetworkSetupCombo() override;

    // Takes the document's event list and client services and a reference to
    // the document; false for a null document or a failed query.
    bool setDocument(IUnknown* doc);
    // Adds to what the list holds. Devices of unsupported firmware are listed
    // in the version-error dialog, parented to the host dialog. False when a
    // read fails or nothing is offered.
    bool fillList();

private:
    KXComPtr<IUnknown> document;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
};
