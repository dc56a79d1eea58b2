/*
 * Runs the log windows against a document in the test process and feeds it messages and logs
 * through its Notify call. Each SetUp wraps the notification handler it finds, so a note reaches
 * the tree first, then the notification window, then the event log window. What the windows post
 * is handled only when a test calls deliver(). A test opens its window after SetUp, and TearDown
 * releases the windows before the gate and the document they are bound to.
 */
#include "LogsTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "TestPaths.h"

#include "KXData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTextEdit>

#include <cstring>

namespace {

constexpr GUID logsMessageEvent = kxGuid("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}");
// Kept as text because notes carry their event as a string and are compared with it directly.
const QString showDeviceEvent = QStringLiteral("{B52EDC4E-01E8-4976-8F84-557804661E25}");

// Hands the note to a log window as the main window does, when there is one.
template <class Window>
void tellWindow(Window* window, const Note& note)
{
    // Notes also arrive while a test has no such window open, for example while SetUp builds the
    // project.
    if (!window)
        return;
    GUID event{};
    stringToGuid(note.event, event);
    KXStrInfo path(note.path);
    // Passes a null path on as null, so the window can tell it from an empty one.
    window->documentNotify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
}

} // namespace

void LogWindowsFixture::SetUp()
{
    TreeWindowFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked here before its objects are used.
    if (HasFatalFailure())
        return;
    // Copied before the handler is replaced; calling sink1.onNotify from inside the new handler
    // would make it call itself without end.
    const std::function<void(const Note&)> toTree = sink1.onNotify;
    sink1.onNotify = [this, toTree](const Note& note) {
        toTree(note);
        if (note.event == showDeviceEvent) {
            shownDevices << note.path;
            // Queued, so the tree's selection changes only after the notification has returned,
            // when deliver() or an event loop runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, key = note.path] {
                    // Checked when the posted call runs, as the tree window may have been closed
                    // since it was queued.
                    if (window)
                        window->broadcastToTree(key);
                },
                Qt::QueuedConnection);
        }
        tellWindow(notifyWindow.get(), note);
    };
}

void LogWindowsFixture::TearDown()
{
    notifyWindow.reset();
    TreeWindowFixture::TearDown();
}

bool LogWindowsFixture::openNotifyWindow()
{
    notifyWindow = std::make_unique<NotifyMessageDlg>(nullptr, "NotifyMessageDlg");
    return notifyWindow->setDocument(static_cast<IKXClientServices*>(&*document));
}

void LogWindowsFixture::message(DWORD result, DWORD kind, const QString& text, const GUID& command)
{
    KXResultInfo record;
    record.record()->result = result;
    record.record()->progress = kind;
    record.record()->message = toWideString(text);
    record.record()->guid = command;
    KXStrInfo path(QString{});
    // The assertion ends only this helper, so a test that must stop after a refused message has to
    // check for the failure itself.
    ASSERT_EQ(services->Notify(&logsMessageEvent, path.record(), int(kxResultRecordSize), record.record()), S_OK);
}

void LogWindowsFixture::deliver()
{
    // Deferred deletes get a call of their own because a plain sendPostedEvents() may leave them
    // queued when no event loop is running. Further rounds deliver what those deletions post in
    // turn; a chain needing more than four rounds would stay unfinished.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString LogWindowsFixture::messageText() const
{
    return notifyWindow->NotifyMessageText->toPlainText();
}

QTreeWidgetItem* LogWindowsFixture::selectedTreeRow() const
{
    const QList<QTreeWidgetItem*> selected = tree() ? tree()->selectedItems() : QList<QTreeWidgetItem*>();
    return selected.size() == 1 ? selected.first() : nullptr;
}

void LogWindowsFixture::grab(QWidget& widget, const QString& name)
{
    const QDir out(QString::fromUtf8(TARNEL_LOGS_SCREENSHOTS));
    out.mkpath(QStringLiteral("."));
    widget.grab().save(out.filePath(name + QStringLiteral(".png")));
}

// ---- the event log window ------------------------------------------------------------------

QStringList RecordingEventLog::rowsOf(const EventLogDetail& detail)
{
    QStringList rows;
    QTreeWidget* list = detail.listViewLog;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rows << QStringList{row->text(EventLogDetail::LogId), row->text(EventLogDetail::AlertText),
                            row->text(EventLogDetail::Status), row->text(EventLogDetail::Marker)}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

ModalRunner RecordingEventLog::detailRunner()
{
    if (runsItsLoop)
        return {};
    // The cast relies on this runner being given an EventLogDetail, as the dialog arrives typed
    // only as QDialog.
    return [this](QDialog* detail) { return keep(*static_cast<EventLogDetail*>(detail)); };
}

int RecordingEventLog::keep(EventLogDetail& detail)
{
    // What runs meanwhile may delete this window and the dialog with it.
    const QPointer<EventLogDetail> alive(&detail);
    // The hook is called through a local copy, since deleting this window would destroy the
    // whileShown member in the middle of its own call.
    if (const std::function<void(EventLogDetail&)> hook = whileShown) {
        hook(detail);
        if (!alive)
            return QDialog::Rejected;
    }
    // Taken after the hook, so the record shows the dialog as the hook left it.
    shown.append({detail.textLabelDeviceLabel->text(), detail.txtDevIPAddr->text(), detail.statusPicture(),
                  rowsOf(detail), detail.pushButton2->isChecked(), detail.pushButton2->isEnabled()});
    return QDialog::Rejected;
}

// Answers for IUnknown and the client services itself, so that the window's Get and Set pass
// through the gate. The event list comes from the separate list object, and other interfaces come
// straight from the document.
HRESULT LogSetupGate::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IKXEventList)
        return m_list->QueryInterface(riid, ppv);
    if (riid == IID_IUnknown || riid == IID_IKXClientServices) {
        // The caller receives a counted reference; the event log fixture's TearDown checks that
        // each one was given back.
        AddRef();
        *ppv = static_cast<IKXClientServices*>(this);
        return S_OK;
    }
    return m_services->QueryInterface(riid, ppv);
}

HRESULT LogSetupGate::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    if (key && *key == DocGuid::LogSetup && failLogSetupRead)
        return E_FAIL;
    return m_services->Get(key, path, size, data);
}

HRESULT LogSetupGate::Set(const GUID* key, tagKXSTR* path, int size, void* data)
{
    // Data and size are checked before the cast. The filter is noted before the document is asked,
    // so a write it refuses is recorded too.
    if (key && *key == DocGuid::LogSetup && data && size == int(kxLogSetupRecordSize))
        filterWrites << static_cast<const tagKXLOGSETUP*>(data)->filter;
    return m_services->Set(key, path, size, data);
}

void EventLogFixture::SetUp()
{
    LogWindowsFixture::SetUp();
    if (HasFatalFailure())
        return;
    // The pictures of the program's collection, named as the program names
    // them.
    const QDir images(QString::fromUtf8(TARNEL_LOGS_IMAGES));
    for (const QString& name :
         images.entryList({QStringLiteral("*ICON.png"), QStringLiteral("grx_*.png")}, QDir::Files)) {
        // QFile::copy does not overwrite, so a picture already there would make the copy fail.
        QFile::remove(appDir + QStringLiteral("/image/") + name);
        ASSERT_TRUE(QFile::copy(images.filePath(name), appDir + QStringLiteral("/image/") + name))
            << name.toStdString();
    }
    gate.emplace(&*document, &*overlay);
    // This is the handler LogWindowsFixture installed, which itself calls the tree's; the event
    // log window is therefore told last.
    const std::function<void(const Note&)> others = sink1.onNotify;
    sink1.onNotify = [this, others](const Note& note) {
        others(note);
        tellWindow(eventLog.get(), note);
    };
    buildProject();
}

void EventLogFixture::TearDown()
{
    eventLog.reset();
    alert.reset();
    // With the windows gone, only the gate's own reference may remain; a higher count means that a
    // window kept one. A SetUp that stopped before making the gate counts as 1, so it adds no
    // second failure.
    EXPECT_EQ(gate ? gate->refs() : 1u, 1u);
    gate.reset();
    LogWindowsFixture::TearDown();
}

void EventLogFixture::buildProject()
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    addArea(areaGuid(2), QStringLiteral("Side"));
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Front"), TreeModels::plain, 10);
    addAmp(deviceId(1), ampId(1), TreeModels::plain, 1, QStringLiteral("Ch"));
    AppDocFixture::addDevice(deviceId(2), areaGuid(1), QStringLiteral("Back"), TreeModels::plain, 300);
    AppDocFixture::addDevice(deviceId(3), areaGuid(2), QStringLiteral("Far"), TreeModels::plain, 5);
    overlay->currentArea = areaGuid(1);
}

bool EventLogFixture::openEventLog()
{
    eventLog = std::make_unique<RecordingEventLog>();
    eventLog->setClock([this] {
        // Steps before returning, so the first log is timed 10:01 and the next 10:02. With
        // clockStepping off, the time stays where the test put it.
        if (clockStepping)
            now = now.addSecs(60);
        return now;
    });
    // Reused when a test opens the window again, so the popup survives the change of windows.
    if (!alert)
        alert = std::make_unique<AlertDlg>(nullptr, nullptr, false, kDialogFrameFlags);
    eventLog->setAlertDlg(alert.get());
    return eventLog->setDocument(static_cast<IKXClientServices*>(&*gate));
}

// logID is stored as alertNo and number as logId: log(deviceKey(2), 3, 0x2) sends alertNo 3, logId
// 1 and severity 0x2.
void EventLogFixture::log(const QString& path, DWORD logID, DWORD severity, bool occurred, const QString& text,
                          DWORD number, DWORD sub)
{
    KXLogInfo record;
    tagKXLOG& r = *record.record();
    r.logId = number;
    r.alertType = severity;
    r.alertNo = logID;
    r.status = occurred ? 1 : 0;
    r.count = sub;
    r.year = 2026;
    r.month = 12;
    r.day = 18;
    r.hour = 9;
    r.text = toWideString(text);
    KXStrInfo where(path);
    ASSERT_EQ(services->Notify(&DocGuid::AlertRecord, where.record(), int(kxLogRecordSize), &r), S_OK);
}

DWORD EventLogFixture::storedFilter()
{
    KXLogSetup setup;
    KXStrInfo none(QString{});
    // Asks services and not the gate, so the stored value can be read even while failLogSetupRead
    // is set.
    EXPECT_EQ(services->Get(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), setup.record()), S_OK);
    return setup.record()->filter;
}

QStringList EventLogFixture::rowKeys() const
{
    QStringList keys;
    for (int i = 0; i < eventLog->myListViewLog->topLevelItemCount(); ++i)
        keys << eventLog->myListViewLog->topLevelItem(i)->text(EventLogDlg::RowKey);
    return keys;
}

void EventLogFixture::logOnWithRights(DWORD rights)
{
    addUser(QStringLiteral("{05E20000-0000-4000-8000-000000000007}"), QString(), areaGuid(1), 2, rights, true);
}
