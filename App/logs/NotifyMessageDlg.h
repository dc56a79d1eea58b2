#pragma once
// The notification message window: shows the progress and result messages
// that the document, the Translator and the program's windows raise while the
// user works online (loading and saving, connecting devices, storing and
// recalling scenes). It keeps its own labels of the project's devices and
// amplifiers to make the lines readable, tracks operations that still run
// (its Close stays greyed until they end) and closes itself after scene
// operations when the preferences ask for it. It also owns the device-lost
// popup and the calibration status window.
//
// The main window hands it every document notification synchronously, from
// inside the document's calls; it copies what it needs and posts the work to
// itself, so that nothing shows or asks the document from inside a call.
// Only a device state 0 while operations are pending is handled at once.
// GUI thread.
//
// Lines are rich text: everything that comes from outside (labels, names,
// addresses, texts) is escaped, so only the window's own markup shows as
// such.

#include "CalibrationMessageDlg.h"
#include "CloseAllowedFlag.h"
#include "DeviceLostDlg.h"
#include "DialogFlags.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_NotifyMessageDlg.h"

#include <QDialog>
#include <QDomElement>
#include <QMap>
#include <QMutex>
#include <QPointer>

class NotifyData;

class NotifyMessageDlg : public FormDialog<Ui_NotifyMessageDlg>, public CloseAllowedFlag {
    Q_OBJECT
    Q_DISABLE_COPY(NotifyMessageDlg)
public:
    // The numbers of the events the window posts to itself.
    enum Event {
        DeviceInserted = 1006,
        DeviceRemoved = 1007,
        DeviceChanged = 1008,
        AmpInserted = 1009,
        AmpRemoved = 1010,
        AmpChanged = 1011,
        PreferencesChanged = 1061,
        Message = 1064,
        DeviceLost = 1065,
        CalibrationOther = 1067,
        CalibrationZero = 1068,
        DroppedFirst = 1069,
        DroppedSecond = 1070,
    };

    // flags defaults to the program's dialog frame, which the main window
    // asks for.
    NotifyMessageDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = kDialogFrameFlags);
    ~NotifyMessageDlg() override;

    // Binds the window to the document (a reference of its own) and fills the
    // label caches; false for a null document, a missing interface, or when
    // the Translator or the ID display preference cannot be read. The
    // argument of the main window's preparation is not used.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    // The window's share of a document notification; always 0.
    int onDocumentNotify(const GUID* event, LPCWSTR path, int size, const void* record);
    // onDocumentNotify in the main window's form.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // Shows one message (a kind 37 result record) and tracks its operation.
    void addMessage(NotifyData* data);
    // Shows the window without blocking the caller: application-modal while
    // an operation it reports runs (Close greyed), else modeless. A call
    // while it is being shown returns at once.
    void showMessage();
    // A child "NotifyMessage" of element with the window's position and size.
    void saveGeometry(QDomElement& element) const;
    // Applied only when element has that child.
    void loadGeometry(QDomElement& element);

    [[nodiscard]] QStringList pendingKeys() const { return m_pending; }
    [[nodiscard]] int runningCount() const { return m_running; }
    [[nodiscard]] bool hexDisplay() const { return m_hex; }
    [[nodiscard]] DeviceLostDlg* deviceLostDialog() const { return m_deviceLost; }
    [[nodiscard]] CCalibrationMessageDlg* calibrationDialog() const { return m_calibration; }
    // "label/ID" of a device key, "name/number" of "device key/amplifier key";
    // empty for a key not cached.
    [[nodiscard]] QString deviceLabel(const QString& deviceKey) const;
    [[nodiscard]] QString ampLabel(const QString& ampKey) const;

public slots:
    void setNotifyMessageDlgPos(QRect& rect);
    void NotifyDetailsButton_clicked();
    void CancelButton_clicked();
    void broadcastToTree(const QString& key);
    void closeDeviceLostAlert();
    void stopCalibration(const QString& id, int type);

protected:
    void closeEvent(QCloseEvent* e) override;
    void customEvent(QEvent* event) override;

protected slots:
    void languageChange() override;
    void progressIntervalTimeout();

private:
    struct Label {
        QString text;
        QString number;
    };

    void buildLabelCache();
    void refreshIdDisplay();
    [[nodiscard]] bool readPreference(const GUID& kind, bool& on) const;
    void appendMessage(const QString& text);
    void appendParagraph(const QString& html);
    [[nodiscard]] QString composeLine(const QString& device, const QString& amp, const QString& text) const;
    [[nodiscard]] QString idText(const QString& number) const;
    void deviceTimedOut(const QString& key);
    void showDeviceLost(NotifyData* data);
    void showCalibrationStatus(NotifyData* data, int type);
    void setCloseEnabled(bool enable);
    void holdWhileRunning();
    void cacheDevice(const tagKXDEV& device);
    void cacheAmp(const QString& deviceKey, const tagKXAMP& amp);
    void post(int event, NotifyData* data);

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_services;
    KXComPtr<IKXTrans> m_trans;
    bool m_busy = false;
    QMutex m_mutex;
    // Running "Insert" and "Connect" operations.
    int m_running = 0;
    // "device key/amplifier key" of running device operations; a key may be
    // listed more than once.
    QStringList m_pending;
    QMap<QString, Label> m_deviceLabels;
    QMap<QString, Label> m_ampLabels;
    bool m_hex = false;
    QPointer<DeviceLostDlg> m_deviceLost;
    QPointer<CCalibrationMessageDlg> m_calibration;
};
