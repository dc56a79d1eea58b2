#pragma once
// The window in which the user takes the current area's devices online or
// offline: the device list with ID, address and state, the direction, the
// two requests to the Translator (SyncRequests.cpp) and the following of
// their progress from the document's notifications (SyncProgress.cpp).
//
// The main window hands it every document notification through notify while
// it exists; notify only copies and queues, all changes happen in
// customEvent and the 500 ms status tick. The close button, Close and the
// close-after-synchronisation rule close it only while no device is being
// brought online; reject() (Escape) never does. GUI thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "KXRecords.h"
#include "NotifyQueue.h"
#include "OnlineState.h"
#include "SyncDialogGuids.h"
#include "ui_SynchronizationDlg.h"

#include <QMap>
#include <QString>

#include <memory>

class QTimer;
class QTreeWidgetItem;

// Where a device entry stands in the operation the dialog runs.
enum class SyncStatus {
    // Part of the running operation and not finished.
    Pending = 0,
    Finished = 1,
    // Not part of the running operation; a new entry's status.
    Outside = 2,
};

struct SyncDeviceEntry {
    SyncDeviceEntry();
    ~SyncDeviceEntry();
    SyncDeviceEntry(const SyncDeviceEntry&) = delete;
    SyncDeviceEntry& operator=(const SyncDeviceEntry&) = delete;

    // Label, description and MAC text are owned copies; the fourth string is
    // never copied.
    tagKXDEV device{};
    int progress = 0;
    SyncStatus syncStatus = SyncStatus::Outside;
    OnlineState state = OnlineState::Lost;
    bool warning = false;
    // Why the device's last operation failed, as the Translator said.
    QString failure;
    QString ipText;
    std::unique_ptr<QTreeWidgetItem> row;
    // The status text the row takes at the next turn of the event loop
    // (SynchronizationDlg::setStatusTextSoon); meaningful while textDue.
    QString dueText;
    bool textDue = false;
    // What the row's status cell shows, as last set through the dialog
    // (empty until then): a text set again is left out.
    QString shownText;
};

struct SyncAmpEntry {
    SyncAmpEntry();
    ~SyncAmpEntry();
    SyncAmpEntry(const SyncAmpEntry&) = delete;
    SyncAmpEntry& operator=(const SyncAmpEntry&) = delete;

    tagKXAMP amplifier{};
    SyncDeviceEntry* device = nullptr;
    OnlineState state = OnlineState::Lost;
};

class SynchronizationDlg : public FormDialog<Ui_SynchronizationDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(SynchronizationDlg)
    // The main window keeps the close-after-synchronisation tick between
    // openings through this property.
    Q_PROPERTY(int syncDialogFlag READ syncDialogFlag WRITE setSyncDialogFlag)
public:
    SynchronizationDlg(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = true,
                       Qt::WindowFlags flags = {});
    // The main window's table row: parent and class name.
    SynchronizationDlg(QWidget* mainWindow, const char* className);
    ~SynchronizationDlg() override;

    // Takes the document; false when it lacks an interface, the ID
    // preference, the Translator or the current state.
    virtual bool attachDocument(IUnknown* document);
    // The main window's preparation: attachDocument (argument unused).
    bool setDocument(IUnknown* document, const QString& argument);
    void setCloseAfterSync(bool on);
    [[nodiscard]] bool closeAfterSync() const;
    [[nodiscard]] int syncDialogFlag() const { return closeAfterSync() ? 1 : 0; }
    void setSyncDialogFlag(int flag) { setCloseAfterSync(flag != 0); }

    // Called by the main window's sink for every document notification;
    // 1 when a known notification is dropped for its size, 0 otherwise.
    virtual int notify(const GUID* event, tagKXSTR* path, int size, const void* record);
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record)
    {
        (void)notify(event, path, size, record);
    }

    [[nodiscard]] int onlineCandidates();
    [[nodiscard]] int offlineCandidates();
    [[nodiscard]] bool needsModeReminder(const tagKXDEVS& request) const;
    [[nodiscard]] bool canClose() const;

    // The entries, for the main window's tests and the dialog's own.
    [[nodiscard]] const QMap<QString, SyncDeviceEntry*>& deviceEntries() const { return m_devices; }
    [[nodiscard]] const QMap<QString, SyncAmpEntry*>& ampEntries() const { return m_amps; }
    [[nodiscard]] bool isTimerActive() const;
    [[nodiscard]] int direction() const { return m_direction; }
    [[nodiscard]] bool mayEdit() const { return m_mayEdit; }

public slots:
    virtual void updateProgressRange(DWORD steps);
    virtual void pushBtnOffline_clicked();
    virtual void listView_pressed(QTreeWidgetItem* item, const QPoint& point, int column);
    virtual void pushBtnClose_clicked();
    virtual void pushBtnEditable_clicked();
    virtual void ClearAmpList();
    virtual void ClearDevList();
    virtual void radioButtonDtoA_clicked();
    virtual void radioButtonAtoD_clicked();
    virtual void pushBtnOnline_clicked();
    virtual void timeout();
    virtual void cancelTimeout();
    void reject() override;

protected:
    void customEvent(QEvent* event) override;
    void takeNotification(const NotifyEvent& notification);
    void closeEvent(QCloseEvent* event) override;

    virtual void init();
    virtual void destroy();
    void fillDeviceList();
    void updateButtons();
    [[nodiscard]] OnlineState deviceState(const QString& path) const;
    [[nodiscard]] static QString stateText(OnlineState state);

    // Going online and offline (SyncRequests.cpp).
    void sendOnline();
    void sendOffline();
    void switchSoloOff();
    // Fills one request entry from a device record; the three strings are
    // always allocated.
    static void fillRequestEntry(const tagKXDEV& device, tagKXDEV& entry);
    [[nodiscard]] bool askModeReminder();

    // Following the operation (SyncProgress.cpp).
    void applyResult(const QString& path, const KXRESULT& result);
    void applyState(const QString& path, DWORD state);
    void applyInserted(const tagKXDEV& device, bool changed);
    void addDevice(const tagKXDEV& device);
    void refreshStatusTexts();
    void updateProgress();
    // updateProgress and the due status texts at the next turn of the event
    // loop, once however often asked before (an online operation's results).
    void showProgressSoon();
    // The row's status text now; a text still due for it is dropped, being
    // older.
    void setStatusText(SyncDeviceEntry& entry, const QString& text);
    // The row's status text at the next turn: the devices' progress comes
    // many results to a turn, each a change of the list that its view and
    // column fitting take up, and only the last of a turn is ever painted.
    void setStatusTextSoon(SyncDeviceEntry& entry, const QString& text);
    void applyDueTexts();
    void finishSync(bool online);
    // Lists the failed devices; false when this dialog went while the list
    // showed.
    bool showSyncWarnings();
    // The list-building step of fillDeviceList for one record; false when
    // the entry could not be kept.
    bool listDevice(const tagKXDEV& device, bool sorted);
    [[nodiscard]] SyncDeviceEntry* entryByGuid(const GUID& id) const;
    [[nodiscard]] static QString deviceText(const tagKXDEV& device);

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_translator;

    int m_direction = 1;
    bool m_mayEdit = false;
    bool m_idAsHex = false;
    GUID m_currentArea{};
    bool m_onlineSession = false;
    bool m_preparing = false;
    bool m_blink = false;
    bool m_progressDue = false;
    bool m_textsDue = false;
    int m_requestCount = 0;
    QTimer* m_statusTimer = nullptr;
    QMap<QString, SyncDeviceEntry*> m_devices;
    QMap<QString, SyncAmpEntry*> m_amps;
    // What notify copied, taken in customEvent in the order it came: one
    // posted event for the devices' progress results of a turn.
    NotifyQueue m_notifications{this, SyncEvent::Notifications};
};
