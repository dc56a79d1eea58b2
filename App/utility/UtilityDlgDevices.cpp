// The utility dialog's devices and views: its binding to the document, the
// list of devices and cards with their description caches, what a selection
// shows, the notifications and the Information tab.
#include "UtilityDlg.h"

#include "AppDocAccess.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "PrmTargets.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UIDesc.h"
#include "UpdateGuard.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTimer>

#include <cstring>

namespace {

// The current-state parts the dialog reads: the area and the role.
constexpr DWORD areaAndRole = 0x41;
constexpr DWORD editRight = 0x1;
// Tab indexes in the form's order; setTabShow's index for all of them.
constexpr DWORD informationTab = 0;
constexpr DWORD dateTimeTab = 2;
constexpr DWORD gpiTab = 3;
// Doubles as the number of pages: setTabShow loops up to it, so a further page needs this value
// raised along with its own index.
constexpr DWORD allTabs = 4;

// Indexed by the device status, 0 to 3, so the order is fixed. statusIconPath appends one of these
// to the image base path of the model.
const char* const statusSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};
const char traceText[] = "[NewSyncDialog]error:getSyncAmpList()\n";

QString nullGuidText()
{
    return QString::fromLatin1(kxNullGuidText);
}

QString idText(unsigned int value, bool hex)
{
    return hex ? toHexText(value) : QString::number(value);
}

} // namespace

void UtilityDlg::init()
{
    listViewDevice->clear();
    listViewDevice->setColumnCount(columnCount);
    // The columns from the status on are storage for the slot code, which reads them back from the
    // selected item; the user sees the first three.
    for (int column = StatusColumn; column < columnCount; ++column)
        listViewDevice->setColumnHidden(column, true);
    listViewDevice->setSortingEnabled(true);
    listViewDevice->sortByColumn(IdColumn, Qt::AscendingOrder);
    // clearView sets values in controls whose signals stand for user entries, so they are silenced
    // while it runs.
    signalBlockControl(true);
    clearView();
    signalBlockControl(false);
    // Taken while the form still has its full set of pages. setTabShow later removes pages and
    // needs these lists to find each page, its label and its place again.
    for (int i = 0; i < tabWidget->count(); ++i) {
        tabPages << tabWidget->widget(i);
        tabLabels << tabWidget->tabText(i);
    }
    toolBoxSeup->setCurrentIndex(3);
    clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("clockTimer"));
    connect(clockTimer, &QTimer::timeout, this, &UtilityDlg::clockTimeout);
    gpiTimer = new QTimer(this);
    gpiTimer->setObjectName(QStringLiteral("gpiTimer"));
    connect(gpiTimer, &QTimer::timeout, this, &UtilityDlg::gpiTimeout);
    // Hidden rather than removed: setControlsEnabled goes on switching most of these, so the
    // widgets have to exist.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{textLabelUserLockPass, groupBoxLockPass, textLabelEvtScd,
                                         buttonGroupEventSheduler, textLabelPwrDelay, groupBoxPwrDelay})
        hidden->hide();
}

// The timers are children of the dialog, but are deleted here and their pointers set to null, so
// that listViewDevice_selectionChanged can still test them. clearTypeList frees the write targets.
// A second call finds nothing left and does no harm.
void UtilityDlg::destroy()
{
    uiDescCache.clear();
    clearTypeList();
    for (QTimer* timer : {clockTimer, gpiTimer}) {
        if (timer)
            timer->stop();
        delete timer;
    }
    clockTimer = nullptr;
    gpiTimer = nullptr;
}

// Each step needs the one before: the document yields the event list and the client services, the
// services yield the Translator, and setup reads through all of them. The first one that cannot be
// had ends the preparation with false.
bool UtilityDlg::initialize(IUnknown* document, const QString& devicePath)
{
    if (!document)
        return false;
    KXComPtr<IUnknown> held(document);
    m_eventList = held.query<IKXEventList>();
    if (!m_eventList)
        return false;
    m_clientServices = held.query<IKXClientServices>();
    if (!m_clientServices)
        return false;
    m_document = held;
    // Emptied first, so that a failed request cannot leave the Translator of an earlier document
    // in place.
    m_trans.reset();
    if (FAILED(documentTranslator(m_clientServices.get(), m_trans)) || !m_trans)
        return false;
    return setup(devicePath);
}

bool UtilityDlg::setup(const QString& devicePath)
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), areaAndRole, *current.record()))
        return false;
    // Set before the list is filled, because fillDeviceList chooses the selection mode by it;
    // editAllowed tests it again for each selection.
    roleRights = current.record()->role.security;
    if (!fillDeviceList(*current.record()))
        return false;
    // A disabled item (a device not connected) cannot be picked, neither by
    // the user nor by the opener.
    QTreeWidgetItem* item = itemByPath.value(devicePath);
    if (item && !item->isDisabled()) {
        // The views are filled once, below.
        const QSignalBlocker blocker(listViewDevice);
        item->setSelected(true);
        listViewDevice->setCurrentItem(item);
    }
    // Called directly, since the blocker kept the list silent. It also runs when nothing was
    // preselected, which puts the dialog into its disabled, empty state.
    listViewDevice_selectionChanged();
    return true;
}

// Builds the tree in one pass: a top-level item per device of the current area and a child per
// card, with the looked-up values stored in the hidden columns and each item entered in
// itemByPath. False without a current area or without the device list.
bool UtilityDlg::fillDeviceList(const tagKXCUR& current)
{
    const GUID area = current.area.id;
    if (area == GUID_NULL)
        return false;
    KXPrefInfo preference;
    // Hexadecimal numbers need a preference that can be read, is of type UInt32 and is not zero;
    // anything else falls back to decimal.
    const bool hex = readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference)
                     && preference.record()->value.type == KXPrmType::UInt32
                     && preference.record()->value.value.u32 != 0;
    KXDevData devices;
    KXStrInfo none{QString()};
    if (FAILED(m_eventList->GetList(&DocGuid::Device, none.record(), devices.list()))) {
        qDebug("%s", traceText);
        return false;
    }
    bool single = false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        // The list holds devices of other areas too, which have no place in this dialog.
        if (device.area != area)
            continue;
        const QString model = wideToString(device.desc);
        const QString deviceText = guidToString(device.id);
        // Has to come before the helpers below: the icon path, the UI type, the slot card name and
        // the scene count are all taken from the cache entry it makes.
        readDevDesc(model);
        const DWORD status = deviceStatus(device.id, GUID_NULL);
        auto* item = new SortedListViewItem(listViewDevice, wideToString(device.label));
        item->setExpanded(true);
        item->setIcon(DeviceColumn, QPixmap(statusIconPath(model, status)));
        item->setText(IdColumn, idText(device.no, hex));
        item->setText(ModelColumn, model);
        item->setText(StatusColumn, QString::number(status));
        item->setText(DeviceGuidColumn, deviceText);
        item->setText(CardGuidColumn, nullGuidText());
        item->setText(MacColumn, wideToString(device.mac));
        item->setText(UiTypeColumn, readUIDesc(model));
        item->setText(SlotCardColumn, slotCardName(model, deviceText, nullGuidText()));
        item->setText(SceneCountColumn, sceneCount(model, model));
        item->setText(FlagsColumn, QString::number(device.word));
        // A device is filed under its GUID with the null GUID as card part, the same form in which
        // a path to preselect is given.
        itemByPath.insert(appendPath(deviceText, nullGuidText()), item);
        // One device or card with status 2 is enough to hold the whole list to single selection.
        // editAllowed refuses changes to such an item as well.
        if (status == 2)
            single = true;
        if (status <= 1)
            item->setDisabled(true);

        KXAmpData cards;
        KXStrInfo devicePath(deviceText);
        // A failed card list costs only this device its children; the device stays in the list and
        // the loop goes on. A failed device list, by contrast, ends the filling.
        if (FAILED(m_eventList->GetList(&DocGuid::Amplifier, devicePath.record(), cards.list()))) {
            qDebug("%s", traceText);
            continue;
        }
        for (ULONG c = 0; c < cards.count(); ++c) {
            const tagKXAMP& card = cards.items()[c];
            // An entry with the null GUID would get the same path as the device itself and replace
            // it in itemByPath.
            if (card.id == GUID_NULL)
                continue;
            const QString cardModel = wideToString(card.desc);
            const QString cardText = guidToString(card.id);
            readDevDesc(cardModel);
            const DWORD cardStatus = deviceStatus(device.id, card.id);
            // Cards are numbered from 1 and shown from 0: number 1 with decimal display gives "0:"
            // and the label. The subtraction is cut to 16 bits, so a number 0 would show as 65535.
            const QString slot = idText(WORD(card.no - 1), hex);
            auto* child = new SortedListViewItem(item, QStringLiteral("%1:%2").arg(slot, wideToString(card.label)));
            child->setExpanded(true);
            child->setIcon(DeviceColumn, QPixmap(statusIconPath(cardModel, cardStatus)));
            child->setText(ModelColumn, cardModel);
            child->setText(StatusColumn, QString::number(cardStatus));
            child->setText(DeviceGuidColumn, deviceText);
            child->setText(CardGuidColumn, cardText);
            child->setText(UiTypeColumn, readUIDesc(cardModel));
            // A card repeats the slot card name found for its device, which saves a query per
            // card. The number, MAC and flags columns stay empty for cards.
            child->setText(SlotCardColumn, item->text(SlotCardColumn));
            child->setText(SceneCountColumn, sceneCount(cardModel, model));
            itemByPath.insert(appendPath(deviceText, cardText), child);
            if (cardStatus == 2)
                single = true;
            if (cardStatus <= 1)
                child->setDisabled(true);
        }
    }
    // Without the right to change settings there is nothing to apply to several items, so the list
    // is held to one at a time.
    if (!single)
        single = !(roleRights & editRight);
    listViewDevice->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                            : QAbstractItemView::ExtendedSelection);
    return true;
}

DWORD UtilityDlg::deviceStatus(const GUID& device, const GUID& card)
{
    KXStrInfo path(appendPath(guidToString(device), guidToString(card)));
    KXDwordInfo value;
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, path.record(), value.record())) {
        qDebug("%s", traceText);
        // A status that cannot be read counts as 0, which gives the item the "_dis" icon and
        // disables it like a device that is not connected.
        return 0;
    }
    return value.record()->value;
}

// Reads the description files of a model once and keeps what the list needs as five strings, in
// the order the header gives for devDescCache. The other helpers pick them by index, so the order
// must not change.
void UtilityDlg::readDevDesc(const QString& model)
{
    if (devDescCache.contains(model))
        return;
    // The defaults for a model without a usable description: the bare UI type name, the image
    // folder, no removable slot, no scenes.
    QStringList entry{QStringLiteral("UIType"), applicationFolder() + QStringLiteral("/image/"), QString(),
                      QStringLiteral("0"), QStringLiteral("0")};
    // The model name comes from the project: only a plain name becomes a path.
    DevDesc description;
    QString key;
    if (isPlainFileName(model) && description.load(deviceFilePath(model)) && description.deviceKey(key)) {
        // Part 4 of the device key completes the UI type key, so a part "7" gives "UIType7". Part
        // 5, in lower case, becomes the stem of the icon files in the image folder.
        entry[0] = QStringLiteral("UIType") + pathPart(key, 4);
        entry[1] =
            QStringLiteral("%1/%2/%3").arg(applicationFolder(), QStringLiteral("image"), pathPart(key, 5).toLower());
        MySlotToAttrs slotTable;
        if (description.getSlotAttrs(slotTable)) {
            for (auto it = slotTable.cbegin(); it != slotTable.cend(); ++it) {
                // The slot is kept as a memory and unit pair for slotCardName to append to a path.
                // Where several slots are marked removable, the last one in the table's order
                // stays.
                if (pathPart(it.value(), 0) == QLatin1String("removal"))
                    entry[2] = appendPath(pathPart(it.value(), 1), pathPart(it.value(), 2));
            }
        }
        // A memory keeps scenes when its storage is "scn".
        MyMemToAttrs mems;
        description.getMemAttrs(mems);
        for (const QString& attributes : std::as_const(mems)) {
            if (pathPart(attributes, 0) == QLatin1String("scn"))
                entry[3] = QStringLiteral("1");
        }
        unsigned int scenes = 0;
        QString startup;
        MyScnToAttrs sceneTable;
        description.getScnAttrs(scenes, startup, sceneTable);
        entry[4] = QString::number(scenes);
    }
    // Stored even when the description could not be loaded, so the files of such a model are not
    // tried again for every device that uses it.
    devDescCache.insert(model, entry);
}

// Needs the entry of readDevDesc, since the key is its first string. Models with the same UI type
// share one address table. A table that fails to load is not cached, so the next item of that type
// tries again; the key is returned either way.
QString UtilityDlg::readUIDesc(const QString& model)
{
    const QString key = devDescCache.value(model).value(0);
    if (!key.isEmpty() && !uiDescCache.contains(key) && isPlainFileName(key)) {
        QMap<QString, QString> addresses;
        UIDesc description;
        if (description.load(deviceFilePath(key), addresses))
            uiDescCache.insert(key, addresses);
    }
    return key;
}

QString UtilityDlg::statusIconPath(const QString& model, DWORD status)
{
    const QString base = devDescCache.value(model).value(1);
    // A status of 4 or more has no suffix and gets the bare base path; the test also keeps the
    // index inside the table.
    return status < 4 ? base + QLatin1String(statusSuffixes[status]) : base;
}

// Three outcomes: empty text when the model has no removable slot, "none" when it has one but no
// name can be read, otherwise the name. viewInfoTab greys its caption only for the empty text.
QString UtilityDlg::slotCardName(const QString& model, const QString& device, const QString& card)
{
    const QString slot = devDescCache.value(model).value(2);
    if (slot.isEmpty())
        return QString();
    QString name;
    KXStrInfo path(appendPath(appendPath(device, card), slot));
    KXCptInfo record;
    if (m_trans
        && SUCCEEDED(m_trans->Configure(&DocGuid::Component, path.record(), int(kxCptRecordSize), record.record()))) {
        // The dbType text is preferred; the component's own name stands in when that is empty.
        name = wideToString(record.record()->dbType);
        if (name.isEmpty())
            name = wideToString(record.record()->name);
    }
    return name.isEmpty() ? QStringLiteral("none") : name;
}

// The device decides whether there are scenes at all: without a scene memory the result is "0",
// whatever the card's model says. Otherwise its own count is used, and the card's only if that is
// "0": a device count of "0" and a card count of "8" give "8".
QString UtilityDlg::sceneCount(const QString& model, const QString& deviceModel)
{
    const QStringList device = devDescCache.value(deviceModel);
    if (device.value(3) != QLatin1String("1"))
        return QStringLiteral("0");
    const QString count = device.value(4);
    return count == QLatin1String("0") ? devDescCache.value(model).value(4) : count;
}

void UtilityDlg::selectedItems(QList<QTreeWidgetItem*>& items)
{
    getSelectedItem(items, nullptr);
}

// Walks the tree from the top, a parent before its children, and appends to the list. A null
// parent means the top level. Cards of a selected device are not added unless they are selected
// themselves.
void UtilityDlg::getSelectedItem(QList<QTreeWidgetItem*>& items, QTreeWidgetItem* parent)
{
    const int count = parent ? parent->childCount() : listViewDevice->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : listViewDevice->topLevelItem(i);
        if (item->isSelected())
            items << item;
        getSelectedItem(items, item);
    }
}

// One item with status 2, or without a readable status, makes the whole selection read-only. For
// an empty list only the user's right counts.
bool UtilityDlg::editAllowed(const QList<QTreeWidgetItem*>& items)
{
    if (!(roleRights & editRight))
        return false;
    for (QTreeWidgetItem* item : items) {
        bool number = false;
        const int status = item->text(StatusColumn).toInt(&number, 10);
        if (!number || status == 2)
            return false;
    }
    return true;
}

// Rebuilds the right-hand side from nothing for each selection. The order matters: timers stopped,
// signals blocked, old write targets and values cleared, pages and controls set for the number of
// items, then the views filled.
void UtilityDlg::listViewDevice_selectionChanged()
{
    // A tick left running would write the former device's clock or ask for its levels after the
    // view has changed.
    for (QTimer* timer : {clockTimer, gpiTimer}) {
        if (timer && timer->isActive())
            timer->stop();
    }
    signalBlockControl(true);
    // The write targets belong to the items selected before. They must go before the views
    // register new ones, or a later change would also be written to the old items.
    clearTypeList();
    clearView();
    QList<QTreeWidgetItem*> items;
    selectedItems(items);
    if (items.isEmpty()) {
        setControlsEnabled(false);
        // The pages come back even when nothing is selected, so the dialog keeps its full layout
        // with greyed controls.
        setTabShow(allTabs, true);
    } else if (items.size() == 1) {
        setControlsEnabled(true);
        setTabShow(allTabs, true);
        viewSingleSelection(items.first(), editAllowed(items));
    } else {
        setControlsEnabled(true);
        // Information, clock and GPI levels belong to one device and cannot be merged, so several
        // items leave only the Setup page.
        for (DWORD tab : {informationTab, dateTimeTab, gpiTab})
            setTabShow(tab, false);
        viewMultiSelection(items, editAllowed(items));
    }
    signalBlockControl(false);
    toolBoxSeup_currentChanged(0);
}

void UtilityDlg::viewSingleSelection(QTreeWidgetItem* item, const bool& editable)
{
    if (!item)
        return;
    // The null GUID in the card column marks the device itself. Only a device has the three pages
    // filled here; for a card they are taken out, while the Setup pages below serve both.
    if (item->text(CardGuidColumn) == nullGuidText()) {
        viewInfoTab(item);
        viewNetwork(item);
        viewGpi(item, editable);
        viewClock(item);
    } else {
        for (DWORD tab : {informationTab, dateTimeTab, gpiTab})
            setTabShow(tab, false);
    }
    viewMisc(item, editable);
    viewScene(item, editable);
    viewPanelLock(item, editable);
    viewLcd(item, editable);
}

void UtilityDlg::viewMultiSelection(QList<QTreeWidgetItem*>& items, const bool& editable)
{
    viewMultiMisc(items, editable);
    viewMultiScene(items, editable);
    viewMultiPanelLock(items, editable);
    viewMultiLcd(items, editable);
}

void UtilityDlg::setTabShow(DWORD index, bool show)
{
    if (index == allTabs) {
        // The pages are handled in ascending order, so every earlier page is back before a later
        // one is inserted and each index is its true place.
        for (DWORD i = 0; i < allTabs; ++i)
            setTabShow(i, show);
        return;
    }
    if (index > allTabs || int(index) >= tabPages.size())
        return;
    QWidget* page = tabPages.at(int(index));
    // Asking where the page is now makes a repeated call harmless: a visible page is not inserted
    // twice, nor a missing one removed. removeTab does not delete the page, so the pointer in
    // tabPages stays good for putting it back.
    const int at = tabWidget->indexOf(page);
    if (show && at < 0)
        tabWidget->insertTab(int(index), page, tabLabels.at(int(index)));
    else if (!show && at >= 0)
        tabWidget->removeTab(at);
}

// A switch, not a counter: one call with false releases everything, however many blocks came
// before, so paired calls must not be nested. The dialog's own signals are blocked too. A control
// that is filled by code and written on change belongs in this list.
void UtilityDlg::signalBlockControl(const bool& block)
{
    blockSignals(block);
    for (QObject* control : std::initializer_list<QObject*>{spinBoxLCDContrast,
                                                            sliderLCD,
                                                            buttonGroupLCDBaclIds,
                                                            checkBoxDimmerPriority,
                                                            buttonGroupDimmerIds,
                                                            buttonGroupUserLockIds,
                                                            buttonGroupMuteLockIds,
                                                            buttonGroupAttLockIds,
                                                            buttonGroupSceneRecallIds,
                                                            buttonGroupVAScene,
                                                            comboBoxEmgSnc,
                                                            buttonGroupLastMemIds,
                                                            lineEditPwrDelay,
                                                            buttonGroupEventShedulerIds,
                                                            buttonGroupPnlLabelIds,
                                                            checkBoxGPIAll,
                                                            checkBoxGPI1,
                                                            checkBoxGPI2,
                                                            checkBoxGPI3,
                                                            checkBoxGPI4})
        control->blockSignals(block);
}

// Sets the common starting state of a selection. It has to run before the views, which then grey
// the captions of values that cannot be read.
void UtilityDlg::setControlsEnabled(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{textLabelBatteryTxt,
                                                            textLabelFVerTxt,
                                                            textLabelSerialNoTxt,
                                                            textLabelSlotTxt,
                                                            textLabelIpModeTxt,
                                                            textLabelIpAddTxt,
                                                            textLabelMacTxt,
                                                            textLabelExtPortTxt,
                                                            textLabelDTLabel,
                                                            buttonGroupDst,
                                                            textLabelPwrDelay,
                                                            groupBoxPwrDelay,
                                                            textLabelLCDContrastTitle,
                                                            spinBoxLCDContrast,
                                                            sliderLCD,
                                                            textLabelBKLight,
                                                            buttonGroupLCDBacl,
                                                            groupBoxDimmer,
                                                            textLabelUserLock,
                                                            buttonGroupUserLock,
                                                            textLabelUserLockPass,
                                                            pushButtonChgLockPass,
                                                            textLabelMuteLockTitle,
                                                            buttonGroupMuteLock,
                                                            textLabelAttLockTitle,
                                                            buttonGroupAttLock,
                                                            textLabelSceneRecall,
                                                            buttonGroupSceneRecall,
                                                            textLabelVAScene,
                                                            buttonGroupVAScene,
                                                            textLabelLastMemResume,
                                                            buttonGroupLastMem,
                                                            textLabelEvtScd,
                                                            buttonGroupEventSheduler,
                                                            textLabelPnlLabel,
                                                            buttonGroupPnlLabel,
                                                            textLabelP1,
                                                            textLabelP2,
                                                            textLabelP3,
                                                            textLabelP4,
                                                            checkBoxGPI1,
                                                            checkBoxGPI2,
                                                            checkBoxGPI3,
                                                            checkBoxGPI4,
                                                            textLabelAllPorts,
                                                            checkBoxGPIAll,
                                                            pushButtonGPIReset,
                                                            pushButtonGPIMax,
                                                            pushButtonGPIMin})
        control->setEnabled(enable);
}

// Leaves no value of the former selection behind, since the views may skip a label when a read
// fails. init and listViewDevice_selectionChanged call it with the signals blocked, so these
// resets do not pass for user entries.
void UtilityDlg::clearView()
{
    for (QLabel* value : {textLabelBattery, textLabelFVer, textLabelSerialNo, textLabelSlot, textLabelIpMode,
                          textLabelIpAdd, textLabelMac, textLabelExtPort})
        value->clear();
    spinBoxLCDContrast->setValue(100);
    sliderLCD->setValue(100);
    // An exclusive group keeps one button on: released for the clearing.
    for (QButtonGroup* group : buttonGroups()) {
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    passwordMask.clear();
    textLabelLockPass->clear();
    checkBoxDimmerPriority->setChecked(false);
    comboBoxEmgSnc->clear();
    lineEditPwrDelay->clear();
    textLabelDate->clear();
    textLabelTime->clear();
    checkBoxDST->setChecked(false);
    for (QLabel* value :
         {textLabelDstOffset, textLabelDstStartDate, textLabelDstStartTime, textLabelDstEndDate, textLabelDstEndTime})
        value->clear();
    clearGpiView();
}

// The map owns its PrmTargets objects, so they are deleted before the pointers are dropped.
// idByTarget is the lookup in the other direction and must be emptied with it to stay in step.
void UtilityDlg::clearTypeList()
{
    qDeleteAll(targetsById);
    targetsById.clear();
    idByTarget.clear();
}

// Version and serial number are asked for under the device GUID alone. A failed version query
// leaves the label as clearView emptied it; the slot card comes from the item's hidden column
// without a query.
bool UtilityDlg::viewInfoTab(QTreeWidgetItem* item)
{
    KXStrInfo path(item->text(DeviceGuidColumn));
    KXStrInfo version;
    if (m_trans
        && SUCCEEDED(
            m_trans->Configure(&DocGuid::FirmwareVersion, path.record(), int(kxStrRecordSize), version.record()))) {
        const QString text = wideToString(version.record()->str);
        textLabelFVerTxt->setEnabled(!text.isEmpty());
        textLabelFVer->setText(text);
    }
    KXStrInfo serial;
    if (m_trans
        && SUCCEEDED(
            m_trans->Configure(&DocGuid::SerialNumber, path.record(), int(kxStrRecordSize), serial.record()))) {
        const QString text = wideToString(serial.record()->str);
        textLabelSerialNoTxt->setEnabled(!text.isEmpty());
        textLabelSerialNo->setText(text);
    } else {
        textLabelSerialNoTxt->setEnabled(false);
        textLabelSerialNo->clear();
    }
    const QString card = item->text(SlotCardColumn);
    textLabelSlotTxt->setEnabled(!card.isEmpty());
    textLabelSlot->setText(card);
    return true;
}

bool UtilityDlg::viewNetwork(QTreeWidgetItem* item)
{
    const bool rlq = item->text(ModelColumn).contains(QLatin1String("RLQ"));
    KXPrmInfo dhcp;
    // The last argument records the parameter's path under its id, next to reading the value.
    if (!readItemParam(item, dhcp, QStringLiteral("Network/0/0/DhcpOn/0"), true)) {
        textLabelIpModeTxt->setEnabled(false);
        textLabelIpMode->clear();
    } else {
        textLabelIpModeTxt->setEnabled(true);
        const KXPRM_VAL& value = dhcp.record()->vals[kxPrmValueSlot];
        // A value of another type is not shown; the label then stays blank beside an enabled
        // caption.
        if (value.type == KXPrmType::UInt16) {
            const bool on = value.value.u16 != 0;
            // For an RLQ model the flag bit 0x20 comes first: while it is clear the mode reads
            // "UNIT ID", whatever the DHCP value. With the bit set, a value of 1 gives "PC (DHCP)"
            // and 0 gives "PC (Manual)".
            if (rlq && !(item->text(FlagsColumn).toUInt() & 0x20))
                textLabelIpMode->setText(tr("UNIT ID"));
            else if (rlq)
                textLabelIpMode->setText(on ? tr("PC (DHCP)") : tr("PC (Manual)"));
            else
                textLabelIpMode->setText(on ? tr("DHCP") : tr("Manual"));
        }
    }
    KXStrInfo path(item->text(DeviceGuidColumn));
    DWORD address = 0;
    if (m_trans
        && SUCCEEDED(m_trans->Configure(&DocGuid::DeviceAddress, path.record(), int(sizeof address), &address))) {
        textLabelIpAddTxt->setEnabled(true);
        // Zero stands for no address and leaves the label empty. The highest byte is printed first
        // and each is padded to three digits, so a byte of 10 appears as 010.
        if (address != 0)
            textLabelIpAdd->setText(QString::asprintf("%03d.%03d.%03d.%03d", int((address >> 24) & 0xFF),
                                                      int((address >> 16) & 0xFF), int((address >> 8) & 0xFF),
                                                      int(address & 0xFF)));
    }
    textLabelMacTxt->setEnabled(true);
    textLabelMac->setText(item->text(MacColumn));
    // These models show a fixed port number, and the parameter is not read for them.
    if (rlq) {
        textLabelExtPortTxt->setEnabled(true);
        textLabelExtPort->setText(QStringLiteral("49280"));
    } else {
        KXPrmInfo port;
        if (!readItemParam(item, port, QStringLiteral("Network/0/0/ExDevCtrlPort/0"), true)) {
            textLabelExtPortTxt->setEnabled(false);
            textLabelExtPort->clear();
        } else {
            textLabelExtPortTxt->setEnabled(true);
            const KXPRM_VAL& value = port.record()->vals[kxPrmValueSlot];
            if (value.type == KXPrmType::UInt16)
                textLabelExtPort->setText(QString::asprintf("%d", int(value.value.u16)));
        }
    }
    return true;
}

// Adapts the call to notify: a missing path record becomes a null string, and the result is
// dropped because this entry returns nothing.
void UtilityDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    notify(event, path ? path->str : nullptr, size, data);
}

// Sorts notifications by event. The three replies go to their receive methods only after their
// record has been checked; an unknown event is not an error and returns S_OK, as the dialog is
// handed every notification of the document.
HRESULT UtilityDlg::notify(const GUID* event, LPCWSTR path, int size, const void* data)
{
    if (!event)
        return S_OK;
    const QString at = wideToString(path);
    // The casts below rely on this test. The size is compared first, so a wrong size gives
    // E_INVALIDARG even when data is null; the right size with null data gives E_POINTER.
    const auto checked = [&](int expected) -> HRESULT {
        if (size != expected)
            return E_INVALIDARG;
        return data ? S_OK : E_POINTER;
    };
    if (*event == DocGuid::GetBattery) {
        const HRESULT hr = checked(int(kxStrRecordSize));
        if (SUCCEEDED(hr))
            receiveBattery(at, wideToString(static_cast<const tagKXSTR*>(data)->str));
        return hr;
    }
    if (*event == DocGuid::GetClock) {
        const HRESULT hr = checked(int(kxClockRecordSize));
        if (SUCCEEDED(hr))
            receiveClockInfo(at, static_cast<const tagKXCLOCK*>(data));
        return hr;
    }
    if (*event == DocGuid::GetCalibration) {
        const HRESULT hr = checked(int(kxDwordRecordSize));
        if (SUCCEEDED(hr))
            receiveGpiCalibration(at, static_cast<const tagKXDWORDS*>(data));
        return hr;
    }
    if (*event == DocGuid::ParametersChanged)
        return notifyParams(at, size, data);
    return S_OK;
}

// The argument is ignored and the open page is asked of the tool box, which is why
// listViewDevice_selectionChanged can pass 0 just to refresh the icons. All pages are redrawn,
// since the one that closed needs its icon changed too.
void UtilityDlg::toolBoxSeup_currentChanged(int)
{
    const QString folder = imageFolderPath();
    for (int i = 0; i < toolBoxSeup->count(); ++i) {
        const QString name =
            i == toolBoxSeup->currentIndex() ? QStringLiteral("tab_open.png") : QStringLiteral("tab_close.png");
        toolBoxSeup->setItemIcon(i, QIcon(QPixmap::fromImage(lookupImage(folder + QLatin1Char('/') + name))));
    }
}

bool UtilityDlg::isSelectedItemPath(const QString& itemPath) const
{
    // A path that is not in the list yields a null item and counts as not selected.
    QTreeWidgetItem* item = itemByPath.value(itemPath);
    return item && item->isSelected();
}
