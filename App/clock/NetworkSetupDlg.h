#pragma once
// Changes the IP address of one networked device: the user picks a device of
// the current area, sees the address the Translator knows for it, types a new
// one into four octet fields and confirms; the Translator then starts the
// device's address sequence. The subnet mask is fixed at 255.255.255.0 and
// only shown. Editing needs right 1 and a device in state 1. The dialog
// writes nothing into the document and takes no notifications. GUI thread.

#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_NetworkSetupDlg.h"

#include <QDialog>

class QLineEdit;

class NetworkSetupDlg : public FormDialog<Ui_NetworkSetupDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(NetworkSetupDlg)
public:
    explicit NetworkSetupDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = {});
    ~NetworkSetupDlg() override;

    // False only when the document's interfaces or the Translator cannot be
    // had; a dialog without devices or without the right is shown all the
    // same, with everything but Cancel disabled.
    virtual bool initialize(IUnknown* document);
    // The main window's preparation; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument = QString());

    // The four fields as one address, the first octet in the high byte.
    [[nodiscard]] quint32 typedAddress() const;
    [[nodiscard]] quint32 currentAddress() const { return m_currentAddress; }

public slots:
    virtual void comboBoxDevice_activated(int index);
    virtual void lineEdit1_textChanged(const QString& text);
    virtual void lineEdit2_textChanged(const QString& text);
    virtual void lineEdit3_textChanged(const QString& text);
    virtual void lineEdit4_textChanged(const QString& text);
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void init();
    virtual void destroy() {}

private:
    void prepareForm();
    void connectDeviceCombo();
    bool fillDeviceCombo();
    void setControlsEnabled(bool enabled);
    [[nodiscard]] bool needsDipSwitchNote() const;
    [[nodiscard]] bool isAddressComplete() const;
    [[nodiscard]] bool isAddressUnchanged() const { return typedAddress() == m_currentAddress; }
    bool sendAddress();
    // The typing rule of one field: only its leading digits stay, and a third
    // digit moves on to the next field (the last one to OK).
    void filterOctet(int field, const QString& text);
    void focusField(int field);
    [[nodiscard]] int fieldOf(QObject* object) const;

    QLineEdit* m_fields[4] = {};
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;
    GUID m_deviceId{};
    quint32 m_currentAddress = 0;
};
