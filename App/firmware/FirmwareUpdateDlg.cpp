#include "FirmwareUpdateDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "CCheckListItem.h"
#include "DeviceVersionCheck.h"
#include "DialogFlags.h"
#include "DialogTimer.h"
#include "DocQueries.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "UpdateGuard.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>

#include <cstring>

namespace {

// The dialog's own event numbers for what notify posts to itself.
constexpr int resultEvent = 1047;
constexpr int stateEvent = 1045;
constexpr int resultKind = 37;
constexpr int stateKind = 51;

constexpr int progressInterval = 500;
constexpr int updateTimeOut = 20 * 60 * 1000;
constexpr int statusColumn = 3;
constexpr AccessRights firmwareRight = 1;

constexpr DWORD resultCompleted = 0;
constexpr DWORD resultProgress = 1;
constexpr DWORD resultError = 0x80000000;
constexpr DWORD resultAborted = 0x80000001;

constexpr DWORD stateLost = 0;
constexpr DWORD stateMonitor = 2;
constexpr DWORD stateOnline = 3;

const char confirmationText[] =
    "Ending the update before it is complete may cause the device to stop working correctly.\nAre you sure ?";

// How a result code changes an entry, its Status cell and the cell's colour;
// a progress result only keeps its text.
struct ResultRow {
    DWORD code;
    int status;
    const char* emptyText;
    int colour;
};

constexpr ResultRow resultRows[] = {
    {resultCompleted, FirmUpdateEntry::Completed, "Completed", FirmwareUpdateDlg::Blue},
    {resultAborted, FirmUpdateEntry::Aborted, "Discontinuance", FirmwareUpdateDlg::Red},
    {resultError, FirmUpdateEntry::Failed, "Error", FirmwareUpdateDlg::Red},
};

bool isFirmwareCommand(const GUID& command)
{
    return command == DocGuid::UpdateFirmware || command == DocGuid::RecoverFirmware;
}

} // namespace

FirmwareUpdateDlg::FirmwareUpdateDlg(QWidget* parent, const char* name)
    : FormDialog(parent, name, false, kDialogFrameFlags)
{
    setUpForm(QSize(522, 301));
    connect(listViewDevice, &QTreeWidget::itemChanged, this, &FirmwareUpdateDlg::listViewDevice_pressed);
    connect(pushButtonSelectFolder, &QPushButton::clicked, this, &FirmwareUpdateDlg::pushButtonSelectFolder_clicked);
    connect(pushButtonSelectAll, &QPushButton::clicked, this, &FirmwareUpdateDlg::pushButtonSelectAll_clicked);
    connect(pushButtonClearAll, &QPushButton::clicked, this, &FirmwareUpdateDlg::pushButtonClearAll_clicked);
    connect(pushButtonUpdate, &QPushButton::clicked, this, &FirmwareUpdateDlg::pushButtonUpdate_clicked);
    connect(pushButtonClear, &QPushButton::clicked, this, &FirmwareUpdateDlg::pushButtonClear_clicked);
    init();
}

FirmwareUpdateDlg::~FirmwareUpdateDlg()
{
    destroy();
}

void FirmwareUpdateDlg::init()
{
    pushButtonSelectFolder->hide();
    listBoxStatus->hide();
    progressBar->hide();
    lineEditFolder->clear();
    listViewDevice->clear();
    listViewDevice->setSortingEnabled(true);
    listViewDevice->header()->setSortIndicatorShown(true);
    listViewDevice->sortByColumn(0, Qt::AscendingOrder);
    m_mode = 0;
    m_firmwarePath.clear();
    m_updating = false;
    m_blink = false;
    setTimers(new QtDialogTimer, new QtDialogTimer);
}

void FirmwareUpdateDlg::destroy()
{
    if (m_progressTimer)
        m_progressTimer->stop();
    if (m_timeOutTimer)
        m_timeOutTimer->stop();
    delete m_progressTimer;
    delete m_timeOutTimer;
    m_progressTimer = nullptr;
    m_timeOutTimer = nullptr;
    delete m_confirmation;
    clearEntries();
    m_trans.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
    m_devices.reset();
}

void FirmwareUpdateDlg::setTimers(DialogTimer* progress, DialogTimer* timeOut)
{
    delete m_progressTimer;
    delete m_timeOutTimer;
    m_progressTimer = progress;
    m_timeOutTimer = timeOut;
    m_progressTimer->setParent(this);
    m_timeOutTimer->setParent(this);
    connect(m_progressTimer, &DialogTimer::timeout, this, &FirmwareUpdateDlg::slotTimeOut);
    connect(m_timeOutTimer, &DialogTimer::timeout, this, &FirmwareUpdateDlg::slotUpdateTimeOut);
}

bool FirmwareUpdateDlg::setDocument(IUnknown* document, const QString& argument)
{
    const int first = argument.indexOf(QLatin1Char('|'));
    const int last = argument.lastIndexOf(QLatin1Char('|'));
    if (first < 0 || last == first)
        return false;
    bool ok = false;
    const int mode = argument.left(first).toInt(&ok);
    if (!ok)
        return false;
    setMode(mode);
    setFolder(argument.mid(first + 1, last - first - 1));
    if (!attachDocument(document))
        return false;
    checkDevices(argument.mid(last + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts));
    return true;
}

void FirmwareUpdateDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    if (event)
        notify(*event, path ? wideToString(path->str) : QString(), size, data);
}

void FirmwareUpdateDlg::setMode(int mode)
{
    m_mode = mode;
}

void FirmwareUpdateDlg::setFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // The main window keeps the folder with "\\" separators; the files are
    // reached with the platform's "/".
    m_firmwarePath = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    lineEditFolder->setText(QDir(m_firmwarePath).dirName());
    m_firmwarePath += QStringLiteral("/FirmUpdate");
}

bool FirmwareUpdateDlg::attachDocument(IUnknown* document)
{
    if (!document || m_firmwarePath.isEmpty())
        return false;
    m_document = KXComPtr<IUnknown>(document);
    m_eventList = m_document.query<IKXEventList>();
    m_clientServices = m_document.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    if (FAILED(documentTranslator(m_clientServices.get(), m_trans)) || !m_trans)
        return false;
    if (m_mode != 0 && m_mode != 1)
        return false;
    showModeCaption();
    return prepareList();
}

bool FirmwareUpdateDlg::prepareList()
{
    if (!hasAccessRight(m_eventList, firmwareRight))
        return false;
    if (!fillDeviceList())
        return false;
    updateUpdateButton();
    if (listViewDevice->topLevelItemCount() == 0) {
        listViewDevice->setEnabled(false);
        pushButtonSelectAll->setEnabled(false);
        pushButtonClearAll->setEnabled(false);
        pushButtonUpdate->setEnabled(false);
    }
    return true;
}

bool FirmwareUpdateDlg::fillDeviceList()
{
    KXStrInfo empty{QString()};
    m_devices = std::make_unique<KXDevData>();
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, empty.record(), m_devices->list()))
        return false;
    for (ULONG i = 0; i < m_devices->count(); ++i) {
        const tagKXDEV& device = m_devices->items()[i];
        const DWORD state = deviceState(device.id);
        if (state == stateLost || state == stateMonitor || state == stateOnline)
            continue;
        QString version;
        if (!deviceVersion(device.id, version))
            version.clear();
        QString address;
        if (!deviceAddress(device.id, address))
            continue;
        auto* row = new CCheckListItem(listViewDevice);
        row->setText(0, wideToString(device.label));
        row->setText(1, version);
        row->setText(2, address);
        m_entries.insert(row, FirmUpdateEntry{device.id, FirmUpdateEntry::Idle, QString()});
    }
    for (int column = 0; column < statusColumn; ++column)
        listViewDevice->resizeColumnToContents(column);
    return true;
}

DWORD FirmwareUpdateDlg::deviceState(const GUID& device)
{
    LONG state = LONG(stateLost);
    const HRESULT hr = callInTransaction(m_eventList.get(), UpdateMode::Read, [&](IKXEventList* list) {
        return readDeviceStatus(list, deviceKey(device), state) ? S_OK : E_FAIL;
    });
    return SUCCEEDED(hr) ? DWORD(state) : stateLost;
}

bool FirmwareUpdateDlg::deviceVersion(const GUID& device, QString& version)
{
    return readFirmwareVersion(m_trans.get(), deviceKey(device), version);
}

bool FirmwareUpdateDlg::deviceAddress(const GUID& device, QString& address)
{
    if (!m_trans)
        return false;
    KXStrInfo key(deviceKey(device));
    tagKXDWORD answer{};
    if (FAILED(m_trans->Configure(&DocGuid::DeviceAddress, key.record(), int(kxDwordRecordSize), &answer)))
        return false;
    const DWORD ip = answer.value;
    address = QString::asprintf("%03d.%03d.%03d.%03d", int(ip >> 24 & 0xFF), int(ip >> 16 & 0xFF), int(ip >> 8 & 0xFF),
                                int(ip & 0xFF));
    return true;
}

void FirmwareUpdateDlg::checkDevices(const QStringList& deviceIds)
{
    if (deviceIds.isEmpty())
        return;
    bool any = false;
    for (CCheckListItem* row : rows()) {
        const bool on = deviceIds.contains(guidToString(m_entries.value(row).device));
        row->setOn(on);
        any = any || on;
    }
    if (any)
        pushButtonUpdate->setEnabled(true);
}

void FirmwareUpdateDlg::listViewDevice_pressed(QTreeWidgetItem* item, int column)
{
    // The toolkit reports the tick as a change of column 0, and a row's
    // colour change as one too; while an update runs nothing may be ticked.
    if (item && column == 0 && !m_updating)
        updateUpdateButton();
}

void FirmwareUpdateDlg::pushButtonSelectFolder_clicked() {}

void FirmwareUpdateDlg::languageChange()
{
    FormDialog::languageChange();
    showModeCaption();
}

void FirmwareUpdateDlg::showModeCaption()
{
    // The form's caption is the update's; a recovery names itself.
    if (m_mode == 1)
        setWindowTitle(tr("Recovery Update"));
}

void FirmwareUpdateDlg::updateUpdateButton()
{
    bool any = false;
    for (const CCheckListItem* row : rows())
        any = any || row->isOn();
    pushButtonUpdate->setEnabled(any);
}

void FirmwareUpdateDlg::setAllTicked(bool on)
{
    for (CCheckListItem* row : rows())
        row->setOn(on);
    pushButtonUpdate->setEnabled(on && listViewDevice->topLevelItemCount() > 0);
}

void FirmwareUpdateDlg::pushButtonSelectAll_clicked()
{
    setAllTicked(true);
}

void FirmwareUpdateDlg::pushButtonClearAll_clicked()
{
    setAllTicked(false);
}

const tagKXDEV* FirmwareUpdateDlg::deviceRecord(const GUID& device) const
{
    for (ULONG i = 0; m_devices && i < m_devices->count(); ++i) {
        if (m_devices->items()[i].id == device)
            return &m_devices->items()[i];
    }
    return nullptr;
}

bool FirmwareUpdateDlg::buildRequest(KXDevData& request)
{
    QList<const tagKXDEV*> chosen;
    for (CCheckListItem* row : rows()) {
        FirmUpdateEntry& entry = m_entries[row];
        const tagKXDEV* record = row->isOn() ? deviceRecord(entry.device) : nullptr;
        if (!record)
            continue;
        entry.status = FirmUpdateEntry::Executing;
        chosen << record;
    }
    if (chosen.isEmpty())
        return false;
    auto* items = static_cast<tagKXDEV*>(CoTaskMemAlloc(std::size_t(chosen.size()) * kxDevRecordSize));
    if (!items)
        return false;
    std::memset(static_cast<void*>(items), 0, std::size_t(chosen.size()) * kxDevRecordSize);
    request.list()->items = items;
    request.list()->count = ULONG(chosen.size());
    for (int i = 0; i < chosen.size(); ++i) {
        const tagKXDEV& from = *chosen.at(i);
        tagKXDEV& to = items[i];
        to.area = from.area;
        to.id = from.id;
        to.label = duplicateWideString(from.label);
        to.desc = duplicateWideString(from.desc);
        to.mac = duplicateWideString(from.mac);
        to.no = from.no;
        to.extra = duplicateWideString(from.extra);
    }
    return true;
}

void FirmwareUpdateDlg::pushButtonUpdate_clicked()
{
    if (m_updating)
        return;
    KXDevData request;
    if (!buildRequest(request)) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->status == FirmUpdateEntry::Executing)
                it->status = FirmUpdateEntry::Idle;
        }
        warningBoxWithTexts(this, tr("Please select a device to update."));
        return;
    }
    KXStrInfo key(m_firmwarePath);
    const GUID& command = m_mode == 1 ? DocGuid::RecoverFirmware : DocGuid::UpdateFirmware;
    const HRESULT hr =
        m_trans ? m_trans->Request(&command, key.record(), int(kxDevRecordSize), request.list()) : E_POINTER;
    m_updating = true;
    if (FAILED(hr)) {
        // A refused request is every ticked device failing, so that the user
        // hears of it and the rows do not stay executing.
        for (CCheckListItem* row : rows()) {
            FirmUpdateEntry& entry = m_entries[row];
            if (row->isOn() && entry.status == FirmUpdateEntry::Executing) {
                entry.status = FirmUpdateEntry::Failed;
                setStatus(row, tr("Error"), Red);
            }
        }
        finishUpdate();
        return;
    }
    setControlsEnabled(false);
    m_timeOutTimer->start(updateTimeOut);
    m_confirmation = new MyMessageBox(this, tr(confirmationText), QMessageBox::Warning, MyButton::Ok,
                                      MyButton::Cancel | MyButton::Default | MyButton::Escape, 0);
    pollProgress();
}

void FirmwareUpdateDlg::setControlsEnabled(bool enable)
{
    if (!enable && listViewDevice->isEnabled())
        listViewDevice->clearSelection();
    for (QWidget* control : std::initializer_list<QWidget*>{listViewDevice, pushButtonSelectAll, pushButtonClearAll,
                                                            pushButtonUpdate, pushButtonClear}) {
        if (control->isEnabled() != enable)
            control->setEnabled(enable);
    }
    enableCloseButton(enable);
}

void FirmwareUpdateDlg::pollProgress()
{
    bool executing = false;
    for (CCheckListItem* row : rows()) {
        const FirmUpdateEntry& entry = m_entries.value(row);
        if (!row->isOn() || entry.status != FirmUpdateEntry::Executing)
            continue;
        executing = true;
        QString text;
        if (m_blink)
            text = entry.progressText.isEmpty() ? tr("Executing...") : entry.progressText;
        setStatus(row, text, Black);
    }
    if (executing) {
        m_blink = !m_blink;
        m_progressTimer->start(progressInterval);
    } else {
        m_progressTimer->stop();
        finishUpdate();
    }
}

void FirmwareUpdateDlg::slotTimeOut()
{
    if (m_updating)
        pollProgress();
}

void FirmwareUpdateDlg::slotUpdateTimeOut()
{
    if (!m_updating)
        return;
    for (CCheckListItem* row : rows()) {
        if (row->isOn() && m_entries.value(row).status == FirmUpdateEntry::Executing)
            setStatus(row, tr("Time out"), Red);
    }
    m_progressTimer->stop();
    finishUpdate();
}

void FirmwareUpdateDlg::finishUpdate()
{
    // Only the first end of an update is summed up: a result that arrives
    // after the time-out changes its row and nothing else.
    if (!m_updating)
        return;
    m_updating = false;
    m_timeOutTimer->stop();
    m_progressTimer->stop();
    pushButtonUpdate->setText(tr("&Update"));
    pushButtonUpdate->setEnabled(false);
    pushButtonClear->setEnabled(true);
    enableCloseButton(true);
    int ticked = 0;
    int failed = 0;
    int aborted = 0;
    for (const CCheckListItem* row : rows()) {
        if (!row->isOn())
            continue;
        const int status = m_entries.value(row).status;
        ++ticked;
        if (status == FirmUpdateEntry::Executing || status == FirmUpdateEntry::Failed)
            ++failed;
        else if (status == FirmUpdateEntry::Aborted)
            ++aborted;
    }
    delete m_confirmation;
    if (aborted == ticked)
        infoBoxWithTexts(this, tr("Aborted updating firmware."));
    else if (failed + aborted != 0)
        warningBoxWithTexts(this, failureMessage());
    else
        infoBoxWithTexts(this, tr("Firmware updated successfully."));
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        it->status = FirmUpdateEntry::Idle;
    setAllTicked(false);
}

QString FirmwareUpdateDlg::failureMessage() const
{
    QString text = tr("Failed updating firmware :\n\n");
    for (const CCheckListItem* row : rows()) {
        const int status = m_entries.value(row).status;
        if (row->isOn() && (status == FirmUpdateEntry::Failed || status == FirmUpdateEntry::Aborted))
            text += QStringLiteral(" %1  %2\n").arg(row->text(0), row->text(2));
    }
    return text;
}

void FirmwareUpdateDlg::setStatus(CCheckListItem* row, const QString& text, int colour)
{
    row->setText(statusColumn, text);
    row->setColor(statusColumn, colour == Blue  ? QColor(Qt::blue)
                                : colour == Red ? QColor(Qt::red)
                                                : QColor(Qt::black));
}

void FirmwareUpdateDlg::notify(const GUID& event, const QString& path, int size, const void* data)
{
    if (!data)
        return;
    if (event == DocGuid::RequestResult && size == int(kxResultRecordSize)) {
        KXRecordArea record{};
        std::memcpy(record.bytes, data, kxResultRecordSize);
        postNotifyData(this, resultEvent, new NotifyData(resultKind, path, record));
    } else if (event == DocGuid::DeviceStatus && size == int(sizeof(DWORD))) {
        KXRecordArea record{};
        std::memcpy(record.bytes, data, sizeof(DWORD));
        postNotifyData(this, stateEvent, new NotifyData(stateKind, path, record));
    }
}

void FirmwareUpdateDlg::customEvent(QEvent* event)
{
    auto* notification = dynamic_cast<NotifyEvent*>(event);
    if (!notification || !notification->data()) {
        QDialog::customEvent(event);
        return;
    }
    const NotifyData& data = *notification->data();
    if (notification->code() == resultEvent) {
        const auto* result = static_cast<const KXRESULT*>(data.record());
        if (isFirmwareCommand(result->guid))
            applyResult(data.path(), *result);
    } else if (notification->code() == stateEvent && firstWordOf(data) == stateLost) {
        deviceLost(data.path());
    }
}

void FirmwareUpdateDlg::applyResult(const QString& path, const KXRESULT& result)
{
    // The Translator names the device's main unit after the device GUID.
    GUID device{};
    if (!stringToGuid(firstPathPart(path), device))
        return;
    const QString text = wideToString(result.message);
    for (CCheckListItem* row : rows()) {
        FirmUpdateEntry& entry = m_entries[row];
        if (entry.device != device)
            continue;
        if (result.result == resultProgress) {
            if (!text.isEmpty())
                entry.progressText = text;
            continue;
        }
        for (const ResultRow& r : resultRows) {
            if (r.code == result.result) {
                entry.status = r.status;
                setStatus(row, text.isEmpty() ? tr(r.emptyText) : text, r.colour);
            }
        }
    }
}

void FirmwareUpdateDlg::deviceLost(const QString& path)
{
    GUID device{};
    if (!stringToGuid(firstPathPart(path), device))
        return;
    for (CCheckListItem* row : rows()) {
        FirmUpdateEntry& entry = m_entries[row];
        if (entry.device == device && entry.status == FirmUpdateEntry::Executing) {
            entry.status = FirmUpdateEntry::Failed;
            setStatus(row, tr("Lost"), Red);
        }
    }
}

void FirmwareUpdateDlg::pushButtonClear_clicked()
{
    if (!m_updating) {
        QDialog::reject();
        return;
    }
    // The end of the update deletes the box, which then answers no button.
    if (!m_confirmation || m_confirmation->isVisible())
        return;
    // The box is the update's, which deletes it when it ends, perhaps inside
    // this loop: the guarded loop runs it without owning it.
    if (GuardedRunSteps::runModalLoop(m_confirmation, {}) == MyButton::Ok)
        QDialog::reject();
}

void FirmwareUpdateDlg::reject()
{
    pushButtonClear_clicked();
}

void FirmwareUpdateDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    pushButtonClear_clicked();
}

void FirmwareUpdateDlg::openDebugModePopupMenu() {}

void FirmwareUpdateDlg::slotDebugModePopupMenu_activated(int) {}

void FirmwareUpdateDlg::clearEntries()
{
    m_entries.clear();
    listViewDevice->clear();
}

int FirmwareUpdateDlg::entryStatus(const QTreeWidgetItem* row) const
{
    const auto it = m_entries.constFind(row);
    return it == m_entries.constEnd() ? -1 : it->status;
}

QList<CCheckListItem*> FirmwareUpdateDlg::rows() const
{
    QList<CCheckListItem*> out;
    for (int i = 0; i < listViewDevice->topLevelItemCount(); ++i)
        out << static_cast<CCheckListItem*>(listViewDevice->topLevelItem(i));
    return out;
}

QString FirmwareUpdateDlg::deviceKey(const GUID& device) const
{
    return guidToString(device);
}
