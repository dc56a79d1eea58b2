#pragma once
// The event log window: every alert and event log the devices reported while
// the project was online, one row per device (or amplifier) and log ID with
// the latest alert, its status, the device, the first and last arrival and the
// count. Rows show only the devices of the current area and the severities
// whose filter button is down; the filter is kept in the project's log setup.
// Each warning, error or fault raises the alert popup whatever the area and
// the filter. A double-click on a row, or the device tree's request, opens the
// individual event log of that device.
//
// The main window makes it once per project (setGetLogPath, setAlertDlg, then
// setDocument) and hands it every document notification synchronously on the
// GUI thread (onDocumentNotify). The logs are kept in memory only, bounded by
// the arrival list of the last 10000 logs. GUI thread.

#include "DialogFlags.h"
#include "FormDialog.h"
#include "GuardedRun.h"
#include "KXInterfaces.h"
#include "LogStore.h"
#include "ui_EventLogDlg.h"

#include <QDialog>
#include <QDomElement>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QPointer>

#include <map>
#include <memory>

class AlertDlg;
class EventLogDetail;
class LogSetupDlg;
class QTreeWidgetItem;

class EventLogDlg : public FormDialog<Ui_EventLogDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(EventLogDlg)
public:
    // The columns of myListViewLog; RowKey holds the row key and is never
    // shown.
    enum Column { Alert, Status, Device, Id, Model, First, Last, Count, RowKey };
    // The event the window posts itself for the device tree's request.
    static constexpr int OpenDetailEvent = 1051;
    // The arrival list's bound.
    static constexpr int maxArrivals = 10000;

    EventLogDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                Qt::WindowFlags flags = kDialogFrameFlags);
    ~EventLogDlg() override;

    // Binds the window to the document (a reference of its own to it and its
    // interfaces) and loads the project's areas, devices and amplifiers.
    // False for a null document, a missing interface or an unreadable ID
    // display preference (then nothing is loaded), or when a read of the load
    // failed (then what was read is kept).
    bool setDocument(IUnknown* document);
    // The main window's table form; the argument is not used.
    bool setDocument(IUnknown* document, const QString& /*argument*/) { return setDocument(document); }
    // The window's share of a document notification: 0, or for a known event
    // 0x80004003 for a null record and 0x80070057 for a record of the wrong
    // size, which change nothing.
    int onDocumentNotify(const GUID* event, LPCWSTR path, int size, const void* record);
    // onDocumentNotify in the main window's form.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // A child "EventLogDlg" with the geometry and a "columnWidthMap" of the
    // eight columns (0 for a hidden one).
    void saveSettings(QDomElement& element);
    // Applies them when the geometry child is there; a width 0 hides its
    // column, which shows again with width 100.
    void loadSettings(QDomElement& element);
    [[nodiscard]] QString getLogPath() const { return m_logPath; }

    // The arrival time of logs for every entry, now and later; the computer's
    // local time unless replaced.
    void setClock(CFromDeviceInfo::Clock clock);
    [[nodiscard]] CFromDeviceInfo* entry(const QString& key) const;
    [[nodiscard]] QTreeWidgetItem* rowOf(const QString& rowKey) const { return m_rows.value(rowKey); }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    [[nodiscard]] const QStringList& arrivals() const { return m_arrivals; }
    [[nodiscard]] bool hexDisplay() const { return m_hex; }
    [[nodiscard]] GUID currentArea() const { return m_currentArea; }
    [[nodiscard]] const QMap<QString, QString>& areaNames() const { return m_areaNames; }
    // Icon 0 to 3 by severity index, 4 the resolved one.
    [[nodiscard]] const QPixmap& picture(int index) const { return m_pictures[index]; }
    [[nodiscard]] const QIcon& icon(int index) const { return m_icons[index]; }
    // The filter the buttons make: bit 0 information to bit 3 fault.
    [[nodiscard]] DWORD filterMask() const;

    // The time text of the lists: the local short date, a blank, hh:mm:ss.
    [[nodiscard]] static QString timeText(const QDate& date, const QTime& time);
    // The severity index of severity bits: the lowest of bits 0 to 3, or -1.
    [[nodiscard]] static int severityIndex(DWORD severity);

public slots:
    void setAlertDlg(AlertDlg* alertDlg);
    void addViewLastLog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo);
    void modViewLastLog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo);
    void delViewLastLog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo);
    void displayAlartDialog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo);
    void receiveLogInfo(const QString& id, const KXLOG* logInfo);
    void appendDeviceLogItem(const QString& id, CFromDeviceInfo* devInfo);
    void rewriteDeviceLogItem(const QString& id, CFromDeviceInfo* devInfo);
    void removeDeviceLogItems(const QString& id, CFromDeviceInfo* devInfo);
    void setGetLogPath(const QString path);
    DWORD hideLogFilter();
    DWORD showLogFilter();
    void hideAllAreaFilter();
    void showAllAreaFilter();
    void broadcastToTree(const QString& key);
    void displayoutDetailView(const QString& devAmp, const DWORD& logID);
    void writeLogSetup(const DWORD& filter);
    void toolButtonFilter_stateChanged(int toggle);
    void listViewLog_doubleClicked(QTreeWidgetItem* item);
    void pushButtonLogSetup_clicked();
    void viewCurrentLog();

public:
    // Every hide passes here (Escape, the close button, the main window's
    // toggle), so that the main window's toggle follows.
    void setVisible(bool visible) override;

signals:
    // With true before the window asks the tree to select a device.
    void openTreeView(bool on);
    // The window was hidden.
    void shownChanged(bool on);
    // A key pressed in the window, for the main window's accelerators; a
    // receiver that takes it sets taken. Emitted from keyPressEvent, so
    // connect it directly.
    void accelKeyPressed(const tagKXACCELKEY* key, bool& taken);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void customEvent(QEvent* e) override;
    // What answers the set-up individual event log instead of its own
    // modal loop; none here.
    [[nodiscard]] virtual ModalRunner detailRunner();
    // The same for the bound log setup dialog.
    [[nodiscard]] virtual ModalRunner logSetupRunner();

private:
    using EntryMap = std::map<QString, std::unique_ptr<CFromDeviceInfo>>;

    void initListView();
    void loadIcons();
    bool reload();
    bool loadEntries();
    void clearRows();
    void removeRow(const QString& rowKey);
    void fillRowState(QTreeWidgetItem* row, const LatestLog& latest);
    [[nodiscard]] QString idText(const QString& decimal) const;
    [[nodiscard]] bool inCurrentArea(const CFromDeviceInfo& entry) const;
    [[nodiscard]] bool readHexPreference(bool& hex) const;
    CFromDeviceInfo* addEntry(const QString& key, std::unique_ptr<CFromDeviceInfo> entry);
    // The amplifier entries of a device: those whose key starts with its
    // identifier (case-insensitively), its own entry left out.
    [[nodiscard]] QStringList ampEntryKeys(const QString& deviceId) const;
    void dropOldestArrival();
    // The handlers of the notifications the window follows; the record has
    // the size the event's row names.
    void logNotified(const GUID& event, const QString& path, const void* record);
    void currentNotified(const GUID& event, const QString& path, const void* record);
    void areaNotified(const GUID& event, const QString& path, const void* record);
    void deviceNotified(const GUID& event, const QString& path, const void* record);
    void ampNotified(const GUID& event, const QString& path, const void* record);
    void windowRequested(const GUID& event, const QString& path, const void* record);
    void preferencesNotified(const GUID& event, const QString& path, const void* record);
    void deviceChanged(const QString& key, CFromDeviceInfo& entry, const tagKXDEV& device);
    void preferencesChanged();

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_services;
    GUID m_currentArea{};
    bool m_hex = false;
    // Set while the set-up puts the buttons to the stored filter.
    bool m_showingStoredFilter = false;
    QMap<QString, QString> m_areaNames;
    EntryMap m_entries;
    // Row keys in order of arrival, one per log.
    QStringList m_arrivals;
    QHash<QString, QTreeWidgetItem*> m_rows;
    QString m_logPath;
    QPointer<AlertDlg> m_alertDlg;
    // The log setup dialog while it runs; it is told every notification.
    QPointer<LogSetupDlg> m_logSetupDlg;
    QPixmap m_pictures[5];
    QIcon m_icons[5];
    CFromDeviceInfo::Clock m_clock;
};
