// Following an operation once it is sent: the notifications the main window
// forwards become the dialog's own events, applied from the event loop to
// the device entries and rows; the status tick blinks the devices still
// being synchronised, and the end of an operation restores the buttons and
// lists the devices that failed.
#include "SynchronizationDlg.h"

#include "DialogFlags.h"
#include "GuardedRun.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "SyncDialogGuids.h"
#include "SyncWarnDialog.h"
#include "UpdateGuard.h"

#include <QPointer>
#include <QTimer>

#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr int statusColumn = 3;
// The kinds of NotifyData that carry the copies.
constexpr int kindDevice = 17;
constexpr int kindResult = 37;
constexpr int kindState = 51;

struct AcceptedNotification {
    GUID event;
    ULONG size;
    int code;
    int kind;
};

const AcceptedNotification acceptedNotifications[] = {
    {DocGuid::RequestResult, kxResultRecordSize, SyncEvent::RequestResult, kindResult},
    {DocGuid::DeviceStatus, 4, SyncEvent::DeviceState, kindState},
    {DocGuid::DeviceInserted, kxDevRecordSize, SyncEvent::DeviceInserted, kindDevice},
    {DocGuid::DeviceChanged, kxDevRecordSize, SyncEvent::DeviceChanged, kindDevice},
};

QString blanks()
{
    return QString(16, QLatin1Char(' '));
}

} // namespace

int SynchronizationDlg::notify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    if (!event)
        return 0;
    for (const AcceptedNotification& accepted : acceptedNotifications) {
        if (*event != accepted.event)
            continue;
        if (size != int(accepted.size) || !record)
            return 1;
        KXRecordArea area{};
        std::memcpy(area.bytes, record, accepted.size);
        auto* data = new NotifyData(accepted.kind, wideToString(path ? path->str : nullptr), area);
        // The devices' progress comes many results to a turn and shows only
        // here; a device's state, its end and its entry the main window and
        // the tree show too, and by the time this dialog can close they
        // have taken theirs.
        const bool progress = accepted.code == SyncEvent::RequestResult
                              && reinterpret_cast<const KXRESULT*>(area.bytes)->result == SyncResult::Progress;
        if (progress)
            m_notifications.post(accepted.code, data);
        else
            m_notifications.postAlone(accepted.code, data);
        return 0;
    }
    return 0;
}

void SynchronizationDlg::customEvent(QEvent* event)
{
    // One at a time from the queue: a loop of the list of failed devices
    // inside one of them goes on with those behind it.
    if (m_notifications.takeAll(event, [this](const NotifyEvent& next) { takeNotification(next); }))
        return;
    if (auto* notification = dynamic_cast<NotifyEvent*>(event))
        takeNotification(*notification);
    else
        QDialog::customEvent(event);
}

void SynchronizationDlg::takeNotification(const NotifyEvent& notification)
{
    if (!notification.data())
        return;
    const NotifyData& data = *notification.data();
    switch (notification.code()) {
    case SyncEvent::RequestResult:
        applyResult(data.path(), *static_cast<const KXRESULT*>(data.record()));
        break;
    case SyncEvent::DeviceState:
        applyState(data.path(), firstWordOf(data));
        break;
    case SyncEvent::DeviceInserted:
        applyInserted(*static_cast<const tagKXDEV*>(data.record()), false);
        break;
    case SyncEvent::DeviceChanged:
        applyInserted(*static_cast<const tagKXDEV*>(data.record()), true);
        break;
    default:
        break;
    }
}

void SynchronizationDlg::applyResult(const QString& path, const KXRESULT& result)
{
    SyncDeviceEntry* entry = m_devices.value(path);
    if (!entry)
        return;
    const int percent = int(result.progress);
    const QString message = wideToString(result.message);
    if (m_onlineSession) {
        const QString text = appendPath(message, QStringLiteral("(%1%)").arg(percent));
        switch (result.result) {
        case SyncResult::Aborted:
            entry->progress = percent;
            entry->syncStatus = SyncStatus::Finished;
            entry->warning = true;
            entry->failure = message;
            entry->state = OnlineState::Offline;
            setStatusText(*entry, text);
            break;
        case SyncResult::Error:
            entry->progress = percent;
            entry->warning = true;
            entry->failure = message;
            entry->syncStatus = SyncStatus::Finished;
            setStatusText(*entry, tr("Synchronization Error"));
            break;
        case SyncResult::Completed:
            entry->progress = percent;
            entry->syncStatus = SyncStatus::Finished;
            entry->state = OnlineState::Online;
            setStatusText(*entry, text);
            break;
        case SyncResult::Progress:
            entry->progress = percent;
            setStatusTextSoon(*entry, text);
            break;
        default:
            setStatusText(*entry, text);
            break;
        }
        showProgressSoon();
        finishSync(true);
        return;
    }
    if (result.result == SyncResult::Completed) {
        entry->progress = percent;
        entry->syncStatus = SyncStatus::Finished;
        entry->state = OnlineState::Offline;
    } else if (result.result == SyncResult::Error || result.result == SyncResult::Aborted) {
        // A failed offline operation ends for this device too, so that the
        // operation can finish and name it.
        entry->progress = percent;
        entry->syncStatus = SyncStatus::Finished;
        entry->warning = true;
        entry->failure = message;
    }
    setStatusText(*entry, entry->warning ? tr("Synchronization Error") : message);
    // The list of failed devices runs a loop of its own, in which this
    // dialog may go.
    const QPointer<SynchronizationDlg> alive(this);
    finishSync(false);
    if (alive)
        updateProgress();
}

void SynchronizationDlg::applyState(const QString& path, DWORD state)
{
    GUID id{};
    if (!stringToGuid(path, id))
        return;
    SyncDeviceEntry* entry = entryByGuid(id);
    // A value outside the four states changes nothing.
    if (!entry || !isOnlineStateValue(long(state)))
        return;
    if (onlineStateOf(long(state)) == OnlineState::Lost) {
        entry->syncStatus = SyncStatus::Outside;
        entry->state = OnlineState::Lost;
        setStatusText(*entry, tr("Lost"));
        if (!m_preparing)
            updateButtons();
    } else if (isOnlineOrMonitoring(onlineStateOf(long(state)))) {
        entry->syncStatus = SyncStatus::Finished;
    }
}

void SynchronizationDlg::applyInserted(const tagKXDEV& device, bool changed)
{
    SyncDeviceEntry* entry = entryByGuid(device.id);
    if (entry && changed) {
        entry->state = OnlineState::Offline;
        setStatusText(*entry, tr("Offline"));
        pushBtnOnline->setEnabled(true);
        return;
    }
    if (entry)
        return;
    addDevice(device);
    pushBtnOnline->setEnabled(true);
}

void SynchronizationDlg::addDevice(const tagKXDEV& device)
{
    KXDevData devices;
    KXStrInfo root(QString{});
    if (!m_eventList || !getDocRecords(m_eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& candidate = devices.items()[i];
        if (candidate.id == device.id && !wideToString(candidate.mac).isEmpty())
            listDevice(candidate, false);
    }
}

void SynchronizationDlg::timeout()
{
    m_blink = !m_blink;
    refreshStatusTexts();
    if (m_statusTimer)
        m_statusTimer->start(500);
}

void SynchronizationDlg::refreshStatusTexts()
{
    for (SyncDeviceEntry* entry : std::as_const(m_devices)) {
        if (!entry->row)
            continue;
        entry->row->setHidden(false);
        switch (entry->state) {
        case OnlineState::Online:
            setStatusText(*entry, tr("Online"));
            break;
        case OnlineState::Monitor:
            setStatusText(*entry, tr("Monitor"));
            break;
        case OnlineState::Lost:
            setStatusText(*entry, tr("Lost"));
            break;
        case OnlineState::Offline:
            if (entry->syncStatus == SyncStatus::Pending) {
                setStatusText(*entry, m_blink ? tr("Synchronizing") : blanks());
            } else {
                // A device whose operation failed keeps what its result
                // showed: otherwise only the device that failed last would
                // still say so once the operation ends, and which one that is
                // depends on how long the others took.
                if (!entry->warning)
                    setStatusText(*entry, tr("Offline"));
                if (canClose())
                    updateButtons();
            }
            break;
        }
    }
}

void SynchronizationDlg::updateProgress()
{
    int value = 100;
    if (m_requestCount >= 1) {
        int sum = 0;
        for (const SyncDeviceEntry* entry : std::as_const(m_devices))
            sum += entry->progress;
        value = sum / m_requestCount;
    }
    progressBar->setValue(qBound(progressBar->minimum(), value, progressBar->maximum()));
}

void SynchronizationDlg::showProgressSoon()
{
    // The bar repaints at once on every change of its value, and the
    // devices' results come many to a turn of the event loop: it shows them
    // once, at the next turn, with what the last one left.
    if (std::exchange(m_progressDue, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            applyDueTexts();
            if (std::exchange(m_progressDue, false))
                updateProgress();
        },
        Qt::QueuedConnection);
}

void SynchronizationDlg::setStatusText(SyncDeviceEntry& entry, const QString& text)
{
    entry.textDue = false;
    // While others are still pending, every result sets the finished rows
    // again: the same text leaves the row, and its repaint, alone.
    if (!entry.row || (!entry.shownText.isEmpty() && entry.shownText == text))
        return;
    entry.shownText = text;
    entry.row->setText(statusColumn, text);
}

void SynchronizationDlg::setStatusTextSoon(SyncDeviceEntry& entry, const QString& text)
{
    entry.dueText = text;
    entry.textDue = true;
    m_textsDue = true;
    showProgressSoon();
}

void SynchronizationDlg::applyDueTexts()
{
    if (!std::exchange(m_textsDue, false))
        return;
    for (SyncDeviceEntry* entry : std::as_const(m_devices)) {
        if (entry->textDue)
            setStatusText(*entry, std::exchange(entry->dueText, QString()));
    }
}

void SynchronizationDlg::finishSync(bool online)
{
    bool anyWarning = false;
    bool anyOnline = false;
    const QString completed = online ? tr("Completed") : QString();
    for (SyncDeviceEntry* entry : std::as_const(m_devices)) {
        if (entry->syncStatus == SyncStatus::Pending)
            return;
        if (online) {
            anyWarning = anyWarning || entry->warning;
            anyOnline = anyOnline || entry->state == OnlineState::Online;
            if (entry->state == OnlineState::Online && entry->row && entry->syncStatus == SyncStatus::Finished)
                setStatusText(*entry, completed);
            continue;
        }
        if (entry->state == OnlineState::Online)
            return;
        anyWarning = anyWarning || entry->warning;
        if (!entry->row || entry->warning)
            continue;
        if (entry->state == OnlineState::Offline)
            setStatusText(*entry, tr("Offline"));
        else if (entry->state == OnlineState::Lost)
            setStatusText(*entry, tr("Lost"));
    }
    if (online) {
        // The full bar is the last it shows; a share still due is older.
        m_progressDue = false;
        m_statusTimer->stop();
        pushBtnClose->setEnabled(true);
        progressBar->setMaximum(100);
        progressBar->setValue(100);
        pushBtnEditable->setEnabled(false);
        pushBtnOffline->setEnabled(anyOnline);
        pushBtnOnline->setEnabled(!anyOnline);
    } else {
        pushBtnEditable->setEnabled(false);
        pushBtnOffline->setEnabled(false);
        pushBtnOnline->setEnabled(true);
    }
    if (anyWarning && !showSyncWarnings())
        return;
    if (checkBoxCloseAfterSync->isChecked())
        close();
}

bool SynchronizationDlg::showSyncWarnings()
{
    // What is still queued comes within the list's loop, as it came when
    // each notification was an event of its own.
    m_notifications.resume();
    const QPointer<SynchronizationDlg> alive(this);
    GuardedRun<SyncWarnDialog> warnings(
        new SyncWarnDialog(this, QString::fromLatin1(kAppCaption), true, kDialogFrameFlags));
    for (const SyncDeviceEntry* entry : std::as_const(m_devices)) {
        if (!entry->warning)
            continue;
        warnings->deviceLabels << deviceText(entry->device);
        warnings->ipAddresses << entry->ipText;
        warnings->reasons << entry->failure;
    }
    warnings->fillList();
    warnings.exec();
    return !alive.isNull();
}
