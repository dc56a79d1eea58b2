// Go Online and Go Offline: the devices a request concerns, the request
// record for the Translator, the amplifier-mode reminder and switching solo
// off. A refused request leaves nothing pending: its devices return to "not
// part of an operation" so that the dialog stays closable.
#include "SynchronizationDlg.h"

#include "AppGuids.h"
#include "AppPreference.h"
#include "DocQueries.h"
#include "GuardedRun.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SyncDialogGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>

#include <cstring>

namespace {

constexpr int modeOffline = 1;
constexpr int modeMonitor = 2;
constexpr int modeEdit = 3;

// The description must match exactly, case included. Such a device can join an online request
// while it is itself online, if one of its amplifiers is offline.
bool isController(const tagKXDEV& device)
{
    return wideToString(device.desc) == QLatin1String("WOP3");
}

// The request's array of entries, its strings included, freed on every path.
class RequestArray {
public:
    // The memory is zeroed so that fields nobody fills reach the Translator and freeDevRecord as
    // null. If the allocation fails the capacity stays 0, which makes full() true from the start.
    explicit RequestArray(int count)
    {
        const std::size_t bytes = std::size_t(count) * sizeof(tagKXDEV);
        m_list.items = static_cast<tagKXDEV*>(CoTaskMemAlloc(bytes));
        if (m_list.items)
            std::memset(static_cast<void*>(m_list.items), 0, bytes);
        m_capacity = m_list.items ? count : 0;
    }
    // Only the entries handed out by next() are released, then the array itself; slots beyond
    // count never received strings.
    ~RequestArray()
    {
        for (ULONG i = 0; i < m_list.count; ++i)
            freeDevRecord(&m_list.items[i]);
        CoTaskMemFree(m_list.items);
    }
    RequestArray(const RequestArray&) = delete;
    RequestArray& operator=(const RequestArray&) = delete;

    [[nodiscard]] bool valid() const { return m_list.items != nullptr; }
    [[nodiscard]] bool full() const { return int(m_list.count) >= m_capacity; }
    // There is no bounds check here: ask full() first. Raising count is also what puts the entry
    // under the destructor's care.
    tagKXDEV& next() { return m_list.items[m_list.count++]; }
    tagKXDEVS& list() { return m_list; }

private:
    tagKXDEVS m_list{0, nullptr};
    int m_capacity = 0;
};

} // namespace

// The strings are converted to and fro to get separate copies, because the request array frees its
// entries' strings and must not free those of the dialog's own device entry.
void SynchronizationDlg::fillRequestEntry(const tagKXDEV& device, tagKXDEV& entry)
{
    entry.area = device.area;
    entry.id = device.id;
    entry.label = toWideString(wideToString(device.label));
    entry.desc = toWideString(wideToString(device.desc));
    entry.mac = toWideString(wideToString(device.mac));
    entry.no = device.no;
}

// Besides counting, this refreshes the state of every device entry, and sendOnline then picks its
// devices by those states. Call it first, and keep its test the same as the one there, since the
// count becomes the array's capacity.
int SynchronizationDlg::onlineCandidates()
{
    int count = 0;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        SyncDeviceEntry* entry = it.value();
        entry->state = deviceState(appendPath(it.key(), QLatin1String(kxNullGuidText)));
        if (entry->state == OnlineState::Offline) {
            ++count;
        } else if (isOnlineOrMonitoring(entry->state) && isController(entry->device)) {
            for (const SyncAmpEntry* amp : std::as_const(m_amps)) {
                if (amp->device == entry && amp->state == OnlineState::Offline) {
                    ++count;
                    // A controller takes one entry however many of its amplifiers are offline:
                    // with three offline it still adds 1.
                    break;
                }
            }
        }
    }
    return count;
}

// Like onlineCandidates, it stores the fresh states that the caller's selection then reads.
int SynchronizationDlg::offlineCandidates()
{
    int count = 0;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        SyncDeviceEntry* entry = it.value();
        entry->state = deviceState(appendPath(it.key(), QLatin1String(kxNullGuidText)));
        if (isOnlineOrMonitoring(entry->state))
            ++count;
    }
    return count;
}

// One amplifier with a non-null id on a requested device is enough; placeholders with a null id
// don't count.
bool SynchronizationDlg::needsModeReminder(const tagKXDEVS& request) const
{
    for (ULONG i = 0; i < request.count; ++i) {
        for (const SyncAmpEntry* amp : m_amps) {
            if (amp->device && amp->device->device.id == request.items[i].id && amp->amplifier.id != GUID_NULL)
                return true;
        }
    }
    return false;
}

// Returns true when the request may go on, either because the reminder was silenced earlier or
// because Ok was pressed. A preference that can't be read counts as 0, so the question is asked.
bool SynchronizationDlg::askModeReminder()
{
    KXPrefInfo reminder;
    if (!readAppPreference(m_clientServices.get(), DocGuid::ModeReminder, reminder))
        reminder.record()->value.value.u32 = 0;
    if (reminder.record()->value.value.u32 != 0)
        return true;
    const QString text =
        tr("For LM-Z/Hy series, the Amplifier Mode (Stereo, Bridge or Parallel) will be automatically detected when "
           "online.\nHowever, for the DW/FJ series the mode will NOT be detected automatically.\nPlease make sure all "
           "DW/FJ amplifiers have the correct Amplifier Mode set in the Tarnel before synchronizing.");
    GuardedRun<MyMessageBoxWithChkBox> box(new MyMessageBoxWithChkBox(
        this, text, tr("Don't show this dialog again"), QMessageBox::Question, MyButton::Ok, MyButton::Cancel, 0));
    // Only an answer of a box that still stands counts: the box goes with
    // this dialog, and this dialog may go while the box asks.
    bool silenced = false;
    if (box.exec([&silenced](MyMessageBoxWithChkBox& asked, int) { silenced = asked.checkBox()->isChecked(); })
        != MyButton::Ok)
        return false;
    // Reached only after Ok, so cancelling with the box ticked stores nothing. An unticked box
    // stores 0 and the question comes again next time.
    KXPrefInfo answer;
    answer.record()->kind = DocGuid::ModeReminder;
    answer.record()->value.type = KXPrmType::UInt32;
    answer.record()->value.value.u32 = silenced ? 1 : 0;
    (void)m_clientServices->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), answer.record());
    return true;
}

void SynchronizationDlg::pushBtnOnline_clicked()
{
    sendOnline();
}

void SynchronizationDlg::sendOnline()
{
    if (!m_translator)
        return;
    const int mode = m_mayEdit ? modeEdit : modeMonitor;
    const int n = onlineCandidates();
    if (n == 0)
        return;
    // While this is set, a device reported as lost doesn't make applyState update the buttons,
    // which could happen inside the reminder's loop. Every return that leaves the dialog standing
    // has to clear it.
    m_preparing = true;
    RequestArray request(n);
    if (!request.valid()) {
        m_preparing = false;
        return;
    }
    QList<SyncDeviceEntry*> included;
    for (SyncDeviceEntry* entry : std::as_const(m_devices)) {
        // updateProgress adds up all entries but divides by the requested ones, so leftovers must
        // go: two requested devices at 50 and an old 100 outside the request would give 200 / 2 =
        // 100 instead of 50.
        entry->progress = 0;
        entry->warning = false;
        bool include = entry->state == OnlineState::Offline;
        if (!include && isOnlineOrMonitoring(entry->state) && isController(entry->device)) {
            for (const SyncAmpEntry* amp : std::as_const(m_amps))
                include = include || (amp->device == entry && amp->state == OnlineState::Offline);
        }
        // Pending is what finishSync waits for, so it is set exactly for the devices that enter
        // the request; the others are Outside and can't hold up the end.
        if (include && !request.full()) {
            entry->syncStatus = SyncStatus::Pending;
            fillRequestEntry(entry->device, request.next());
            included << entry;
        } else {
            entry->syncStatus = SyncStatus::Outside;
        }
    }
    // Set before the request is sent, as the divisor for the progress of its results.
    m_requestCount = int(request.list().count);
    if (m_requestCount == 0) {
        m_preparing = false;
        return;
    }
    // The questions run loops of their own, in which this dialog may go.
    const QPointer<SynchronizationDlg> alive(this);
    if (needsModeReminder(request.list()) && !askModeReminder()) {
        if (!alive)
            return;
        for (SyncDeviceEntry* entry : std::as_const(included))
            entry->syncStatus = SyncStatus::Outside;
        m_preparing = false;
        return;
    }
    pushBtnOnline->setEnabled(false);
    pushBtnClose->setEnabled(false);
    // The key carries the mode first and the direction second; going offline uses the same form
    // with mode 1.
    KXStrInfo key(appendPath(QString::number(mode), QString::number(m_direction)));
    const HRESULT result =
        m_translator->Request(&DocGuid::OnlineDirection, key.record(), int(kxDevRecordSize), &request.list());
    progressBar->setMaximum(100);
    progressBar->setValue(0);
    m_preparing = false;
    if (result == 0) {
        // From here applyResult reads results as those of going online. The timer blinks the
        // pending rows every half second until finishSync stops it.
        m_onlineSession = true;
        m_statusTimer->start(500);
        return;
    }
    warningBoxWithTexts(this, tr("Synchronization Error"));
    if (!alive)
        return;
    // Nothing was started: the devices are no longer pending, so the dialog
    // can be closed and the request tried again.
    for (SyncDeviceEntry* entry : std::as_const(included))
        entry->syncStatus = SyncStatus::Outside;
    m_statusTimer->stop();
    pushBtnOnline->setEnabled(true);
    pushBtnClose->setEnabled(true);
}

void SynchronizationDlg::pushBtnOffline_clicked()
{
    sendOffline();
}

// Asks first, then marks the devices, switches solo off and sends the request. The states are
// changed before the answer is known, so a refused request has to put them back.
void SynchronizationDlg::sendOffline()
{
    if (questionBox(this, tr("Going Offline.\nAre you sure?"), MyButton::Ok, MyButton::Cancel) != MyButton::Ok)
        return;
    const int n = offlineCandidates();
    if (n == 0)
        return;
    RequestArray request(n);
    if (!request.valid())
        return;
    // Sends the coming results down the offline branch of applyResult.
    m_onlineSession = false;
    QList<QPair<SyncDeviceEntry*, OnlineState>> included;
    for (SyncDeviceEntry* entry : std::as_const(m_devices)) {
        entry->progress = 0;
        entry->warning = false;
        if (isOnlineOrMonitoring(entry->state) && !request.full()) {
            entry->syncStatus = SyncStatus::Pending;
            fillRequestEntry(entry->device, request.next());
            // The old state is saved before the next line overwrites it, as Online and Monitor
            // could not be told apart afterwards. Offline together with Pending is what makes the
            // row blink, and finishSync doesn't end an offline operation while an entry is still
            // Online.
            included.append({entry, entry->state});
            entry->state = OnlineState::Offline;
        } else {
            entry->syncStatus = SyncStatus::Outside;
        }
    }
    // Done before the request, while the devices have not yet been told to go offline.
    switchSoloOff();
    m_requestCount = int(request.list().count);
    pushBtnOnline->setEnabled(false);
    if (!m_translator)
        return;
    KXStrInfo key(appendPath(QString::number(modeOffline), QString::number(m_direction)));
    const HRESULT result =
        m_translator->Request(&DocGuid::OnlineDirection, key.record(), int(kxDevRecordSize), &request.list());
    progressBar->setMaximum(100);
    progressBar->setValue(0);
    if (result == 0)
        return;
    // The devices never left: they keep their states and are no longer part
    // of an operation.
    for (const auto& [entry, state] : std::as_const(included)) {
        entry->state = state;
        entry->syncStatus = SyncStatus::Outside;
    }
    // The box runs a loop of its own, in which this dialog may go.
    const QPointer<SynchronizationDlg> alive(this);
    warningBoxWithTexts(this, tr("Synchronization Error"));
    if (alive)
        updateButtons();
}

// Works on the current area only and does nothing if that can't be read, is the null GUID, or has
// solo off already.
void SynchronizationDlg::switchSoloOff()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return;
    const QString area = guidToString(current.record()->area.id);
    if (area == QLatin1String(kxNullGuidText))
        return;
    KXStrInfo path(area);
    KXSoloInfo solo;
    if (!getDocRecord(m_eventList.get(), &DocGuid::SoloState, path.record(), solo.record())
        || solo.record()->state == 0)
        return;
    // The main window's action is unchecked as well as the document's record, so that both show
    // the same; without a parent or such an action only the record changes.
    if (QWidget* mainWindow = parentWidget()) {
        if (auto* master = mainWindow->findChild<QAction*>(QStringLiteral("actionSoloMasterEnable")))
            master->setChecked(false);
    }
    // The record just read is written back with only its state changed, which keeps its other
    // fields.
    solo.record()->state = 0;
    (void)setDocRecord(m_eventList.get(), &DocGuid::SoloState, path.record(), solo.record());
}
