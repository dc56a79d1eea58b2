/*
 * Shows the devices of the current area as rows of a tree, with state, addresses, versions and
 * card type gathered from the document's event list and the Translator. setup() takes these
 * interfaces from the document and calls refresh(), which reads the rights, the current area and a
 * private copy of the device array, then rebuilds the rows from that copy. Methods for a single
 * device change the copy or its rows without a refill. Two maps tie rows to device keys in both
 * directions, and a set of checked rows follows the list model's signals; all three hold bare row
 * pointers, so they must be cleaned before or while a row is deleted. The buttons' states are
 * worked out from the cached rights, these containers and the selection.
 */
#include "DeviceInformationDlg.h"

#include "AccelKeyRecord.h"
#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "FittedColumns.h"
#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KeptLayoutDelegate.h"
#include "KXInfo.h"
#include "RepaintPacer.h"
#include "SharedGuids.h"
#include "SortedCheckListItem.h"
#include "SortedRows.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <cstring>

namespace {

// Bits handed to hasAccessRight(): the first gates reboot and firmware update, the second the
// event log button.
constexpr AccessRights rightOperate = 0x01;
constexpr AccessRights rightViewLog = 0x08;

// Takes the place of the 50 in the table below, through setUserWidth() at the start and again
// after a refill.
constexpr int rebootColumnWidth = 52;
const char* const geometryTag = "DeviceInformationDlg";

// An entry's position in the table is its column number, so the order has to match the column
// constants of the class. Too many entries do not compile; too few would leave a null label and a
// width of 0.
struct ColumnLayout {
    const char* label;
    int width;
};

// The labels are plain texts: the CSV header repeats them whatever the
// language.
constexpr ColumnLayout columnLayouts[DeviceInformationDlg::visibleColumns] = {
    {"Reboot", 50},         {"Device", 100},         {"Model", 50},       {"ID", 50},
    {"Serial No.", 90},     {"Network Status", 120}, {"IP Address", 100}, {"MAC Address", 100},
    {"Firmware Ver.", 100}, {"NZ Card Type", 90},    {"Message", 150},
};

// The text does more than label a state: the CSV export writes it, and updateButtons() compares a
// row's text with the third entry to tell whether the device is on line.
struct StateLook {
    const char* text;
    const char* picture; // null: no picture
};

// By connection state 1 to 3.
constexpr StateLook stateLooks[] = {
    {"Off-line", "Button_Offline.png"},
    {"Monitor", nullptr},
    {"On-line", "Button_Online.png"},
};

// A device's own state is stored under its GUID followed by the null GUID. The reboot handler
// writes an amplifier's state under the same device GUID followed by the amplifier's own.
QString ownPath(const GUID& device)
{
    return concatPath(guidToString(device), QString::fromLatin1(kxNullGuidText));
}

// The pictures ship inside the program; the image folder of the
// application folder stands in when one is missing there.
QIcon statePicture(const char* name)
{
    // State 2 (Monitor) has no picture and gets an empty icon without any lookup.
    if (!name)
        return {};
    QImage image = embeddedImage(QString::fromLatin1(name));
    if (image.isNull())
        image = lookupImage(imageFolderPath() + QLatin1Char('/') + QString::fromLatin1(name));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

// Leaves a window with an empty list. Until setup() has run, the interface pointers are null and
// the query methods answer false.
DeviceInformationDlg::DeviceInformationDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(1022, 293));
    connect(pushButtonReboot, &QPushButton::clicked, this, &DeviceInformationDlg::pushButtonReboot_clicked);
    connect(pushButtonFirmUpdate, &QPushButton::clicked, this, &DeviceInformationDlg::pushButtonFirmUpdate_clicked);
    connect(pushButtonUtility, &QPushButton::clicked, this, &DeviceInformationDlg::pushButtonUtility_clicked);
    connect(pushButtonEventLog, &QPushButton::clicked, this, &DeviceInformationDlg::pushButtonEventLog_clicked);
    connect(pushButtonSave, &QPushButton::clicked, this, &DeviceInformationDlg::pushButtonSave_clicked);
    connect(pushButtonClose, &QPushButton::clicked, this, &DeviceInformationDlg::pushButtonClose_clicked);
    init();
}

DeviceInformationDlg::~DeviceInformationDlg()
{
    // The rows go first, while the maps and the connections still exist. The interfaces were
    // queried from the document, so the document is released last.
    destroy();
    m_trans.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

// ---- start -------------------------------------------------------------------------------------

void DeviceInformationDlg::init()
{
    // The final updateButtons() relies on the defaults set here: with no rights and no rows it
    // disables reboot, firmware update, save and utility.
    initData();
    initListView();
    initConnections();
    // Nothing is listed before setup: nothing to save yet.
    updateButtons();
}

void DeviceInformationDlg::initData()
{
    // The null GUID stands for "no current area"; addDeviceItem() refuses every record while it is
    // set.
    m_currentArea = GUID_NULL;
    m_savePath.clear();
    m_operate = false;
    m_log = false;
}

void DeviceInformationDlg::initListView()
{
    QStringList labels;
    for (const ColumnLayout& entry : columnLayouts)
        labels << QString::fromLatin1(entry.label);
    listViewDevice->setColumnCount(visibleColumns);
    listViewDevice->setHeaderLabels(labels);
    QHeaderView* header = listViewDevice->header();
    QList<int> leastWidths;
    for (int column = 0; column < visibleColumns; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        listViewDevice->setColumnWidth(column, columnLayouts[column].width);
        leastWidths << columnLayouts[column].width;
    }
    header->setStretchLastSection(true);
    header->setSectionsMovable(true);
    // The widths above are the least each column gets: addresses, versions
    // and card names widen theirs. The check-box column keeps its width.
    m_columns = new FittedColumns(listViewDevice, leastWidths);
    m_columns->setUserWidth(Reboot, rebootColumnWidth);
    listViewDevice->setRootIsDecorated(false);
    listViewDevice->setAllColumnsShowFocus(true);
    // A search repaints the list for every device it adds: its texts are
    // shaped once, not on every paint.
    listViewDevice->setItemDelegate(new KeptLayoutDelegate(listViewDevice));
    // Nor does it repaint whole for every device: at a reader's pace while
    // they pour in.
    RepaintPacer::paceView(listViewDevice);
    // An alert's message may take several lines; rows stay of one height
    // until one does.
    listViewDevice->setKeptRowHeights(true);
    // The state pictures are 77 x 19 buttons; smaller icons would squash them.
    listViewDevice->setIconSize(QSize(77, 19));
    listViewDevice->headerMenuEnabled = true;
    listViewDevice->setColumnFixed(Device, true);
    // Sorted as by the list's own sorting, which would sort all rows again
    // for every device a search adds.
    SortedRows::keepListSorted(listViewDevice);
    listViewDevice->sortItems(Id, Qt::AscendingOrder);
    pushButtonUtility->setEnabled(false);
}

void DeviceInformationDlg::initConnections()
{
    connect(listViewDevice, &QTreeWidget::itemSelectionChanged, this,
            [this] { listViewDevice_selectionChanged(listViewDevice->selectedItems().value(0)); });
    QAbstractItemModel* rows = listViewDevice->model();
    // A row can arrive already checked or be checked later. Both ways lead to noteChecks(), so
    // updateButtons() need not walk the whole list to find a checked row.
    connect(rows, &QAbstractItemModel::rowsInserted, this, &DeviceInformationDlg::noteChecks);
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // The check box is in column 0, so changes that start in another column, such as
                // the texts fillItem() writes, are passed over. An empty role list means that any
                // role may have changed and counts as a possible check.
                if (topLeft.column() == 0 && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
                    noteChecks(topLeft.parent(), topLeft.row(), bottomRight.row());
            });
    // Handled before the removal because the rows can still be found by index then; afterwards the
    // set would keep pointers to deleted rows.
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, rows](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_checkedRows.remove(listViewDevice->itemFromIndex(rows->index(row, 0, parent)));
            });
    // Clearing the list resets the model without announcing single rows, so the set is emptied as
    // a whole.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_checkedRows.clear(); });
}

// Reads the check state from the rows themselves instead of toggling anything, so being told twice
// about the same row does no harm.
void DeviceInformationDlg::noteChecks(const QModelIndex& parent, int first, int last)
{
    const QAbstractItemModel* rows = listViewDevice->model();
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem* item = listViewDevice->itemFromIndex(rows->index(row, 0, parent));
        if (item && item->checkState(0) == Qt::Checked)
            m_checkedRows.insert(item);
        else
            m_checkedRows.remove(item);
    }
}

void DeviceInformationDlg::destroy()
{
    // Runs while the model is still connected, so that each deleted row also leaves m_checkedRows.
    clearItems();
    // The list outlives this object's own part: its last reset must not
    // reach the checked rows.
    disconnect(listViewDevice->model(), nullptr, this, nullptr);
}

// Deleting a row can change the selection and so run updateButtons(). The maps are emptied
// beforehand, from a copy of the keys, so that such a call finds no row that is about to go.
void DeviceInformationDlg::clearItems()
{
    const QList<SortedCheckListItem*> items = m_items.keys();
    m_items.clear();
    m_rowsOfDevice.clear();
    qDeleteAll(items);
}

// False has two meanings: without a document, an event list or client services nothing is filled,
// while a missing Translator, preference, area or device array is reported after the window was
// filled with what could be had. A null document leaves the present state untouched.
bool DeviceInformationDlg::setup(IUnknown* document)
{
    if (!document)
        return false;
    m_trans.reset();
    m_clientServices.reset();
    m_eventList.reset();
    KXComPtr<IUnknown> held(document);
    m_eventList = held.query<IKXEventList>();
    m_clientServices = held.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    // What cannot be had is reported, and the rest is still set up: without
    // the Translator or the preference the list follows the document all the
    // same, with what the devices report left empty and IDs in decimal.
    bool complete = SUCCEEDED(documentTranslator(m_clientServices.get(), m_trans)) && m_trans;
    bool hex = false;
    // The call stands left of && so that it runs even when the Translator was not available; the
    // other way round, the preference would be skipped. The same goes for refresh() in the return
    // below.
    complete = readHexIdPreference(hex) && complete;
    m_hexIds = hex;
    m_document = held;
    return refresh() && complete;
}

bool DeviceInformationDlg::readHexIdPreference(bool& hex)
{
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    // A value of another type counts as "not hexadecimal" but still as a successful read; just a
    // failed read makes setup() report the set-up as incomplete.
    hex = preference.record()->value.type == KXPrmType::UInt32 && preference.record()->value.value.u32 != 0;
    return true;
}

// ---- refill ------------------------------------------------------------------------------------

bool DeviceInformationDlg::refresh()
{
    // Has to come before updateButtons(): it enables the reboot button by the right alone, and
    // updateButtons() then narrows that to the case where a row is checked.
    updateRights();
    // The device array is read even without a current area: the area that
    // becomes current later is filled from it.
    const bool area = loadCurrentArea();
    const bool devices = loadDevices();
    fillList();
    updateButtons();
    return area && devices;
}

bool DeviceInformationDlg::loadCurrentArea()
{
    KXCurInfo current;
    if (!m_eventList || !readCurrent(m_eventList.get(), CurrentPart::Area, *current.record())) {
        // Forgetting the old area makes the next fill leave the list empty instead of showing
        // devices of an area that is no longer known to be current.
        m_currentArea = GUID_NULL;
        return false;
    }
    m_currentArea = current.record()->area.id;
    return true;
}

bool DeviceInformationDlg::loadDevices()
{
    // The records are freed and the list set to empty before the new read, so that a missing event
    // list leaves an empty array and no pointers to freed records.
    KXRecordOps<tagKXDEV>::freeList(m_devices.list());
    *m_devices.list() = {0, nullptr};
    KXStrInfo none{QString()};
    return m_eventList && getDocRecords(m_eventList.get(), &DocGuid::Device, none.record(), m_devices.list());
}

// Replaces the record with the same id or appends a new one, and does not touch the rows. When
// memory runs out it falls back on reading the whole array again. Either way, pointers taken
// earlier from deviceRecord() must not be used afterwards, because records are freed or the array
// moves.
bool DeviceInformationDlg::keepDeviceRecord(const tagKXDEV& record)
{
    KXRecordList<tagKXDEV>* list = m_devices.list();
    for (ULONG i = 0; i < list->count; ++i) {
        tagKXDEV& kept = list->items[i];
        if (kept.id != record.id)
            continue;
        // Copied before the kept record is freed: a failed copy then has destroyed nothing, and
        // the argument may even be the kept record itself.
        tagKXDEV copy{};
        if (!KXRecordOps<tagKXDEV>::copy(&record, &copy))
            return loadDevices();
        KXRecordOps<tagKXDEV>::free(&kept);
        // A plain assignment hands the copy's blocks over to the array, so the local copy must not
        // be freed.
        kept = copy;
        return true;
    }
    // Grows by one: with 3 records a block for 4 is allocated, the new record is copied to index
    // 3, and then the old three are moved to 0 to 2. Filling the new place first means that a
    // failed copy has just the raw block to give back, with the old list still intact.
    auto* items = static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV) * (std::size_t(list->count) + 1)));
    if (!items)
        return loadDevices();
    std::memset(static_cast<void*>(&items[list->count]), 0, sizeof(tagKXDEV));
    if (!KXRecordOps<tagKXDEV>::copy(&record, &items[list->count])) {
        CoTaskMemFree(items);
        return loadDevices();
    }
    // The records move over as they are: their blocks stay theirs.
    if (list->count != 0)
        std::memcpy(static_cast<void*>(items), list->items, sizeof(tagKXDEV) * list->count);
    CoTaskMemFree(list->items);
    list->items = items;
    ++list->count;
    return true;
}

void DeviceInformationDlg::dropDeviceRecord(const GUID& device)
{
    KXRecordList<tagKXDEV>* list = m_devices.list();
    for (ULONG i = 0; i < list->count; ++i) {
        if (list->items[i].id != device)
            continue;
        // The record's own blocks are freed before the move overwrites the pointers to them. With
        // 5 records and i = 1, the 3 behind it move down (5 - 1 - 1); for the last record the move
        // is of 0 bytes. The array block keeps its size, and only the count shrinks.
        KXRecordOps<tagKXDEV>::free(&list->items[i]);
        std::memmove(static_cast<void*>(&list->items[i]), &list->items[i + 1],
                     sizeof(tagKXDEV) * (list->count - i - 1));
        --list->count;
        return;
    }
}

bool DeviceInformationDlg::loadAmps(const GUID& device, KXAmpData& amps)
{
    // Amplifiers are listed under the plain device GUID, without the null GUID that ownPath() adds
    // for the state.
    KXStrInfo path(guidToString(device));
    return m_eventList && getDocRecords(m_eventList.get(), &DocGuid::Amplifier, path.record(), amps.list());
}

bool DeviceInformationDlg::fillList()
{
    // The maps must be emptied before the list is cleared, as clearItems() deletes the rows
    // through them; clear() then removes whatever else the list holds.
    clearItems();
    listViewDevice->clear();
    for (ULONG i = 0; i < m_devices.count(); ++i) {
        // addDeviceItem() would refuse a record without an area too, but not before asking the
        // document for its state.
        if (m_devices.items()[i].area != GUID_NULL)
            addDeviceItem(m_devices.items()[i]);
    }
    m_columns->setUserWidth(Reboot, rebootColumnWidth);
    m_columns->schedule();
    return true;
}

// Adds a row just for a device of the current area whose state is 1 to 3; otherwise it returns
// false and leaves the list alone. It does not look for an existing row of the device, which is
// what hasDeviceItem() tells.
bool DeviceInformationDlg::addDeviceItem(const tagKXDEV& record)
{
    if (!hasDeviceState(record.id) || record.area != m_currentArea || m_currentArea == GUID_NULL)
        return false;
    // Filled before it joins the list, which then tells of the row once
    // instead of once for each of its texts.
    auto* item = new SortedCheckListItem(static_cast<QTreeWidget*>(nullptr));
    if (!fillItem(item, record, lastPathPart(wideToString(record.label)))) {
        delete item;
        return false;
    }
    const QString key = guidToString(record.id);
    // Both maps know the row before it joins the list, so that anything run by the insertion can
    // already look it up.
    m_items.insert(item, key);
    m_rowsOfDevice.insert(key, item);
    SortedRows::insertSorted(listViewDevice->invisibleRootItem(), item);
    return true;
}

// Returns true even when the device has no row or its state cannot be read; in the latter case
// fillItem() gives up before its first write and the row keeps its old texts.
bool DeviceInformationDlg::updateDeviceItem(const tagKXDEV& record)
{
    const QString label = wideToString(record.label);
    for (SortedCheckListItem* item : rowsOf(guidToString(record.id)))
        fillItem(item, record, label);
    return true;
}

// Takes out at most one row per call and counts a device without a row as success. The row leaves
// both maps before it is deleted, because the deletion can trigger a look at them.
bool DeviceInformationDlg::removeDeviceItem(const tagKXDEV& record)
{
    const QString device = guidToString(record.id);
    const QList<SortedCheckListItem*> rows = rowsOf(device);
    if (!rows.isEmpty()) {
        SortedCheckListItem* item = rows.first();
        m_items.remove(item);
        m_rowsOfDevice.remove(device, item);
        delete item;
    }
    return true;
}

bool DeviceInformationDlg::hasDeviceItem(const GUID& device)
{
    return m_rowsOfDevice.contains(guidToString(device));
}

// Collects the values first and writes the cells afterwards. A missing or unknown state is the one
// failure that stops it; a serial number, address, version or card type that cannot be had leaves
// its cell empty.
bool DeviceInformationDlg::fillItem(SortedCheckListItem* item, const tagKXDEV& record, const QString& name)
{
    QString serial;
    getSerialNo(record.id, serial);
    DWORD state = 0;
    // The range check protects the two lookups by state - 1: state 3 takes entry 2, "On-line",
    // while 0 or 4 would fall outside the table.
    if (!getDeviceState(record.id, state) || state < 1 || state > 3)
        return false;
    const StateLook& look = stateLooks[state - 1];
    QString address;
    QString firmware;
    QString card;
    getIpAddress(record.id, address);
    getFirmwareVersion(record.id, firmware);
    getCardType(record.id, wideToString(record.desc), card);

    item->setText(Device, name);
    item->setText(Model, wideToString(record.desc));
    item->setText(Id, m_hexIds ? toHexText(record.no) : QString::number(record.no));
    item->setText(SerialNo, serial);
    // Loaded when a row first needs it and then shared by the rows in that state. Sharing also
    // keeps the cache key the same, which the comparison below depends on.
    QIcon& picture = m_statePictures[state - 1];
    if (picture.isNull())
        picture = statePicture(look.picture);
    // A picture is no text the list can compare: set again, the same
    // picture would tell the list of a change and have its cell measured anew.
    if (item->icon(NetworkStatus).cacheKey() != picture.cacheKey())
        item->setIcon(NetworkStatus, picture);
    item->setText(StateText, QString::fromLatin1(look.text));
    item->setText(IpAddress, address);
    item->setText(MacAddress, wideToString(record.mac));
    item->setText(FirmwareVer, firmware);
    item->setText(CardType, card);
    return true;
}

bool DeviceInformationDlg::getSerialNo(const GUID& device, QString& text)
{
    KXStrInfo key(guidToString(device));
    KXStrInfo answer;
    if (!m_trans
        || FAILED(m_trans->Configure(&DocGuid::SerialNumber, key.record(), int(kxStrRecordSize), answer.record())))
        return false;
    text = wideToString(answer.record()->str);
    // Dashes mean that the device answered with an empty number; when the request itself fails,
    // the text stays as it was, so the cell is empty.
    if (text.isEmpty())
        text = QStringLiteral("---");
    return true;
}

bool DeviceInformationDlg::getIpAddress(const GUID& device, QString& text)
{
    KXStrInfo key(guidToString(device));
    DWORD address = 0;
    if (!m_trans || FAILED(m_trans->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof address), &address)))
        return false;
    // The highest byte comes first, and each part is padded to three digits: 5 becomes 005. Padded
    // this way, addresses compared as text fall in numeric order.
    text = QString::asprintf("%03d.%03d.%03d.%03d", int((address >> 24) & 0xFF), int((address >> 16) & 0xFF),
                             int((address >> 8) & 0xFF), int(address & 0xFF));
    return true;
}

bool DeviceInformationDlg::getFirmwareVersion(const GUID& device, QString& text)
{
    KXStrInfo key(guidToString(device));
    KXStrInfo answer;
    if (!m_trans
        || FAILED(m_trans->Configure(&DocGuid::FirmwareVersion, key.record(), int(kxStrRecordSize), answer.record())))
        return false;
    text = wideToString(answer.record()->str);
    return true;
}

// Asks the Translator for the component in each removable slot. An answer replaces the one before,
// so the last slot answered supplies the text; a failed request ends the loop. A model with slots
// but no removable one succeeds and leaves the type untouched.
bool DeviceInformationDlg::getCardType(const GUID& device, const QString& model, QString& type)
{
    // The model name comes from the project file: only a plain name may
    // become a path.
    if (!isPlainFileName(model) || !m_trans)
        return false;
    const CardSlots::Model cards = m_cardSlots.of(deviceFilePath(model));
    if (!cards.hasSlots)
        return false;
    for (const CardSlots::Slot& slot : cards.removable) {
        // The path is device, null GUID, memory part and component part. Giving arg() all four at
        // once fills the places in one pass, so a percent sign inside a part is not taken for
        // another place.
        KXStrInfo key(QStringLiteral("%1/%2/%3/%4")
                          .arg(guidToString(device), QString::fromLatin1(kxNullGuidText), slot.memory, slot.component));
        KXCptInfo card;
        if (FAILED(m_trans->Configure(&DocGuid::Component, key.record(), int(kxCptRecordSize), card.record())))
            return false;
        type = wideToString(card.record()->dbType);
    }
    return true;
}

// Passes on the stored number without judging it, so callers check the range themselves. On
// failure the caller's variable is left unchanged.
bool DeviceInformationDlg::getDeviceState(const GUID& device, DWORD& state)
{
    KXStrInfo path(ownPath(device));
    KXDwordInfo value;
    if (!m_eventList || !getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, path.record(), value.record()))
        return false;
    state = value.record()->value;
    return true;
}

// Accepts exactly the states that stateLooks can show, which is the condition for having a row.
bool DeviceInformationDlg::hasDeviceState(const GUID& device)
{
    DWORD state = 0;
    return getDeviceState(device, state) && state >= 1 && state <= 3;
}

// Monitor (2) counts as connected as well as on line (3). The reboot handler uses this to choose
// the devices it first takes off line.
bool DeviceInformationDlg::isDeviceConnected(const GUID& device)
{
    DWORD state = 0;
    return getDeviceState(device, state) && (state == 2 || state == 3);
}

// The pointer leads into m_devices and stays owned by it; it is good until the array is next
// loaded or changed. Null when the device is not in the array.
const tagKXDEV* DeviceInformationDlg::deviceRecord(const GUID& device) const
{
    const tagKXDEV* found = nullptr;
    for (ULONG i = 0; i < m_devices.count(); ++i) {
        if (m_devices.items()[i].id == device)
            found = &m_devices.items()[i];
    }
    return found;
}

QString DeviceInformationDlg::deviceOfItem(QTreeWidgetItem* item) const
{
    // The pointer serves merely as a lookup key. Null or an unknown row gives an empty string,
    // which the utility button's handler replaces with the null GUID.
    return m_items.value(static_cast<SortedCheckListItem*>(item));
}

// Gives back a separate list, so callers may delete rows while using it. The map promises no
// useful order for rows of one device; sorting by address gives the same order on each call, and
// std::less is defined even for unrelated pointers.
QList<SortedCheckListItem*> DeviceInformationDlg::rowsOf(const QString& device) const
{
    QList<SortedCheckListItem*> rows = m_rowsOfDevice.values(device);
    std::sort(rows.begin(), rows.end(), std::less<SortedCheckListItem*>());
    return rows;
}

// ---- rights and buttons ------------------------------------------------------------------------

void DeviceInformationDlg::updateRights()
{
    // The results are cached for updateButtons(), which runs at every change of selection and does
    // not ask the document again.
    m_operate = hasAccessRight(m_eventList, rightOperate);
    pushButtonReboot->setEnabled(m_operate);
    pushButtonFirmUpdate->setEnabled(m_operate);
    m_log = hasAccessRight(m_eventList, rightViewLog);
    pushButtonEventLog->setEnabled(m_log);
}

bool DeviceInformationDlg::mayOperate()
{
    // Asks the document afresh instead of trusting m_operate, which may date from before a change
    // of user.
    return hasAccessRight(m_eventList, rightOperate);
}

void DeviceInformationDlg::updateButtons()
{
    // A row the list is deleting is no SortedCheckListItem any more.
    const bool checked = std::any_of(m_checkedRows.cbegin(), m_checkedRows.cend(), [this](QTreeWidgetItem* row) {
        auto* item = dynamic_cast<SortedCheckListItem*>(row);
        return item && m_items.contains(item);
    });
    QTreeWidgetItem* selected = listViewDevice->selectedItems().value(0);
    // The row has to be known to m_items before its text counts. Monitor is not enough here: the
    // utility button needs the "On-line" text.
    const bool selectedOnline = selected && m_items.contains(static_cast<SortedCheckListItem*>(selected))
                                && selected->text(StateText) == QLatin1String(stateLooks[2].text);
    // Reboot acts on the checked rows and so needs at least one, while the firmware update window
    // may be opened with none checked.
    pushButtonReboot->setEnabled(m_operate && checked);
    pushButtonFirmUpdate->setEnabled(m_operate);
    pushButtonSave->setEnabled(!m_items.isEmpty());
    pushButtonUtility->setEnabled(selectedOnline);
}

void DeviceInformationDlg::listViewDevice_selectionChanged(QTreeWidgetItem* /*item*/)
{
    updateButtons();
}

void DeviceInformationDlg::selectDevice(const GUID& device)
{
    for (SortedCheckListItem* item : rowsOf(guidToString(device))) {
        listViewDevice->scrollToItem(item);
        item->setSelected(true);
    }
}

// ---- window --------------------------------------------------------------------------------------

void DeviceInformationDlg::setVisible(bool visible)
{
    // Read before the base call, which changes it. The signal goes out only on a real change from
    // shown to hidden, so hiding a hidden window stays silent; closing through accept() passes
    // here as well.
    const bool wasVisible = isVisible();
    QDialog::setVisible(visible);
    if (wasVisible && !visible)
        emit shownChanged(false);
}

void DeviceInformationDlg::keyPressEvent(QKeyEvent* event)
{
    // The key is offered to the accelerators first, but the dialog gets it whatever the answer, so
    // Escape still closes the window.
    forwardAccelKey(event);
    QDialog::keyPressEvent(event);
}

bool DeviceInformationDlg::forwardAccelKey(QKeyEvent* event)
{
    if (!m_clientServices || !event)
        return false;
    // The receiver answers by writing to taken, which is passed by reference; it therefore has to
    // be connected directly, not through a queue.
    return offerAccelKey(*event, [this](const tagKXACCELKEY* key, bool& taken) { emit accelKeyPressed(key, taken); });
}

// ---- settings ------------------------------------------------------------------------------------

void DeviceInformationDlg::saveSettings(QDomElement& element)
{
    // A copied QDomElement refers to the same node, so what is written through the copy lands in
    // the caller's element, while element itself stays put whatever a helper does with its
    // reference.
    QDomElement geometryElement = element;
    WindowStateXml::writeGeometryElement(geometryElement, QString::fromLatin1(geometryTag),
                                         WindowPlacement::storedGeometry(this));
    QList<int> widths;
    // A hidden column reports the width 0, and loadSettings() takes a stored 0 as the sign to hide
    // it again.
    for (int column = 0; column < visibleColumns; ++column)
        widths << listViewDevice->columnWidth(column);
    QDomElement mapElement = element;
    WindowStateXml::writeColumnWidthMap(mapElement, {{0, widths}}, 0);
    // The widths the user set come back at the next start; the others fit
    // the rows again. The check-box column's is the window's own.
    QList<int> userSized = m_columns->userWidths().keys();
    userSized.removeAll(int(Reboot));
    WindowStateXml::writeUserSizedColumns(mapElement, 0, userSized);
    QDomElement extension = element.ownerDocument().createElement(QStringLiteral("extension"));
    extension.setAttribute(QStringLiteral("SavePath"), m_savePath);
    element.appendChild(extension);
}

void DeviceInformationDlg::loadSettings(QDomElement& element)
{
    QRect rect = WindowPlacement::storedGeometry(this);
    QDomElement geometryElement = element;
    // The column widths depend on the geometry: when that element is missing or unreadable, the
    // widths from initListView() stay. The save path further down is read regardless.
    if (!element.firstChildElement(QString::fromLatin1(geometryTag)).isNull()
        && WindowStateXml::readGeometryElement(geometryElement, QString::fromLatin1(geometryTag), rect)) {
        WindowPlacement::setStoredGeometry(this, rect);
        WindowStateXml::ColumnWidthMap map;
        WindowStateXml::readColumnWidthMap(element, map);
        if (map.contains(0)) {
            const QList<int> widths = map.value(0);
            QDomElement mapElement;
            // Without a stored list no column counts as sized by the user, so the widths below are
            // mere starting values that the fitting may change.
            const QList<int> userSized = WindowStateXml::findColumnWidthMap(element, mapElement)
                                             ? WindowStateXml::readUserSizedColumns(mapElement, 0)
                                             : QList<int>{};
            // Bounded on both sides: a shorter stored list leaves the remaining columns as they
            // are, and surplus entries of a longer one are ignored.
            for (int column = 0; column < int(widths.size()) && column < visibleColumns; ++column) {
                if (widths.at(column) == 0)
                    listViewDevice->hideColumnKeepingWidth(column);
                if (userSized.contains(column))
                    m_columns->setUserWidth(column, widths.at(column));
                else
                    listViewDevice->setColumnWidth(column, widths.at(column));
            }
        }
    }
    // An element without the attribute empties the path, and the next CSV export then starts in
    // the personal documents folder.
    const QDomElement extension = element.firstChildElement(QStringLiteral("extension"));
    if (!extension.isNull())
        m_savePath = extension.attribute(QStringLiteral("SavePath"));
}
