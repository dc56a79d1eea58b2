#pragma once
// The dialog that shows and changes one device's IP control port, on which
// the device takes control from external equipment. The user picks a device;
// the dialog takes the port parameter's range and stored value from the
// project and asks the device for its current port, waiting at most 10
// seconds under a wait cursor. The port may be changed only when the device
// is connected and off line and the user holds the Edit right; OK sends the
// new port after a warning that communication will be interrupted.
//
// The main window opens it modally once at a time and hands it every document
// notification (notify only posts; the answer is handled later from the event
// loop). Only the chosen device's answer is taken. GUI thread.

#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_ExternalDevicePortDlg.h"

#include <QDialog>

class QTimer;

class ExternalDevicePortDlg : public FormDialog<Ui_ExternalDevicePortDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(ExternalDevicePortDlg)
public:
    // How long an answer to the get-port request is awaited.
    static constexpr int getTimeoutMs = 10000;
    // The fixed port the RLQ series shows when its description names none.
    static constexpr int rlqPort = 49280;

    ExternalDevicePortDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = {});
    ~ExternalDevicePortDlg() override;

    // Takes the document's interfaces and the Translator and lists the
    // devices; false (the dialog must not be shown) when an interface cannot
    // be had.
    virtual bool initialize(IUnknown* host);
    // Every document notification while the dialog exists; always 0.
    virtual int notify(const GUID* type, tagKXSTR* path, int size, const void* record);

    // The main window's names for the two above.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    void documentNotify(const GUID* type, tagKXSTR* path, int size, const void* record);

    [[nodiscard]] GUID chosenDevice() const { return device; }
    [[nodiscard]] DWORD reportedPort() const { return DWORD(devicePort); }
    // The get-port time-out, so that a test can step it.
    [[nodiscard]] QTimer* getPortTimer() const { return getTimer; }
    // Whether an answer is awaited (the wait cursor is set).
    [[nodiscard]] bool isWaiting() const { return m_waiting; }

public slots:
    virtual void comboBoxDevice_activated(int index);
    virtual void spinBoxPort_valueChanged(int value);
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    virtual void slotTimeOutGetTimer();
    virtual void buttonControl(const DWORD& value);

protected:
    void customEvent(QEvent* event) override;

    [[nodiscard]] virtual bool portUnchanged();
    virtual void init();
    virtual void destroy();
    virtual void resetState();
    virtual void connectSignals();
    virtual bool fillDevices();
    virtual DWORD deviceState();
    virtual void selectFirstDevice();
    virtual bool readPort(int index);

private:
    void setWaiting(bool waiting);
    [[nodiscard]] bool hasEditRight();

    KXComPtr<IUnknown> host;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXTrans> translator;

    GUID device{};
    DWORD portMin = 0;
    DWORD portMax = 0;
    LONG devicePort = 0;
    QTimer* getTimer = nullptr;
    bool m_waiting = false;
};
