// The device tree's reactions to the selection and to the user: the tree
// window's button states, opening windows for rows, expanding and collapsing
// the selection together, keys, the Identify and Alert cells, and the tab
// widget's toolbar commands.
#include "TreeDeviceListView.h"

#include "GuidLiteral.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "TreeArea.h"
#include "TreeIconManager.h"
#include "TreeListViewItem.h"
#include "TreeModel.h"
#include "TreeQueries.h"

#include <QMetaObject>

namespace {

const QString selectionNullGuidText = QLatin1String(kxNullGuidText);

// An area holds at most this many devices.
constexpr int areaDeviceLimit = 253;

} // namespace

// ---- button states --------------------------------------------------------------------------

void CTreeDeviceListView::chkSelectedItem(QTreeWidgetItem* item)
{
    bool newDevice = false;
    bool detail = false;
    bool signalPath = false;
    bool properties = false;
    if (item) {
        QStringList paths;
        selectedPaths(paths, PathColumn);
        const QString model = item->text(ModelColumn);
        const QString path = item->text(PathColumn);
        const int kind = firstPathPart(path).toInt();
        QTreeWidgetItem* top = item;
        while (top->parent())
            top = top->parent();
        const bool inArea = top == areaItem && areaItem;
        if (paths.size() == 1 && inArea) {
            if (treeModel() && treeModel()->boolValue(model)) {
                detail = true;
                signalPath = kind == DeviceKind && treeModel()->inSecondSet(model);
                properties = true;
            } else if (kind != CardKind) {
                const CTreeArea* area =
                    kind == AreaKind && treeModel() ? treeModel()->findArea(removeFirstPathPart(path)) : nullptr;
                newDevice = !(area && area->deviceCount() >= areaDeviceLimit);
            }
        } else if (paths.isEmpty() && inArea) {
            newDevice = true;
        }
    }
    emit selectionStateChanged(newDevice, detail, signalPath, properties);
}

void CTreeDeviceListView::deselectGrandchildren(QTreeWidgetItem* parent)
{
    if (!parent)
        return;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (child->isSelected())
            continue;
        for (int j = 0; j < child->childCount(); ++j)
            child->child(j)->setSelected(false);
    }
}

QString CTreeDeviceListView::deviceIdText(const QString& decimalId) const
{
    if (decimalId.isEmpty())
        return decimalId;
    bool hex = false;
    return readHexIdPreference(hex) && hex ? toHexText(decimalId.toUInt()) : decimalId;
}

// ---- identify and alert ---------------------------------------------------------------------

void CTreeDeviceListView::identifyClicked(const QString& deviceGuid, bool pressed, QTreeWidgetItem*)
{
    if (deviceState(eventList(), appendPath(deviceGuid, selectionNullGuidText)) == 0)
        return;
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(deviceGuid) : nullptr;
    if (!entry || !entry->info())
        return;
    const bool on = entry->iconFlag1() != 0;
    if (pressed == on)
        return;
    if (identifyPending) {
        identifyPending = false;
        return;
    }
    sendIdentify(deviceGuid, wideToString(entry->info()->record()->desc), !on, false);
}

bool CTreeDeviceListView::sendIdentify(const QString& deviceGuid, const QString& model, bool on, bool fromMenu)
{
    if (!translator())
        return false;
    BYTE value[4] = {BYTE(on ? 1 : 0), 0, 0, 0};
    const GUID& command = model.contains(QLatin1String("RLQ")) ? DocGuid::IdentifyRLQ : DocGuid::Identify;
    KXStrInfo where(deviceGuid);
    if (FAILED(translator()->Request(&command, where.record(), int(sizeof value), value)))
        return false;
    if (!fromMenu && on)
        identifyPending = true;
    return true;
}

bool CTreeDeviceListView::clearAlert(const QString& path)
{
    QString documentPath;
    if (!documentPathOf(path, documentPath))
        return false;
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    item->setIcon(AlertColumn, QIcon());
    CTreeDevice* entry = treeModel() ? treeModel()->findDevice(firstPathPart(documentPath)) : nullptr;
    CTreeAmp* amp = entry ? entry->findAmp(lastPathPart(documentPath)) : nullptr;
    if (!amp)
        return false;
    amp->setLogMark(0);
    return true;
}

bool CTreeDeviceListView::documentPathOf(const QString& path, QString& documentPath)
{
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    switch (firstPathPart(path).toInt()) {
    case DeviceKind:
        documentPath = appendPath(lastPathPart(path), selectionNullGuidText);
        return true;
    case AmpKind: {
        QTreeWidgetItem* parent = item->parent();
        if (!parent || firstPathPart(parent->text(PathColumn)).toInt() != DeviceKind)
            return false;
        documentPath = appendPath(lastPathPart(parent->text(PathColumn)), lastPathPart(path));
        return true;
    }
    default:
        return false;
    }
}

bool CTreeDeviceListView::updateItemIcons(QTreeWidgetItem* item, int state)
{
    if (!item)
        return false;
    if (state == 0) {
        item->setIcon(IdentifyColumn, QIcon());
        item->setIcon(AlertColumn, QIcon());
    } else if (state == 1 && firstPathPart(item->text(PathColumn)).toInt() == DeviceKind) {
        const CTreeDevice* entry =
            treeModel() ? treeModel()->findDevice(lastPathPart(item->text(PathColumn))) : nullptr;
        if (!entry || !iconManager())
            return false;
        item->setIcon(IdentifyColumn,
                      QIcon(iconManager()->identifyPixmap(entry->iconFlag1() != 0, entry->iconFlag2() != 0)));
    }
    return true;
}

bool CTreeDeviceListView::updateAmpColors(const QString& deviceGuid)
{
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(deviceGuid) : nullptr;
    QTreeWidgetItem* deviceItem = itemOf(DeviceKind, deviceGuid);
    if (!entry || !deviceItem)
        return false;
    QStringList marked;
    entry->clashingAmps(marked);
    for (int i = 0; i < deviceItem->childCount(); ++i) {
        auto* child = dynamic_cast<CTreeListViewItem*>(deviceItem->child(i));
        if (!child || firstPathPart(child->text(PathColumn)).toInt() != AmpKind)
            continue;
        child->setTextColor(marked.contains(lastPathPart(child->text(PathColumn))) ? Qt::red : Qt::black);
    }
    viewport()->update();
    return true;
}

// ---- opening windows ------------------------------------------------------------------------

void CTreeDeviceListView::slotDoubleClicked(QTreeWidgetItem* item)
{
    if (clickedColumn == LabelColumn)
        openItem(item);
}

void CTreeDeviceListView::openItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->text(PathColumn);
    QTreeWidgetItem* parent = item->parent();
    switch (firstPathPart(path).toInt()) {
    case DeviceKind:
        if (parent != unmatchedItem)
            openAmp(appendPath(lastPathPart(path), selectionNullGuidText), DocGuid::Amplifier,
                    appendPath(lastPathPart(path), selectionNullGuidText));
        break;
    case AmpKind:
        if (parent && parent->parent() != unmatchedItem) {
            const QString ampPath = appendPath(lastPathPart(parent->text(PathColumn)), lastPathPart(path));
            openAmp(ampPath, DocGuid::Amplifier, ampPath);
        }
        break;
    case CardKind: {
        if (!parent || !isOutsideUnmatched(item))
            break;
        QString basePath;
        if (!documentPathOf(parent->text(PathColumn), basePath))
            break;
        if (menuChoice.componentHasEditorForm(basePath, removeFirstPathPart(path)))
            openComponent(basePath, removeFirstPathPart(path));
        break;
    }
    default:
        break;
    }
}

void CTreeDeviceListView::openDetail(const QStringList& paths)
{
    if (!paths.isEmpty())
        openItem(findItemByPath(paths.first()));
}

void CTreeDeviceListView::showSignalPath(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && documentPathOf(paths.first(), documentPath))
        openAmp(documentPath, DocGuid::SignalPathWindow, documentPath);
}

void CTreeDeviceListView::openProperties(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && documentPathOf(paths.first(), documentPath))
        openAmp(documentPath, DocGuid::PropertiesWindow, documentPath);
}

// ---- expanding, keys ------------------------------------------------------------------------

void CTreeDeviceListView::slotExpanded(QTreeWidgetItem* item)
{
    if (moving || !item || !item->isSelected())
        return;
    QStringList paths;
    selectedPaths(paths, PathColumn);
    for (const QString& path : paths) {
        if (QTreeWidgetItem* row = findItemByPath(path))
            row->setExpanded(true);
    }
}

void CTreeDeviceListView::slotCollapsed(QTreeWidgetItem* item)
{
    if (moving || !item || !item->isSelected())
        return;
    QStringList paths;
    selectedPaths(paths, PathColumn);
    for (const QString& path : paths) {
        QTreeWidgetItem* row = findItemByPath(path);
        if (row && row != areaItem && row != unmatchedItem)
            row->setExpanded(false);
    }
    chkSelectedItem(item);
}

void CTreeDeviceListView::keyCommand(int key)
{
    QStringList paths;
    selectedPaths(paths, PathColumn);
    const bool arrow = key >= Qt::Key_Left && key <= Qt::Key_Down;
    if (!arrow && !allOutsideUnmatched(paths))
        return;
    if (key == Qt::Key_Return) {
        if (paths.size() == 1)
            openDetail(paths);
    } else if (key == Qt::Key_Delete) {
        deleteSelected(paths);
    } else if (arrow) {
        chkSelectedItem(paths.isEmpty() ? nullptr : findItemByPath(paths.first()));
    }
}

bool CTreeDeviceListView::allOutsideUnmatched(const QStringList& paths)
{
    for (const QString& path : paths) {
        QTreeWidgetItem* item = findItemByPath(path);
        if (!item || !isOutsideUnmatched(item))
            return false;
    }
    return true;
}

bool CTreeDeviceListView::isOutsideUnmatched(const QTreeWidgetItem* item) const
{
    for (; item; item = item->parent()) {
        if (item == unmatchedItem)
            return false;
    }
    return true;
}

// ---- the tab widget's commands --------------------------------------------------------------

void CTreeDeviceListView::openAllTree()
{
    openAreaChildren();
    openUnmatchedChildren();
    QList<QTreeWidgetItem*> tops = areaRows();
    tops.append(unmatchedItem);
    for (QTreeWidgetItem* top : std::as_const(tops)) {
        if (top)
            top->setExpanded(true);
    }
    QStringList paths;
    selectedPaths(paths, PathColumn);
    if (QTreeWidgetItem* first = paths.isEmpty() ? nullptr : findItemByPath(paths.first())) {
        scrollToItem(first);
        chkSelectedItem(first);
    }
}

void CTreeDeviceListView::closeAllTree()
{
    closeAreaChildren();
    closeUnmatchedChildren();
    QList<QTreeWidgetItem*> tops = areaRows();
    tops.append(unmatchedItem);
    for (QTreeWidgetItem* top : std::as_const(tops)) {
        if (top)
            top->setExpanded(false);
    }
}

void CTreeDeviceListView::openDeviceDetail()
{
    QStringList paths;
    selectedPaths(paths, PathColumn);
    openDetail(paths);
}

void CTreeDeviceListView::openSignalPath()
{
    QStringList paths;
    selectedPaths(paths, PathColumn);
    showSignalPath(paths);
}

void CTreeDeviceListView::openDeviceProperty()
{
    QStringList paths;
    selectedPaths(paths, PathColumn);
    openProperties(paths);
}

void CTreeDeviceListView::newDevice()
{
    QStringList paths;
    selectedPaths(paths, PathColumn);
    if (!paths.isEmpty() && !insertNewDevices(paths))
        criticalBoxWithTexts(this, QStringLiteral("Internal error."));
}

void CTreeDeviceListView::broadcastToTree(const QString& path)
{
    revealItem(path);
}

void CTreeDeviceListView::closeDeviceLostAlert() {}
