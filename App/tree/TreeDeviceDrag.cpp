// Dragging devices between the "Unmatched Device" folder and the area: a drop
// into the area gives each device the area and a free ID and writes its
// record; a drop on the folder disengages the devices. Only offline devices
// move, and an area holds at most 253 devices, 32 of them WOP3 units. The
// rows move when the document announces the changed record (deviceChanged).
//
// The drag carries the format "DU2/TreeView/dragItem" with the count of the
// dragged rows as decimal text; the rows themselves travel in the tab
// widget's drag record. The drop target is the row under the drop position:
// Qt's views do not make the row under a drag current, as the rules were
// written for.
#include "TreeDeviceListView.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "TreeArea.h"
#include "TreeContext.h"
#include "TreeModel.h"
#include "TreeQueries.h"
#include "TreeTabWidget.h"
#include "UpdateGuard.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString dragNullGuid = QLatin1String(kxNullGuidText);

constexpr int dragControlLimit = 32;
constexpr ushort highestDeviceId = 255;

} // namespace

QTreeWidgetItem* CTreeDeviceListView::topLevelItemOf(QTreeWidgetItem* item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

void CTreeDeviceListView::filterMovable(QStringList& keys, const QList<int>& refusedStates)
{
    QStringList kept;
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key) != QLatin1String("1"))
            continue;
        const int state = int(deviceState(eventList(), appendPath(removeFirstPathPart(key), dragNullGuid)));
        if (!refusedStates.contains(state))
            kept << key;
    }
    keys = kept;
}

// ---- dragging -------------------------------------------------------------------------------

QMimeData* CTreeDeviceListView::dragObject()
{
    QTreeWidgetItem* current = anchorItem();
    if (!current || firstPathPart(current->text(PathColumn)) != QLatin1String("1"))
        return nullptr;
    QStringList keys;
    selectedPaths(keys, PathColumn);
    if (keys.isEmpty())
        return nullptr;
    const int count = int(keys.size());
    filterMovable(keys, {3, 2});
    if (keys.size() != count) {
        criticalBoxWithTexts(this, QStringLiteral("Cannot move device: only offline devices can be moved."));
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(QLatin1String(dragFormat), QByteArray::number(count));
    if (dragInfo) {
        dragInfo->keys = keys;
        const auto* tabs = qobject_cast<QTabWidget*>(owner());
        dragInfo->sourceTab = qint16(tabs ? tabs->indexOf(this) : 0);
    }
    return data;
}

void CTreeDeviceListView::startDrag(Qt::DropActions)
{
    QMimeData* data = dragObject();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

bool CTreeDeviceListView::decodeDragItem(QDropEvent* event, QString& text)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    const QByteArray bytes = data ? data->data(QLatin1String(dragFormat)) : QByteArray();
    if (bytes.isEmpty())
        return false;
    text = QString::fromLatin1(bytes);
    return true;
}

// ---- dropping -------------------------------------------------------------------------------

void CTreeDeviceListView::dropEvent(QDropEvent* event)
{
    contentsDropEvent(event);
}

void CTreeDeviceListView::contentsDropEvent(QDropEvent* event)
{
    if (!event)
        return;
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    dropOnto(target, event);
}

void CTreeDeviceListView::dropOnto(QTreeWidgetItem* target, QDropEvent* event)
{
    QTreeWidgetItem* current = anchorItem();
    if (!target) {
        dropOnItem(nullptr, event);
        return;
    }
    if (!current) {
        dropOnItem(target, event);
        return;
    }
    QTreeWidgetItem* top = topLevelItemOf(target);
    QTreeWidgetItem* sourceParent = current->parent();
    if (areaItem && sourceParent == areaItem && top == areaItem) {
        chkSelectedItem(current);
        return;
    }
    if (sourceParent == top || !top) {
        dropOnItem(target, event);
        return;
    }
    if (sourceParent != unmatchedItem && top == unmatchedItem) {
        QStringList paths;
        selectedPaths(paths, PathColumn);
        removeSelected(paths);
        return;
    }
    QString text;
    if (!decodeDragItem(event, text) || firstPathPart(target->text(PathColumn)) < QLatin1String("0")
        || sourceParent == target) {
        dropOnItem(target, event);
        return;
    }
    if (event)
        event->acceptProposedAction();
    const CTreeArea* area = treeModel() ? treeModel()->findArea(removeFirstPathPart(top->text(PathColumn))) : nullptr;
    if (!area) {
        dropOnItem(top, event);
        return;
    }
    int controlRoom = dragControlLimit - area->countedDeviceCount();
    int deviceRoom = CTreeContext::areaDeviceLimit - area->deviceCount();
    QList<ushort> ids;
    freeDeviceIds(top, ids);
    const QStringList keys = dragInfo ? dragInfo->keys : QStringList();
    for (const QString& key : keys) {
        const CTreeDevice* entry = treeModel()->findDevice(removeFirstPathPart(key));
        if (!entry || !entry->info())
            continue;
        const KXDevInfo device(*entry->info()->record());
        const bool amplifier = treeModel()->boolValue(wideToString(device.record()->desc));
        if (!amplifier && controlRoom == 0) {
            warningBoxWithTexts(this, QStringLiteral("Maximum number of WOP3(%1) exceeded.").arg(dragControlLimit));
            continue;
        }
        if (deviceRoom == 0) {
            warningBoxWithTexts(
                this, QStringLiteral("Maximum number of devices(%1) exceeded.").arg(CTreeContext::areaDeviceLimit));
            continue;
        }
        if (moveDeviceToArea(*device.record(), top, ids)) {
            if (!amplifier)
                --controlRoom;
            --deviceRoom;
        }
    }
}

void CTreeDeviceListView::freeDeviceIds(QTreeWidgetItem* area, QList<ushort>& ids)
{
    ids.clear();
    for (ushort id = 0; id <= highestDeviceId; ++id)
        ids << id;
    if (!area)
        return;
    for (int i = 0; i < area->childCount(); ++i) {
        bool number = false;
        const ushort taken = area->child(i)->text(DecimalIdColumn).toUShort(&number);
        if (number)
            ids.removeOne(taken);
    }
    std::sort(ids.begin(), ids.end());
}

bool CTreeDeviceListView::moveDeviceToArea(const tagKXDEV& device, QTreeWidgetItem* area, QList<ushort>& ids)
{
    if (!area || ids.isEmpty())
        return false;
    KXDevInfo moved(device);
    if (!stringToGuid(removeFirstPathPart(area->text(PathColumn)), moved.record()->area))
        return false;
    // A device whose ID is still free in the area keeps it; another takes
    // the lowest free one.
    if (ids.contains(moved.record()->no))
        ids.removeOne(moved.record()->no);
    else
        moved.record()->no = ids.takeFirst();
    KXStrInfo where(guidToString(moved.record()->id));
    return setDocRecord(eventList(), &DocGuid::Device, where.record(), moved.record());
}

// ---- the changed record ---------------------------------------------------------------------

bool CTreeDeviceListView::deviceChanged(NotifyData* data, QString& oldArea, QString& newArea)
{
    if (!data)
        return false;
    KXDevInfo device;
    data->copyRecord(data->record(), device.record());
    const tagKXDEV& record = *device.record();
    QTreeWidgetItem* item = itemOf(DeviceKind, guidToString(record.id));
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return false;
    oldArea = removeFirstPathPart(parent->text(PathColumn));
    newArea = guidToString(record.area);
    if (oldArea == newArea)
        return updateDeviceTexts(record);
    const QString parentPath = newArea == dragNullGuid ? QStringLiteral("%1/%2").arg(int(UnmatchedKind)).arg(newArea)
                                                       : QStringLiteral("%1/%2").arg(int(AreaKind)).arg(newArea);
    QTreeWidgetItem* newParent = findItemByPath(parentPath);
    if (!newParent)
        return false;
    moving = true;
    const bool moved = relocateDeviceItem(item, parent, newParent, record);
    moving = false;
    if (!moved)
        return false;
    updateAmpColors(guidToString(record.id));
    return true;
}

bool CTreeDeviceListView::relocateDeviceItem(QTreeWidgetItem* item, QTreeWidgetItem*, QTreeWidgetItem* newParent,
                                             const tagKXDEV& record)
{
    const bool open = item->isExpanded();
    removeItem(item);
    QTreeWidgetItem* moved = addDeviceItem(newParent, record, open);
    if (!moved)
        return false;
    selectAnchor(moved);
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(guidToString(record.id)) : nullptr;
    if (entry) {
        if (!treeModel()->boolValue(wideToString(record.desc)))
            addAmpItems(moved, entry);
        addCardItems(moved, entry);
    }
    for (int i = 0; i < moved->childCount(); ++i)
        moved->child(i)->setSelected(true);
    chkSelectedItem(moved);
    return true;
}

bool CTreeDeviceListView::updateDeviceTexts(const tagKXDEV& record)
{
    QTreeWidgetItem* item = itemOf(DeviceKind, guidToString(record.id));
    if (!item)
        return false;
    const QString decimal = QString::number(record.no);
    item->setText(LabelColumn, wideToString(record.label));
    item->setText(IdColumn, deviceIdText(decimal));
    item->setText(DecimalIdColumn, decimal);
    return true;
}
