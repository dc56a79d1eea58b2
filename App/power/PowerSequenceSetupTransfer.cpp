// The transfer of line numbers and power-on delays between the dialog and the
// devices, and the dialog's intake of document notifications: each request
// goes straight to the Translator, each answer comes back as a notification
// that notify posts to the dialog, and the transfer ends when every device
// has answered or failed, or at its time-out.
#include "PowerSequenceSetupDlg.h"

#include "DialogFlags.h"
#include "DialogTimer.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyProgressDialog.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <cstring>

namespace {

const QString lineNoName = QStringLiteral("PowerSequencer/0/0/_LineNo/0");
const QString delayName = QStringLiteral("PowerSequencer/0/0/PowerOnDelay/0");
const QString receivingText = QStringLiteral("Receiving Now...");
const QString sendingText = QStringLiteral("Sending Now...");

// The notifications the dialog takes, in the order it compares them: the
// payload's kind (even kinds carry an array of the records), the record size
// it must come with, the dialog's own event that carries it out of the
// broadcast and the handler of that event.
struct NotifyRow {
    GUID event;
    int kind;
    ULONG size;
    int code;
    void (PowerSequenceSetupDlg::*handler)(const NotifyData&);
};

const NotifyRow notifyRows[] = {
    {DocGuid::ParametersChanged, 36, kxPrmRecordSize, 1034, &PowerSequenceSetupDlg::onParamsChanged},
    {DocGuid::GetParameter, 35, kxPrmRecordSize, 1071, &PowerSequenceSetupDlg::onPrmReceived},
    {DocGuid::SendParameter, 35, kxPrmRecordSize, 1072, &PowerSequenceSetupDlg::onPrmSent},
    {DocGuid::RequestResult, 37, kxResultRecordSize, 1047, &PowerSequenceSetupDlg::onRequestResult},
};

constexpr DWORD resultError = 0x80000000;

tagKXPRM prmRecordOf(const NotifyData& data)
{
    tagKXPRM record{};
    std::memcpy(&record, data.record(), sizeof record);
    return record;
}

} // namespace

// ---- notification intake ------------------------------------------------------------------

QString PowerSequenceSetupDlg::entryPathOf(const QString& notificationPath)
{
    // The lists name entries by upper-case GUID texts, while the document
    // announces its changes under the paths it keeps in lower case: the
    // GUIDs are compared by value.
    QString parts[2];
    for (int i = 0; i < 2; ++i) {
        parts[i] = pathPart(notificationPath, i);
        GUID id{};
        if (stringToGuid(parts[i], id))
            parts[i] = guidToString(id);
    }
    return appendPath(parts[0], parts[1]);
}

int PowerSequenceSetupDlg::notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    if (!event)
        return 0;
    for (const NotifyRow& row : notifyRows) {
        if (*event != row.event)
            continue;
        // A record of an unexpected size is not copied: its handler finds no
        // pending entry and no parameter name in the empty one.
        const bool fits = size == int(row.size) && data;
        const QString at = DocPath::text(path);
        NotifyData* payload = nullptr;
        if (row.kind % 2 == 0) {
            const KXRawList none{0, nullptr};
            payload = new NotifyData(row.kind, at, fits ? *static_cast<const KXRawList*>(data) : none);
        } else {
            KXRecordArea record{};
            if (fits)
                std::memcpy(record.bytes, data, row.size);
            payload = new NotifyData(row.kind, at, record);
        }
        postNotifyData(this, row.code, payload);
        break;
    }
    return 0;
}

void PowerSequenceSetupDlg::customEvent(QEvent* event)
{
    for (const NotifyRow& row : notifyRows) {
        if (int(event->type()) != row.code)
            continue;
        // The event owns its payload and frees it whatever the handler does.
        if (const NotifyData* data = static_cast<NotifyEvent*>(event)->data())
            (this->*row.handler)(*data);
        return;
    }
}

// ---- progress and timers ------------------------------------------------------------------

void PowerSequenceSetupDlg::showProgress(int totalSteps, const QString& label)
{
    if (progressDialog)
        return;
    progressDialog = new MyProgressDialog(label, QString(), totalSteps, this, label, true, kDialogFrameFlags);
    progressDialog->setCancelButton(nullptr);
    progressDialog->setAutoReset(true);
    progressDialog->setValue(0);
    progressDialog->setLabelText(label);
    progressDialog->enableCloseButton(false);
    progressDialog->raise();
    progressDialog->show();
}

void PowerSequenceSetupDlg::setProgress(int step, const QString& label)
{
    if (!progressDialog)
        return;
    progressDialog->setValue(step);
    if (progressDialog)
        progressDialog->setLabelText(label);
}

void PowerSequenceSetupDlg::startSendTimer()
{
    if (sendTimer)
        return;
    sendTimer = timerFactory ? timerFactory(this) : new QtDialogTimer(this);
    connect(sendTimer, &DialogTimer::timeout, this, &PowerSequenceSetupDlg::sendTimeOut);
    sendTimer->start(sendTimeoutMs);
}

void PowerSequenceSetupDlg::restartSendTimer()
{
    // Devices that still answer are alive: the time-out counts from the
    // latest answer, not from the first request.
    if (sendTimer)
        sendTimer->start(sendTimeoutMs);
}

void PowerSequenceSetupDlg::addPending(const QString& path, const QString& entry)
{
    transfer.addPending(path, entry);
}

void PowerSequenceSetupDlg::removePending(const QString& path, const QString& entry)
{
    transfer.removePending(path, entry);
}

void PowerSequenceSetupDlg::endTransfer(bool reading, bool redraw)
{
    delete sendTimer;
    sendTimer = nullptr;
    if (progressDialog) {
        progressDialog->hide();
        progressDialog->deleteLater();
    }
    progressDialog = nullptr;
    const QStringList failed = transfer.targets();
    // A transfer that sent something ends with its result, as a
    // synchronisation does: the failures, or that every device took part.
    const bool sent = !transfer.name().isEmpty();
    // Cleared before the report: what arrives while its box is open belongs
    // to no transfer.
    transfer.clear();
    unsigned line = 0;
    if (redraw && shownLine(line)) {
        if (reading) {
            if (PowerLine* entries = powerLine(line))
                entries->setOrder(sortedLinePaths(line));
        }
        showLine(line);
    }
    if (sent && failed.isEmpty())
        reportDone(reading);
    else if (reading)
        reportReceiveFailure(failed);
    else
        reportSendFailure(failed);
}

QString PowerSequenceSetupDlg::prmNameOf(const QString& idText, bool last) const
{
    QString name;
    for (auto it = prmIdCache.cbegin(); it != prmIdCache.cend(); ++it) {
        if (removeFirstPathPart(it.value()) != idText)
            continue;
        name = removeFirstPathPart(it.key());
        if (!last)
            break;
    }
    return name;
}

// ---- the steps both directions share ------------------------------------------------------

void PowerSequenceSetupDlg::transferDevice(const QString& path, const QString& description, bool reading, WORD line,
                                           bool withDelay, WORD delay)
{
    startSendTimer();
    KXPrmInfo value;
    value.record()->vals[kxPrmValueSlot].value.u16 = line;
    QString id;
    const auto request = [&](const QString& name) {
        return reading ? requestPrm(path, description, name, id) : sendPrm(path, description, name, value, id);
    };
    // A device whose request cannot go out is reported with the failures,
    // not left out silently; without its line number its delay is not asked.
    if (!request(lineNoName)) {
        transfer.addTarget(path);
        return;
    }
    addPending(path, id);
    if (!withDelay)
        return;
    value.record()->vals[kxPrmValueSlot].value.u16 = delay;
    if (request(delayName))
        addPending(path, id);
    else
        transfer.addTarget(path);
}

void PowerSequenceSetupDlg::beginTransfer(bool reading)
{
    if (!sendTimer)
        return;
    if (transfer.pendingCount() == 0) {
        // Nothing went out: nothing will answer, so the transfer ends now.
        endTransfer(reading, false);
        return;
    }
    transfer.setName(guidToString(reading ? DocGuid::GetParameter : DocGuid::SendParameter));
    progressTotal = transfer.pendingCount();
    showProgress(progressTotal, reading ? receivingText : sendingText);
}

bool PowerSequenceSetupDlg::takeAnswer(const NotifyData& data, bool lastName, QString& path, tagKXPRM& record,
                                       QString& name)
{
    if (!transferRunning())
        return false;
    restartSendTimer();
    path = entryPathOf(data.path());
    record = prmRecordOf(data);
    const QString idText = prmIdToString(record.id);
    removePending(path, appendPath(pathPart(data.path(), 2), idText));
    name = prmNameOf(idText, lastName);
    return true;
}

void PowerSequenceSetupDlg::answerCounted(bool reading)
{
    setProgress(progressTotal - transfer.pendingCount(), reading ? receivingText : sendingText);
    // The modal progress runs the event loop: a later answer may have ended
    // the transfer meanwhile.
    if (transferRunning() && transfer.pendingCount() == 0)
        endTransfer(reading, true);
}

void PowerSequenceSetupDlg::deviceFailed(const QString& path, const KXRESULT& result, bool reading)
{
    if (!transferRunning() || result.result != resultError)
        return;
    transfer.removePending(path);
    transfer.addTarget(path);
    if (transfer.pendingCount() == 0)
        endTransfer(reading, true);
}

// ---- reading from the devices -------------------------------------------------------------

void PowerSequenceSetupDlg::pushButtonDevToApp_clicked()
{
    if (transferRunning() || (!hasNoEditMarks() && !confirmReceive()))
        return;
    for (auto& entry : lineMap) {
        if (entry.second)
            entry.second->clear();
    }
    for (QTreeWidgetItemIterator it(listViewDevice); *it; ++it) {
        if (!(*it)->text(DevPower).isEmpty())
            transferDevice((*it)->text(DevPath), (*it)->text(DevDescription), true, 0, true, 0);
    }
    beginTransfer(true);
}

void PowerSequenceSetupDlg::onPrmReceived(const NotifyData& data)
{
    QString path;
    tagKXPRM record{};
    QString name;
    if (!takeAnswer(data, false, path, record, name))
        return;
    const WORD value = record.vals[kxPrmValueSlot].value.u16;
    if (name == lineNoName) {
        if (value != 0) {
            int index = 0;
            comboIndexOf(value, index);
            if (!powerLine(value))
                insertLine(value, index);
            setDeviceLine(path, QString::number(value), comboBoxLine->itemText(index));
        } else {
            setDeviceLine(path, QString(), QStringLiteral("---"));
        }
    } else if (name == delayName) {
        const QTreeWidgetItem* item = findItem(listViewDevice, path);
        if (!item)
            return;
        // A device in no line (line 0 or a line the dialog lacks) drops its delay.
        if (PowerLine* entries = powerLine(item->text(DevLineNumber).toUInt())) {
            entries->remove(path);
            entries->insert(path, value);
            setEditMark(path, false);
        }
    }
    answerCounted(true);
}

void PowerSequenceSetupDlg::onReceiveError(const QString& path, const KXRESULT& result)
{
    deviceFailed(path, result, true);
}

// ---- writing to the devices ---------------------------------------------------------------

void PowerSequenceSetupDlg::pushButtonAppToDev_clicked()
{
    if (transferRunning())
        return;
    for (QTreeWidgetItemIterator it(listViewDevice); *it; ++it) {
        const QString path = (*it)->text(DevPath);
        if ((*it)->text(DevPower).isEmpty())
            continue;
        // A device in no line is sent line 0, so that it leaves the line it
        // had on the device; a delay goes only with a line that holds it.
        unsigned line = (*it)->text(DevLineNumber).toUInt();
        const PowerLine* entries = powerLine(line);
        if (!entries)
            line = 0;
        unsigned delay = 0;
        const bool withDelay = entries && entries->delay(path, delay);
        // A device shown in a line that lacks it (a read that missed its
        // delay) would be sent delay 0 over its real one: it is sent none
        // and reported.
        if (entries && !withDelay)
            transfer.addTarget(path);
        transferDevice(path, (*it)->text(DevDescription), false, WORD(line), withDelay, WORD(delay));
    }
    beginTransfer(false);
}

void PowerSequenceSetupDlg::onPrmSent(const NotifyData& data)
{
    QString path;
    tagKXPRM record{};
    QString name;
    if (!takeAnswer(data, true, path, record, name))
        return;
    // The delay's confirmation clears the mark; a device that left every
    // line is sent no delay, so its line 0 does.
    if (name == delayName || (name == lineNoName && record.vals[kxPrmValueSlot].value.u16 == 0 && !isInAnyLine(path)))
        setEditMark(path, false);
    answerCounted(false);
}

void PowerSequenceSetupDlg::onSendError(const QString& path, const KXRESULT& result)
{
    deviceFailed(path, result, false);
}

// ---- results and the time-out -------------------------------------------------------------

void PowerSequenceSetupDlg::onRequestResult(const NotifyData& data)
{
    if (!transferRunning())
        return;
    KXRESULT result{};
    std::memcpy(&result, data.record(), sizeof result);
    // Only the running transfer's requests count: a stray result of the
    // other kind must not take a device out of it.
    const QString request = guidToString(result.guid);
    if (request != transfer.name())
        return;
    restartSendTimer();
    const QString path = entryPathOf(data.path());
    if (result.guid == DocGuid::GetParameter)
        onReceiveError(path, result);
    else if (result.guid == DocGuid::SendParameter)
        onSendError(path, result);
}

void PowerSequenceSetupDlg::sendTimeOut()
{
    delete sendTimer;
    sendTimer = nullptr;
    if (progressDialog) {
        progressDialog->hide();
        progressDialog->deleteLater();
    }
    progressDialog = nullptr;
    // The silent devices first, in path order, then those that failed
    // before: every device that did not take part is listed.
    QStringList devices = transfer.pendingTargets();
    for (const QString& path : transfer.targets()) {
        if (!devices.contains(path))
            devices << path;
    }
    const QString name = transfer.name();
    transfer.clear();
    if (name == guidToString(DocGuid::GetParameter))
        reportReceiveTimeout(devices);
    else if (name == guidToString(DocGuid::SendParameter))
        reportSendTimeout(devices);
}
