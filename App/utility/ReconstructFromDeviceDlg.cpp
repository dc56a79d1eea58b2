/*
 * Drives a restoration as a small state machine, with m_phase deciding which results count and
 * what Close does. A confirmed click runs takeTargetsOffline; the phase goes to TakingOffline when
 * requests are pending, otherwise straight to Restoring. Document notifications pass through
 * notify and the event queue into customEvent, which hands them to takeOfflineResult or
 * restorationItem. The last awaited result moves the work on, and both finishRestoration and
 * slotTimeOut return to Idle through endPhase. Device states and labels are read from the event
 * list when needed, so nothing about them is cached except the target paths.
 */
#include "ReconstructFromDeviceDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "UtilityDialogsLog.h"

#include <QCloseEvent>
#include <QTimer>

#include <cstring>

namespace {

// The dialog's own events: one device's restoration result and a request
// result.
constexpr int restorationEvent = 1058;
// Like the number above, this lies beyond QEvent::User (1000), so it cannot clash with one of Qt's
// own event types.
constexpr int requestResultEvent = 1047;
// NotifyData kind of a result record.
constexpr int resultKind = 37;

constexpr DWORD resultInProgress = 1;

// Stands in the amplifier place of a path when the device itself is meant.
const QString nullGuid = QString::fromLatin1(kxNullGuidText);

QString initialErrorText()
{
    return ReconstructFromDeviceDlg::tr("Failed in the restoration. ") + QLatin1Char('\n');
}

// Gives "<device>/<null GUID>". restorationItem compares whole path strings, so a result counts
// only when its path is spelled exactly this way.
QString targetPath(const GUID& device)
{
    return guidToString(device) + QLatin1Char('/') + nullGuid;
}

} // namespace

// The form must be set up before init runs, because showNoTarget writes into the form's label and
// progress bar.
ReconstructFromDeviceDlg::ReconstructFromDeviceDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(403, 128));
    connect(pushButtonRestoration, &QPushButton::clicked, this,
            &ReconstructFromDeviceDlg::pushButtonRestoration_clicked);
    connect(pushButtonClose, &QPushButton::clicked, this, &ReconstructFromDeviceDlg::pushButtonancel_clicked);
    init();
}

ReconstructFromDeviceDlg::~ReconstructFromDeviceDlg()
{
    destroy();
}

void ReconstructFromDeviceDlg::init()
{
    // resetState creates the timer, so it has to come before the connect below.
    resetState();
    showNoTarget();
    connect(restoreTimer, &QTimer::timeout, this, &ReconstructFromDeviceDlg::slotTimeOut);
}

// The timer is a child of the dialog but goes here already, stopped first so that no time-out
// reaches a dialog being torn down. The question box may be null, which delete accepts.
void ReconstructFromDeviceDlg::destroy()
{
    if (restoreTimer)
        restoreTimer->stop();
    delete restoreTimer;
    restoreTimer = nullptr;
    delete cancelBox;
}

void ReconstructFromDeviceDlg::resetState()
{
    cancelBox = nullptr;
    restoring = false;
    itemsReceived = 0;
    offlineResults = 0;
    offlineRequests = 0;
    targets.clear();
    errorText = initialErrorText();
    // The timer is made once and kept: a second one would lack the time-out connection that init
    // makes.
    if (!restoreTimer) {
        restoreTimer = new QTimer(this);
        restoreTimer->setSingleShot(true);
    }
}

void ReconstructFromDeviceDlg::showNoTarget()
{
    textLabelLog->clear();
    textLabelLog->setText(tr("No target device found."));
    progressBarRestoration->setValue(0);
    progressBarRestoration->setTextVisible(false);
}

bool ReconstructFromDeviceDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

void ReconstructFromDeviceDlg::documentNotify(const GUID* type, tagKXSTR* path, int size, const void* record)
{
    notify(type, path, size, record);
}

bool ReconstructFromDeviceDlg::initialize(IUnknown* document)
{
    if (!documentInterfaces(document, eventList, clientServices, translator))
        return false;
    // The document is kept only after all its interfaces were obtained, so a failed initialize
    // leaves host as it was.
    host = KXComPtr<IUnknown>(document);
    return loadData();
}

// Succeeds even when nothing can be restored: the dialog still opens, with the reason in its log
// line or just a disabled button.
bool ReconstructFromDeviceDlg::loadData()
{
    checkTargets();
    return true;
}

bool ReconstructFromDeviceDlg::readIsAdministrator(bool& administrator)
{
    KXCurInfo current;
    if (!readCurrent(eventList.get(), CurrentPart::User, *current.record()))
        return false;
    // The built-in Administrator is recognised by a null user id, not by name or rights.
    administrator = current.record()->user.id == GUID_NULL;
    return true;
}

// Only ever disables the Restoration button or leaves it alone. One ready device is enough to
// leave it enabled; the full target list is built later, in takeTargetsOffline.
void ReconstructFromDeviceDlg::checkTargets()
{
    bool administrator = false;
    if (!readIsAdministrator(administrator)) {
        textLabelLog->setText(QString());
        pushButtonRestoration->setEnabled(false);
        return;
    }
    if (!administrator) {
        textLabelLog->setText(tr("Restoration is only allowed by the Administrator."));
        pushButtonRestoration->setEnabled(false);
        return;
    }
    KXDevData devices;
    KXStrInfo all{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::Device, all.record(), devices.list())) {
        pushButtonRestoration->setEnabled(false);
        return;
    }
    for (ULONG i = 0; i < devices.count(); ++i) {
        if (deviceReady(guidToString(devices.items()[i].id), nullGuid)) {
            textLabelLog->setText(tr("Click Restoration button to begin."));
            return;
        }
    }
    // No device is ready. When the dialog opens, the log line still holds the "No target device
    // found." that showNoTarget put there.
    pushButtonRestoration->setEnabled(false);
}

bool ReconstructFromDeviceDlg::readState(const QString& device, const QString& amplifier, DWORD& state)
{
    KXStrInfo path(appendPath(device, amplifier));
    KXDwordInfo record;
    if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, path.record(), record.record()))
        return false;
    // Written only on success; the callers test the return value before they look at the state.
    state = record.record()->value;
    return true;
}

// Ready covers states 1 to 3, online only 2 and 3. A device in state 1 is therefore restored but
// needs no take-offline request, while one in state 0 or 4 is left out altogether.
bool ReconstructFromDeviceDlg::deviceReady(const QString& device, const QString& amplifier)
{
    DWORD state = 0;
    return readState(device, amplifier, state) && state >= 1 && state <= 3;
}

bool ReconstructFromDeviceDlg::deviceOnline(const QString& device, const QString& amplifier)
{
    DWORD state = 0;
    return readState(device, amplifier, state) && (state == 2 || state == 3);
}

QString ReconstructFromDeviceDlg::deviceText(const QString& device, const QString& amplifier)
{
    KXDevData devices;
    KXStrInfo all{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::Device, all.record(), devices.list())) {
        pushButtonRestoration->setEnabled(false);
        return QString();
    }
    QString text;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& record = devices.items()[i];
        const QString id = guidToString(record.id);
        if (id == device)
            text += wideToString(record.label);
        // With the null GUID in the amplifier place, as in the paths targetPath builds, the device
        // label alone is the text.
        if (amplifier.isEmpty() || amplifier == nullGuid)
            continue;
        KXAmpData amps;
        KXStrInfo ampPath(id);
        if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, ampPath.record(), amps.list()))
            continue;
        for (ULONG n = 0; n < amps.count(); ++n) {
            if (guidToString(amps.items()[n].id) == amplifier)
                text += QLatin1Char('/') + wideToString(amps.items()[n].label);
        }
    }
    return text;
}

bool ReconstructFromDeviceDlg::anyDeviceOnline()
{
    KXDevData devices;
    KXStrInfo all{QString()};
    // An unreadable device list counts as nobody online, which only selects the question without
    // the offline warning.
    if (!getDocRecords(eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        if (deviceOnline(guidToString(devices.items()[i].id), nullGuid))
            return true;
    }
    return false;
}

// ---- starting ---------------------------------------------------------------------------------

void ReconstructFromDeviceDlg::pushButtonRestoration_clicked()
{
    // One run at a time: a click that arrives during a run must not send requests again or reset
    // its counters.
    if (m_phase != Phase::Idle)
        return;
    // The user may have changed since the dialog opened: only the
    // Administrator restores, whoever is logged on now.
    bool administrator = false;
    if (!readIsAdministrator(administrator) || !administrator) {
        // Reads the user again and shows the outcome: the button is disabled, and the log line
        // names the Administrator rule or is emptied.
        checkTargets();
        return;
    }
    confirmStart();
}

void ReconstructFromDeviceDlg::confirmStart()
{
    const QString question =
        anyDeviceOnline()
            ? tr("All devices will go offline when restoration process is initiated.\nAre you sure you want to "
                 "continue ?")
            : tr("Proceeding to restore a project file from device.\nAre you sure you want to continue?");
    if (questionBox(this, question, MyButton::Ok, MyButton::Cancel | MyButton::Default) != MyButton::Ok)
        return;
    // Results of these requests are posted events, so they are handled only after control is back
    // in the event loop, when the phase below is already set.
    takeTargetsOffline();
    // takeTargetsOffline returns nothing; a disabled button is how it tells that the device list
    // could not be read.
    if (m_phase != Phase::Idle || !pushButtonRestoration->isEnabled())
        return;
    // The devices went away since the dialog looked: nothing would ever
    // answer a restoration.
    if (targets.isEmpty()) {
        showNoTarget();
        pushButtonRestoration->setEnabled(false);
        return;
    }
    // Every target was off line already, or no request was accepted, so no result will come to
    // trigger the start.
    if (m_offlinePending.isEmpty()) {
        startRestoration();
        return;
    }
    m_phase = Phase::TakingOffline;
    pushButtonRestoration->setEnabled(false);
    startWatchdog();
}

// Builds both lists afresh from the present device states: targets gets each ready device,
// m_offlinePending only those whose take-offline request was accepted. With states 1, 2 and 0, the
// first two devices become targets and only the second is pending.
void ReconstructFromDeviceDlg::takeTargetsOffline()
{
    targets.clear();
    m_offlinePending.clear();
    KXDevData devices;
    KXStrInfo all{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::Device, all.record(), devices.list())) {
        pushButtonRestoration->setEnabled(false);
        return;
    }
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& record = devices.items()[i];
        const QString id = guidToString(record.id);
        if (!deviceReady(id, nullGuid))
            continue;
        if (deviceOnline(id, nullGuid)) {
            // The request takes a list of records, so the one device is wrapped in a list of
            // length 1. The copy has to outlive the call, since the list only points to it.
            KXDevInfo copy(record);
            tagKXDEVS one{1, copy.record()};
            KXStrInfo key(QString::fromLatin1(takeOfflineKey));
            // A refused request brings no result: only a sent one is awaited.
            if (SUCCEEDED(translator->Request(&DocGuid::OnlineDirection, key.record(), int(kxDevRecordSize), &one))) {
                ++offlineRequests;
                m_offlinePending.insert(id);
            }
        }
        // Outside the online test on purpose: a ready device is a target whether or not it had to
        // be taken off line.
        targets.append(targetPath(record.id));
    }
}

void ReconstructFromDeviceDlg::startRestoration()
{
    pushButtonRestoration->setEnabled(false);
    progressBarRestoration->setValue(0);
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
    // indicator instead of progress.
    progressBarRestoration->setMaximum(int(qMax<qsizetype>(targets.size(), 1)));
    progressBarRestoration->setTextVisible(true);
    textLabelLog->setText(tr("Restoring..."));
    m_phase = Phase::Restoring;
    restoring = true;
    m_received.clear();
    m_failed = 0;
    startWatchdog();
    // Each restoration gets its own question, created hidden here and shown only if the user tries
    // to close the dialog. pushButtonancel_clicked relies on it existing during the Restoring
    // phase.
    delete cancelBox;
    cancelBox = new MyMessageBox(this,
                                 tr("Cancelling this process may damage the project file.\nAre you sure you want to "
                                    "continuel ?"),
                                 QMessageBox::Warning, MyButton::Ok, MyButton::Cancel, 0);
    KXStrInfo none{QString()};
    // Sent once for the whole project, without path or record; the answers come one per target
    // through notify. If none comes, slotTimeOut ends the run.
    translator->Request(&DocGuid::Restoration, none.record(), 0, nullptr);
}

void ReconstructFromDeviceDlg::startWatchdog()
{
    // Starting a running QTimer restarts its full interval, so the limit applies to the gap
    // between counted results and not to the whole run.
    restoreTimer->start(restoreTimeoutMs);
}

// ---- results ----------------------------------------------------------------------------------

int ReconstructFromDeviceDlg::notify(const GUID* type, tagKXSTR* path, int size, const void* record)
{
    // The exact size is required before the copy below, which reads that many bytes from the
    // caller's record.
    if (!type || size != int(kxResultRecordSize) || !record)
        return 0;
    int code = 0;
    if (*type == DocGuid::Restoration)
        code = restorationEvent;
    else if (*type == DocGuid::RequestResult)
        code = requestResultEvent;
    else
        return 0;
    KXRecordArea copy{};
    std::memcpy(copy.bytes, record, kxResultRecordSize);
    // The record was copied because the event is handled after this call has returned. A null path
    // becomes an empty string, which matches no target.
    postNotifyData(this, code, new NotifyData(resultKind, path ? wideToString(path->str) : QString(), copy));
    return 0;
}

void ReconstructFromDeviceDlg::customEvent(QEvent* event)
{
    const int code = int(event->type());
    if (code != restorationEvent && code != requestResultEvent) {
        QDialog::customEvent(event);
        return;
    }
    // The cast rests on the check above: only the two codes that notify posts with a NotifyData
    // get this far.
    const NotifyData* data = static_cast<NotifyEvent*>(event)->data();
    if (!data)
        return;
    KXResultInfo result;
    data->copyRecord(data->record(), result.record());
    if (code == restorationEvent)
        restorationItem(data->path(), *result.record());
    else
        takeOfflineResult(data->path(), *result.record());
}

void ReconstructFromDeviceDlg::takeOfflineResult(const QString& path, const KXRESULT& result)
{
    // Only the final result of a take-offline request this dialog sent counts,
    // once per device: other requests' results and progress reports do not.
    if (m_phase != Phase::TakingOffline || result.guid != DocGuid::OnlineDirection || result.result == resultInProgress
        || !m_offlinePending.remove(firstPathPart(path)))
        return;
    // A final result counts here whatever its code. With two requests sent, the first result makes
    // 1 of 2 and waits on; the second makes 2 of 2 and starts the restoration.
    ++offlineResults;
    startWatchdog();
    if (offlineResults < offlineRequests)
        return;
    offlineResults = 0;
    startRestoration();
}

void ReconstructFromDeviceDlg::restorationItem(const QString& path, const KXRESULT& result)
{
    // Results of other devices, repeats and results outside a restoration
    // say nothing about this one.
    if (m_phase != Phase::Restoring || !targets.contains(path) || m_received.contains(path))
        return;
    // Marked before anything else, so that a repeated result for this target is dropped by the
    // check above and itemsReceived cannot pass the number of targets.
    m_received.insert(path);
    const bool good = result.result == 0;
    const QString text = deviceText(firstPathPart(path), lastPathPart(path));
    if (good) {
        textLabelLog->setText(text + QLatin1Char(' ') + tr("Restoring..."));
    } else {
        // One line per failed target is added to the opening sentence; finishRestoration shows the
        // collected text at the end.
        errorText += QLatin1Char(' ') + text + QLatin1Char('\n');
        ++m_failed;
        qCDebug(lcUtilityDialogs) << "restoration of" << text << "failed:" << wideToString(result.message);
    }
    // Failures count as received but do not move the bar. With three targets of which the second
    // fails, the bar shows 1, stays at 1, then jumps to 3.
    ++itemsReceived;
    if (good)
        progressBarRestoration->setValue(itemsReceived);
    qCDebug(lcUtilityDialogs, "ReconstructFromDeviceDlg::customEvent->Get Native:%s", qUtf8Printable(text));
    startWatchdog();
    if (itemsReceived == targets.size())
        finishRestoration();
}

void ReconstructFromDeviceDlg::finishRestoration()
{
    restoreTimer->stop();
    discardCancelBox();
    textLabelLog->setText(!targets.isEmpty() && m_failed == 0 ? tr("Restoration successful.")
                                                              : tr("Restoration failed."));
    // Copied first, because endPhase sets errorText back to its opening sentence.
    const QString failures = errorText;
    // The phase ends before the warning opens: a modal box runs its own event loop, and results
    // arriving in it must find the phase Idle.
    endPhase();
    if (failures != initialErrorText())
        warningBoxWithTexts(this, failures);
}

// Serves both waiting phases, so devices that never report off line end the run here too. As in
// finishRestoration, the state is reset before the modal box opens.
void ReconstructFromDeviceDlg::slotTimeOut()
{
    restoreTimer->stop();
    discardCancelBox();
    const QString text = tr("Communication timed out: \ncould not finish sending data to amp.");
    textLabelLog->setText(text);
    endPhase();
    criticalBoxWithTexts(this, text);
}

// The targets stay, so targetPaths still gives the last run's list until takeTargetsOffline clears
// it. The pending and received sets must be emptied, or leftovers would distort the next run's
// count.
void ReconstructFromDeviceDlg::endPhase()
{
    m_phase = Phase::Idle;
    m_offlinePending.clear();
    m_received.clear();
    m_failed = 0;
    pushButtonRestoration->setEnabled(true);
    restoring = false;
    itemsReceived = 0;
    offlineResults = 0;
    offlineRequests = 0;
    errorText = initialErrorText();
}

void ReconstructFromDeviceDlg::discardCancelBox()
{
    MyMessageBox* box = cancelBox;
    // Cleared before the box is closed: pushButtonancel_clicked compares its own pointer with this
    // member and so notices that its question was withdrawn.
    cancelBox = nullptr;
    if (!box)
        return;
    // The question may be open inside pushButtonancel_clicked: closing it
    // without a button leaves the dialog open, and the box goes once its
    // loop has returned.
    if (box->isVisible())
        box->done(0);
    box->deleteLater();
}

// ---- closing ----------------------------------------------------------------------------------

void ReconstructFromDeviceDlg::pushButtonancel_clicked()
{
    if (m_phase != Phase::Restoring || !cancelBox) {
        // Calls the base class by name, since this class's reject leads back here and would
        // recurse without end.
        QDialog::reject();
        return;
    }
    // The question is the restoration's, which discards it when it ends,
    // perhaps inside this loop: the guarded loop runs it without owning it.
    const QPointer<MyMessageBox> box = cancelBox;
    const int answer = GuardedRunSteps::runModalLoop(box, {});
    // A restoration that ended meanwhile discarded the question: its answer
    // means nothing any more.
    if (!box || box != cancelBox)
        return;
    if (answer == MyButton::Ok)
        QDialog::reject();
}

void ReconstructFromDeviceDlg::reject()
{
    // Escape asks as Close does.
    pushButtonancel_clicked();
}

void ReconstructFromDeviceDlg::closeEvent(QCloseEvent* event)
{
    pushButtonancel_clicked();
    // Ignored whatever the answer: if the user agreed, QDialog::reject has already hidden the
    // dialog, and accepting the event would close it even after Cancel.
    event->ignore();
}
