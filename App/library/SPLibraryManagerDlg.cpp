// The window's construction, its loading from the document, the device rows
// and the selection rules of its buttons.
#include "SPLibraryManagerDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "DeviceVersionCheck.h"
#include "DialogFlags.h"
#include "DocPath.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "LibMakeDataThread.h"
#include "LibraryLog.h"
#include "MyBoldViewItem.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "MySortedViewItem.h"
#include "NotifyEvent.h"
#include "PushButton.h"
#include "SPLibCategory.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QDomElement>
#include <QDropEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const QSize libraryManagerSize(877, 460);
// Both lists drag under this name and the device list is set to accept it; listViewDevList_dropped
// then tells the two apart by the event's source.
const QString dragName = QStringLiteral("Tarnel/LibSetup");
const int deviceColumnWidths[] = {100, 30, 55, 90, 40, 135};
const QSize seriesPictureSize(68, 16);
constexpr int libraryColumnCount = 3;
// The event a device's new state travels in to the window.
constexpr int deviceStateEvent = 1045;
constexpr int deviceStateKind = 51;
// The event the transfers' results travel in.
constexpr int resultEvent = 1047;
// Bit 0 of the role's rights grants editing and sending.
constexpr AccessRights editRightBit = 1;

// Indexed by the device's state: 0 picks "_dis.png", 3 picks "_syn.png". deviceIconFile checks the
// range before it reads an entry.
const char* const stateSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};

// Whether a component of a memory of the description offers a speaker
// processor library: its "library" attribute has the value-2 bit.
bool offersLibrary(const DevDesc& description)
{
    // Memories are found at any depth of the description, but a component counts only as a direct
    // child of its memory.
    const QDomNodeList mems = description.elementsByTagName(QStringLiteral("Mem"));
    for (int m = 0; m < mems.size(); ++m) {
        for (QDomElement cpt = mems.at(m).firstChildElement(QStringLiteral("Cpt")); !cpt.isNull();
             cpt = cpt.nextSiblingElement(QStringLiteral("Cpt"))) {
            bool number = false;
            const uint flags = cpt.attribute(QStringLiteral("library")).toUInt(&number, 10);
            // A value of 2, 3 or 6 has the bit, 4 has not. A missing or non-numeric attribute is
            // passed over.
            if (number && (flags & 2u))
                return true;
        }
    }
    return false;
}

QString folderText(LPCWSTR text)
{
    QString folder = QDir::fromNativeSeparators(wideToString(text));
    // Trailing slashes go, but a lone "/" is kept: "/data//" becomes "/data" and "/" stays "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString speakerLibraryFolder(const QString& base)
{
    return appendPath(appendPath(appendPath(base, QStringLiteral("Library")), QStringLiteral("SpkProc")),
                      kSpeakerProcessorType);
}

// Gives null after the last sibling, because child() and topLevelItem() return null for an index
// out of range. The tree walks below end on that null.
QTreeWidgetItem* nextSibling(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    if (parent)
        return parent->child(parent->indexOfChild(item) + 1);
    QTreeWidget* list = item->treeWidget();
    return list ? list->topLevelItem(list->indexOfTopLevelItem(item) + 1) : nullptr;
}

} // namespace

SPLibraryManagerDlg::SPLibraryManagerDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(libraryManagerSize);
    connect(pushButtonGroupSetting, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonGroupSetting_clicked);
    connect(pushButtonClose, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonClose_clicked);
    // activated comes only from a user's choice. singleSelectButtonEnabled can therefore refill
    // the boxes and set their index without starting these slots again.
    connect(comboBox1, &QComboBox::activated, this, &SPLibraryManagerDlg::comboBox1_activated);
    connect(comboBox2, &QComboBox::activated, this, &SPLibraryManagerDlg::comboBox2_activated);
    connect(pushButtonAdd, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonAdd_clicked);
    connect(pushButtonDelete, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonDelete_clicked);
    connect(pushButtonMoveUp, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonMoveUp_clicked);
    connect(pushButtonMoveDown, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonMoveDown_clicked);
    connect(pushButtonCopy, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonCopy_clicked);
    connect(pushButtonPaste, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonPaste_clicked);
    connect(pushButtonExport, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonExport_clicked);
    connect(pushButtonImport, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonImport_clicked);
    connect(pushButtonUploadList, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonUploadList_clicked);
    connect(pushButtonDownloadList, &QPushButton::clicked, this, &SPLibraryManagerDlg::pushButtonDownloadList_clicked);
    // Comes after setUpForm, since init works on the widgets the form creates.
    init();
}

SPLibraryManagerDlg::~SPLibraryManagerDlg()
{
    destroy();
}

void SPLibraryManagerDlg::init()
{
    MyListView* devices = listViewDevList;
    devices->setColumnCount(DevColumnCount);
    for (int column = 0; column < int(std::size(deviceColumnWidths)); ++column)
        devices->setColumnWidth(column, deviceColumnWidths[column]);
    // The series pictures are 68 by 16 pixels, shown at their own size; the
    // label beside the picture and a whole address stay readable in fonts
    // wider than the widths were made for.
    devices->setIconSize(seriesPictureSize);
    const QFontMetrics metrics(devices->font());
    const int cellPadding = 2 * devices->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    // The fixed width is the minimum. With a text of 60 pixels and a focus margin of 2, the
    // padding is 2 * 2 + 8 = 12 and the column needs 68 + 60 + 12 = 140.
    devices->setColumnWidth(
        DevLabel,
        std::max(deviceColumnWidths[DevLabel],
                 seriesPictureSize.width() + metrics.horizontalAdvance(QStringLiteral("Device 00")) + cellPadding));
    devices->setColumnWidth(DevAddress,
                            std::max(deviceColumnWidths[DevAddress],
                                     metrics.horizontalAdvance(QStringLiteral("000.000.000.000")) + cellPadding));
    // The two hidden columns are working data: DevKey holds the id that finds the device's library
    // list, DevState the state number that allDevicesConnected reads.
    devices->hideColumnKeepingWidth(DevKey);
    devices->hideColumnKeepingWidth(DevState);
    devices->setDragEnable(true, dragName, 0, false);
    devices->setDropEnable(true, dragName);
    devices->setAllColumnsShowFocus(true);
    devices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    devices->header()->setStretchLastSection(true);
    devices->clear();
    devices->header()->setSortIndicatorShown(true);
    devices->sortByColumn(DevId, Qt::AscendingOrder);
    devices->setSortingEnabled(true);
    connect(devices, &QTreeWidget::itemSelectionChanged, this, &SPLibraryManagerDlg::listViewDevList_selectionChanged);
    connect(devices, &MyListView::dropped, this, &SPLibraryManagerDlg::listViewDevList_dropped);

    MyListView* library = listViewLibList;
    library->setColumnCount(libraryColumnCount);
    library->setColumnWidth(0, 200);
    // Column 1 carries the entry's path, set by addLibraryRow.
    library->hideColumnKeepingWidth(1);
    library->hideColumnKeepingWidth(2);
    // Rows leave the library list, but nothing is dropped on it.
    library->setDragEnable(true, dragName);
    library->setAllColumnsShowFocus(true);
    library->setSelectionMode(QAbstractItemView::ExtendedSelection);
    library->header()->setStretchLastSection(true);
    library->clear();
    QPalette black = library->palette();
    black.setColor(QPalette::Text, Qt::black);
    library->setPalette(black);
    library->header()->setSectionsClickable(false);
    // The rows must stand in the order of the device's library list, so the view may not sort
    // them.
    library->setSortingEnabled(false);
    connect(library, &QTreeWidget::itemSelectionChanged, this, &SPLibraryManagerDlg::listViewLibList_selectionChanged);
    connect(library, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { listViewLibList_doubleClicked(item); });

    pushButtonPaste->setEnabled(false);
    pushButtonDownloadList->setCostomIcon(transferArrowIcon(true, Qt::black));
    pushButtonUploadList->setCostomIcon(transferArrowIcon(false, Qt::black));
    m_cat1 = 0;
    m_cat2 = 0;

    m_progress = new MyProgressDialog(this, QStringLiteral("progress"), true, kDialogFrameFlags);
    m_progress->enableCloseButton(false);
    m_progress->setCancelButton(nullptr);
    // removeProgressDlg relies on this: it ends the box by setting the value to the maximum, which
    // resets it.
    m_progress->setAutoReset(true);
    m_progress->reset();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &SPLibraryManagerDlg::libraryTimeOut);
    buttonGroup1->hide();
}

// ---- loading ------------------------------------------------------------------------------

bool SPLibraryManagerDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

bool SPLibraryManagerDlg::initialize(IUnknown* document)
{
    if (!document || !documentInterfaces(document, m_eventList, m_services, m_translator))
        return false;
    // Reached only when documentInterfaces has succeeded; on failure m_document keeps its former
    // value and nothing is loaded.
    m_document = KXComPtr<IUnknown>(document);
    return loadData();
}

bool SPLibraryManagerDlg::loadData()
{
    // Each step runs only if the ones before it succeeded, and the first failure becomes the
    // result. The rights are read before the device list because the button rules depend on them.
    KXCurInfo current;
    bool ok = readCurrent(m_eventList.get(), CurrentPart::Area | CurrentPart::User, *current.record());
    if (ok)
        m_editRight = hasAccessRight(m_eventList, editRightBit);
    if (ok) {
        KXStrInfo setup;
        ok = SUCCEEDED(m_services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), setup.record()));
        if (ok) {
            const QString folder = folderText(setup.record()->str);
            m_deviceFiles = appendPath(folder, QStringLiteral("Devs"));
            m_projectLibrary = speakerLibraryFolder(folder);
            createFolderPath(m_projectLibrary);
            // The project's library folder is the starting value; the folder from the preference
            // replaces it below. If that preference cannot be read, this value stays and the load
            // returns false.
            m_lastFolder = m_projectLibrary;
        }
    }
    if (ok) {
        KXPrefInfo preference;
        ok = readAppPreference(m_services.get(), DocGuid::LibraryFolder, preference);
        if (ok) {
            m_lastFolder = speakerLibraryFolder(folderText(preference.record()->value.value.str));
            createFolderPath(m_lastFolder);
        }
    }
    if (ok)
        ok = loadDeviceList(current.record()->area.id);
    // Runs after a failure too: with no row selected it leaves the copy, edit and transfer buttons
    // disabled.
    listViewDevList_selectionChanged();
    return ok;
}

bool SPLibraryManagerDlg::loadDeviceList(const GUID& area)
{
    KXPrefInfo hex;
    // A preference that cannot be read, has another type or holds 0 gives decimal device numbers.
    const bool hexIds = readAppPreference(m_services.get(), DocGuid::HexIdPreference, hex)
                        && hex.record()->value.type == 6 && hex.record()->value.value.u32 != 0;
    KXDevData devices;
    // Compared with S_OK itself, so another success code such as S_FALSE also ends the load.
    if (getDeviceList(parentWidget(), m_document.get(), QString(), *devices.list(), true) != S_OK) {
        qCDebug(lcLibrary, "[NewSyncDialog]error:getSyncAmpList()\n");
        return false;
    }
    if (devices.count() == 0)
        pushButtonUploadList->setEnabled(false);
    // Holds what was read per model: ten devices of one model load its description once. A model
    // that fails is not entered and is tried again for its next device.
    ModelInfo info;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area)
            continue;
        const QString id = guidToString(device.id);
        const QString model = wideToString(device.desc);
        // A device whose description cannot be read, or offers no library, gets no row and no
        // list; later state notices for it find nothing to change.
        if (!loadModelInfo(info, model) || !supportsLibrary(info, model))
            continue;
        const DWORD state = deviceState(id, QLatin1String(kxNullGuidText));
        const QString icon = deviceIconFile(model, info, state);
        // The list view owns the row from its construction on; m_deviceRows only borrows the
        // pointer. Sorting is already on, so the row may move while its texts are set, but the
        // pointer stays valid.
        auto* row = new MyBoldViewItem(listViewDevList);
        // Sets the weight only: both columns are still empty here, and getRevisedDevList takes an
        // empty DevEdit as unchanged.
        row->setBold(true, DevEdit);
        row->setBold(true, DevFromDevice);
        row->setText(DevLabel, wideToString(device.label));
        row->setText(DevId, hexIds ? toHexText(device.no) : QString::number(device.no));
        row->setText(DevModel, model);
        row->setText(DevAddress, deviceIpText(id));
        row->setText(DevKey, id);
        row->setText(DevState, QString::number(state));
        row->setIcon(DevLabel, QIcon(QPixmap(icon)));
        row->setFlags(row->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        // The same id text is the key of the library list, of the row map and of the DevKey
        // column, so one lookup leads to the others.
        m_libraries[id] = std::make_unique<CLibListManager>();
        m_deviceRows.insert(id, row);
    }
    return true;
}

bool SPLibraryManagerDlg::loadDescription(const QString& model, DevDesc& description)
{
    // deviceFilePath names nothing for a model that is not a plain file name;
    // a description without "Dev" counts as unreadable.
    QString key;
    return description.load(deviceFilePath(model)) && description.deviceKey(key);
}

bool SPLibraryManagerDlg::loadModelInfo(ModelInfo& info, const QString& model)
{
    if (info.contains(model))
        return true;
    DevDesc description;
    QString key;
    if (!loadDescription(model, description) || !description.deviceKey(key))
        return false;
    // The series comes from a file the user may have edited: it names a
    // picture only as one plain file-name component.
    const QString series = pathPart(key, 5).toLower();
    // A series "abc" gives the application folder plus "/image/abc", to which deviceIconFile adds
    // the state's suffix. Any other name leaves the prefix empty and the row without a picture.
    const QString prefix = isPlainFileName(series)
                               ? QStringLiteral("%1/%2/%3").arg(applicationFolder(), QStringLiteral("image"), series)
                               : QString();
    // supportsLibrary reads entry 0, deviceIconFile entry 1, so their order must not change.
    info.insert(model, {QString::number(offersLibrary(description) ? 1 : 0), prefix});
    return true;
}

bool SPLibraryManagerDlg::supportsLibrary(const ModelInfo& info, const QString& model) const
{
    const auto found = info.constFind(model);
    return found != info.cend() && found->value(0) == QLatin1String("1");
}

QString SPLibraryManagerDlg::deviceIconFile(const QString& model, const ModelInfo& info, DWORD state)
{
    QString prefix;
    const auto cached = m_iconPrefixes.constFind(model);
    if (cached != m_iconPrefixes.cend()) {
        prefix = cached.value();
    } else if (info.contains(model)) {
        prefix = info.value(model).value(1);
        // Kept beyond the load, because changeState passes an empty ModelInfo and has only this
        // cache to find the prefix.
        m_iconPrefixes.insert(model, prefix);
    }
    if (prefix.isEmpty())
        return QString();
    // A state the table does not know shows the device as not connected.
    return prefix + QLatin1String(state < std::size(stateSuffixes) ? stateSuffixes[state] : stateSuffixes[0]);
}

DWORD SPLibraryManagerDlg::deviceState(const QString& id, const QString& amp) const
{
    KXRecordArea record{};
    KXStrInfo path(appendPath(id, amp));
    // A status that cannot be read gives 0, which the rest of the window takes as not connected.
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, path.record(), record.bytes)) {
        qCDebug(lcLibrary, "[NewSyncDialog]error:getSyncAmpList()\n");
        return 0;
    }
    DWORD state = 0;
    // The state is the first DWORD of the record; it is copied out of the byte area rather than
    // read through a cast pointer.
    std::memcpy(&state, record.bytes, sizeof state);
    return state;
}

QString SPLibraryManagerDlg::deviceIpText(const QString& id) const
{
    if (!m_translator)
        return QString();
    DWORD address = 0;
    KXStrInfo key(id);
    if (FAILED(m_translator->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof address), &address)))
        return QString();
    // The highest byte comes first and each is padded to three digits, so 7 prints as 007.
    // entryColor compares this very text with the paths of received entries.
    return QString::asprintf("%03d.%03d.%03d.%03d", int(address >> 24 & 0xFF), int(address >> 16 & 0xFF),
                             int(address >> 8 & 0xFF), int(address & 0xFF));
}

// ---- device rows --------------------------------------------------------------------------

bool SPLibraryManagerDlg::changeState(const QString& id, const DWORD& state)
{
    // Notices also come for devices that have no row; they change nothing and give false.
    QTreeWidgetItem* row = m_deviceRows.value(id);
    if (!row)
        return false;
    row->setIcon(DevLabel, QIcon(QPixmap(deviceIconFile(row->text(DevModel), ModelInfo(), state))));
    row->setText(DevState, QString::number(state));
    row->setText(DevAddress, deviceIpText(id));
    // The new state may enable or disable the transfers, so the whole selection is worked out
    // again. This also refills the library list, and what was selected in it is lost.
    listViewDevList_selectionChanged();
    return true;
}

bool SPLibraryManagerDlg::allDevicesConnected(const QList<QTreeWidgetItem*>& rows)
{
    // One row with state 0, or with a text that is no number, makes the result false. No rows at
    // all would give true, so the caller leaves before this for an empty selection.
    return std::all_of(rows.cbegin(), rows.cend(), [](const QTreeWidgetItem* row) {
        bool number = false;
        const uint state = row->text(DevState).toUInt(&number, 10);
        return number && state != 0;
    });
}

// Collects in display order, so the first item is the topmost selected row. An empty view gives a
// null first item and adds nothing.
void SPLibraryManagerDlg::selectedItems(QList<QTreeWidgetItem*>& list, QTreeWidget* view)
{
    if (view)
        getSelectedItem(list, view->topLevelItem(0));
}

void SPLibraryManagerDlg::getSelectedItem(QList<QTreeWidgetItem*>& list, QTreeWidgetItem* item)
{
    // Takes an item, then everything below it, then its next sibling; a null child ends the
    // recursion.
    for (; item; item = nextSibling(item)) {
        if (item->isSelected())
            list.append(item);
        getSelectedItem(list, item->child(0));
    }
}

void SPLibraryManagerDlg::getRevisedDevList(QList<QTreeWidgetItem*>& changed, QList<QTreeWidgetItem*>& unchanged,
                                            QTreeWidgetItem* item)
{
    // Every item lands in exactly one of the two lists, children included; they are appended, so
    // the caller passes empty lists.
    for (; item; item = nextSibling(item)) {
        (item->text(DevEdit).isEmpty() ? unchanged : changed).append(item);
        getRevisedDevList(changed, unchanged, item->child(0));
    }
}

void SPLibraryManagerDlg::dispoutErrorMessage(const QString& id, const QString& message)
{
    // Set before the row is looked up: a failure counts even when the device has no row to name in
    // the message.
    m_transferFailed = true;
    const QTreeWidgetItem* row = m_deviceRows.value(id);
    if (row)
        warningBoxWithTexts(this, QString(message).replace(QLatin1String("%1"), row->text(DevLabel)));
}

// The pointer is borrowed from m_libraries and holds until the entry is replaced or destroy()
// clears the map. An unknown id gives null.
CLibListManager* SPLibraryManagerDlg::libraryList(const QString& id) const
{
    const auto found = m_libraries.find(id);
    return found != m_libraries.end() ? found->second.get() : nullptr;
}

QTreeWidgetItem* SPLibraryManagerDlg::deviceRow(const QString& id) const
{
    return m_deviceRows.value(id);
}

// ---- selection ----------------------------------------------------------------------------

void SPLibraryManagerDlg::listViewDevList_selectionChanged()
{
    // Everything is emptied and disabled first, then the selection enables what it allows.
    // Clearing the view deletes its rows, so m_libraryRows must be emptied with it or it would
    // keep dangling pointers.
    listViewLibList->clear();
    m_libraryRows.clear();
    deviceButtonEnabled(false);
    listButtonEnabled(false);
    singleSelectButtonEnabled(0, nullptr, 0, 0);
    pushButtonDownloadList->setEnabled(false);
    pushButtonPaste->setEnabled(false);
    pushButtonUploadList->setEnabled(false);
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.isEmpty())
        return;
    // Fills the boxes and sets their filter before viewSingleSelection, which reads the filter
    // back from the boxes.
    singleSelectButtonEnabled(DWORD(rows.size()), rows.first(), DWORD(m_cat1), DWORD(m_cat2));
    // The filter serves one refill. A caller that wants to keep it sets both values just before
    // the call, as the box slots do; a plain change of selection starts again at "*".
    m_cat1 = 0;
    m_cat2 = 0;
    // With several devices selected the library list stays empty.
    if (rows.size() == 1)
        viewSingleSelection(rows.first());
    buttonSelectionChange();
    // One unconnected device in the selection disables both transfers.
    const bool connected = allDevicesConnected(rows);
    pushButtonDownloadList->setEnabled(connected);
    pushButtonUploadList->setEnabled(connected && m_editRight);
    pushButtonPaste->setEnabled(m_copyBuffer != nullptr);
}

void SPLibraryManagerDlg::listViewLibList_selectionChanged()
{
    buttonSelectionChange();
}

void SPLibraryManagerDlg::deviceButtonEnabled(const bool& on)
{
    pushButtonAdd->setEnabled(on);
    pushButtonImport->setEnabled(on);
    pushButtonGroupSetting->setEnabled(on);
}

void SPLibraryManagerDlg::listButtonEnabled(const bool& on)
{
    pushButtonDelete->setEnabled(on);
    pushButtonMoveUp->setEnabled(on);
    pushButtonMoveDown->setEnabled(on);
}

// Shared by the selection changes of both lists: the device buttons follow the edit right, the
// entry buttons follow whether a library row is selected.
void SPLibraryManagerDlg::buttonSelectionChange()
{
    deviceButtonEnabled(m_editRight);
    listButtonEnabled(!listViewLibList->selectedItems().isEmpty());
}

void SPLibraryManagerDlg::singleSelectButtonEnabled(const DWORD& count, const QTreeWidgetItem* row, const DWORD& cat1,
                                                    const DWORD& cat2)
{
    // "*" (every category) comes first, before the names the device's list
    // holds: the boxes are filled from the list, never from the form.
    const QString any = QStringLiteral("*");
    comboBox1->clear();
    comboBox2->clear();
    comboBox1->addItem(any);
    comboBox2->addItem(any);
    // Export, copy and the filter boxes need exactly one device and the edit right.
    const bool edit = count == 1 && row && m_editRight;
    if (const CLibListManager* list = row ? libraryList(row->text(DevKey)) : nullptr) {
        comboBox1->addItems(list->categoryList(CLibListManager::Makers, 0));
        // "*" stands at 0, so a box index is the category index plus 1: cat1 of 3 shows the series
        // of maker 2. With "*" or "none" as maker it is series list 0.
        comboBox2->addItems(list->categoryList(CLibListManager::Series, cat1 == 0 ? 0 : int(cat1) - 1));
    }
    pushButtonExport->setEnabled(edit);
    pushButtonCopy->setEnabled(edit);
    // A filter value the boxes do not hold (its category gone, or a series
    // of another maker) shows all.
    const auto held = [](const QComboBox* box, DWORD item) { return item < DWORD(box->count()) ? int(item) : 0; };
    // A box of 3 items turns a kept value of 5 into 0.
    comboBox1->setCurrentIndex(held(comboBox1, cat1));
    comboBox2->setCurrentIndex(held(comboBox2, cat2));
    comboBox1->setEnabled(edit);
    // Series can be chosen only under a real maker: 0 is "*" and 1 is "none".
    comboBox2->setEnabled(edit && cat1 != 0 && cat1 != 1);
}

void SPLibraryManagerDlg::viewSingleSelection(const QTreeWidgetItem* row)
{
    const CLibListManager* list = row ? libraryList(row->text(DevKey)) : nullptr;
    if (!list)
        return;
    const int c1 = comboBox1->currentIndex();
    const int c2 = comboBox2->currentIndex();
    QTreeWidgetItem* previous = nullptr;
    for (int i = 0; i < list->size(); ++i) {
        // No category (0xFFFF) reads as -1 and matches no filter.
        const int maker = qint16(list->itemCategoryIndex(i, 0));
        const int series = qint16(list->itemCategoryIndex(i, 1));
        // Filter 3 keeps the entries of maker 2. An entry without a category gives -1 + 1 = 0,
        // which no filter other than "*" equals.
        if ((c1 != 0 && c1 != maker + 1) || (c2 != 0 && c2 != series + 1))
            continue;
        const QString path = list->itemPath(i);
        // Each row goes in after the one before it, so the view keeps the list's order with the
        // filtered entries left out.
        previous = addLibraryRow(previous, list->itemName(i), path, entryColor(row, path));
    }
}

QColor SPLibraryManagerDlg::entryColor(const QTreeWidgetItem* device, const QString& path)
{
    // An entry's path begins so when it came from this very device.
    const QString received = QStringLiteral("%1(%2)").arg(QStringLiteral("Download Data"), device->text(DevAddress));
    // The closing bracket is part of the comparison, so the whole address has to match and not
    // just its beginning.
    return path.startsWith(received) ? QColor(0, 0, 0) : QColor(255, 0, 0);
}

QTreeWidgetItem* SPLibraryManagerDlg::addLibraryRow(QTreeWidgetItem* after, const QString& title, const QString& path,
                                                    const QColor& color)
{
    // Without a predecessor the row is appended to the view. The view owns it either way, and
    // m_libraryRows borrows the pointer.
    auto* item = after ? new MySortedViewItem(listViewLibList, after) : new MySortedViewItem(listViewLibList);
    item->setText(0, title);
    item->setText(1, path);
    item->setColor(color);
    // Lets the row be dragged onto a device.
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    m_libraryRows.insert(path, item);
    return item;
}

void SPLibraryManagerDlg::comboBox1_activated(int)
{
    // An empty box has index -1, which becomes 0, the value for "*".
    m_cat1 = std::max(0, comboBox1->currentIndex());
    m_cat2 = std::max(0, comboBox2->currentIndex());
    // "*" as maker implies "*" as series, and "none" implies "none". Under a real maker the old
    // series index is tried, and singleSelectButtonEnabled drops it to "*" if the new maker's box
    // is shorter.
    if (m_cat1 == 0)
        m_cat2 = 0;
    else if (m_cat1 == 1)
        m_cat2 = 1;
    listViewDevList_selectionChanged();
}

void SPLibraryManagerDlg::comboBox2_activated(int)
{
    // Both values are read again because the last refill set them to 0; taking only the series
    // would lose the maker.
    m_cat1 = std::max(0, comboBox1->currentIndex());
    m_cat2 = std::max(0, comboBox2->currentIndex());
    listViewDevList_selectionChanged();
}

// ---- commands -----------------------------------------------------------------------------

void SPLibraryManagerDlg::listViewDevList_dropped(QDropEvent* e)
{
    if (!e)
        return;
    // Null for a drag from another application, which matches neither list and is ignored.
    const QObject* source = e->source();
    if (source == listViewDevList)
        listViewDevList_Drag(e);
    else if (source == listViewLibList)
        listViewLibList_Drag(e);
}

void SPLibraryManagerDlg::pushButtonGroupSetting_clicked()
{
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.isEmpty())
        return;
    CLibListManager* first = libraryList(rows.first()->text(DevKey));
    if (!first)
        return;
    GuardedRun<SPLibCategory> dialog(new SPLibCategory(this, nullptr, true, kDialogFrameFlags));
    // The dialog starts with the names of the first selected device, and on OK they replace the
    // category names of every selected one, not just those the user changed.
    dialog->initSetup(first);
    if (dialog.exec(dialogRunner()) != QDialog::Accepted)
        return;
    for (const QTreeWidgetItem* row : std::as_const(rows)) {
        if (CLibListManager* list = libraryList(row->text(DevKey)))
            dialog->getSetup(list);
    }
    // Read before the refill, which would otherwise fall back to "*" and show all entries.
    m_cat1 = std::max(0, comboBox1->currentIndex());
    m_cat2 = std::max(0, comboBox2->currentIndex());
    listViewDevList_selectionChanged();
}

void SPLibraryManagerDlg::pushButtonClose_clicked()
{
    reject();
}

void SPLibraryManagerDlg::reject()
{
    // The Close button and Escape both lead here, so unsaved changes are asked about on either way
    // out.
    if (mayLoseChanges())
        FormDialog::reject();
}

void SPLibraryManagerDlg::removeProgressDlg()
{
    // Stopped first, so that libraryTimeOut does not report a transfer that has already ended.
    if (m_timer)
        m_timer->stop();
    if (m_progress)
        m_progress->setValue(m_progress->maximum());
}

void SPLibraryManagerDlg::libraryTimeOut()
{
    // The warning is the transfer's end: a late answer reports nothing more.
    m_transfer = Transfer::None;
    if (m_progress)
        m_progress->reset();
    warningBoxWithTexts(this, m_timeoutText);
}

// ---- notifications ------------------------------------------------------------------------

void SPLibraryManagerDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    notifyDocumentEvent(event, path, size, data);
}

int SPLibraryManagerDlg::notifyDocumentEvent(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    // Results and device states are only posted here; the rows change later, when customEvent
    // receives the event from the window's event loop.
    if (event && *event == DocGuid::RequestResult) {
        postResult(path, size, data);
        return 0;
    }
    if (!event || *event != DocGuid::DeviceStatus)
        return 0;
    KXRecordArea record{};
    // Copied now, because the event is handled after this call has returned. Data of another size,
    // or none, leaves the record zero, so the device is shown as not connected.
    if (size == int(sizeof(DWORD)) && data)
        std::memcpy(record.bytes, data, sizeof(DWORD));
    postNotifyData(this, deviceStateEvent, new NotifyData(deviceStateKind, DocPath::text(path), record));
    return 0;
}

void SPLibraryManagerDlg::customEvent(QEvent* event)
{
    const int code = int(event->type());
    // The two codes share one notice type, which the cast below relies on.
    if (code != deviceStateEvent && code != resultEvent)
        return;
    // The event owns its notice and frees it whatever the handler does.
    const NotifyData* notice = static_cast<NotifyEvent*>(event)->data();
    if (!notice)
        return;
    if (code == resultEvent)
        dispatchResult(*notice);
    else
        receiveChgStatus(*notice);
}

void SPLibraryManagerDlg::receiveChgStatus(const NotifyData& notice)
{
    // The document announces its paths in lower case; the rows are keyed by
    // the GUID's own text.
    QString id = pathPart(notice.path(), 0);
    // Parsing and printing the GUID again restores the spelling used as key in loadDeviceList. A
    // text that is no GUID stays as it is.
    GUID guid{};
    if (stringToGuid(id, guid))
        id = guidToString(guid);
    const DWORD state = firstWordOf(notice);
    // The row shows the new state before lostWhilePending is told of it.
    changeState(id, state);
    lostWhilePending(id, state);
}

void SPLibraryManagerDlg::destroy()
{
    // The worker reads the lists and the entry cache freed below.
    crearThread();
    // The lists are freed here, while the rows in the two maps belong to the views and are only
    // forgotten.
    m_libraries.clear();
    m_deviceRows.clear();
    m_libraryRows.clear();
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        // Set to null because removeProgressDlg and a second destroy() test the pointer.
        m_timer = nullptr;
    }
    // Deleting it also takes it out of the window's children, so it is not freed a second time
    // with them.
    delete m_progress.data();
}
