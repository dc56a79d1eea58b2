// The device tree's drag and drop as the toolkit delivers it, and the
// changed device record that moves a row between the area and the folder
// once the document announces it. The rules are TreeDeviceMoves'.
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

// As a record's area this value means that the device belongs to no area and sits in the unmatched
// folder.
const QString dragNullGuid = QLatin1String(kxNullGuidText);

} // namespace

void CTreeDeviceListView::startDrag(Qt::DropActions)
{
    // Without drag data no drag starts. QDrag takes ownership of the data, and Qt disposes of the
    // drag object once the drop is over, so nothing is deleted here.
    QMimeData* data = dragObject();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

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

// ---- the changed record ---------------------------------------------------------------------

bool CTreeDeviceListView::deviceChanged(NotifyData* data, QString& oldArea, QString& newArea)
{
    if (!data)
        return false;
    KXDevInfo device;
    data->copyRecord(data->record(), device.record());
    const tagKXDEV& record = *device.record();
    // The record already holds the new area while the row still hangs under its old parent, so
    // comparing the two shows whether the device moved.
    QTreeWidgetItem* item = itemOf(DeviceKind, guidToString(record.id));
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return false;
    // The parent's path is kind/GUID; without its first part it is the plain GUID that record.area
    // can be compared with.
    oldArea = removeFirstPathPart(parent->text(PathColumn));
    newArea = guidToString(record.area);
    if (oldArea == newArea)
        return updateDeviceTexts(record);
    // The folder and the areas differ in the kind part of their paths, so the kind has to follow
    // from the GUID. The result must match the paths that buildTree and addAreaItem write, or the
    // new parent is not found.
    const QString parentPath = newArea == dragNullGuid ? QStringLiteral("%1/%2").arg(int(UnmatchedKind)).arg(newArea)
                                                       : QStringLiteral("%1/%2").arg(int(AreaKind)).arg(newArea);
    QTreeWidgetItem* newParent = findItemByPath(parentPath);
    if (!newParent)
        return false;
    // Set for the whole removal and re-adding, and cleared before the result is tested, so a
    // failed move does not leave it set.
    moving = true;
    const bool moved = relocateDeviceItem(item, parent, newParent, record);
    moving = false;
    if (!moved)
        return false;
    display.updateAmpColors(guidToString(record.id));
    return true;
}

bool CTreeDeviceListView::relocateDeviceItem(QTreeWidgetItem* item, QTreeWidgetItem*, QTreeWidgetItem* newParent,
                                             const tagKXDEV& record)
{
    // Read before removeItem: the old row is not touched afterwards. The device gets a new row
    // built from the record, and the expanded state is all that carries over from the old one.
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
    // The children are new rows too and start unselected; selecting them gives the same picture as
    // a multiple selection in slotMouseButtonClicked.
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
    // The number goes into two columns: the visible one in the current display form, the hidden
    // one always in decimal.
    const QString decimal = QString::number(record.no);
    item->setText(LabelColumn, wideToString(record.label));
    item->setText(IdColumn, display.deviceIdText(decimal));
    item->setText(DecimalIdColumn, decimal);
    return true;
}
