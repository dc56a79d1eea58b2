/*
 * Builds the dialog's list of devices from the document and the Translator, and keeps the device
 * and amplifier entries behind it. attachDocument takes the interfaces and settings, then
 * fillDeviceList passes the current area's devices one by one to listDevice, which makes the
 * entries and rows. updateButtons reads every entry's state afresh and sets the buttons from them.
 * Both maps own their entries through raw pointers, so entries leave them only by way of a delete.
 * Closing goes through closeEvent, which asks canClose first.
 */
#include "SynchronizationDlg.h"

#include "FittedColumns.h"
#include "KeptLayoutDelegate.h"
#include "RepaintPacer.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "DocQueries.h"
#include "DeviceVersionCheck.h"
#include "EmbeddedImages.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SortedListViewItem.h"
#include "SyncDialogGuids.h"
#include "UpdateGuard.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

constexpr DWORD rightEdit = 0x01;

} // namespace

SyncDeviceEntry::SyncDeviceEntry() = default;

// The record's strings are released here, so the entry may hold only strings of its own;
// listDevice copies them for that reason. The row goes with the entry and takes itself out of the
// list.
SyncDeviceEntry::~SyncDeviceEntry()
{
    freeDevRecord(&device);
}

SyncAmpEntry::SyncAmpEntry() = default;

SyncAmpEntry::~SyncAmpEntry()
{
    freeAmpRecord(&amplifier);
}

SynchronizationDlg::SynchronizationDlg(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(607, 406));
    connect(pushBtnOnline, &QPushButton::clicked, this, &SynchronizationDlg::pushBtnOnline_clicked);
    connect(pushBtnOffline, &QPushButton::clicked, this, &SynchronizationDlg::pushBtnOffline_clicked);
    connect(pushBtnClose, &QPushButton::clicked, this, &SynchronizationDlg::pushBtnClose_clicked);
    connect(pushBtnEditable, &QPushButton::clicked, this, &SynchronizationDlg::pushBtnEditable_clicked);
    connect(radioButtonDtoA, &QRadioButton::clicked, this, &SynchronizationDlg::radioButtonDtoA_clicked);
    connect(radioButtonAtoD, &QRadioButton::clicked, this, &SynchronizationDlg::radioButtonAtoD_clicked);
    // itemPressed carries no position, so the cursor's global position is added for the slot.
    connect(listView, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item, int column) { listView_pressed(item, QCursor::pos(), column); });
    init();
}

SynchronizationDlg::SynchronizationDlg(QWidget* mainWindow, const char* /*className*/)
    : SynchronizationDlg(mainWindow, DialogName(), true, {})
{
}

// The entries go in the body, while the list widget still exists: their rows are items of that
// list. The widget itself is destroyed later, by the base classes.
SynchronizationDlg::~SynchronizationDlg()
{
    destroy();
    m_translator.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

void SynchronizationDlg::init()
{
    setWindowIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
    pushBtnEditable->hide();
    // Every result repaints the list: its texts are shaped once, not on
    // every paint.
    listView->setItemDelegate(new KeptLayoutDelegate(listView));
    // The results of many devices come a turn apart: the list and the bar
    // repaint at a reader's pace while they do.
    RepaintPacer::paceView(listView);
    RepaintPacer::paceProgress(progressBar);
    // Labels and addresses widen their columns; the form's widths are the
    // least each column gets.
    QList<int> widths;
    for (int column = 0; column < listView->columnCount(); ++column)
        widths << listView->columnWidth(column);
    new FittedColumns(listView, widths);
    // The form format has no alignment for a layout inside a box layout.
    buttonGroup1Layout->setAlignment(layout1, Qt::AlignTop);
    m_statusTimer = new QTimer(this);
    connect(m_statusTimer, &QTimer::timeout, this, &SynchronizationDlg::timeout);
    m_blink = false;
    m_preparing = false;
    m_direction = 1;
}

// The timer is a child of the dialog but is deleted here and its pointer cleared, so isTimerActive
// answers false afterwards. A second call finds empty maps and a null timer and does nothing.
void SynchronizationDlg::destroy()
{
    ClearDevList();
    ClearAmpList();
    if (m_statusTimer && m_statusTimer->isActive())
        m_statusTimer->stop();
    delete m_statusTimer;
    m_statusTimer = nullptr;
}

bool SynchronizationDlg::setDocument(IUnknown* document, const QString&)
{
    return attachDocument(document);
}

// The order matters: listDevice needs the ID preference and the Translator, and updateButtons
// needs m_mayEdit and the entries. A failed step returns at once and leaves the members set so far
// as they are. An area without devices is no failure; the list is then empty and only Close is
// enabled.
bool SynchronizationDlg::attachDocument(IUnknown* document)
{
    if (!document)
        return false;
    m_document = KXComPtr<IUnknown>(document);
    m_eventList = m_document.query<IKXEventList>();
    m_clientServices = m_document.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    KXPrefInfo hexIds;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, hexIds))
        return false;
    m_idAsHex = hexIds.record()->value.value.u32 != 0;
    m_translator.reset();
    if (FAILED(documentTranslator(m_clientServices.get(), m_translator)) || !m_translator)
        return false;
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area | CurrentPart::User, *current.record()))
        return false;
    // The null GUID is also the built-in Administrator's: under access
    // management its role in the area, as any user's, says whether it edits.
    m_mayEdit = hasAccessRight(m_eventList, rightEdit);
    m_currentArea = current.record()->area.id;
    fillDeviceList();
    updateButtons();
    // Column 1 is the ID. Its order is natural rather than by character: 1Ah (26) comes before
    // 12Ch (300).
    listView->sortItems(1, Qt::AscendingOrder);
    return true;
}

void SynchronizationDlg::setCloseAfterSync(bool on)
{
    checkBoxCloseAfterSync->setChecked(on);
}

bool SynchronizationDlg::closeAfterSync() const
{
    return checkBoxCloseAfterSync->isChecked();
}

bool SynchronizationDlg::isTimerActive() const
{
    return m_statusTimer && m_statusTimer->isActive();
}

// The path names a device and a place under it: the null GUID for the device itself, an
// amplifier's GUID for an amplifier. Without a document, or when the record can't be read, the
// answer is Lost.
OnlineState SynchronizationDlg::deviceState(const QString& path) const
{
    KXStrInfo where(path);
    DWORD state = 0;
    KXRecordArea area{};
    if (!m_eventList || !getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, where.record(), area.bytes))
        return OnlineState::Lost;
    std::memcpy(&state, area.bytes, sizeof state);
    return onlineStateOf(long(state));
}

QString SynchronizationDlg::stateText(OnlineState state)
{
    switch (state) {
    case OnlineState::Lost:
        return tr("Lost");
    case OnlineState::Monitor:
        return tr("Monitor");
    case OnlineState::Online:
        return tr("Online");
    case OnlineState::Offline:
        break;
    }
    // Offline is reached by leaving the switch, as would be a value outside the enumeration.
    return tr("Offline");
}

QString SynchronizationDlg::deviceText(const tagKXDEV& device)
{
    const QString label = wideToString(device.label);
    return label.isEmpty() ? wideToString(device.desc) : label;
}

// Both reads come before the clearing, so when either fails the earlier list stays. A device that
// listDevice turns down is passed over and the rest are still listed.
void SynchronizationDlg::fillDeviceList()
{
    KXDevData devices;
    if (FAILED(getDeviceList(this, m_document.get(), QString(), *devices.list(), true)))
        return;
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return;
    ClearDevList();
    ClearAmpList();
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        // The document hands out an empty text for a device without one.
        if (wideToString(device.mac).isEmpty() || device.area != current.record()->area.id)
            continue;
        listDevice(device, true);
    }
}

// With sorted the row is a SortedListViewItem, otherwise a plain item. The row is made only after
// the address and amplifiers have been read, so a false return leaves neither a row nor an entry
// behind.
bool SynchronizationDlg::listDevice(const tagKXDEV& device, bool sorted)
{
    const QString key = guidToString(device.id);
    KXStrInfo keyText(key);
    DWORD address = 0;
    if (!m_translator
        || FAILED(m_translator->Configure(&DocGuid::DeviceAddress, keyText.record(), int(sizeof address), &address)))
        return false;
    auto entry = std::make_unique<SyncDeviceEntry>();
    // The highest byte comes first: 0xA9FE640B gives 169.254.100.11.
    entry->ipText = QStringLiteral("%1.%2.%3.%4")
                        .arg(address >> 24 & 0xFF)
                        .arg(address >> 16 & 0xFF)
                        .arg(address >> 8 & 0xFF)
                        .arg(address & 0xFF);
    const QString ownPath = appendPath(key, QLatin1String(kxNullGuidText));
    entry->state = deviceState(ownPath);
    // Hexadecimal IDs have at least two digits: 5 gives 05h, 26 gives 1Ah and 300 gives 12Ch.
    const QString idText = m_idAsHex ? QString::asprintf("%02Xh", unsigned(device.no)) : QString::number(device.no);
    // The plain assignment copies the string pointers of the caller's record. They must be
    // replaced before anything can return, or the entry's destructor would free strings it doesn't
    // own.
    entry->device = device;
    entry->device.label = duplicateWideString(device.label);
    entry->device.desc = duplicateWideString(device.desc);
    entry->device.mac = duplicateWideString(device.mac);
    entry->device.extra = nullptr;

    KXAmpData amps;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, keyText.record(), amps.list()))
        return false;
    const QStringList texts{deviceText(device), idText, entry->ipText, stateText(entry->state)};
    if (sorted)
        entry->row = std::make_unique<SortedListViewItem>(listView, texts.at(0), texts.at(1), texts.at(2), texts.at(3));
    else
        entry->row = std::make_unique<QTreeWidgetItem>(listView, texts);
    SyncDeviceEntry* kept = entry.get();
    // A key already listed loses its old entry, and with it the old row, before the map's pointer
    // is overwritten. For a new key value() gives null and the delete does nothing.
    delete m_devices.value(key);
    m_devices.insert(key, entry.release());
    const bool controller = wideToString(device.desc) == QLatin1String("WOP3");
    for (ULONG a = 0; a < amps.count(); ++a) {
        const tagKXAMP& amp = amps.items()[a];
        // A WOP3 device's place under the null GUID is not kept as an amplifier. With places null
        // and A, a WOP3 keeps A alone, while another model keeps both.
        if (controller && amp.id == GUID_NULL)
            continue;
        auto ampEntry = std::make_unique<SyncAmpEntry>();
        // A failed copy ends the amplifiers here, but the device stays listed and the result is
        // still true.
        if (!copyAmpRecord(&amp, &ampEntry->amplifier))
            break;
        const QString ampPath = appendPath(key, guidToString(amp.id));
        ampEntry->device = kept;
        ampEntry->state = deviceState(ampPath);
        delete m_amps.value(ampPath);
        m_amps.insert(ampPath, ampEntry.release());
    }
    return true;
}

// Amplifiers count as much as devices: an online device with one offline amplifier enables both Go
// Online and Go Offline. The entries' states are overwritten from the document, which also changes
// what canClose sees; the rows' texts are left alone.
void SynchronizationDlg::updateButtons()
{
    bool online = false;
    bool monitor = false;
    bool offline = false;
    const auto note = [&](OnlineState state) {
        online = online || state == OnlineState::Online;
        monitor = monitor || state == OnlineState::Monitor;
        offline = offline || state == OnlineState::Offline;
    };
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        SyncDeviceEntry* entry = it.value();
        entry->state = deviceState(appendPath(it.key(), QLatin1String(kxNullGuidText)));
        note(entry->state);
    }
    for (auto it = m_amps.cbegin(); it != m_amps.cend(); ++it) {
        it.value()->state = deviceState(it.key());
        note(it.value()->state);
    }
    pushBtnClose->setEnabled(true);
    pushBtnOnline->setEnabled(offline);
    pushBtnOffline->setEnabled(online || monitor);
    // One online device or amplifier is enough to disable this button, even while others are in
    // Monitor.
    pushBtnEditable->setEnabled(!online && monitor && m_mayEdit);
}

// Both conditions must hold for a device to block closing: one that is pending but no longer
// offline doesn't, nor does an offline one outside the operation. Amplifiers aren't asked.
bool SynchronizationDlg::canClose() const
{
    for (const SyncDeviceEntry* entry : m_devices) {
        if (entry->state == OnlineState::Offline && entry->syncStatus == SyncStatus::Pending)
            return false;
    }
    return true;
}

void SynchronizationDlg::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    // QDialog's own close handling would call reject(), which does nothing here, and the window
    // would stay open. Accepting directly closes it with the result Accepted.
    QDialog::accept();
    event->accept();
}

// QDialog calls this for Escape; the empty body keeps the dialog open.
void SynchronizationDlg::reject() {}

void SynchronizationDlg::updateProgressRange(DWORD steps)
{
    progressBar->setMaximum(int(steps));
}

void SynchronizationDlg::listView_pressed(QTreeWidgetItem*, const QPoint&, int) {}

void SynchronizationDlg::pushBtnClose_clicked()
{
    // Goes through closeEvent, so the button obeys the same rule as the window's close button.
    close();
}

void SynchronizationDlg::pushBtnEditable_clicked() {}

void SynchronizationDlg::ClearAmpList()
{
    qDeleteAll(m_amps);
    m_amps.clear();
}

void SynchronizationDlg::ClearDevList()
{
    qDeleteAll(m_devices);
    m_devices.clear();
}

void SynchronizationDlg::radioButtonDtoA_clicked()
{
    // The direction is the second part of the request key: 1 makes a Go Online key such as 3/1, 0
    // makes it 3/0.
    m_direction = 1;
}

void SynchronizationDlg::radioButtonAtoD_clicked()
{
    m_direction = 0;
}

void SynchronizationDlg::cancelTimeout() {}

// Searches by the record's GUID and returns null when no entry has it. The map keeps ownership, so
// the pointer is good only until the entry is replaced or the list cleared.
SyncDeviceEntry* SynchronizationDlg::entryByGuid(const GUID& id) const
{
    for (SyncDeviceEntry* entry : m_devices) {
        if (entry->device.id == id)
            return entry;
    }
    return nullptr;
}
