/*
 * Edits a private copy of the log setup record and fetches the logs of checked devices and
 * amplifiers, one run at a time. setDocument comes first: it obtains the interfaces, loads the
 * record into the controls and builds the rows that m_itemMap ties to GUID keys. A run sends a
 * request per device row and keeps the accepted targets in m_pending; onDocumentNotify posts each
 * answer, customEvent unpacks it and onGetLogResult crosses it off. An empty set leads to
 * finishGetLog, a silent watchdog to slotGetLogTimeOut, and both reset the run before a message
 * box opens.
 */
#include "LogSetupDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "CustomCheckListItem.h"
#include "DeviceVersionCheck.h"
#include "DialogTimer.h"
#include "DocQueries.h"
#include "FolderDialog.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "LogSetupAccess.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOption>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// NotifyData's kind of a request result.
constexpr int resultKind = 37;
// Saved and no log are recognised by value; a result with another value goes into the error
// report.
constexpr DWORD resultSaved = 0;
constexpr DWORD resultNoLog = 1;
// Stands in for the answer of a target whose request did not go out; startGetLog passes it to
// addReportLine, which needs just a value other than resultNoLog.
constexpr DWORD resultFailed = 0x80000000;

const char* const outputFile = "Log.csv";
const char* const errorReportHead = "Error Get Log\n";
const char* const noLogReportHead = "There is no event log message.\n";
const char* const completedLabel = "Completed";

// A device row fills the three columns. An amplifier row leaves IdColumn empty and carries its
// number inside the DeviceColumn text, which is also the column with the check boxes.
enum Column { DeviceColumn, IdColumn, ModelColumn };

// The unchecked cast holds because fillDeviceList creates the rows as CCustomCheckListItem;
// callers first make sure that the row is in m_itemMap.
CCustomCheckListItem* checkRow(QTreeWidgetItem* row)
{
    return static_cast<CCustomCheckListItem*>(row);
}

} // namespace

LogSetupDlg::LogSetupDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(470, 340));
    init();
}

LogSetupDlg::~LogSetupDlg()
{
    // Stopped before anything is torn down, so that no time-out reaches a half-destroyed dialog.
    if (m_watchdog)
        m_watchdog->stop();
    delete m_progress.data();
    // The map's keys are pointers to the rows, so it is emptied before the list deletes them.
    m_itemMap.clear();
    listViewDevice->clear();
    m_translator.reset();
    m_services.reset();
    m_eventList.reset();
    m_document.reset();
}

void LogSetupDlg::init()
{
    connect(pushButtonOK, &QPushButton::clicked, this, &LogSetupDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &LogSetupDlg::pushButtonCancel_clicked);
    connect(groupBoxEnable, &QGroupBox::toggled, this, &LogSetupDlg::groupBoxEnable_toggled);
    connect(spinBoxRecord, &QSpinBox::valueChanged, this, &LogSetupDlg::spinBoxRecord_valueChanged);
    connect(spinBoxDeleteDays, &QSpinBox::valueChanged, this, &LogSetupDlg::spinBoxDeleteDays_valueChanged);
    connect(checkBoxAutoDelete, &QCheckBox::toggled, this, &LogSetupDlg::checkBoxAutoDelete_toggled);
    connect(pushButtonBrowseAuto, &QPushButton::clicked, this, &LogSetupDlg::pushButtonBrowseAuto_clicked);
    connect(pushButtonGetLog, &QPushButton::clicked, this, &LogSetupDlg::pushButtonGetLog_clicked);
    connect(pushButtonBrowscGet, &QPushButton::clicked, this, &LogSetupDlg::pushButtonBrowscGet_clicked);
    // A row's check box changes on the release of the press, and also from
    // the keyboard: the button follows the change itself.
    connect(listViewDevice, &QTreeWidget::itemChanged, this, &LogSetupDlg::listViewDevice_pressed);
    connect(checkBoxEnable, &QCheckBox::toggled, this, &LogSetupDlg::checkBoxEnable_toggled);
    // Must precede the first run: startGetLog, onGetLogResult and finishGetLog use m_watchdog
    // without a null check.
    setWatchdog(new QtDialogTimer);
    resetGetLog();
    spinBoxRecord->setValue(1);
    spinBoxDeleteDays->setValue(3);
    lineEditFolder->clear();
    listViewDevice->clear();
    lineEditOutputFileName->clear();
    listViewDevice->header()->setSortIndicatorShown(true);
    listViewDevice->setSortingEnabled(true);
    listViewDevice->sortByColumn(IdColumn, Qt::AscendingOrder);
    // Called directly, since a check box that is already unchecked emits no toggled signal; this
    // way the group box starts out unchecked too.
    checkBoxEnable_toggled(false);
    textLabel2->hide();
    textLabel3->hide();
    // Hidden but still in use: it carries the record's recDay from showLogSetup to
    // pushButtonOK_clicked.
    spinBoxRecord->hide();
    placeEnableCheckBox();
}

void LogSetupDlg::placeEnableCheckBox()
{
    // The check box lies on the group box's top edge, its indicator over the
    // group box's own: to the user they are the one "Enable logging". Where
    // the group box draws its indicator is the style's business, so the
    // place is computed, not fixed in the form.
    QStyleOptionGroupBox box;
    box.initFrom(groupBoxEnable);
    box.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxFrame;
    box.lineWidth = 1;
    const QRect indicator =
        groupBoxEnable->style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, groupBoxEnable);
    QStyleOptionButton check;
    check.initFrom(checkBoxEnable);
    const QRect own = checkBoxEnable->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &check, checkBoxEnable);
    checkBoxEnable->resize(checkBoxEnable->sizeHint());
    // Puts the centre of the check box's indicator on the centre of the group box's. With the
    // group box at (10, 20), its indicator centred at (16, 8) and the check box's own centred at
    // (7, 9), the check box moves to (19, 19).
    checkBoxEnable->move(groupBoxEnable->pos() + indicator.center() - own.center());
    checkBoxEnable->raise();
}

// The previous timer is deleted before the new one is taken, so the argument must be a different,
// non-null timer. Deleting the old one also drops its connection, and the parent set here frees
// the new one with the dialog.
void LogSetupDlg::setWatchdog(DialogTimer* watchdog)
{
    delete m_watchdog;
    m_watchdog = watchdog;
    m_watchdog->setParent(this);
    connect(m_watchdog, &DialogTimer::timeout, this, &LogSetupDlg::slotGetLogTimeOut);
}

// ---- binding and the first tab -----------------------------------------------------------------

bool LogSetupDlg::setDocument(IUnknown* document)
{
    if (!document)
        return false;
    if (!documentInterfaces(document, m_eventList, m_services, m_translator))
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(m_services.get(), DocGuid::HexIdPreference, preference))
        return false;
    // Read before loadSetup, because idText already needs it while the rows are being built.
    m_hex = preference.record()->value.value.u32 != 0;
    // Set before loadSetup as well: fillDeviceList passes m_document to getDeviceList.
    m_document = KXComPtr<IUnknown>(document);
    return loadSetup();
}

// Fills the controls before looking at the user's right, so a user without it still sees the
// stored setup and the devices. m_mayChange has to be known before updateGetLogButton, which would
// otherwise leave the button disabled.
bool LogSetupDlg::loadSetup()
{
    KXLogSetup stored;
    if (!readLogSetup(m_services.get(), stored))
        return false;
    // The dialog works on its own copy from here on; stored is released when the method returns.
    m_setup.assign(*stored.record());
    showLogSetup();
    if (!fillDeviceList())
        return false;
    m_mayChange = mayChangeLogSetup(m_eventList);
    if (!m_mayChange) {
        // With OK disabled, edits in the controls left enabled cannot be written to the document.
        for (QWidget* control : std::initializer_list<QWidget*>{checkBoxEnable, textLabel6, listViewDevice, textLabel7,
                                                                lineEditOutputFileName, pushButtonBrowscGet,
                                                                pushButtonGetLog, pushButtonOK})
            control->setEnabled(false);
    }
    updateGetLogButton();
    return true;
}

// Setting a control to a new value fires its slot, which writes the same field of m_setup while
// this method is still reading the record. That is harmless because each slot touches just its own
// field, so the fields read later still hold the stored values.
void LogSetupDlg::showLogSetup()
{
    const tagKXLOGSETUP& setup = *m_setup.record();
    checkBoxEnable->setChecked(setup.enable != 0);
    // Capped before the conversion, as a DWORD above 0x7FFFFFFF would turn into a negative int.
    // 0xFFFFFFFF thus arrives as 2147483647, which the spin box lowers to its maximum, instead of
    // as -1, which it would raise to its minimum.
    spinBoxRecord->setValue(int(qMin<DWORD>(setup.recDay, 0x7FFFFFFF)));
    checkBoxAutoDelete->setChecked(setup.autoDel != 0);
    spinBoxDeleteDays->setValue(int(qMin<DWORD>(setup.delDay, 0x7FFFFFFF)));
    lineEditFolder->setText(QDir::toNativeSeparators(wideToString(setup.folder)));
}

// Like the three slots after it, this changes the dialog's copy alone. The document learns of it
// when OK writes the record, and Cancel simply drops it.
void LogSetupDlg::groupBoxEnable_toggled(bool toggle)
{
    m_setup.record()->enable = toggle ? 1 : 0;
}

void LogSetupDlg::spinBoxRecord_valueChanged(int value)
{
    m_setup.record()->recDay = DWORD(value);
}

void LogSetupDlg::checkBoxAutoDelete_toggled(bool toggle)
{
    m_setup.record()->autoDel = toggle ? 1 : 0;
}

void LogSetupDlg::spinBoxDeleteDays_valueChanged(int value)
{
    m_setup.record()->delDay = DWORD(value);
}

// The visible check box drives the group box, whose own toggled signal then reaches
// groupBoxEnable_toggled and updates the record.
void LogSetupDlg::checkBoxEnable_toggled(bool on)
{
    groupBoxEnable->setChecked(on);
}

QString LogSetupDlg::askFolder(const QString& start)
{
    return getExistingFolder(this, QStringLiteral("Select a Directory"), start);
}

// Changes just the text field; the folder enters the record when OK is pressed. An empty field
// starts the search in the current directory, and a cancelled choice leaves the text as it was.
void LogSetupDlg::pushButtonBrowseAuto_clicked()
{
    QString start = QDir::fromNativeSeparators(lineEditFolder->text());
    if (start.isEmpty())
        start = QDir::currentPath();
    const QString chosen = askFolder(start);
    if (!chosen.isEmpty())
        lineEditFolder->setText(QDir::toNativeSeparators(chosen));
}

void LogSetupDlg::pushButtonOK_clicked()
{
    // The greyed button is not the only guard: nobody without the right
    // changes the project's log setup.
    if (!mayChangeLogSetup(m_eventList)) {
        warningBoxWithTexts(this, QStringLiteral("You have no right to change the log setup."));
        return;
    }
    tagKXLOGSETUP& setup = *m_setup.record();
    // The controls hold the values in range: a stored value the spin box
    // brought into 1 to 9999 without a change signal is written corrected.
    setup.enable = groupBoxEnable->isChecked() ? 1 : 0;
    setup.recDay = DWORD(spinBoxRecord->value());
    setup.autoDel = checkBoxAutoDelete->isChecked() ? 1 : 0;
    setup.delDay = DWORD(spinBoxDeleteDays->value());
    // The record owns its folder string, so the old one is freed before the pointer is
    // overwritten. The new one is stored with forward slashes and without a trailing one:
    // "C:\logs\" becomes "C:/logs".
    CoTaskMemFree(setup.folder);
    setup.folder = toWideString(QDir::cleanPath(QDir::fromNativeSeparators(lineEditFolder->text())));
    writeLogSetup(m_services.get(), setup);
    accept();
}

void LogSetupDlg::pushButtonCancel_clicked()
{
    reject();
}

// ---- the device list ---------------------------------------------------------------------------

QString LogSetupDlg::idText(unsigned int value) const
{
    return m_hex ? toHexText(value) : QString::number(value);
}

// Looks up the status record under the path of device and amplifier; GUID_NULL as the amplifier
// asks for the device itself. A missing record counts as offline, otherwise the record's first
// DWORD decides, nonzero meaning online.
bool LogSetupDlg::isTargetOnline(const GUID& device, const GUID& amp) const
{
    KXRecordArea record{};
    KXStrInfo path(concatPath(guidToString(device), guidToString(amp)));
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, path.record(), record.bytes))
        return false;
    DWORD state = 0;
    std::memcpy(&state, record.bytes, sizeof state);
    return state != 0;
}

// Rebuilds the rows from the document: devices of the current area that are online, each with its
// online amplifiers, and everything checked at first. The map is cleared together with the list,
// as its keys would otherwise point to deleted rows.
bool LogSetupDlg::fillDeviceList()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    const GUID area = current.record()->area.id;
    KXDevData devices;
    if (FAILED(getDeviceList(parentWidget(), m_document.get(), QString(), *devices.list(), true)))
        return false;
    m_itemMap.clear();
    listViewDevice->clear();
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area || !isTargetOnline(device.id, GUID_NULL))
            continue;
        const QString deviceKey = guidToString(device.id);
        auto* row =
            new CCustomCheckListItem(listViewDevice, wideToString(device.label), CCustomCheckListItem::CheckBox);
        row->setText(IdColumn, idText(device.no));
        row->setText(ModelColumn, wideToString(device.desc));
        // This can already fire itemChanged, before the row is in the map; loadSetup therefore
        // updates the button once more when the list is complete.
        row->setOn(true);
        m_itemMap.insert(row, deviceKey);
        KXAmpData amps;
        KXStrInfo path(deviceKey);
        // A device whose amplifiers cannot be read keeps its row alone.
        if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, path.record(), amps.list()))
            continue;
        // The first record is the device's own, which its row stands for.
        for (ULONG a = 1; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            if (!isTargetOnline(device.id, amp.id))
                continue;
            // Amplifiers are shown one lower than their record number: number 3 with the label
            // "Hall" reads "2:Hall" in decimal.
            const QString text = idText(unsigned(int(amp.no) - 1)) + QLatin1Char(':') + wideToString(amp.label);
            auto* child = new CCustomCheckListItem(row, text, CCustomCheckListItem::CheckBox);
            child->setText(ModelColumn, wideToString(amp.desc));
            child->setOn(true);
            m_itemMap.insert(child, guidToString(amp.id));
        }
        row->setExpanded(true);
    }
    // The amplifier rows are indented below their device: the first column
    // takes their width, so that no name is cut.
    listViewDevice->resizeColumnToContents(DeviceColumn);
    // A name that is already there stays; the default is Log.csv in the personal documents folder,
    // or in the home folder if that is unknown.
    if (lineEditOutputFileName->text().isEmpty()) {
        QString folder = personalDocumentsFolder();
        if (folder.isEmpty())
            folder = QDir::homePath();
        lineEditOutputFileName->setText(
            QDir::toNativeSeparators(folder + QLatin1Char('/') + QLatin1String(outputFile)));
    }
    return true;
}

// Device and amplifier rows count alike, so a single checked amplifier under an unchecked device
// is enough.
bool LogSetupDlg::anyRowChecked() const
{
    for (auto it = m_itemMap.cbegin(); it != m_itemMap.cend(); ++it) {
        if (it.key()->checkState(DeviceColumn) == Qt::Checked)
            return true;
    }
    return false;
}

void LogSetupDlg::updateGetLogButton()
{
    pushButtonGetLog->setEnabled(m_mayChange && anyRowChecked());
}

void LogSetupDlg::listViewDevice_pressed(QTreeWidgetItem* item, int column)
{
    // itemChanged also reports changes in the other columns, which cannot alter a check box.
    if (item && column == DeviceColumn)
        updateGetLogButton();
}

// ---- the output file ---------------------------------------------------------------------------

void LogSetupDlg::setOutputFileName(const QString& name)
{
    if (!name.isEmpty())
        lineEditOutputFileName->setText(QDir::toNativeSeparators(name));
}

QString LogSetupDlg::outputFileName() const
{
    return lineEditOutputFileName->text();
}

// Picks a folder, not a file: the name in the field is replaced by Log.csv in the chosen folder.
// "C:/data/run.csv" starts the search in "C:/data", and a name without a slash starts it in the
// current directory.
void LogSetupDlg::pushButtonBrowscGet_clicked()
{
    const QString text = QDir::fromNativeSeparators(lineEditOutputFileName->text());
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString start = slash < 0 ? QDir::currentPath() : text.left(slash);
    const QString chosen = askFolder(start);
    if (!chosen.isEmpty())
        lineEditOutputFileName->setText(
            QDir::toNativeSeparators(chosen + QLatin1Char('/') + QLatin1String(outputFile)));
}

// Returns true only when no file of that name is left on disk, so a run begins with a fresh file.
// Saying yes to the overwrite question deletes the old file at once, before any request is sent.
bool LogSetupDlg::checkOutputFile()
{
    const QString name = outputFileName();
    if (name.isEmpty()) {
        warningBoxWithTexts(this, QStringLiteral("Please specify file location to save."));
        return false;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts, and case matters: "run.1.csv" passes, "run.CSV" and
    // a name without a dot do not.
    if (dot < 0 || name.mid(dot + 1) != QLatin1String("csv")) {
        warningBoxWithTexts(this, QStringLiteral("The extension is wrong. (*.csv)"));
        return false;
    }
    const QString file = QDir::fromNativeSeparators(name);
    if (!QFileInfo::exists(file))
        return true;
    if (questionBox(this, QStringLiteral("File already exists. Overwrite?"), MyButton::Yes, MyButton::No)
        != MyButton::Yes)
        return false;
    // The Translator appends to the file: one it could not delete would mix
    // the old logs with the new ones.
    if (!QFile::remove(file)) {
        warningBoxWithTexts(this, QStringLiteral("The file could not be deleted."));
        return false;
    }
    return true;
}

// ---- the run -----------------------------------------------------------------------------------

void LogSetupDlg::pushButtonGetLog_clicked()
{
    // A second start would reset m_pending and lose track of the answers still due.
    if (m_running)
        return;
    // Checked before the output file, which the check may delete.
    if (!mayChangeLogSetup(m_eventList)) {
        warningBoxWithTexts(this, QStringLiteral("You have no right to get the logs from the devices."));
        return;
    }
    if (checkOutputFile())
        startGetLog();
}

void LogSetupDlg::resetGetLog()
{
    m_running = false;
    m_pending.clear();
    m_received = 0;
    m_errorFlag = false;
    m_noLogFlag = false;
    m_errorReport = QLatin1String(errorReportHead);
    m_noLogReport = QLatin1String(noLogReportHead);
}

// Sends the requests device by device and then waits. Targets of requests that went out enter
// m_pending, the others go straight into the error report, so the progress range covers just the
// answers that can still come.
void LogSetupDlg::startGetLog()
{
    resetGetLog();
    // Lets onGetLogResult tell this run from one started while it was inside the progress dialog.
    ++m_runNumber;
    m_running = true;
    for (int i = 0; i < listViewDevice->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = listViewDevice->topLevelItem(i);
        if (!m_itemMap.contains(row))
            continue;
        QList<Target> targets;
        if (requestDeviceLog(row, targets)) {
            // Adding the keys after the request is enough, because onDocumentNotify merely posts
            // an answer and the event loop delivers it later.
            for (const Target& target : std::as_const(targets))
                m_pending.insert(target.key);
            continue;
        }
        // A request refused, or one that could not be made, is answered by
        // nobody: its targets failed.
        for (const Target& target : std::as_const(targets))
            addReportLine(resultFailed, target.text);
    }
    // Nothing checked, or no request accepted: no answer will come, so the run ends here and shows
    // the failures, if there are any.
    if (m_pending.isEmpty()) {
        finishGetLog();
        return;
    }
    m_progress = new MyProgressDialog(QStringLiteral("Event log is now being retrieved from device..."), QString(),
                                      int(m_pending.size()), this, QString(), true, kDialogFrameFlags);
    m_progress->setWindowTitle(QStringLiteral("Get Log and Save"));
    m_progress->setValue(0);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(true);
    // Without a cancel or close button the user cannot end the run from the progress dialog;
    // closeProgress takes it down.
    m_progress->setCancelButton(nullptr);
    m_progress->enableCloseButton(false);
    m_progress->raise();
    m_progress->show();
    m_watchdog->start(watchdogMs);
}

// Fills targets before anything can fail, so on false the caller knows which ones to report. True
// with no targets means that nothing under this device was checked and nothing was sent.
bool LogSetupDlg::requestDeviceLog(QTreeWidgetItem* deviceRow, QList<Target>& targets)
{
    const QString deviceKey = m_itemMap.value(deviceRow);
    const bool deviceChecked = checkRow(deviceRow)->isOn();
    // The device itself is addressed with the null GUID in the amplifier's place; its answer must
    // carry the same pair to be matched.
    if (deviceChecked)
        targets.append({concatPath(deviceKey, QLatin1String(kxNullGuidText)), findTargetText(deviceKey, QString())});
    QStringList ampKeys;
    for (int c = 0; c < deviceRow->childCount(); ++c) {
        QTreeWidgetItem* child = deviceRow->child(c);
        if (!m_itemMap.contains(child) || !checkRow(child)->isOn())
            continue;
        const QString ampKey = m_itemMap.value(child);
        ampKeys.append(ampKey);
        targets.append({concatPath(deviceKey, ampKey), findTargetText(deviceKey, ampKey)});
    }
    if (targets.isEmpty())
        return true;
    KXAmpData amps;
    KXStrInfo ampPath(deviceKey);
    if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, ampPath.record(), amps.list()))
        return false;
    // The records' strings stay the list's; the array only points at them.
    std::vector<tagKXAMP> records;
    const std::size_t count = std::size_t(targets.size());
    // Collects the records in the document's order, the device's own first, and stops once each
    // target has one. With the device and amplifiers A and B checked, three are needed; if B's
    // record is gone just two turn up, and all three targets are reported as failed.
    for (ULONG i = 0; i < amps.count() && records.size() < count; ++i) {
        const tagKXAMP& amp = amps.items()[i];
        if (i == 0 && deviceChecked)
            records.push_back(amp);
        const QString key = guidToString(amp.id);
        for (const QString& ampKey : std::as_const(ampKeys)) {
            if (ampKey == key && records.size() < count)
                records.push_back(amp);
        }
    }
    // A checked amplifier that has no record any more: the device gets no
    // request.
    if (records.size() != count)
        return false;
    // The list and the array behind it are locals and last only until Request returns.
    tagKXAMPS list{};
    list.count = ULONG(records.size());
    list.items = records.data();
    KXStrInfo path(concatPath(deviceKey, outputFileName()));
    return SUCCEEDED(m_translator->Request(&DocGuid::GetLog, path.record(), int(kxAmpRecordSize), &list));
}

// Lets through only results of get-log requests, checking the size and the pointer before the
// record is read as a KXRESULT. The record and path are copied into the posted event, so nothing
// depends on the sender's memory afterwards.
int LogSetupDlg::onDocumentNotify(const GUID* event, LPCWSTR path, int size, const void* record)
{
    if (!event || *event != DocGuid::RequestResult || size != int(kxResultRecordSize) || !record)
        return 0;
    const auto* result = static_cast<const KXRESULT*>(record);
    if (result->guid != DocGuid::GetLog)
        return 0;
    KXRecordArea area{};
    std::memcpy(area.bytes, record, sizeof(KXRESULT));
    // Acted on from the event loop, never inside the document's broadcast.
    postNotifyData(this, GetLogResultEvent, new NotifyData(resultKind, wideToString(path), area));
    return 0;
}

void LogSetupDlg::customEvent(QEvent* e)
{
    auto* posted = dynamic_cast<NotifyEvent*>(e);
    if (!posted || posted->code() != GetLogResultEvent || !posted->data())
        return;
    const NotifyData* data = posted->data();
    const KXRESULT result = *static_cast<const KXRESULT*>(data->record());
    // The path holds the device key and then the amplifier key; onGetLogResult joins them again to
    // find the target in m_pending.
    onGetLogResult(result, pathPart(data->path(), 0), pathPart(data->path(), 1));
}

// Builds the name shown to the user: device 3 "Rack" gives "3:Rack", and its amplifier row
// "1:Hall" gives "3:Rack/1:Hall". An amplifier key that matches no child, such as the null GUID,
// yields the device's name, and an unlisted device yields the bare keys.
QString LogSetupDlg::findTargetText(const QString& deviceKey, const QString& ampKey) const
{
    for (int i = 0; i < listViewDevice->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = listViewDevice->topLevelItem(i);
        if (!m_itemMap.contains(row) || m_itemMap.value(row) != deviceKey)
            continue;
        QString text = row->text(IdColumn) + QLatin1Char(':') + row->text(DeviceColumn);
        for (int c = 0; c < row->childCount(); ++c) {
            const QTreeWidgetItem* child = row->child(c);
            if (m_itemMap.contains(child) && m_itemMap.value(child) == ampKey)
                return text + QLatin1Char('/') + child->text(DeviceColumn);
        }
        return text;
    }
    return appendPath(deviceKey, ampKey);
}

void LogSetupDlg::addReportLine(DWORD result, const QString& target)
{
    const QString line = QLatin1Char(' ') + target + QLatin1Char('\n');
    if (result == resultNoLog) {
        m_noLogReport += line;
        m_noLogFlag = true;
    } else {
        m_errorReport += line;
        m_errorFlag = true;
    }
}

void LogSetupDlg::onGetLogResult(const KXRESULT& result, const QString& deviceKey, const QString& ampKey)
{
    // An answer outside a run (after a time-out, say), or for no target of
    // this run, or a second one for a target, changes nothing.
    if (!m_running || !m_pending.remove(concatPath(deviceKey, ampKey)))
        return;
    // Counts failed answers too, though the bar moves on saved ones only: with saved, failed,
    // saved out of three it shows 1, stays at 1 and then jumps to 3.
    ++m_received;
    const QString target = findTargetText(deviceKey, ampKey);
    if (result.result == resultSaved) {
        if (m_progress) {
            const int run = m_runNumber;
            m_progress->setLabelText(target);
            // A modal progress dialog runs the event loop while it
            // advances: further answers, and with them the end of the run,
            // may come meanwhile.
            m_progress->setValue(m_received);
            // The run number is compared as well, since a new run may have begun in the meantime
            // and set m_running again. Going on would finish a run twice or disturb the new one.
            if (!m_running || run != m_runNumber)
                return;
        }
    } else {
        addReportLine(result.result, target);
    }
    // Each answer that counted gives the rest of the run a full waiting time again; stray answers
    // returned above and do not prolong it.
    if (m_pending.isEmpty())
        finishGetLog();
    else
        m_watchdog->start(watchdogMs);
}

void LogSetupDlg::closeProgress()
{
    // Never deleted at once: the end of a run may come from inside the
    // progress dialog's own call.
    if (MyProgressDialog* progress = m_progress.data()) {
        progress->hide();
        progress->deleteLater();
    }
    m_progress.clear();
}

void LogSetupDlg::finishGetLog()
{
    m_watchdog->stop();
    closeProgress();
    // Copied out because resetGetLog clears the flags and puts the reports back to their headings.
    const bool error = m_errorFlag;
    const bool noLog = m_noLogFlag;
    const QString errorReport = m_errorReport;
    const QString noLogReport = m_noLogReport;
    // Over before the reports show: what arrives while they are open belongs
    // to no run.
    resetGetLog();
    // The message box runs an event loop in which the dialog may be deleted, so the second report
    // is shown only if it still exists. A run in which every target was saved ends without a
    // message.
    const QPointer<LogSetupDlg> alive(this);
    if (error)
        warningBoxWithTexts(this, errorReport);
    if (alive && noLog)
        infoBoxWithTexts(this, noLogReport);
}

// The run is closed before the box opens, so late answers are ignored while it is showing.
// Failures and missing logs noted so far are dropped with the run and not reported.
void LogSetupDlg::slotGetLogTimeOut()
{
    m_watchdog->stop();
    closeProgress();
    resetGetLog();
    criticalBoxWithTexts(this, QStringLiteral("Communication timed out : \ncould not finish sending data to amp."));
}

void LogSetupDlg::slotProgressCancel()
{
    m_watchdog->stop();
    QString label;
    if (m_progress) {
        // Read before closeProgress, which clears m_progress.
        label = m_progress->labelText();
        closeProgress();
    }
    resetGetLog();
    if (label == QLatin1String(completedLabel) || !m_translator)
        return;
    // The guid in the record tells the Translator which kind of request to abort.
    KXResultInfo abort;
    abort.record()->guid = DocGuid::GetLog;
    KXStrInfo none(QString{});
    m_translator->Request(&DocGuid::AbortRequest, none.record(), int(kxResultRecordSize), abort.record());
}
