#pragma once
// The log windows against the whole document in this process with the real
// tree window beside them: both are told every notification the way the main
// window tells them, and a show-device notification reaches the tree's
// selection through a posted event as the main window's does. The Translator
// is the document tests' recording stand-in.

#include "AlertDlg.h"
#include "EventLogDetail.h"
#include "EventLogDlg.h"
#include "NotifyMessageDlg.h"
#include "TreeWindowTestSupport.h"

#include <functional>
#include <memory>
#include <optional>

class LogWindowsFixture : public TreeWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A notification window bound to the document; the binding's result.
    bool openNotifyWindow();
    // A message as the Translator raises it, through the document.
    void message(DWORD result, DWORD kind, const QString& text, const GUID& command = GUID_NULL);
    // Delivers what the windows posted, including what that posts in turn.
    static void deliver();
    // The plain text of the message view.
    [[nodiscard]] QString messageText() const;
    // The tree's selected row; null for none or more than one.
    [[nodiscard]] QTreeWidgetItem* selectedTreeRow() const;
    // Saves a picture for a look by eye.
    static void grab(QWidget& widget, const QString& name);

    std::unique_ptr<NotifyMessageDlg> notifyWindow;
    // Keys the show-device notification carried, in order.
    QStringList shownDevices;
};

inline const QString kNullKey = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// The event log window with its individual event log kept instead of run:
// what the dialog showed when it would have run.
class RecordingEventLog : public EventLogDlg {
public:
    using EventLogDlg::EventLogDlg;

    struct Shown {
        QString label;
        QString address;
        QString picture;
        // "<Log ID>|<Alert>|<Status>|<marker>" per row in display order.
        QStringList rows;
        bool allLogs = false;
        bool allLogsEnabled = false;
    };
    QList<Shown> shown;
    // Runs with the dialog before it is kept, as if the user acted then.
    std::function<void(EventLogDetail&)> whileShown;
    // The dialog runs its own modal loop instead of being kept.
    bool runsItsLoop = false;

    static QStringList rowsOf(const EventLogDetail& detail);

protected:
    ModalRunner detailRunner() override;

private:
    int keep(EventLogDetail& detail);
};

// The document as the event log window holds it: the log setup's reads fail
// while failLogSetupRead is set, and its writes are counted.
class LogSetupGate final : public ForwardingServices {
public:
    LogSetupGate(IKXClientServices* document, IKXEventList* list) : ForwardingServices(document), m_list(list) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override;

    bool failLogSetupRead = false;
    // The filter of every log setup write, in order.
    QList<DWORD> filterWrites;

private:
    IKXEventList* m_list;
};

// The event log window on the document beside the tree and notification
// windows, told every notification as the main window tells it, with the
// real alert popup and pictures of the program's collection. Arrivals are
// timed by a clock the test moves (a minute per log unless it sets one).
class EventLogFixture : public LogWindowsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Area 1 "Hall" (the current one) with device 1 "Front" (ID 10) and its
    // amplifier 1 "Ch" (number 1), and device 2 "Back" (ID 300); area 2
    // "Side" with device 3 "Far" (ID 5). Every test starts with it.
    void buildProject();
    // A window bound to the document through the gate; the binding's result.
    bool openEventLog();
    // A log as the Translator hands it to the document, for path
    // "<device>/<amplifier>".
    void log(const QString& path, DWORD logID, DWORD severity, bool occurred = true,
             const QString& text = QStringLiteral("Alert"), DWORD number = 1, DWORD sub = 0);
    // The project's stored log setup filter.
    [[nodiscard]] DWORD storedFilter();
    // The row keys in display order.
    [[nodiscard]] QStringList rowKeys() const;
    // A user whose role in area 1 grants rights, logged on.
    void logOnWithRights(DWORD rights);

    static QString deviceKey(int n, const QString& amp = kNullKey) { return appendPath(deviceId(n), amp); }
    static QString rowKey(int n, DWORD logID, const QString& amp = kNullKey)
    {
        return appendPath(deviceKey(n, amp), QString::number(logID));
    }

    std::optional<LogSetupGate> gate;
    std::unique_ptr<AlertDlg> alert;
    std::unique_ptr<RecordingEventLog> eventLog;
    QDateTime now{QDate(2026, 12, 19), QTime(10, 0)};
    bool clockStepping = true;
};
