#pragma once
// The firmware update (mode 0, "Firmware Update") and the recovery update
// (mode 1, "Recovery Update") of the devices that are present but offline:
// the user ticks devices, one request for all of them goes to the
// Translator, which runs one sequence per device, and each device's results
// come back as document notifications that the dialog applies from its event
// loop, never inside the document's call. GUI thread.
//
// Two ends are reported more strictly than the first design did: when only
// some ticked devices aborted, the end is a failure that lists the aborted
// devices beside the failed ones (only an end in which every ticked device
// aborted is reported as aborted); and a request the Translator refuses ends
// every ticked device with "Error" and the failure summary, where it used to
// leave the rows executing without a word.

#include "CloseAllowedFlag.h"
#include "FormDialog.h"
#include "KXData.h"
#include "KXInterfaces.h"
#include "ui_FirmwareUpdateDlg.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <memory>

class CCheckListItem;
class DialogTimer;
class MyMessageBox;

// One listed device: its identifier (offset 16 of its tagKXDEV), its state in
// the update and the last progress text the Translator reported for it.
struct FirmUpdateEntry {
    enum Status : int { Idle = 0, Completed = 1, Executing = 2, Failed = 3, Aborted = 4 };

    GUID device{};
    int status = Idle;
    QString progressText;
};

class FirmwareUpdateDlg : public FormDialog<Ui_FirmwareUpdateDlg>, public CloseAllowedFlag {
    Q_OBJECT
    Q_DISABLE_COPY(FirmwareUpdateDlg)
public:
    // Status cell colours of setStatus.
    enum StatusColour : int { Blue = 0, Red = 1, Black = 2 };

    FirmwareUpdateDlg(QWidget* parent = nullptr, const char* name = nullptr);
    ~FirmwareUpdateDlg() override;

    // The main window's preparation: argument is "<mode>|<folder>|<device
    // identifiers joined by "/">" (see MainPanel::openFirmwareUpdateDialog).
    // Runs setMode, setFolder and attachDocument, and checkDevices when that
    // succeeded; false when there is nothing to show.
    bool setDocument(IUnknown* document, const QString& argument);
    // The main window's forwarding of every document notification.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);

    void setMode(int mode);
    // The folder as the main window keeps it ("\\" separated); the firmware
    // path handed to the Translator is the folder, "/" and "FirmUpdate".
    void setFolder(const QString& folder);
    // Keeps the document, its event list and client services and the
    // Translator; false for a null document, a failed query, an empty
    // firmware path, a mode other than 0 or 1, or a user without access
    // right 1.
    bool attachDocument(IUnknown* document);
    // Ticks exactly the rows whose device identifier (braced upper-case
    // text) is listed; an empty list changes nothing.
    void checkDevices(const QStringList& deviceIds);
    // Copies a request result or a device state and posts it to this dialog.
    void notify(const GUID& event, const QString& path, int size, const void* data);

    // Replaces the progress (500 ms) and time-out (20 minutes) timers; the
    // dialog takes them. Before an update starts.
    void setTimers(DialogTimer* progress, DialogTimer* timeOut);

    [[nodiscard]] int mode() const { return m_mode; }
    [[nodiscard]] QString firmwarePath() const { return m_firmwarePath; }
    [[nodiscard]] bool isUpdating() const { return m_updating; }
    // The entry status of a row; -1 for a row that is not the dialog's.
    [[nodiscard]] int entryStatus(const QTreeWidgetItem* row) const;
    [[nodiscard]] DialogTimer* progressTimer() const { return m_progressTimer; }
    [[nodiscard]] DialogTimer* updateTimeOutTimer() const { return m_timeOutTimer; }

public slots:
    virtual void listViewDevice_pressed(QTreeWidgetItem* item, int column);
    virtual void pushButtonSelectFolder_clicked();

protected slots:
    void languageChange() override;
    virtual void pushButtonSelectAll_clicked();
    virtual void pushButtonClearAll_clicked();
    virtual void pushButtonUpdate_clicked();
    virtual void slotTimeOut();
    virtual void slotUpdateTimeOut();
    virtual void pushButtonClear_clicked();
    virtual void openDebugModePopupMenu();
    virtual void slotDebugModePopupMenu_activated(int id);

public slots:
    // Escape and the window's Close take the road of the Close button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

    bool prepareList();
    void showModeCaption();
    bool fillDeviceList();
    [[nodiscard]] DWORD deviceState(const GUID& device);
    bool deviceVersion(const GUID& device, QString& version);
    bool deviceAddress(const GUID& device, QString& address);
    void setControlsEnabled(bool enable);
    void applyResult(const QString& path, const KXRESULT& result);
    void deviceLost(const QString& path);
    void updateUpdateButton();
    void setAllTicked(bool on);
    // Marks every ticked row still in the device list executing and copies
    // its record into request; false when none was added or memory failed.
    bool buildRequest(KXDevData& request);
    void pollProgress();
    void finishUpdate();
    void setStatus(CCheckListItem* row, const QString& text, int colour);
    [[nodiscard]] QString failureMessage() const;
    void clearEntries();
    void init();
    void destroy();

private:
    // The dialog's rows in list order.
    [[nodiscard]] QList<CCheckListItem*> rows() const;
    [[nodiscard]] const tagKXDEV* deviceRecord(const GUID& device) const;
    [[nodiscard]] QString deviceKey(const GUID& device) const;

    int m_mode = 0;
    QString m_firmwarePath;
    // The project's devices as read when the list was filled.
    std::unique_ptr<KXDevData> m_devices;
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;
    QHash<const QTreeWidgetItem*, FirmUpdateEntry> m_entries;
    bool m_updating = false;
    bool m_blink = false;
    DialogTimer* m_progressTimer = nullptr;
    DialogTimer* m_timeOutTimer = nullptr;
    // Made when an update starts and deleted when it ends, even while it is
    // shown; its nested loop then answers no button.
    QPointer<MyMessageBox> m_confirmation;
};
