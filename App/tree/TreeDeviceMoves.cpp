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
#include "TreeDeviceMoves.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "TreeArea.h"
#include "TreeContext.h"
#include "TreeDeviceListView.h"
#include "TreeModel.h"
#include "TreeQueries.h"
#include "TreeTabWidget.h"
#include "UpdateGuard.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString movesNullGuid = QLatin1String(kxNullGuidText);

constexpr int dragControlLimit = 32;
constexpr ushort highestDeviceId = 255;

} // namespace

QTreeWidgetItem* TreeDeviceMoves::topLevelItemOf(QTreeWidgetItem* item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

int TreeDeviceMoves::deviceRowCount(const QStringList& keys)
{
    // Amplifier and card rows are no devices: leaving them out is no refusal.
    return int(std::count_if(keys.cbegin(), keys.cend(),
                             [](const QString& key) { return firstPathPart(key) == QLatin1String("1"); }));
}

void TreeDeviceMoves::filterMovable(QStringList& keys, const QList<int>& refusedStates)
{
    QStringList kept;
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key) != QLatin1String("1"))
            continue;
        const int state = int(deviceState(m_view.eventList(), appendPath(removeFirstPathPart(key), movesNullGuid)));
        if (!refusedStates.contains(state))
            kept << key;
    }
    keys = kept;
}

QMimeData* TreeDeviceMoves::dragObject()
{
    QTreeWidgetItem* current = m_view.anchorItem();
    if (!current || firstPathPart(current->text(CTreeDeviceListView::PathColumn)) != QLatin1String("1"))
        return nullptr;
    QStringList keys;
    m_view.selectedPaths(keys, CTreeDeviceListView::PathColumn);
    if (keys.isEmpty())
        return nullptr;
    const int count = deviceRowCount(keys);
    filterMovable(keys, {3, 2});
    if (keys.size() != count) {
        criticalBoxWithTexts(&m_view, QStringLiteral("Cannot move device: only offline devices can be moved."));
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(QLatin1String(CTreeListView::dragFormat), QByteArray::number(count));
    if (m_dragInfo) {
        m_dragInfo->keys = keys;
        const auto* tabs = qobject_cast<QTabWidget*>(m_view.owner());
        m_dragInfo->sourceTab = qint16(tabs ? tabs->indexOf(&m_view) : 0);
    }
    return data;
}

bool TreeDeviceMoves::decodeDragItem(QDropEvent* event, QString& text)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    const QByteArray bytes = data ? data->data(QLatin1String(CTreeListView::dragFormat)) : QByteArray();
    if (bytes.isEmpty())
        return false;
    text = QString::fromLatin1(bytes);
    return true;
}

void TreeDeviceMoves::dropOnto(QTreeWidgetItem* target, QDropEvent* event)
{
    QTreeWidgetItem* current = m_view.anchorItem();
    if (!target) {
        m_view.dropOnItem(nullptr, event);
        return;
    }
    if (!current) {
        m_view.dropOnItem(target, event);
        return;
    }
    QTreeWidgetItem* top = topLevelItemOf(target);
    QTreeWidgetItem* sourceParent = current->parent();
    if (m_view.areaRow() && sourceParent == m_view.areaRow() && top == m_view.areaRow()) {
        m_view.chkSelectedItem(current);
        return;
    }
    if (sourceParent == top || !top) {
        m_view.dropOnItem(target, event);
        return;
    }
    if (sourceParent != m_view.unmatchedRow() && top == m_view.unmatchedRow()) {
        QStringList paths;
        m_view.selectedPaths(paths, CTreeDeviceListView::PathColumn);
        m_view.removeSelected(paths);
        return;
    }
    QString text;
    if (!decodeDragItem(event, text)
        || firstPathPart(target->text(CTreeDeviceListView::PathColumn)) < QLatin1String("0")
        || sourceParent == target) {
        m_view.dropOnItem(target, event);
        return;
    }
    if (event)
        event->acceptProposedAction();
    const CTreeArea* area =
        m_view.treeModel()
            ? m_view.treeModel()->findArea(removeFirstPathPart(top->text(CTreeDeviceListView::PathColumn)))
            : nullptr;
    if (!area) {
        m_view.dropOnItem(top, event);
        return;
    }
    int controlRoom = dragControlLimit - area->countedDeviceCount();
    int deviceRoom = CTreeContext::areaDeviceLimit - area->deviceCount();
    QList<ushort> ids;
    freeDeviceIds(top, ids);
    const QStringList keys = m_dragInfo ? m_dragInfo->keys : QStringList();
    for (const QString& key : keys) {
        const CTreeDevice* entry = m_view.treeModel()->findDevice(removeFirstPathPart(key));
        if (!entry || !entry->info())
            continue;
        const KXDevInfo device(*entry->info()->record());
        const bool amplifier = m_view.treeModel()->boolValue(wideToString(device.record()->desc));
        if (!amplifier && controlRoom == 0) {
            warningBoxWithTexts(&m_view, QStringLiteral("Maximum number of WOP3(%1) exceeded.").arg(dragControlLimit));
            continue;
        }
        if (deviceRoom == 0) {
            warningBoxWithTexts(
                &m_view, QStringLiteral("Maximum number of devices(%1) exceeded.").arg(CTreeContext::areaDeviceLimit));
            continue;
        }
        if (moveDeviceToArea(*device.record(), top, ids)) {
            if (!amplifier)
                --controlRoom;
            --deviceRoom;
        }
    }
}

void TreeDeviceMoves::freeDeviceIds(QTreeWidgetItem* area, QList<ushort>& ids)
{
    ids.clear();
    for (ushort id = 0; id <= highestDeviceId; ++id)
        ids << id;
    if (!area)
        return;
    for (int i = 0; i < area->childCount(); ++i) {
        bool number = false;
        const ushort taken = area->child(i)->text(CTreeDeviceListView::DecimalIdColumn).toUShort(&number);
        if (number)
            ids.removeOne(taken);
    }
    std::sort(ids.begin(), ids.end());
}

bool TreeDeviceMoves::moveDeviceToArea(const tagKXDEV& device, QTreeWidgetItem* area, QList<ushort>& ids)
{
    if (!area || ids.isEmpty())
        return false;
    KXDevInfo moved(device);
    if (!stringToGuid(removeFirstPathPart(area->text(CTreeDeviceListView::PathColumn)), moved.record()->area))
        return false;
    // A device whose ID is still free in the area keeps it; another takes
    // the lowest free one.
    if (ids.contains(moved.record()->no))
        ids.removeOne(moved.record()->no);
    else
        moved.record()->no = ids.takeFirst();
    KXStrInfo where(guidToString(moved.record()->id));
    return setDocRecord(m_view.eventList(), &DocGuid::Device, where.record(), moved.record());
}
