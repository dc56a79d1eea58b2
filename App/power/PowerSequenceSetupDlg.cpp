// The dialog's construction, its loading from the document, the parameter
// access through the UI descriptions, the pictures and the look-ups in the
// device list.
#include "PowerSequenceSetupDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "CustomListViewItem.h"
#include "DevDesc.h"
#include "DeviceVersionCheck.h"
#include "DialogTimer.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"
#include "UIDesc.h"
#include "UpdateGuard.h"

#include <QHeaderView>
#include <QMenu>

#include <cstring>

namespace {

const QSize powerSequenceDlgSize(900, 480);
// The series pictures are 68 by 16 pixels, the power switch pictures 48 by
// 16: shown at their own size, not shrunk to the default icon size.
const QSize powerSequenceIconSize(68, 16);

// Indexed by the connection state, 0 to 3. deviceIcon() takes its upper limit from the size of
// this array, so the order of the entries matters and the length needs no second place to change.
const char* const powerStateSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};

} // namespace

PowerSequenceSetupDlg::PowerSequenceSetupDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(powerSequenceDlgSize, [this] { setSizeGripEnabled(true); });
    connect(comboBoxLine, &QComboBox::activated, this, &PowerSequenceSetupDlg::comboBoxLine_activated);
    connect(pushButtonAdd, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonAdd_clicked);
    connect(pushButtonRemove, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonRemove_clicked);
    connect(pushButtonClose, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonClose_clicked);
    connect(pushButtonAddLine, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonAddLine_clicked);
    connect(pushButtonDelLine, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonDelLine_clicked);
    connect(pushButtonStandby, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonStandby_clicked);
    connect(pushButtonPowerOn, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonPowerOn_clicked);
    connect(pushButtonDevToApp, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonDevToApp_clicked);
    connect(pushButtonAppToDev, &QPushButton::clicked, this, &PowerSequenceSetupDlg::pushButtonAppToDev_clicked);
    // Comes last because it works on the lists and the line box of the form.
    setupWidgets();
}

PowerSequenceSetupDlg::~PowerSequenceSetupDlg()
{
    releaseMembers();
}

void PowerSequenceSetupDlg::languageChange()
{
    FormDialog::languageChange();
    // A placeholder that the set-up replaces by the project's lines. It stays
    // out of the form: a retranslated form would rename the first line.
    comboBoxLine->clear();
    comboBoxLine->addItem(QStringLiteral("Line 001"));
}

// The signals are connected last, so that clearing and arranging the lists in setupListViews()
// reaches none of the list handlers.
void PowerSequenceSetupDlg::setupWidgets()
{
    createPopupMenus();
    setupListViews();
    connectSignals();
}

// Deletes the helpers ahead of the dialog's own clean-up of its children. A deleted child leaves
// its parent, so nothing is deleted twice, and with the pointers set to null a second call does no
// harm.
void PowerSequenceSetupDlg::releaseMembers()
{
    // Deleted by itself: addMenu() with an existing menu does not hand over ownership, so deleting
    // popupMenu would not take it along.
    delete popupMenuMove;
    popupMenuMove = nullptr;
    delete popupMenu;
    popupMenu = nullptr;
    delete progressDialog.data();
    progressDialog = nullptr;
    delete sendTimer;
    sendTimer = nullptr;
    delete waitTimer;
    waitTimer = nullptr;
    clearLines();
}

void PowerSequenceSetupDlg::clearLines()
{
    lineMap.clear();
}

// Deleting the old timer also ends its connection, so waitTimeOut cannot be called by two timers.
// waitTimer has to be null or a live timer on entry. Without a factory a QtDialogTimer is used.
void PowerSequenceSetupDlg::makeWaitTimer()
{
    delete waitTimer;
    waitTimer = timerFactory ? timerFactory(this) : new QtDialogTimer(this);
    connect(waitTimer, &DialogTimer::timeout, this, &PowerSequenceSetupDlg::waitTimeOut);
}

// The constructor has already made a timer, which is replaced here at once. A wait in progress
// would lose its timer, so the factory belongs before the first wait; an empty one brings back the
// QtDialogTimer.
void PowerSequenceSetupDlg::setTimerFactory(TimerFactory factory)
{
    timerFactory = std::move(factory);
    makeWaitTimer();
}

void PowerSequenceSetupDlg::createPopupMenus()
{
    progressDialog = nullptr;
    sendTimer = nullptr;
    // Must be null before makeWaitTimer(), which deletes whatever the pointer holds.
    waitTimer = nullptr;
    blinkPhase = false;
    makeWaitTimer();
    popupMenuMove = new QMenu(this);
    // One connection serves all entries of the move menu, whichever are added later; the number in
    // the entry's data tells them apart.
    connect(popupMenuMove, &QMenu::triggered, this,
            [this](QAction* entry) { popupMenuMove_activated(entry->data().toInt()); });
    popupMenu = new QMenu(this);
    // Each entry is connected on its own: the menu's triggered() also reports
    // the entries of its submenu.
    const auto addEntry = [this](QAction* entry, int id) {
        entry->setData(id);
        connect(entry, &QAction::triggered, this, [this, id] { popupMenu_activated(id); });
    };
    addEntry(popupMenu->addAction(tr("&Set Power On Delay...")), 0);
    popupMenu->addSeparator();
    QAction* move = popupMenu->addMenu(popupMenuMove);
    move->setText(tr("&Move Device(s) to Other Line"));
    // The submenu entry carries the number 2 but is not connected, so the handler gets 0 and 3
    // from this menu, and choosing a line arrives through popupMenuMove_activated.
    move->setData(2);
    addEntry(popupMenu->addAction(tr("&Remove Device(s) from This Line")), 3);
}

void PowerSequenceSetupDlg::setupListViews()
{
    // Also drops the placeholder line, if languageChange() has put it in.
    comboBoxLine->clear();
    listViewDevice->clear();
    listViewSeq->clear();

    listViewDevice->setColumnCount(DevColumnCount);
    for (int column = DevName; column <= DevEdit; ++column)
        listViewDevice->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The columns from DevPath on are hidden and serve as storage for the row: findItem() compares
    // the path there, and deviceColumn() hands the texts to the other look-ups.
    for (int column = DevPath; column < DevColumnCount; ++column)
        listViewDevice->setColumnHidden(column, true);
    listViewDevice->setSortingEnabled(true);
    listViewDevice->sortByColumn(DevId, Qt::AscendingOrder);
    listViewDevice->header()->setSortIndicatorShown(true);
    listViewDevice->setRootIsDecorated(true);
    listViewDevice->setIconSize(powerSequenceIconSize);
    listViewDevice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listViewDevice->header()->setStretchLastSection(true);
    // The drag key of one list is the drop key of the other, so the two names have to match
    // crosswise: DevList2SeqList leaves here and is accepted by the sequence list, SeqList2DevList
    // goes the opposite way.
    listViewDevice->setDragEnable(true, QStringLiteral("PowerSequenceSetup/DevList2SeqList"), DevPath, false);
    listViewDevice->setDropEnable(true, QStringLiteral("PowerSequenceSetup/SeqList2DevList"));

    listViewSeq->setColumnCount(SeqColumnCount);
    // One width for each visible column, indexed by the column's own number. A new column before
    // SeqPath needs a width here too, or the loop reads past the end.
    const int seqWidths[] = {185, 30, 70, 52, 52};
    for (int column = SeqName; column < SeqPath; ++column) {
        listViewSeq->header()->setSectionResizeMode(column, QHeaderView::Fixed);
        listViewSeq->setColumnWidth(column, seqWidths[column]);
    }
    listViewSeq->setColumnHidden(SeqPath, true);
    listViewSeq->header()->setSectionsClickable(false);
    listViewSeq->header()->setStretchLastSection(false);
    // The order of the rows carries meaning in this list, so it must not sort them, unlike the
    // device list.
    listViewSeq->setSortingEnabled(false);
    listViewSeq->setRootIsDecorated(false);
    listViewSeq->setIconSize(powerSequenceIconSize);
    listViewSeq->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listViewSeq->setAllColumnsShowFocus(true);
    listViewSeq->setDragEnable(true, QStringLiteral("PowerSequenceSetup/SeqList2DevList"), SeqPath, false);
    listViewSeq->setDropEnable(true, QStringLiteral("PowerSequenceSetup/DevList2SeqList"));
}

void PowerSequenceSetupDlg::connectSignals()
{
    connect(listViewDevice, &MyListView::dropped, this, &PowerSequenceSetupDlg::listViewDevice_dropped);
    connect(listViewSeq, &MyListView::dropped, this, &PowerSequenceSetupDlg::listViewSeq_dropped);
    connect(listViewDevice, &QTreeWidget::currentItemChanged, this,
            &PowerSequenceSetupDlg::listViewDevice_currentChanged);
    connect(listViewSeq, &QTreeWidget::currentItemChanged, this, &PowerSequenceSetupDlg::listViewSeq_currentChanged);
    connect(listViewDevice, &QTreeWidget::itemPressed, this, &PowerSequenceSetupDlg::listViewDevice_pressed);
    connect(listViewSeq, &QTreeWidget::itemPressed, this, &PowerSequenceSetupDlg::listViewSeq_pressed);
}

// ---- entry and loading --------------------------------------------------------------------

bool PowerSequenceSetupDlg::setDocument(IUnknown* doc, const QString& argument)
{
    // An empty argument has to give an empty list, because split() turns an empty string into a
    // list with one empty element. "1/3" gives the two entries "1" and "3".
    return initialize(doc, argument.isEmpty() ? QStringList() : argument.split(QLatin1Char('/')));
}

void PowerSequenceSetupDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    notify(event, path, size, data);
}

// Gets the interfaces in order of need: the translator comes from the client services, and loading
// needs the event list. A false return can leave the interfaces obtained so far in place.
bool PowerSequenceSetupDlg::initialize(IUnknown* doc, const QStringList& lineNumbers)
{
    if (!doc)
        return false;
    if (FAILED(doc->QueryInterface(IID_IKXEventList, eventList.putVoid())))
        return false;
    if (FAILED(doc->QueryInterface(IID_IKXClientServices, clientServices.putVoid())))
        return false;
    if (FAILED(documentTranslator(clientServices.get(), translator)) || !translator)
        return false;
    // Set before loading, because loadDevices() passes it on to getDeviceList().
    document = KXComPtr<IUnknown>(doc);
    return loadDialog(lineNumbers);
}

bool PowerSequenceSetupDlg::loadDialog(const QStringList& lineNumbers)
{
    createLines(lineNumbers);
    if (!loadDevices())
        return false;
    // The button states depend on the number of lines and on the device rows, so both have to be
    // there first.
    updateButtons();
    return true;
}

// Fills the device list with the devices of the current area and their amplifiers. The first read
// that fails ends the loading with false, and rows added before it stay in the list.
bool PowerSequenceSetupDlg::loadDevices()
{
    KXCurInfo current;
    if (!readCurrent(eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    const GUID area = current.record()->area.id;
    KXDevData devices;
    if (getDeviceList(parentWidget(), document.get(), QString(), *devices.list(), true) != S_OK)
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area)
            continue;
        const QString deviceKey = guidToString(device.id);
        KXAmpData amps;
        KXStrInfo ampsPath(deviceKey);
        if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, ampsPath.record(), amps.list()))
            return false;
        // Starts at null for each device, so an amplifier can never be hung below the device
        // before it. The record with the null id creates the device row and has to come before the
        // real amplifiers, which need it as their parent.
        QTreeWidgetItem* deviceItem = nullptr;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            KXStrInfo statePath(appendPath(deviceKey, guidToString(amp.id)));
            KXRecordArea state{};
            if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, statePath.record(), state.bytes))
                return false;
            DWORD value = 0;
            // The state is the first DWORD of the status record; copying the bytes avoids reading
            // them through a pointer of another type.
            std::memcpy(&value, state.bytes, sizeof value);
            // State 0 gets no row. For the null id this leaves out the whole device, since
            // addAmpItem() adds nothing without a device row.
            if (value == 0)
                continue;
            if (amp.id == GUID_NULL)
                deviceItem = addDeviceItem(device, int(value));
            else
                addAmpItem(deviceItem, amp, int(value));
        }
    }
    return true;
}

namespace {

// Names as the UI descriptions list them; lookupPrmId() turns them into the ids used in the
// document.
const QString powerSwitchName = QStringLiteral("Power/0/0/PowerSwitch/0");
const QString executionName = QStringLiteral("PowerSequencer/0/0/Execution/0");

} // namespace

void PowerSequenceSetupDlg::fillEntry(CCustomListViewItem* item, const QString& path, const QString& description,
                                      const QString& name, int state)
{
    // Both ids are looked up now, so that later requests find them in the cache. The results are
    // ignored: an entry whose execution parameter is not found still gets its row.
    cachePrmId(path, description, powerSwitchName);
    cachePrmId(path, description, executionName);
    KXPrmInfo power;
    const bool switchRead = readPrm(path, description, powerSwitchName, power);
    item->setIcon(DevName, deviceIcon(description, state));
    item->setText(DevName, name);
    // "---" stands for an entry that can join a line but is in none yet; setDeviceLine()
    // overwrites it. The text stays empty when the power switch could not be read.
    item->setText(DevLine, switchRead ? QStringLiteral("---") : QString());
    item->setColumnFontWeight(75, DevEdit);
    item->setText(DevPath, path);
    item->setText(DevDescription, description);
    item->setText(DevConnection, QString::number(state));
    // Any switch value other than 0 is kept as 2. Without a reading the column stays empty, which
    // powerState() reports as unknown.
    if (switchRead)
        item->setText(DevPower, QString::number(power.record()->vals[kxPrmValueSlot].value.u16 != 0 ? 2 : 0));
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    // Without its power switch an entry takes no part in switching or lines.
    item->setDisabled(!switchRead);
}

QTreeWidgetItem* PowerSequenceSetupDlg::addDeviceItem(const tagKXDEV& device, int state)
{
    auto* item = new CCustomListViewItem(listViewDevice);
    item->setText(DevId, QString::number(device.no));
    // A device gets the null id as the second part of its path, so paths have the same two-part
    // form for devices and amplifiers, and the second part tells them apart.
    fillEntry(item, appendPath(guidToString(device.id), QLatin1String(kxNullGuidText)), wideToString(device.desc),
              wideToString(device.label), state);
    item->setExpanded(true);
    return item;
}

// The DevId column is left empty for an amplifier; labels take the number from the parent row.
QTreeWidgetItem* PowerSequenceSetupDlg::addAmpItem(QTreeWidgetItem* deviceItem, const tagKXAMP& amp, int state)
{
    if (!deviceItem)
        return nullptr;
    // The last child so far is passed as the one to follow; the first amplifier has none and
    // passes null.
    auto* item = new CCustomListViewItem(
        deviceItem, deviceItem->childCount() > 0 ? deviceItem->child(deviceItem->childCount() - 1) : nullptr);
    // The shown number is one less than the stored one: no 1 gives "0:" before the label. The cast
    // comes before the subtraction, so a stored 0 gives -1 and does not wrap round.
    fillEntry(item, appendPath(firstPathPart(deviceItem->text(DevPath)), guidToString(amp.id)), wideToString(amp.desc),
              QStringLiteral("%1:").arg(int(amp.no) - 1) + wideToString(amp.label), state);
    return item;
}

// ---- parameters ---------------------------------------------------------------------------

bool PowerSequenceSetupDlg::lookupPrmId(const QString& description, const QString& name, bool forWrite, QString& id)
{
    // The id depends on the description and the name, so devices with the same description share
    // one entry. Reading and writing use the same cache, and an id found for one is returned for
    // the other without opening the file again.
    const QString key = description + QLatin1Char('/') + name;
    const auto cached = prmIdCache.constFind(key);
    if (cached != prmIdCache.cend()) {
        id = cached.value();
        return true;
    }
    const QString file = uiDescPath(description);
    if (file.isEmpty())
        return false;
    UIDesc desc;
    QString found;
    // For writing, the whole description is loaded and the name must be among its entries; for
    // reading, the one address is searched for.
    if (forWrite) {
        QMap<QString, QString> entries;
        if (!desc.load(file, entries) || !entries.contains(name))
            return false;
        found = entries.value(name);
    } else if (!desc.findAddress(file, name, found)) {
        return false;
    }
    // Only a found id is kept. A failed look-up leaves no entry, so the next call tries the file
    // again.
    prmIdCache.insert(key, found);
    id = found;
    return true;
}

// An id has two parts: the component, which extends the entry's path to the document path, and the
// address, which is parsed into the record's id. documentPath is set only on success, while the
// record's id may already have been touched on failure.
bool PowerSequenceSetupDlg::preparePrm(const QString& path, const QString& id, KXPrmInfo& record,
                                       QString& documentPath) const
{
    QString component;
    QString address;
    if (!splitPath(1, id, component, address) || !stringToPrmId(&record.record()->id, address))
        return false;
    documentPath = appendPath(path, component);
    return true;
}

// The path is not needed, since ids do not differ between devices with the same description.
bool PowerSequenceSetupDlg::cachePrmId(const QString&, const QString& description, const QString& name)
{
    QString id;
    return lookupPrmId(description, name, false, id);
}

// Reads into a record of its own, so the caller's record keeps its content when a look-up or the
// document read fails.
bool PowerSequenceSetupDlg::readPrm(const QString& path, const QString& description, const QString& name,
                                    KXPrmInfo& record)
{
    QString id;
    if (!lookupPrmId(description, name, false, id))
        return false;
    KXPrmInfo fresh;
    QString documentPath;
    if (!preparePrm(path, id, fresh, documentPath))
        return false;
    fresh.record()->select = 0x10;
    KXStrInfo at(documentPath);
    if (!getDocRecord(eventList.get(), &DocGuid::Parameter, at.record(), fresh.record()))
        return false;
    // The caller's old content is released only now that there is something to replace it, and
    // before the copy writes over it.
    freePrmRecord(record.record());
    return copyPrmRecord(fresh.record(), record.record());
}

bool PowerSequenceSetupDlg::writePrm(const QString& path, const QString& description, const QString& name,
                                     const KXPrmInfo& record)
{
    QString id;
    if (!lookupPrmId(description, name, true, id))
        return false;
    // The id and the selection are changed in a copy, so the caller can pass the same record on to
    // the next device.
    KXPrmInfo copy(*record.record());
    QString documentPath;
    if (!preparePrm(path, id, copy, documentPath))
        return false;
    copy.record()->select = 0x10;
    KXStrInfo at(documentPath);
    return setDocRecord(eventList.get(), &DocGuid::Parameter, at.record(), copy.record());
}

// Finds the parameter and fills the record with what the document holds for it, so that a request
// starts from a complete record. The id goes back to the caller as well.
bool PowerSequenceSetupDlg::prepareRequest(const QString& path, const QString& description, const QString& name,
                                           KXPrmInfo& record, QString& documentPath, QString& id)
{
    if (!lookupPrmId(description, name, false, id) || !preparePrm(path, id, record, documentPath))
        return false;
    record.record()->select = 0x10;
    KXStrInfo at(documentPath);
    return getDocRecord(eventList.get(), &DocGuid::Parameter, at.record(), record.record());
}

// True says that the translator took the request. No received value is returned here; the caller
// gets only the id.
bool PowerSequenceSetupDlg::requestPrm(const QString& path, const QString& description, const QString& name,
                                       QString& id)
{
    KXPrmInfo record;
    QString documentPath;
    if (!translator || !prepareRequest(path, description, name, record, documentPath, id))
        return false;
    // Set again because the document read in prepareRequest() has filled the record in the
    // meantime.
    record.record()->select = 0x10;
    KXStrInfo key(documentPath);
    return SUCCEEDED(translator->Request(&DocGuid::GetParameter, key.record(), int(kxPrmRecordSize), record.record()));
}

bool PowerSequenceSetupDlg::sendPrm(const QString& path, const QString& description, const QString& name,
                                    const KXPrmInfo& valueRecord, QString& id)
{
    KXPrmInfo record;
    QString documentPath;
    if (!translator || !prepareRequest(path, description, name, record, documentPath, id))
        return false;
    // Only this 16-bit value comes from the caller; the other fields go out as the document holds
    // them. The document itself is not written here, that is what writePrm() does.
    record.record()->vals[kxPrmValueSlot].value.u16 = valueRecord.record()->vals[kxPrmValueSlot].value.u16;
    // The 0x10 of the other calls with the top bit set in addition.
    record.record()->select = 0x80000010;
    KXStrInfo key(documentPath);
    return SUCCEEDED(translator->Request(&DocGuid::SendParameter, key.record(), int(kxPrmRecordSize), record.record()));
}

// ---- pictures -----------------------------------------------------------------------------

QIcon PowerSequenceSetupDlg::deviceIcon(const QString& description, int state)
{
    const QString key = description + QLatin1Char('/') + QString::number(state);
    const auto cached = deviceIconCache.constFind(key);
    if (cached != deviceIconCache.cend())
        return cached.value();
    QIcon icon;
    DevDesc desc;
    QString deviceKey;
    // The range is checked before a file is opened, because the state indexes the suffixes below.
    // State 1 with the series "abc" looks for "abc_on.png"; a state outside 0 to 3 gives an empty
    // icon.
    if (state >= 0 && state < int(std::size(powerStateSuffixes)) && desc.load(deviceFilePath(description))
        && desc.deviceKey(deviceKey)) {
        // The series comes from a file the user may have edited: it names a
        // picture only as one plain file-name component.
        const QString series = pathPart(deviceKey, 5).toLower();
        if (isPlainFileName(series)) {
            const QPixmap picture(imageFolderPath() + QLatin1Char('/') + series
                                  + QLatin1String(powerStateSuffixes[state]));
            if (!picture.isNull())
                icon = QIcon(picture);
        }
    }
    // An empty icon is kept too, so a missing picture or description costs one attempt and not one
    // for each row.
    deviceIconCache.insert(key, icon);
    return icon;
}

QPixmap PowerSequenceSetupDlg::cachedPixmap(const QString& relativePath)
{
    const auto cached = pixmapCache.constFind(relativePath);
    if (cached != pixmapCache.cend())
        return cached.value();
    const QPixmap picture(applicationFolder() + QLatin1Char('/') + relativePath);
    // A file that cannot be loaded gives a null picture, which is cached like any other; a file
    // put there later is not noticed as long as the entry exists.
    pixmapCache.insert(relativePath, picture);
    return picture;
}

// ---- the device list ----------------------------------------------------------------------

QList<QTreeWidgetItem*> PowerSequenceSetupDlg::allItems(const QTreeWidget* list)
{
    QList<QTreeWidgetItem*> items;
    // A missing list gives no items, so callers can go through the result without a check.
    if (!list)
        return items;
    // Each item's descendants before the item itself.
    const std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i)
            collect(item->child(i));
        items << item;
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        collect(list->topLevelItem(i));
    return items;
}

// Searches depth first and returns the first item with this path, or null. It walks the rows anew
// on each call, so the pointer is good only until the list is changed.
QTreeWidgetItem* PowerSequenceSetupDlg::findItem(const QTreeWidget* list, const QString& path) const
{
    if (!list)
        return nullptr;
    // The path stands in a different column in each list. Any list other than listViewSeq is read
    // with the device list's column.
    const int column = list == listViewSeq ? int(SeqPath) : int(DevPath);
    const std::function<QTreeWidgetItem*(QTreeWidgetItem*)> findChildItem = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (child->text(column) == path)
                return child;
            if (QTreeWidgetItem* found = findChildItem(child))
                return found;
        }
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->text(column) == path)
            return item;
        if (QTreeWidgetItem* found = findChildItem(item))
            return found;
    }
    return nullptr;
}

// The three results are set together or, for an unknown path, not at all.
bool PowerSequenceSetupDlg::deviceItemLook(const QString& path, QString& name, QString& id, QIcon& icon) const
{
    const QTreeWidgetItem* item = findItem(listViewDevice, path);
    if (!item)
        return false;
    name = item->text(DevName);
    id = item->text(DevId);
    icon = item->icon(DevName);
    return true;
}

// False means that the path is not listed. A listed row with an empty column gives true and an
// empty text, so a caller for whom empty means unknown has to test for it, as powerState() does.
bool PowerSequenceSetupDlg::deviceColumn(const QString& path, int column, QString& text) const
{
    const QTreeWidgetItem* item = findItem(listViewDevice, path);
    if (!item)
        return false;
    text = item->text(column);
    return true;
}

bool PowerSequenceSetupDlg::descriptionOf(const QString& path, QString& description) const
{
    return deviceColumn(path, DevDescription, description);
}

bool PowerSequenceSetupDlg::connectionState(const QString& path, int& state) const
{
    QString text;
    if (!deviceColumn(path, DevConnection, text))
        return false;
    state = text.toInt();
    return true;
}

// False also for a listed entry whose power switch could not be read. After loading, the state is
// 0 or 2, as fillEntry() stores it.
bool PowerSequenceSetupDlg::powerState(const QString& path, int& state) const
{
    QString text;
    if (!deviceColumn(path, DevPower, text) || text.isEmpty())
        return false;
    state = text.toInt();
    return true;
}

// A path that is not in the list is ignored. Number and text are kept in separate columns; the
// text is also what confirmMove() quotes as the line an entry comes from.
void PowerSequenceSetupDlg::setDeviceLine(const QString& path, const QString& lineNumber, const QString& lineText)
{
    if (QTreeWidgetItem* item = findItem(listViewDevice, path)) {
        item->setText(DevLineNumber, lineNumber);
        item->setText(DevLine, lineText);
    }
}

void PowerSequenceSetupDlg::setEditMark(const QString& path, bool on)
{
    if (QTreeWidgetItem* item = findItem(listViewDevice, path))
        item->setText(DevEdit, on ? QStringLiteral("E") : QString());
}

// The marks live in the rows themselves, so this looks at all of them, amplifiers included. An
// empty list has no marks and gives true.
bool PowerSequenceSetupDlg::hasNoEditMarks() const
{
    const QList<QTreeWidgetItem*> items = allItems(listViewDevice);
    return std::none_of(items.cbegin(), items.cend(),
                        [](const QTreeWidgetItem* item) { return !item->text(DevEdit).isEmpty(); });
}

bool PowerSequenceSetupDlg::ipAddressText(const QString& path, QString& text) const
{
    if (!translator)
        return false;
    DWORD address = 0;
    KXStrInfo key(path);
    if (FAILED(translator->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof address), &address)))
        return false;
    // The highest byte comes first, and each part is padded to three digits, 7 becoming 007, so
    // that addresses line up below each other in the reports. The shift binds tighter than the
    // mask, so each part is one byte.
    text = QString::asprintf("%03d.%03d.%03d.%03d", int(address >> 24 & 0xFF), int(address >> 16 & 0xFF),
                             int(address >> 8 & 0xFF), int(address & 0xFF));
    return true;
}

void PowerSequenceSetupDlg::updateButtons()
{
    // The last line cannot be deleted, and no line can be added once there are 100: with 99 the
    // button still works.
    pushButtonDelLine->setEnabled(lineMap.size() > 1);
    pushButtonAddLine->setEnabled(lineMap.size() < 100);
    pushButtonAdd->setEnabled(!listViewDevice->selectedItems().isEmpty());
    pushButtonRemove->setEnabled(!listViewSeq->selectedItems().isEmpty());
    pushButtonAdd->repaint();
    pushButtonRemove->repaint();
    const QList<QTreeWidgetItem*> items = allItems(listViewDevice);
    // One entry in state 2 or 3 anywhere in the list is enough, selected or not, because the two
    // power buttons do not depend on the selection.
    const bool switchable = std::any_of(items.cbegin(), items.cend(), [](const QTreeWidgetItem* item) {
        const int state = item->text(DevConnection).toInt();
        return state == 2 || state == 3;
    });
    // While devices run their power-on sequence the line buttons stay
    // disabled until the wait display's tick finds none running.
    const bool waiting = waitTimer && waitTimer->isActive();
    pushButtonStandby->setEnabled(switchable && !waiting);
    pushButtonPowerOn->setEnabled(switchable && !waiting);
}
