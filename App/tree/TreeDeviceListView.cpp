// The device tree's construction, building, rows, mouse handling and the
// rename and change-ID information of its rows.
#include "TreeDeviceListView.h"

#include "FittedColumns.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "PasteDlg.h"
#include "RestartWatch.h"
#include "SharedGuids.h"
#include "SortedRows.h"
#include "TreeIconManager.h"
#include "TreeListViewItem.h"
#include "TreeModel.h"
#include "TreeRowIndex.h"
#include "TreeQueries.h"
#include "UpdateGuard.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>

namespace {

struct ColumnLook {
    const char* title;
    int width;
};

// Entry n describes column n, so the order must follow the column constants. The hidden decimal ID
// and path columns have no entry here.
const ColumnLook columnLooks[] = {{"Tree", 150}, {"ID", 50}, {"Model", 50}, {"Identify", 50}, {"Alert", 50}};

// Used in two roles: as the key of the unmatched folder, and as the second part of a device/amp
// path when the device itself is meant.
const QString nullGuidText = QLatin1String(kxNullGuidText);

// Asks for the keys held at this moment, not those of the last event Qt delivered.
bool shiftOrControlHeld()
{
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return held.testFlag(Qt::ShiftModifier) || held.testFlag(Qt::ControlModifier);
}

} // namespace

// The row index is shared: makeRow hands it to every row it creates, and findItemByPath looks rows
// up in it by the text of their path column.
CTreeDeviceListView::CTreeDeviceListView(CTreeModel* model, CTreeIconManager* icons, TreeDragInfo* dragInfo,
                                         QWidget* parent, const char* name)
    : CTreeListView(model, icons, parent, name), moves(*this, dragInfo),
      rowIndex(std::make_shared<TreeRowIndex>(PathColumn))
{
    // The path column is the last one, so its number plus one is the column count.
    setColumnCount(PathColumn + 1);
    QStringList titles;
    for (const ColumnLook& look : columnLooks)
        titles << QLatin1String(look.title);
    setHeaderLabels(titles);
    QList<int> widths;
    for (int column = 0; column < int(std::size(columnLooks)); ++column) {
        setColumnWidth(column, columnLooks[column].width);
        widths << columnLooks[column].width;
    }
    // The widths above are the least each column gets: long labels, model
    // names and the identify badge widen their columns.
    columns = new FittedColumns(this, widths);
    connect(display.restartWatch(), &CRestartWatch::searchWanted, this, &CTreeDeviceListView::emitUpdate);
    // The model pictures are 68 x 16; smaller ones keep their size.
    setIconSize(QSize(68, 16));
    // Fills seriesModels once per view; pasteItems later passes it to the paste dialog.
    buildCompatibilityTable();
    hideColumn(DecimalIdColumn);
    hideColumn(PathColumn);
    header()->setStretchLastSection(false);
    // Devices are dragged between the folder and the area (startDrag).
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);

    // itemClicked does not say which button was used, so the one stored by slotMouseButtonPressed
    // is passed on. The position is not used by the slot.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        slotMouseButtonClicked(pressedButton, item, QPoint(), column);
    });
    connect(this, &QTreeWidget::itemExpanded, this, &CTreeDeviceListView::slotExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CTreeDeviceListView::slotCollapsed);
    // The Identify and Alert headers do not sort: a click on them puts the
    // previous order back.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        if (column == IdentifyColumn || column == AlertColumn) {
            // sortColumn and sortOrder still hold the last real sort here. With the rows sorted by
            // ID ascending, a click on Alert sorts by ID ascending again, which also moves the
            // header's indicator back.
            sortItems(sortColumn, sortOrder);
            return;
        }
        sortColumn = column;
        sortOrder = order;
        sortItems(column, order);
    });
    // A header click sorts as with QTreeWidget's own sorting, which the view
    // leaves off (SortedRows).
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // Comes after the connection above, so the indicator change it causes also stores the ID
    // column and its order as the ones to go back to.
    sortItems(IdColumn, Qt::AscendingOrder);
    // The qualified call is needed because the constructor's own parameter named model hides the
    // widget's function.
    connect(QTreeWidget::model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                SortedRows::keepSorted(this, first, last, roles);
            });
}

CTreeDeviceListView::~CTreeDeviceListView()
{
    // Deleting a tree item takes it out of its tree, so the widget does not delete it a second
    // time.
    delete unmatchedItem;
    unmatchedItem = nullptr;
    // A dialog that pasteItems released while results were still to come can be alive here; if it
    // is gone already, the pointer is null and the delete does nothing.
    delete pasteDialog.data();
}

// ---- building -------------------------------------------------------------------------------

void CTreeDeviceListView::buildTree()
{
    // clear() destroys the rows, so each thing that refers to them (the index, the two top row
    // pointers, the anchor) is reset before any new row is made.
    clear();
    rowIndex->reset();
    display.forgetIdDisplay();
    areaItem = nullptr;
    unmatchedItem = nullptr;
    clearAnchor();
    boldPath.clear();

    KXStrInfo everything{QString()};
    // If the areas can't be read, the tree stays empty and unmatchedItem stays null, which is why
    // openChildren accepts a null row.
    KXAreaData areas;
    if (!getDocRecords(eventList(), &DocGuid::Area, everything.record(), areas.list()))
        return;
    for (ULONG i = 0; i < areas.count(); ++i) {
        QTreeWidgetItem* item = addAreaItem(areas.items()[i]);
        addAreaDevices(item, guidToString(areas.items()[i].id));
        item->setExpanded(true);
    }
    // The folder is no record of the document. Its fixed path, the unmatched kind with the null
    // GUID, is what deviceChanged searches for when a device leaves its area.
    unmatchedItem = newTopItem(fixedImage(CTreeIconManager::unknownImage), QStringLiteral("Unmatched Device"),
                               QString(), QString(), QStringLiteral("%1/%2").arg(UnmatchedKind).arg(nullGuidText));
    addAreaDevices(unmatchedItem, nullGuidText);
    unmatchedItem->setExpanded(true);

    // Adding an area selects its row, so normally there is a selected path to start from; with no
    // area the check runs with a null row.
    QStringList paths;
    selectedPaths(paths, PathColumn);
    chkSelectedItem(paths.isEmpty() ? nullptr : findItemByPath(paths.first()));
}

QTreeWidgetItem* CTreeDeviceListView::addAreaItem(const tagKXAREA& area)
{
    QTreeWidgetItem* item =
        newTopItem(fixedImage(CTreeIconManager::areaImage), QLatin1Char(' ') + wideToString(area.name), QString(),
                   QString(), QStringLiteral("%1/%2").arg(AreaKind).arg(guidToString(area.id)));
    // With several areas this ends up as the last one added, so code that needs all of them goes
    // through areaRows instead.
    areaItem = item;
    item->setSelected(true);
    selectAnchor(item);
    return item;
}

void CTreeDeviceListView::addAreaDevices(QTreeWidgetItem* parent, const QString& areaKey)
{
    CTreeModel* model = treeModel();
    if (!model)
        return;
    for (const QString& key : model->devicesOfArea(areaKey)) {
        const CTreeDevice* entry = model->findDevice(key);
        if (!entry || !entry->info())
            return;
        const tagKXDEV& record = *entry->info()->record();
        QTreeWidgetItem* item = addDeviceItem(parent, record, true);
        // The model's flag for the device's description decides what its child rows are: cards or
        // amplifiers, not both.
        if (model->boolValue(wideToString(record.desc)))
            addCardItems(item, entry);
        else
            addAmpItems(item, entry);
    }
}

QTreeWidgetItem* CTreeDeviceListView::addDeviceItem(QTreeWidgetItem* parent, const tagKXDEV& device, bool open)
{
    const QString key = guidToString(device.id);
    // A device's own state is kept under device/null GUID, an amplifier's under device/amplifier
    // GUID, as addAmpItem builds it.
    const int state = int(deviceState(eventList(), appendPath(key, nullGuidText)));
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(key) : nullptr;
    if (!entry || !parent)
        return nullptr;
    // In the unmatched folder the flag is set whatever the entry says. This compares pointers, so
    // buildTree must set unmatchedItem before it adds the folder's devices.
    const bool stateFlag = parent == unmatchedItem || entry->iconState() != 0;
    const QString model = wideToString(device.desc);
    const QPixmap image = iconManager() ? iconManager()->ampPixmap(model, state, stateFlag) : QPixmap();
    IndexedTreeRow* item = makeRow(image, wideToString(device.label), QString::number(device.no), model,
                                   QStringLiteral("%1/%2").arg(DeviceKind).arg(key));
    // A device in state 0 gets neither an identify badge nor an alert picture, even when its entry
    // has a log mark.
    if (state != 0 && iconManager()) {
        item->setIcon(IdentifyColumn,
                      QIcon(iconManager()->identifyPixmap(entry->iconFlag1() != 0, entry->iconFlag2() != 0)));
        // The entry under the null GUID stands for the device itself, so its mark belongs on the
        // device row; the marks of the other amplifiers go on their own rows in addAmpItems.
        const CTreeAmp* own = entry->findAmp(nullGuidText);
        if (own && own->logMark())
            item->setIcon(AlertColumn, QIcon(fixedImage(CTreeIconManager::alertImage)));
    }
    joinRow(parent, item, open);
    return item;
}

bool CTreeDeviceListView::addAmpItems(QTreeWidgetItem* deviceItem, const CTreeDevice* entry)
{
    if (!entry)
        return true;
    for (const CTreeAmp* amp : entry->amps()) {
        // Amplifier numbers count from 1. Number 0 must not get as far as addAmpItem, where taking
        // 1 from an unsigned 0 would wrap round to a huge number.
        if (!amp || !amp->info() || amp->info()->record()->no == 0)
            continue;
        QTreeWidgetItem* item = addAmpItem(deviceItem, *amp->info()->record());
        if (item && amp->logMark())
            item->setIcon(AlertColumn, QIcon(fixedImage(CTreeIconManager::alertImage)));
    }
    return true;
}

QTreeWidgetItem* CTreeDeviceListView::addAmpItem(QTreeWidgetItem* deviceItem, const tagKXAMP& amp)
{
    if (!deviceItem)
        return nullptr;
    const QString ampKey = guidToString(amp.id);
    // Two paths are in use: device/amplifier to ask the document, and kind/amplifier for the row.
    // The row's path does not name the device, so other methods get it from the parent row.
    const QString ampPath = appendPath(lastPathPart(deviceItem->text(PathColumn)), ampKey);
    const int state = int(deviceState(eventList(), ampPath));
    const QString model = wideToString(amp.desc);
    const QPixmap image = iconManager() ? iconManager()->ampPixmap(model, state, true) : QPixmap();
    // The label's prefix is made from a number counted from 0: amplifier 1 passes 0, amplifier 2
    // passes 1.
    return newChildItem(deviceItem, image, prefixedLabel(ulong(amp.no) - 1, wideToString(amp.label), false), QString(),
                        model, QStringLiteral("%1/%2").arg(AmpKind).arg(ampKey), false);
}

bool CTreeDeviceListView::addCardItems(QTreeWidgetItem* deviceItem, const CTreeDevice* entry)
{
    if (!entry || !entry->info() || !treeModel())
        return false;
    const QString key = guidToString(entry->info()->record()->id);
    const QString devicePath = appendPath(key, nullGuidText);
    // The list of card keys belongs to the device's description, so devices of the same model ask
    // for the same cards; the text of each comes from the device's own entry.
    for (const QString& cardKey : treeModel()->stringList(wideToString(entry->info()->record()->desc)))
        addCardItem(deviceItem, devicePath, cardKey);
    return true;
}

QTreeWidgetItem* CTreeDeviceListView::addCardItem(QTreeWidgetItem* deviceItem, const QString& devicePath,
                                                  const QString& cardKey)
{
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(firstPathPart(devicePath)) : nullptr;
    QString text;
    // A card key for which the device has no attribute gets no row, and the other cards are still
    // added.
    if (!entry || !deviceItem || !entry->attribute(cardKey, text))
        return nullptr;
    return newChildItem(deviceItem, QPixmap(), text, QString(), QString(),
                        QStringLiteral("%1/%2").arg(CardKind).arg(cardKey), false);
}

QTreeWidgetItem* CTreeDeviceListView::newTopItem(const QPixmap& image, const QString& label, const QString& id,
                                                 const QString& modelName, const QString& path)
{
    IndexedTreeRow* item = makeRow(image, label, id, modelName, path);
    // A top row carries its picture even when it is null, as it always did.
    if (image.isNull())
        item->setIcon(LabelColumn, QIcon(image));
    joinRow(nullptr, item, true);
    return item;
}

QTreeWidgetItem* CTreeDeviceListView::newChildItem(QTreeWidgetItem* parent, const QPixmap& image, const QString& label,
                                                   const QString& id, const QString& modelName, const QString& path,
                                                   bool open)
{
    if (!parent)
        return nullptr;
    IndexedTreeRow* item = makeRow(image, label, id, modelName, path);
    joinRow(parent, item, open);
    return item;
}

IndexedTreeRow* CTreeDeviceListView::makeRow(const QPixmap& image, const QString& label, const QString& id,
                                             const QString& modelName, const QString& path)
{
    // The row starts without a parent. Its texts and picture are set first, and joinRow puts it
    // into the tree when it is complete.
    auto* item = new IndexedTreeRow(rowIndex, static_cast<QTreeWidgetItem*>(nullptr), label, display.deviceIdText(id),
                                    modelName);
    // The plain number stays here because the visible ID column may show it in another form;
    // updateDeviceTexts keeps both in step.
    item->setText(DecimalIdColumn, id);
    item->setText(PathColumn, path);
    if (!image.isNull())
        item->setIcon(LabelColumn, QIcon(image));
    return item;
}

void CTreeDeviceListView::joinRow(QTreeWidgetItem* parent, IndexedTreeRow* row, bool open)
{
    (parent ? parent : invisibleRootItem())->addChild(row);
    // The path text must be set by now, since the index works on that column.
    rowIndex->add(row);
    SortedRows::placeSorted(row);
    // Qt ignores setExpanded on a row that is in no tree, so this has to follow the insertion.
    row->setExpanded(open);
}

QPixmap CTreeDeviceListView::fixedImage(int key) const
{
    // Without an icon manager the result is a null picture, which makeRow leaves out.
    return iconManager() ? iconManager()->fixedPixmap(key) : QPixmap();
}

// ---- lookups --------------------------------------------------------------------------------

QTreeWidgetItem* CTreeDeviceListView::findItemByPath(QString path)
{
    // For a path the index covers its answer is final, even when it is null. Only other paths cost
    // a search through all rows, where the first match wins.
    if (rowIndex->covers(path))
        return rowIndex->find(path);
    const QList<QTreeWidgetItem*> found =
        findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, PathColumn);
    return found.isEmpty() ? nullptr : found.first();
}

QTreeWidgetItem* CTreeDeviceListView::itemOf(int kind, const QString& key)
{
    return findItemByPath(QStringLiteral("%1/%2").arg(kind).arg(key));
}

QTreeWidgetItem* CTreeDeviceListView::deviceItemOf(const QString& path)
{
    // Takes a bare device key as well as device/amplifier, since only the first part counts.
    return itemOf(DeviceKind, firstPathPart(path));
}

QTreeWidgetItem* CTreeDeviceListView::deviceOrAmpItemOf(const QString& path)
{
    // D/null GUID leads to the row of device D, while D/A leads to the row of amplifier A.
    if (lastPathPart(path) == nullGuidText)
        return deviceItemOf(path);
    return itemOf(AmpKind, lastPathPart(path));
}

bool CTreeDeviceListView::checkAmpItem(const QString& path)
{
    // Takes a row path, kind/amplifier. True only if the row exists, its parent's device is in the
    // model and that device has the amplifier; a missing link in this chain gives false.
    QTreeWidgetItem* item = findItemByPath(path);
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    const CTreeDevice* entry =
        parent && treeModel() ? treeModel()->findDevice(lastPathPart(parent->text(PathColumn))) : nullptr;
    return entry && entry->findAmp(lastPathPart(path));
}

void CTreeDeviceListView::openChildren(QTreeWidgetItem* top, bool open)
{
    if (!top)
        return;
    // The paths are collected first and each row is looked up again just before use, so a path
    // without a row is passed over.
    QStringList paths;
    childPaths(top, paths, PathColumn);
    for (const QString& path : paths) {
        if (QTreeWidgetItem* item = findItemByPath(path))
            item->setExpanded(open);
    }
}

QList<QTreeWidgetItem*> CTreeDeviceListView::areaRows() const
{
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        // The kind in the path tells areas from the unmatched folder, which is a top row as well.
        if (firstPathPart(top->text(PathColumn)).toInt() == AreaKind)
            rows.append(top);
    }
    return rows;
}

void CTreeDeviceListView::openAreaChildren()
{
    for (QTreeWidgetItem* area : areaRows())
        openChildren(area, true);
}

void CTreeDeviceListView::closeAreaChildren()
{
    for (QTreeWidgetItem* area : areaRows())
        openChildren(area, false);
}

void CTreeDeviceListView::openUnmatchedChildren()
{
    openChildren(unmatchedItem, true);
}

void CTreeDeviceListView::closeUnmatchedChildren()
{
    openChildren(unmatchedItem, false);
}

// ---- mouse ----------------------------------------------------------------------------------

void CTreeDeviceListView::slotCurrentChanged(QTreeWidgetItem* item)
{
    QTreeWidgetItem* anchor = anchorItem();
    // Moving among siblings keeps the anchor. Top rows all have a null parent and would count as
    // siblings, so the unmatched folder is excluded: going from an area to the folder, or back,
    // does set a new anchor.
    if (item && anchor && item->parent() == anchor->parent() && item != unmatchedItem && anchor != unmatchedItem)
        return;
    selectAnchor(item);
}

void CTreeDeviceListView::slotMouseButtonPressed(int button, QTreeWidgetItem* item, const QPoint&, int column)
{
    // Stored before anything else, because the click handler connected in the constructor reads
    // it.
    pressedButton = button;
    // With Shift or Ctrl held the press only concerns the selection, so it neither identifies a
    // device nor clears an alert.
    if (item && !shiftOrControlHeld()) {
        const QString path = item->text(PathColumn);
        const int kind = firstPathPart(path).toInt();
        const bool left = button == Qt::LeftButton;
        // Identifying starts with the press (true); the click that follows in
        // slotMouseButtonClicked passes false.
        if (kind == DeviceKind && left && column == IdentifyColumn)
            identifyClicked(lastPathPart(path), true, item);
        else if (kind == DeviceKind && left && column == AlertColumn)
            clearAlert(path);
        else if (kind == AmpKind && left && column == LabelColumn && !checkAmpItem(path))
            criticalBoxWithTexts(this, QStringLiteral("Internal error."));
        else if (kind == AmpKind && left && column == AlertColumn)
            clearAlert(path);
    }
    QTreeWidgetItem* anchor = anchorItem();
    if (item && anchor && item->parent() == anchor->parent())
        return;
    // Column -1 means that the press hit no column, and the anchor then stays as it is.
    if (column != -1)
        slotCurrentChanged(item);
}

void CTreeDeviceListView::slotMouseButtonClicked(int button, QTreeWidgetItem* item, const QPoint&, int column)
{
    clickedColumn = column;
    // Runs for a null row too, before the early return.
    chkSelectedItem(item);
    if (!item)
        return;
    const QString path = item->text(PathColumn);
    if (!shiftOrControlHeld() && firstPathPart(path).toInt() == DeviceKind && column == IdentifyColumn
        && button == Qt::LeftButton)
        identifyClicked(lastPathPart(path), false, item);

    QStringList paths;
    selectedPaths(paths, PathColumn);
    // A single selected row becomes the new anchor; the rest of the method only tidies up a
    // multiple selection.
    if (paths.size() < 2) {
        selectAnchor(item);
        return;
    }
    // The paths were read before this loop, so a deselected top row still counts below. With the
    // area and one of its devices selected, the area row is dropped, then all its devices and that
    // one device's children are selected.
    for (QTreeWidgetItem* top : {areaItem, unmatchedItem}) {
        if (top && top->isSelected())
            top->setSelected(false);
    }
    for (const QString& selected : paths) {
        if (QTreeWidgetItem* row = findItemByPath(selected)) {
            for (int i = 0; i < row->childCount(); ++i)
                row->child(i)->setSelected(true);
        }
    }
    deselectGrandchildren(areaItem);
    deselectGrandchildren(unmatchedItem);
}

// ---- renaming -------------------------------------------------------------------------------

bool CTreeDeviceListView::getRenameInfo(QString path, QString& caption, QString& fieldName, QString& label)
{
    // The caller gets the dialog's caption, the field's name and the present label. For an area
    // the label comes from areaName, for devices and amplifiers from the model's records, not from
    // the row's text, which for an amplifier carries a prefix.
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    const QString key = lastPathPart(path);
    switch (firstPathPart(path).toInt()) {
    case AreaKind:
        if (!areaName(key, label))
            return false;
        fieldName = QStringLiteral("Name");
        caption = QStringLiteral("Rename Workspace");
        return true;
    case DeviceKind: {
        const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(key) : nullptr;
        if (!entry || !entry->info())
            return false;
        label = wideToString(entry->info()->record()->label);
        break;
    }
    case AmpKind: {
        // An amplifier is found through its device, and the device's key stands only in the parent
        // row's path.
        QTreeWidgetItem* parent = item->parent();
        if (!parent || firstPathPart(parent->text(PathColumn)).toInt() != DeviceKind)
            return false;
        const CTreeDevice* entry =
            treeModel() ? treeModel()->findDevice(lastPathPart(parent->text(PathColumn))) : nullptr;
        const CTreeAmp* amp = entry ? entry->findAmp(key) : nullptr;
        if (!amp || !amp->info())
            return false;
        label = wideToString(amp->info()->record()->label);
        break;
    }
    default:
        // Cards and the unmatched folder end here, with the three output texts left as the caller
        // passed them.
        return true;
    }
    fieldName = QStringLiteral("Device");
    caption = QStringLiteral("Rename Device Labels");
    return true;
}

bool CTreeDeviceListView::getChangeIdInfo(QString path, QString& docPath, QString& caption, GUID& type)
{
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    // docPath is the path in the document, not the row's path: the device key alone for a device,
    // device/amplifier for an amplifier. type names the kind of record it leads to. Other kinds
    // have no ID to change and give false.
    switch (firstPathPart(path).toInt()) {
    case DeviceKind:
        docPath = lastPathPart(path);
        caption = QStringLiteral("Change Device ID");
        type = DocGuid::Device;
        return true;
    case AmpKind:
        if (!item->parent())
            return false;
        docPath = appendPath(lastPathPart(item->parent()->text(PathColumn)), lastPathPart(path));
        caption = QStringLiteral("Change Amp ID");
        type = DocGuid::Amplifier;
        return true;
    default:
        return false;
    }
}

bool CTreeDeviceListView::setLabel(QString path, QString label)
{
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    const QString key = lastPathPart(path);
    // Passes the label on by kind and does not write the row's text here. Unlike getRenameInfo, it
    // returns false for cards and the unmatched folder.
    switch (firstPathPart(path).toInt()) {
    case AreaKind:
        return renameArea(key, label);
    case DeviceKind:
        return renameDevice(key, label);
    case AmpKind: {
        QTreeWidgetItem* parent = item->parent();
        if (!parent || firstPathPart(parent->text(PathColumn)).toInt() != DeviceKind)
            return false;
        // The amplifier is addressed as device/amplifier, so a row that is not directly under a
        // device can't be renamed.
        return renameAmp(appendPath(lastPathPart(parent->text(PathColumn)), key), label);
    }
    default:
        return false;
    }
}
