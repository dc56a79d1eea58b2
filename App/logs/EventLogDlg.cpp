// The event log window's form, its rows, the filter buttons, the keys it
// passes on and its settings. Its side of the document is in
// EventLogNotify.cpp.
#include "EventLogDlg.h"

#include "AccelKeyRecord.h"
#include "AlertDlg.h"
#include "EventLogDetail.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LogSetupDlg.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QSet>

#include <iterator>

namespace {

// The first four follow the severity bits 0 to 3, so the result of severityIndex picks the picture
// directly; the fifth stands for a resolved log.
const char* const pictureFiles[] = {"informationICON.png", "warningICON.png", "criticalICON.png", "faultoutICON.png",
                                    "goneICON.png"};
constexpr int resolvedPicture = 4;

struct ColumnLayout {
    const char* title;
    int width;
};

// The order must match the column numbers, since widths are looked up here by column. RowKey comes
// after these and has no entry.
const ColumnLayout columnLayouts[] = {
    {"Alert", 260}, {"Status", 70}, {"Device", 60}, {"ID", 65},
    {"Model", 60},  {"First", 110}, {"Last", 110},  {"Count", 55},
};
constexpr int shownColumns = int(std::size(columnLayouts));
// Given to a column whose stored width is 0, the mark for a hidden one.
constexpr int restoredWidth = 100;

const char* const geometryTag = "EventLogDlg";

// A row sorts by the arrival times it shows, not by their texts: a short date
// does not order chronologically across months and years.
class EventLogRow : public QTreeWidgetItem {
public:
    // The two time columns compare the QDateTime kept under Qt::UserRole, so whoever writes their
    // text must set that value too. Without a tree, column 0 decides.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == EventLogDlg::First || column == EventLogDlg::Last)
            return data(column, Qt::UserRole).toDateTime() < other.data(column, Qt::UserRole).toDateTime();
        return QTreeWidgetItem::operator<(other);
    }
};

QString statusText(bool occurred)
{
    return occurred ? QStringLiteral("Occurred") : QStringLiteral("Resolved");
}

} // namespace

EventLogDlg::EventLogDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(827, 259));
    for (QToolButton* button : {toolButtonInformation, toolButtonWarning, toolButtonError, toolButtonFault}) {
        // All four buttons share one handler: it needs only the direction of the change, because
        // the filter mask is read afresh from all the buttons.
        connect(button, &QToolButton::toggled, this,
                [this](bool on) { toolButtonFilter_stateChanged(on ? Qt::Checked : Qt::Unchecked); });
    }
    connect(pushButtonLogSetup, &QPushButton::clicked, this, &EventLogDlg::pushButtonLogSetup_clicked);
    loadIcons();
    initListView();
    hide();
}

EventLogDlg::~EventLogDlg()
{
    // The map holds plain pointers to rows that the list widget owns, so emptying it deletes no
    // row.
    m_rows.clear();
    m_entries.clear();
    if (m_alertDlg) {
        // The popup is not deleted here, only cut off from this window and hidden.
        m_alertDlg->disconnect(this);
        m_alertDlg->hide();
    }
    m_services.reset();
    m_eventList.reset();
    m_document.reset();
}

void EventLogDlg::loadIcons()
{
    const QString folder = applicationFolder() + QStringLiteral("/image/");
    for (int i = 0; i <= resolvedPicture; ++i) {
        m_pictures[i] = QPixmap(folder + QLatin1String(pictureFiles[i]));
        m_icons[i] = QIcon(m_pictures[i]);
    }
    QToolButton* const buttons[] = {toolButtonInformation, toolButtonWarning, toolButtonError, toolButtonFault};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setIcon(m_icons[i]);
}

void EventLogDlg::initListView()
{
    myListViewLog->headerMenuEnabled = true;
    myListViewLog->setAllColumnsShowFocus(true);
    myListViewLog->setRootIsDecorated(false);
    myListViewLog->setColumnCount(RowKey + 1);
    QStringList titles;
    for (const ColumnLayout& column : columnLayouts)
        titles << QLatin1String(column.title);
    // The empty title belongs to the hidden RowKey column.
    titles << QString();
    myListViewLog->setHeaderLabels(titles);
    for (int column = 0; column < shownColumns; ++column)
        myListViewLog->setColumnWidth(column, columnLayouts[column].width);
    // The computer's own short date may make a time text wider than the
    // designed width, which would cut the time off: the two time columns
    // take the widest text any month gives.
    const int textMargin =
        myListViewLog->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, myListViewLog) + 1;
    int timeWidth = 0;
    // Day 28 exists in every month, and the year only has to supply four digits.
    for (int month = 1; month <= 12; ++month)
        timeWidth =
            qMax(timeWidth,
                 myListViewLog->fontMetrics().horizontalAdvance(timeText(QDate(2000, month, 28), QTime(23, 59, 59))));
    // The window grows by as much, so that every column still shows.
    int growth = 0;
    for (int column : {First, Last}) {
        // With a text 120 wide and a margin of 3, the column needs 120 + 6 + 4 = 130 instead of
        // the designed 110. Each of the two columns then adds 20, and the window grows by 40.
        const int width = qMax(columnLayouts[column].width, timeWidth + 2 * textMargin + 4);
        growth += width - columnLayouts[column].width;
        myListViewLog->setColumnWidth(column, width);
    }
    resize(width() + growth, height());
    // This column holds the full key of each row, from which a double click finds the entry and
    // log ID again.
    myListViewLog->setColumnHidden(RowKey, true);
    myListViewLog->setColumnFixed(RowKey, true);
    myListViewLog->header()->setSortIndicatorShown(true);
    myListViewLog->setSortingEnabled(true);
    // Ascending by last arrival puts the newest log at the bottom.
    myListViewLog->sortByColumn(Last, Qt::AscendingOrder);
    connect(myListViewLog, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { listViewLog_doubleClicked(item); });
    myListViewLog->clear();
}

void EventLogDlg::setVisible(bool visible)
{
    // Taken before the base class changes it, so that only a real step from shown to hidden is
    // reported. Showing the window, or hiding it twice, emits nothing.
    const bool wasVisible = isVisible();
    QDialog::setVisible(visible);
    if (wasVisible && !visible)
        emit shownChanged(false);
}

void EventLogDlg::setAlertDlg(AlertDlg* alertDlg)
{
    // Without this, a replaced popup could still send its locate requests through this window.
    // Passing null just detaches the present one.
    if (m_alertDlg)
        m_alertDlg->disconnect(this);
    m_alertDlg = alertDlg;
    if (m_alertDlg)
        connect(m_alertDlg, &AlertDlg::selectTreeView, this, &EventLogDlg::broadcastToTree);
}

void EventLogDlg::setGetLogPath(const QString path)
{
    m_logPath = path;
}

void EventLogDlg::setClock(CFromDeviceInfo::Clock clock)
{
    // Kept as well as handed to the entries that exist at this moment.
    m_clock = std::move(clock);
    for (auto& [key, entry] : m_entries)
        entry->setClock(m_clock);
}

// ---- shared rules ------------------------------------------------------------------------------

QString EventLogDlg::timeText(const QDate& date, const QTime& time)
{
    // The date follows the system's short format, while the time always has the same eight
    // characters.
    return QLocale::system().toString(date, QLocale::ShortFormat) + QLatin1Char(' ')
           + time.toString(QStringLiteral("hh:mm:ss"));
}

// The lowest set bit wins: 0x6 gives 1. Zero, or a value with bits above the fourth only, gives
// -1, which callers must check before using it as an index.
int EventLogDlg::severityIndex(DWORD severity)
{
    for (int bit = 0; bit < 4; ++bit) {
        if (severity & (1u << bit))
            return bit;
    }
    return -1;
}

// One bit for each checked button, in the bit order of the severities: information and fault
// together give 1 + 8 = 9.
DWORD EventLogDlg::filterMask() const
{
    DWORD mask = 0;
    const QToolButton* const buttons[] = {toolButtonInformation, toolButtonWarning, toolButtonError, toolButtonFault};
    for (int bit = 0; bit < 4; ++bit) {
        if (buttons[bit]->isChecked())
            mask |= 1u << bit;
    }
    return mask;
}

bool EventLogDlg::inCurrentArea(const CFromDeviceInfo& entry) const
{
    return entry.device().area == m_currentArea;
}

QString EventLogDlg::idText(const QString& decimal) const
{
    return m_hex ? toHexText(decimal.toUInt()) : decimal;
}

CFromDeviceInfo* EventLogDlg::entry(const QString& key) const
{
    // Looked up with find, so asking for an unknown key adds no empty entry to the map.
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : found->second.get();
}

// ---- rows --------------------------------------------------------------------------------------

void EventLogDlg::fillRowState(QTreeWidgetItem* row, const LatestLog& latest)
{
    // The caller must have made sure that alertType has a known severity bit. For an occurred log
    // the index goes straight into m_icons, and -1 would read outside the array.
    const tagKXLOG& log = *latest.log.record();
    const bool occurred = log.status != 0;
    row->setIcon(Alert, occurred ? m_icons[severityIndex(log.alertType)] : m_icons[resolvedPicture]);
    row->setText(Alert, wideToString(log.text));
    row->setText(Status, statusText(occurred));
    row->setText(Last, timeText(latest.lastDate, latest.lastTime));
    // The value EventLogRow sorts by; the text beside it is only for display.
    row->setData(Last, Qt::UserRole, QDateTime(latest.lastDate, latest.lastTime));
    row->setText(Count, QString::number(latest.count));
}

void EventLogDlg::addViewLastLog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo)
{
    if (!devInfo)
        return;
    const std::unique_ptr<LatestLog> latest = devInfo->latestLog(logID);
    // A log without a known severity gets no row, and a row already shown under the key then stays
    // untouched.
    if (!latest || severityIndex(latest->log.record()->alertType) < 0)
        return;
    // A key has one row at most.
    removeRow(key);
    auto* row = new EventLogRow;
    fillRowState(row, *latest);
    const QStringList strings = devInfo->displayStrings();
    row->setText(Device, strings.value(1));
    row->setText(Id, idText(strings.value(3)));
    row->setText(Model, strings.value(2));
    row->setText(First, timeText(latest->firstDate, latest->firstTime));
    row->setData(First, Qt::UserRole, QDateTime(latest->firstDate, latest->firstTime));
    row->setText(RowKey, key);
    // The row joins the sorted list only after its texts and times are set, so that it is placed
    // by its final values.
    myListViewLog->addTopLevelItem(row);
    m_rows.insert(key, row);
}

void EventLogDlg::modViewLastLog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo)
{
    // Updates an existing row and never creates one: a log whose row is filtered out stays out.
    // Device, ID, model and first arrival keep what addViewLastLog wrote.
    QTreeWidgetItem* row = m_rows.value(key);
    if (!row || !devInfo)
        return;
    const std::unique_ptr<LatestLog> latest = devInfo->latestLog(logID);
    if (!latest || severityIndex(latest->log.record()->alertType) < 0)
        return;
    fillRowState(row, *latest);
}

void EventLogDlg::delViewLastLog(const QString& key, const DWORD, CFromDeviceInfo*)
{
    removeRow(key);
}

void EventLogDlg::removeRow(const QString& rowKey)
{
    // Deleting a tree item also takes it out of its tree. For an unknown key take returns null,
    // and the delete does nothing.
    delete m_rows.take(rowKey);
}

void EventLogDlg::clearRows()
{
    // The map goes first, because clearing the list deletes the rows it points to.
    m_rows.clear();
    myListViewLog->clear();
}

void EventLogDlg::displayAlartDialog(const QString& key, const DWORD logID, CFromDeviceInfo* devInfo)
{
    if (!m_alertDlg || !devInfo)
        return;
    const std::unique_ptr<LatestLog> latest = devInfo->latestLog(logID);
    if (!latest)
        return;
    const tagKXLOG& log = *latest->log.record();
    const int index = severityIndex(log.alertType);
    // Information alone never raises the popup.
    if (!(log.alertType & 0xE) || index < 0)
        return;
    const bool occurred = log.status != 0;
    // The row key ends in the log ID; its first two parts, device and amplifier, are what the
    // locate button needs. "dev/amp/12" is passed on as "dev/amp".
    m_alertDlg->setAlert(occurred ? m_pictures[index] : m_pictures[resolvedPicture], pathHead(2, key),
                         devInfo->displayStrings().value(1), wideToString(log.text), statusText(occurred), this);
    m_alertDlg->show();
}

void EventLogDlg::appendDeviceLogItem(const QString& id, CFromDeviceInfo* devInfo)
{
    if (!devInfo)
        return;
    // Only the severity filter is applied here; the entry's area is not looked at.
    const DWORD mask = filterMask();
    for (const QString& logID : devInfo->logIds(0xFFFFFFFF)) {
        if (devInfo->severityOf(logID.toUInt()) & mask)
            addViewLastLog(concatPath(id, logID), logID.toUInt(), devInfo);
    }
}

void EventLogDlg::rewriteDeviceLogItem(const QString& id, CFromDeviceInfo* devInfo)
{
    if (!devInfo)
        return;
    // Only the label and the ID are renewed, and only in rows now shown; alert, times and count
    // stay.
    const QStringList strings = devInfo->displayStrings();
    for (const QString& logID : devInfo->logIds(0xFFFFFFFF)) {
        if (QTreeWidgetItem* row = m_rows.value(concatPath(id, logID))) {
            row->setText(Device, strings.value(1));
            row->setText(Id, idText(strings.value(3)));
        }
    }
}

void EventLogDlg::removeDeviceLogItems(const QString& id, CFromDeviceInfo* devInfo)
{
    if (!devInfo)
        return;
    // The row keys are rebuilt from the log IDs the entry still holds, so this has to run before
    // the entry drops them.
    for (const QString& logID : devInfo->logIds(0xFFFFFFFF))
        removeRow(concatPath(id, logID));
}

// ---- filters -----------------------------------------------------------------------------------

void EventLogDlg::toolButtonFilter_stateChanged(int toggle)
{
    // Switching a button on can only add rows and switching one off can only remove them, so each
    // direction has its own pass. Both return the mask they worked with, which is what gets
    // written to the log setup.
    const DWORD mask = toggle != Qt::Unchecked ? showLogFilter() : hideLogFilter();
    // What the set-up shows is what the log setup holds already: it is not
    // written back, so that opening a project changes nothing in it.
    if (!m_showingStoredFilter)
        writeLogSetup(mask);
}

DWORD EventLogDlg::showLogFilter()
{
    const DWORD mask = filterMask();
    for (const auto& [key, entry] : m_entries) {
        if (!inCurrentArea(*entry))
            continue;
        for (const QString& logID : entry->logIds(mask)) {
            const QString rowKey = concatPath(key, logID);
            // Rows already shown are left alone rather than rebuilt, since addViewLastLog would
            // delete and recreate them.
            if (!m_rows.contains(rowKey))
                addViewLastLog(rowKey, logID.toUInt(), entry.get());
        }
    }
    return mask;
}

DWORD EventLogDlg::hideLogFilter()
{
    const DWORD mask = filterMask();
    // A copy of the keys, because removeRow changes m_rows during the loop.
    const QStringList keys = m_rows.keys();
    for (const QString& rowKey : keys) {
        const CFromDeviceInfo* owner = entry(pathHead(2, rowKey));
        // A row also goes when its entry no longer exists. A severity of 0x6 stays while either
        // the warning or the error button is checked.
        if (!owner || !(owner->severityOf(lastPathPart(rowKey).toUInt()) & mask))
            removeRow(rowKey);
    }
    return mask;
}

// Narrows the list to the current area. The severity mask plays no part, as it can only have let
// through what is shown already.
void EventLogDlg::hideAllAreaFilter()
{
    const QStringList keys = m_rows.keys();
    for (const QString& rowKey : keys) {
        const CFromDeviceInfo* owner = entry(pathHead(2, rowKey));
        if (!owner || !inCurrentArea(*owner))
            removeRow(rowKey);
    }
}

void EventLogDlg::showAllAreaFilter()
{
    const DWORD mask = filterMask();
    for (const auto& [key, entry] : m_entries) {
        // The current area is skipped here: this pass adds just the rows of the other areas, under
        // the same severity filter.
        if (inCurrentArea(*entry))
            continue;
        for (const QString& logID : entry->logIds(mask)) {
            const QString rowKey = concatPath(key, logID);
            if (!m_rows.contains(rowKey))
                addViewLastLog(rowKey, logID.toUInt(), entry.get());
        }
    }
}

void EventLogDlg::viewCurrentLog()
{
    // Rebuilds the list from m_arrivals instead of from the entries, so a log whose key is not
    // among the arrivals gets no row.
    clearRows();
    const DWORD mask = filterMask();
    QSet<QString> seen;
    for (const QString& rowKey : std::as_const(m_arrivals)) {
        // A log that arrived several times is listed once; its row shows the latest state and the
        // count anyway.
        if (seen.contains(rowKey))
            continue;
        seen.insert(rowKey);
        CFromDeviceInfo* owner = entry(pathHead(2, rowKey));
        const DWORD logID = lastPathPart(rowKey).toUInt();
        if (owner && inCurrentArea(*owner) && (owner->severityOf(logID) & mask))
            addViewLastLog(rowKey, logID, owner);
    }
}

// ---- the individual event log and the log setup ------------------------------------------------

void EventLogDlg::listViewLog_doubleClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString rowKey = item->text(RowKey);
    displayoutDetailView(pathHead(2, rowKey), lastPathPart(rowKey).toUInt());
}

void EventLogDlg::displayoutDetailView(const QString& devAmp, const DWORD& logID)
{
    CFromDeviceInfo* owner = entry(devAmp);
    if (!owner)
        return;
    // The modal dialog's loop may delete this window, and with it the dialog
    // as its child: nothing here is touched after the run.
    GuardedRun<EventLogDetail> detail(new EventLogDetail(this));
    // The picture array is one longer than the four severities the dialog copies from it. If the
    // set-up fails, for instance for a null document, the dialog is never run.
    if (detail->setupDetail(m_document.get(), devAmp, logID, owner, m_areaNames, m_pictures,
                            m_pictures[resolvedPicture]))
        detail.exec(detailRunner());
}

ModalRunner EventLogDlg::detailRunner()
{
    return {};
}

ModalRunner EventLogDlg::logSetupRunner()
{
    return {};
}

void EventLogDlg::pushButtonLogSetup_clicked()
{
    // As with the individual event log, the dialog's loop may take this
    // window with it: the name is read back only from a dialog that survived.
    GuardedRun<LogSetupDlg> dialog(new LogSetupDlg(this, nullptr, false, kDialogFrameFlags));
    if (!dialog->setDocument(m_document.get()))
        return;
    // Set before the run, so that the dialog starts from the present path.
    dialog->setOutputFileName(m_logPath);
    m_logSetupDlg = dialog.dialog();
    dialog.exec(
        [this](LogSetupDlg& setup, int result) {
            // Any other result leaves the path as it was.
            if (result == QDialog::Accepted)
                m_logPath = setup.outputFileName();
        },
        logSetupRunner());
}

// ---- keys and settings -------------------------------------------------------------------------

void EventLogDlg::keyPressEvent(QKeyEvent* e)
{
    // Keys are offered to listeners of accelKeyPressed only while the document's services are
    // held. QDialog gets the key in either case, so that Escape still closes the window.
    if (m_services && e)
        offerAccelKey(*e, [this](const tagKXACCELKEY* key, bool& taken) { emit accelKeyPressed(key, taken); });
    QDialog::keyPressEvent(e);
}

void EventLogDlg::saveSettings(QDomElement& element)
{
    // A QDomElement is a handle to a shared node, so what is written through the copy lands in the
    // caller's element.
    QDomElement geometryElement = element;
    WindowStateXml::writeGeometryElement(geometryElement, QLatin1String(geometryTag),
                                         WindowPlacement::storedGeometry(this));
    QList<int> widths;
    // A hidden column is stored as 0, which loadSettings reads as the order to hide it.
    for (int column = 0; column < shownColumns; ++column)
        widths << (myListViewLog->isColumnHidden(column) ? 0 : myListViewLog->columnWidth(column));
    QDomElement mapElement = element;
    WindowStateXml::writeColumnWidthMap(mapElement, {{0, widths}}, 0);
}

void EventLogDlg::loadSettings(QDomElement& element)
{
    // Without stored geometry nothing is restored, the column widths included.
    if (element.firstChildElement(QLatin1String(geometryTag)).isNull())
        return;
    // Starts from the present geometry, and the window is moved only if reading succeeds.
    QRect rect = WindowPlacement::storedGeometry(this);
    QDomElement geometryElement = element;
    if (!WindowStateXml::readGeometryElement(geometryElement, QLatin1String(geometryTag), rect))
        return;
    WindowPlacement::setStoredGeometry(this, rect);
    WindowStateXml::ColumnWidthMap map;
    WindowStateXml::readColumnWidthMap(element, map);
    const QList<int> widths = map.value(0);
    // Bounded on both sides: a shorter list leaves the remaining columns alone, and surplus widths
    // are ignored.
    for (int column = 0; column < int(widths.size()) && column < shownColumns; ++column) {
        if (widths.at(column) != 0) {
            myListViewLog->setColumnWidth(column, widths.at(column));
            continue;
        }
        // The real width was not stored, so the column gets a usable one before it is hidden;
        // otherwise showing it again could bring back a width nobody chose.
        myListViewLog->setColumnWidth(column, restoredWidth);
        myListViewLog->hideColumnKeepingWidth(column);
    }
}
