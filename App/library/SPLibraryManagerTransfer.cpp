// The library transfers of the window: "&To Device" with its worker, which
// builds and writes each device's image, then the set-library requests;
// "&From Device" with the get-library requests; the results, the devices
// lost meanwhile and the time-out.
//
// Every request path sent stays in the pending list until its result, the
// device's loss or the next transfer; results for other paths are not ours.
#include "SPLibraryManagerDlg.h"

#include "DocPath.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "LibMakeDataThread.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <utility>

namespace {

constexpr int transferResultEvent = 1047;
constexpr int transferResultKind = 37;
constexpr DWORD resultFailed = 0x80000000;
constexpr DWORD resultAborted = 0x80000001;

// The device id as the rows key it: the document may announce it in
// lower case.
QString rowKey(const QString& path)
{
    QString id = pathPart(path, 0);
    GUID guid{};
    if (stringToGuid(id, guid))
        id = guidToString(guid);
    return id;
}

KXRESULT resultOf(const NotifyData& notice)
{
    KXRESULT result{};
    std::memcpy(&result, notice.record(), sizeof result);
    return result;
}

} // namespace

int SPLibraryManagerDlg::pendingIndex(const QString& requestPath) const
{
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).compare(requestPath, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool SPLibraryManagerDlg::takePending(const QString& requestPath)
{
    const int at = pendingIndex(requestPath);
    if (at < 0)
        return false;
    m_pending.removeAt(at);
    return true;
}

void SPLibraryManagerDlg::showRemainingProgress(bool refresh)
{
    if (!m_pending.isEmpty()) {
        if (m_progress)
            m_progress->setValue(m_progress->maximum() - int(m_pending.size()));
        return;
    }
    removeProgressDlg();
    if (refresh)
        listViewDevList_selectionChanged();
    reportTransferEnd();
}

void SPLibraryManagerDlg::reportTransferEnd()
{
    const Transfer ended = std::exchange(m_transfer, Transfer::None);
    if (ended == Transfer::None || std::exchange(m_transferFailed, false))
        return;
    infoBox(this,
            ended == Transfer::Send ? tr("Speaker Processor Library data has been sent to device.")
                                    : tr("Speaker Processor Library data has been received from device."),
            MyButton::Ok | MyButton::Default);
}

HRESULT SPLibraryManagerDlg::requestTransfer(const GUID& command, const QString& requestPath, const QString& filePath)
{
    if (!m_translator)
        return E_FAIL;
    KXStrInfo path(requestPath);
    KXStrInfo file(filePath);
    return m_translator->Request(&command, path.record(), int(kxStrRecordSize), file.record());
}

void SPLibraryManagerDlg::crearThread()
{
    if (!m_thread)
        return;
    const bool running = !m_thread->isFinished();
    m_thread->stop();
    m_thread.reset();
    // Notices of a worker stopped midway belong to a transfer given up.
    if (running)
        QCoreApplication::removePostedEvents(this, QEvent::Type(transferResultEvent));
}

// ---- "&To Device" -------------------------------------------------------------------------

void SPLibraryManagerDlg::pushButtonUploadList_clicked()
{
    pushButtonUploadList->setEnabled(false);
    if (!m_timer)
        return;
    m_timer->stop();
    m_pending.clear();
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    const QPointer<SPLibraryManagerDlg> alive(this);
    if (rows.isEmpty()
        || questionBox(this, tr("Speaker Processor Library data will be sent to device. \nAre you sure?"),
                       MyButton::Ok | MyButton::Default, MyButton::Cancel)
               != MyButton::Ok) {
        if (alive)
            pushButtonUploadList->setEnabled(true);
        return;
    }
    if (!alive)
        return;
    LibMakeDataThread::JobTable jobs;
    LibMakeDataThread::LibraryMap libraries;
    for (const QTreeWidgetItem* row : std::as_const(rows)) {
        const QString id = row->text(DevKey);
        const QString model = row->text(DevModel);
        QString requestPath, filePath;
        makeReceiveLibraryString(id, requestPath, filePath);
        const QString onDisk = numberedPath(filePath);
        // The worker makes no folder; a device new to the setup folder has
        // none yet.
        createFolderPath(QFileInfo(onDisk).absolutePath());
        jobs.insert(model.isEmpty() ? id : id + QLatin1Char('/') + model, onDisk);
        m_pending.append(requestPath);
    }
    for (const auto& [id, list] : m_libraries)
        libraries.insert(id, list.get());
    if (m_progress) {
        m_progress->reset();
        m_progress->setLabelText(tr("Sending Now..."));
        m_progress->setMaximum(int(jobs.size()) + 1);
        m_progress->setValue(1);
        m_progress->show();
    }
    pushButtonUploadList->setEnabled(true);
    m_transfer = Transfer::Send;
    m_transferFailed = false;
    crearThread();
    m_thread = std::make_unique<LibMakeDataThread>();
    m_thread->setJob(this, m_services.get(), jobs, libraries, &m_entryCache);
    m_thread->start();
}

void SPLibraryManagerDlg::makeSendingData(const NotifyData& notice)
{
    const QString id = notice.path();
    if (id == LibMakeDataThread::endMarker) {
        crearThread();
        // With every job failed nothing is pending, and nothing can time
        // out.
        if (m_timer && !m_pending.isEmpty()) {
            m_timeoutText = tr("Communication timed out: \nfailed to send Speaker Proccesor Library data to device.");
            m_timer->start(libraryTimeoutMs);
        }
        return;
    }
    const QString failed = tr("%1\nFailed to send Speaker Processor Library data to device.");
    QString requestPath, filePath;
    makeReceiveLibraryString(id, requestPath, filePath);
    if (resultOf(notice).result != 0) {
        dispoutErrorMessage(id, failed);
        takePending(requestPath);
    }
    if (pendingIndex(requestPath) >= 0 && requestTransfer(DocGuid::SetLibrary, requestPath, filePath) < 0) {
        dispoutErrorMessage(id, failed);
        takePending(requestPath);
    }
    if (m_pending.isEmpty()) {
        removeProgressDlg();
        reportTransferEnd();
    }
}

void SPLibraryManagerDlg::receiveSetLibrary(const NotifyData& notice)
{
    const KXRESULT result = resultOf(notice);
    if (result.guid != DocGuid::SetLibrary || !takePending(notice.path()))
        return;
    const QString id = rowKey(notice.path());
    const QPointer<SPLibraryManagerDlg> alive(this);
    if (result.result == resultFailed || result.result == resultAborted) {
        dispoutErrorMessage(id, tr("%1\nFailed to send Speaker Processor Library data to device."));
    } else if (result.result == 0) {
        // The device now holds the list.
        if (QTreeWidgetItem* row = deviceRow(id))
            row->setText(DevEdit, QString());
    }
    // After the device's own message, so that the end's report knows of it.
    if (alive)
        showRemainingProgress(false);
}

// ---- "&From Device" -----------------------------------------------------------------------

void SPLibraryManagerDlg::pushButtonDownloadList_clicked()
{
    pushButtonDownloadList->setEnabled(false);
    if (!m_timer)
        return;
    m_timer->stop();
    m_pending.clear();
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.isEmpty()) {
        pushButtonDownloadList->setEnabled(true);
        return;
    }
    const QPointer<SPLibraryManagerDlg> alive(this);
    for (const QTreeWidgetItem* row : std::as_const(rows)) {
        if (row->text(DevEdit).isEmpty())
            continue;
        const int answer = questionBox(this,
                                       tr("Speaker Proccesor Library has been modified.\nAre you sure you want to "
                                          "receive data from device? \nChanges you have made will be lost."),
                                       MyButton::Ok | MyButton::Default, MyButton::Cancel);
        if (!alive)
            return;
        if (answer != MyButton::Ok) {
            pushButtonDownloadList->setEnabled(true);
            return;
        }
        break;
    }
    if (m_progress) {
        m_progress->reset();
        m_progress->setLabelText(tr("Receiving Now..."));
        m_progress->setMaximum(int(rows.size()) + 1);
        m_progress->setValue(1);
        m_progress->show();
    }
    pushButtonDownloadList->setEnabled(true);
    m_transfer = Transfer::Receive;
    m_transferFailed = false;
    for (const QTreeWidgetItem* row : std::as_const(rows)) {
        const QString id = row->text(DevKey);
        QString requestPath, filePath;
        makeReceiveLibraryString(id, requestPath, filePath);
        if (requestTransfer(DocGuid::GetLibrary, requestPath, filePath) < 0)
            dispoutErrorMessage(id, tr("%1\nFailed to receive Speaker Processor Library data from device."));
        else
            m_pending.append(requestPath);
    }
    if (!alive)
        return;
    // Refused requests count as done; with none started the dialog closes.
    if (m_progress)
        m_progress->setValue(m_progress->maximum() - int(m_pending.size()));
    if (m_timer && !m_pending.isEmpty()) {
        m_timeoutText = tr("Communication timed out: \nfailed to receive Speaker Proccesor Library data from device.");
        m_timer->start(libraryTimeoutMs);
    }
}

void SPLibraryManagerDlg::receiveGetLibrary(const NotifyData& notice)
{
    const KXRESULT result = resultOf(notice);
    if (result.guid != DocGuid::GetLibrary || !takePending(notice.path()))
        return;
    const QString id = rowKey(notice.path());
    const QString failed = tr("%1\nFailed to receive Speaker Processor Library data from device.");
    const QPointer<SPLibraryManagerDlg> alive(this);
    if (result.result == 0) {
        if (!readDownloadData(id))
            dispoutErrorMessage(id, failed);
    } else if (result.result == resultFailed || result.result == resultAborted) {
        dispoutErrorMessage(id, failed);
    }
    if (alive)
        showRemainingProgress(true);
}

// ---- notifications ------------------------------------------------------------------------

void SPLibraryManagerDlg::dispatchResult(const NotifyData& notice)
{
    const GUID request = resultOf(notice).guid;
    if (request == DocGuid::SetLibrary)
        receiveSetLibrary(notice);
    else if (request == DocGuid::GetLibrary)
        receiveGetLibrary(notice);
    else if (request == kLibraryImageMade)
        makeSendingData(notice);
}

void SPLibraryManagerDlg::postResult(tagKXSTR* path, int size, const void* data)
{
    KXRecordArea record{};
    if (size == int(kxResultRecordSize) && data)
        std::memcpy(record.bytes, data, kxResultRecordSize);
    // The message text is the Translator's, valid only during its call.
    KXRESULT result{};
    std::memcpy(&result, record.bytes, sizeof result);
    result.message = nullptr;
    std::memcpy(record.bytes, &result, sizeof result);
    postNotifyData(this, transferResultEvent, new NotifyData(transferResultKind, DocPath::text(path), record));
}

void SPLibraryManagerDlg::lostWhilePending(const QString& id, DWORD state)
{
    if (state != 0)
        return;
    QString requestPath, filePath;
    makeReceiveLibraryString(id, requestPath, filePath);
    if (!takePending(requestPath))
        return;
    const QPointer<SPLibraryManagerDlg> alive(this);
    dispoutErrorMessage(id, tr("%1\nLost device."));
    if (alive)
        showRemainingProgress(true);
}
