// Sending the role data to the devices: every online device gets the five
// roles through the Translator's SetRole request, and the document stores
// the role memories of its amplifiers and of the device for the Translator
// to send. A modal progress dialog counts the devices' results, which come
// back as document notifications; 60 seconds without one end the send.
//
// Mended: the send awaits exactly the devices it sent SetRole to and counts
// each one's first result once; other results (a second one, one of a
// device not sent to) are ignored, and a device whose record cannot be read
// is counted and named by its GUID text. Results are handled one at a time:
// one that arrives while the progress dialog updates waits its turn.
//
// The request's key carries the Administrator's password, as the Translator
// reads it: it is never logged or traced; the trace names the device only.
#include "AccessManagementDlg.h"

#include "AccessLog.h"
#include "DeviceVersionCheck.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include "ComRuntime.h"
#include "GuidLiteral.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {

// The dialog's own event that carries one result.
constexpr int sendResultEvent = 1056;
// NotifyData's kind of a request result.
constexpr int resultKind = 37;
constexpr int sendTimeoutMs = 60000;
constexpr DWORD resultAborted = 0x80000001;
// The role memory save: kind bit 8, the memories marked for roles.
constexpr DWORD roleMemoryKind = 8;
const char* const completedText = "Completed";

QString sendErrorHead()
{
    return QStringLiteral("Could not send data to the device.\n");
}

// A device's GUID text as the dialog keeps it, whatever case a path uses.
QString deviceKey(const QString& text)
{
    GUID id{};
    return stringToGuid(text, id) ? guidToString(id) : text;
}

// The role array of a request: deep copies, freed with the holder.
class RoleArray {
public:
    explicit RoleArray(const std::vector<std::unique_ptr<CRoleSet>>& roles)
    {
        m_list.items = static_cast<tagKXROLE*>(CoTaskMemAlloc(sizeof(tagKXROLE) * roles.size()));
        if (!m_list.items)
            return;
        std::memset(m_list.items, 0, sizeof(tagKXROLE) * roles.size());
        for (const auto& role : roles) {
            if (!copyRoleRecord(role->info.record(), &m_list.items[m_list.count]))
                break;
            ++m_list.count;
        }
    }
    ~RoleArray() { freeRoleRecords(&m_list); }
    RoleArray(const RoleArray&) = delete;
    RoleArray& operator=(const RoleArray&) = delete;

    [[nodiscard]] tagKXROLES* list() { return &m_list; }

private:
    tagKXROLES m_list{0, nullptr};
};

} // namespace

bool AccessManagementDlg::isDeviceOnline(const GUID& device, const GUID& amplifier)
{
    return ::isDeviceOnline(eventList.get(), guidToString(device), guidToString(amplifier));
}

bool AccessManagementDlg::sendRoleData()
{
    KXDevData devices;
    KXStrInfo root{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return false;
    RoleArray roles(m_roleSets);
    if (roles.list()->count != m_roleSets.size())
        return false;
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        if (!isDeviceOnline(device.id, GUID_NULL))
            continue;
        const QString deviceText = guidToString(device.id);
        KXStrInfo key(appendPath(deviceText, adminPassword));
        qCDebug(lcAccess).noquote() << "SetRole request for" << deviceText;
        const HRESULT sent =
            translator ? translator->Request(&DocGuid::SetRole, key.record(), int(kxRoleRecordSize), roles.list())
                       : E_POINTER;
        // A refused request brings no result: the device is not awaited.
        if (SUCCEEDED(sent) && !m_awaitedDevices.contains(deviceText)) {
            m_awaitedDevices.insert(deviceText);
            ++expectedResults;
        }
        KXAmpData amps;
        KXStrInfo devicePath(deviceText);
        if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, devicePath.record(), amps.list()))
            continue;
        KXRecordArea save{};
        std::memcpy(save.bytes, &roleMemoryKind, sizeof roleMemoryKind);
        for (ULONG a = 0; a < amps.count(); ++a) {
            if (amps.items()[a].id == GUID_NULL)
                continue;
            KXStrInfo ampPath(appendPath(deviceText, guidToString(amps.items()[a].id)));
            if (!setDocRecord(eventList.get(), &DocGuid::AmpState, ampPath.record(), save.bytes))
                qCWarning(lcAccess).noquote()
                    << "the role memories of an amplifier of" << deviceText << "could not be saved";
        }
        KXStrInfo ownPath(appendPath(deviceText, QLatin1String(kxNullGuidText)));
        if (!setDocRecord(eventList.get(), &DocGuid::AmpState, ownPath.record(), save.bytes))
            qCWarning(lcAccess).noquote() << "the role memories of" << deviceText << "could not be saved";
    }
    return true;
}

void AccessManagementDlg::pushButtonSend_clicked()
{
    startSend(true);
}

void AccessManagementDlg::startSend(bool show)
{
    hideCellCombos();
    // One send at a time: a new one starts from nothing.
    dropProgress();
    sendTimer->stop();
    resetSend();
    sendRoleData();
    pushButtonSend->setEnabled(false);
    if (expectedResults == 0)
        return;
    progressDialog = new QProgressDialog(tr("Sending Now..."), QString(), 0, expectedResults, this,
                                         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    progressDialog->setModal(true);
    progressDialog->setWindowTitle(tr("Send Role Data"));
    progressDialog->setAutoReset(false);
    // The dialog stays up at full progress: "Completed" waits for its OK.
    progressDialog->setAutoClose(false);
    progressDialog->setMinimumDuration(0);
    progressDialog->setValue(0);
    progressButton = new QPushButton(tr("Cancel"), progressDialog);
    progressButton->setObjectName(QStringLiteral("m_progressBtn"));
    progressDialog->setCancelButton(progressButton);
    connect(progressDialog, &QProgressDialog::canceled, this, &AccessManagementDlg::slotProgressCancel);
    progressDialog->raise();
    if (show)
        progressDialog->show();
    sendTimer->start(sendTimeoutMs);
}

void AccessManagementDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    notify(event, path, size, data);
}

int AccessManagementDlg::notify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    if (!event || *event != DocGuid::RequestResult || size != int(kxResultRecordSize) || !record)
        return 0;
    if (static_cast<const KXRESULT*>(record)->guid != DocGuid::SetRole || !progressButton || !progressDialog)
        return 0;
    KXRecordArea area{};
    std::memcpy(area.bytes, record, sizeof(KXRESULT));
    // Handled from the event loop, never inside the document's broadcast.
    postNotifyData(this, sendResultEvent, new NotifyData(resultKind, wideToString(path ? path->str : nullptr), area));
    return 0;
}

void AccessManagementDlg::customEvent(QEvent* event)
{
    if (int(event->type()) != sendResultEvent)
        return;
    std::unique_ptr<NotifyData> data(static_cast<NotifyEvent*>(event)->takeData());
    if (!data)
        return;
    m_pendingResults.push_back(std::move(data));
    processResults();
}

void AccessManagementDlg::processResults()
{
    // A progress update runs the event loop: a result that arrives meanwhile
    // waits in the queue until the one being handled is done.
    if (m_handlingResult)
        return;
    m_handlingResult = true;
    while (!m_pendingResults.empty()) {
        std::unique_ptr<NotifyData> data = std::move(m_pendingResults.front());
        m_pendingResults.pop_front();
        KXRESULT result{};
        std::memcpy(&result, data->record(), sizeof result);
        if (result.result == resultAborted)
            abortSend(data.get());
        else
            handleSendResult(data.get());
    }
    m_handlingResult = false;
}

void AccessManagementDlg::handleSendResult(NotifyData* data)
{
    // The send may have ended while this result waited.
    if (!progressDialog || !progressButton)
        return;
    const QString device = deviceKey(firstPathPart(data->path()));
    if (!m_awaitedDevices.contains(device) || m_answeredDevices.contains(device))
        return;
    m_answeredDevices.insert(device);
    ++receivedResults;
    KXRESULT result{};
    std::memcpy(&result, data->record(), sizeof result);
    KXDevInfo record;
    KXStrInfo path(device);
    const QString name = getDocRecord(eventList.get(), &DocGuid::Device, path.record(), record.record())
                             ? wideToString(record.record()->label)
                             : device;
    if (result.result != 0) {
        sendErrorText += QLatin1Char(' ') + name + QLatin1Char('\n');
        sendFailed = true;
    } else {
        progressDialog->setLabelText(name);
        progressDialog->setValue(receivedResults);
        // The update ran the event loop: the send may have timed out or been
        // cancelled meanwhile.
        if (!progressDialog)
            return;
    }
    sendTimer->start(sendTimeoutMs);
    if (receivedResults >= expectedResults)
        endSend();
}

void AccessManagementDlg::endSend()
{
    sendTimer->stop();
    if (sendFailed) {
        const QString text = sendErrorText;
        dropProgress();
        resetSend();
        if (warningBox(this, text, MyButton::Ok, MyButton::Cancel | MyButton::Default) == MyButton::Ok)
            QDialog::accept();
        else
            pushButtonSend->setEnabled(true);
        return;
    }
    progressDialog->setValue(receivedResults);
    progressDialog->setLabelText(tr(completedText));
    progressButton->setText(tr("OK"));
    progressButton->setEnabled(true);
    connect(progressDialog, &QProgressDialog::canceled, this, &AccessManagementDlg::slotProgressOK);
    resetSend();
}

void AccessManagementDlg::abortSend(NotifyData* data)
{
    if (!progressDialog)
        return;
    const QString device = deviceKey(firstPathPart(data->path()));
    if (!m_awaitedDevices.contains(device))
        return;
    sendTimer->stop();
    dropProgress();
    if (anyDeviceOnline)
        pushButtonSend->setEnabled(true);
    resetSend();
}

void AccessManagementDlg::slotTimeOut()
{
    sendTimer->stop();
    dropProgress();
    resetSend();
    criticalBoxWithTexts(this, tr("Communication timed out: \ncould not finish sending data to amp."));
    if (anyDeviceOnline)
        pushButtonSend->setEnabled(true);
}

void AccessManagementDlg::slotProgressCancel()
{
    sendTimer->stop();
    const QString label = progressDialog ? progressDialog->labelText() : QString();
    dropProgress();
    resetSend();
    if (label == tr(completedText)) {
        QDialog::accept();
        return;
    }
    if (anyDeviceOnline)
        pushButtonSend->setEnabled(true);
    // The abort record: zero but its command field, SetRole.
    KXRESULT abort{};
    abort.guid = DocGuid::SetRole;
    KXStrInfo empty{QString()};
    if (translator)
        translator->Request(&DocGuid::AbortRequest, empty.record(), int(kxResultRecordSize), &abort);
}

void AccessManagementDlg::slotProgressOK()
{
    sendTimer->stop();
    dropProgress();
    resetSend();
    if (anyDeviceOnline)
        pushButtonSend->setEnabled(true);
}

void AccessManagementDlg::dropProgress()
{
    // Deferred: this runs inside the progress dialog's own signal.
    if (progressButton)
        progressButton->deleteLater();
    if (progressDialog) {
        progressDialog->hide();
        progressDialog->deleteLater();
    }
    progressButton = nullptr;
    progressDialog = nullptr;
}

void AccessManagementDlg::resetSend()
{
    expectedResults = 0;
    receivedResults = 0;
    sendFailed = false;
    sendErrorText = sendErrorHead();
    m_awaitedDevices.clear();
    m_answeredDevices.clear();
}
