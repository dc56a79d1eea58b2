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

// Fills the amplifier part of a document path when the device itself is meant.
const QString selectionNullGuidText = QLatin1String(kxNullGuidText);

// An area holds at most this many devices.
constexpr int areaDeviceLimit = 253;

} // namespace

// ---- button states --------------------------------------------------------------------------

void CTreeDeviceListView::chkSelectedItem(QTreeWidgetItem* item)
{
    // All four states start off and are announced on every call, so a null item, several selected
    // rows or a row in the unmatched folder turn every one of them off.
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
            // With one row selected inside the area, a model for which boolValue holds gets the
            // window commands, and the signal path only on a device row whose model is in the
            // second set. Other rows except cards offer a new device instead.
            if (treeModel() && treeModel()->boolValue(model)) {
                detail = true;
                signalPath = kind == DeviceKind && treeModel()->inSecondSet(model);
                properties = true;
            } else if (kind != CardKind) {
                // The device limit is looked up for the area row: 252 devices leave newDevice on,
                // 253 turn it off.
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
    // A selected child keeps the selection below it; under an unselected child the rows are
    // deselected.
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (child->isSelected())
            continue;
        for (int j = 0; j < child->childCount(); ++j)
            child->child(j)->setSelected(false);
    }
}

// ---- identify and alert ---------------------------------------------------------------------

bool CTreeDeviceListView::documentPathOf(const QString& path, QString& documentPath)
{
    // Turns a view path, "<kind>/<guid>", into the document's "<device>/<amplifier>". A device D
    // gives "D/<null GUID>"; an amplifier A under D gives "D/A", with D taken from the parent row.
    // For other kinds, and for a path without a row, the result is false and documentPath stays as
    // it was.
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
        // A device lying directly in the unmatched folder opens nothing.
        if (parent != unmatchedItem)
            openAmp(appendPath(lastPathPart(path), selectionNullGuidText), DocGuid::Amplifier,
                    appendPath(lastPathPart(path), selectionNullGuidText));
        break;
    case AmpKind:
        // An amplifier is one level deeper than its device, so here the grandparent is compared
        // with the folder.
        if (parent && parent->parent() != unmatchedItem) {
            const QString ampPath = appendPath(lastPathPart(parent->text(PathColumn)), lastPathPart(path));
            openAmp(ampPath, DocGuid::Amplifier, ampPath);
        }
        break;
    case CardKind: {
        // isOutsideUnmatched climbs the whole parent chain, so the card's depth does not matter.
        // The document path comes from the parent row, and the window opens only when the editor
        // server has a form for this card.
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
    // Only the first path counts. documentPathOf refuses area and card rows, so nothing opens for
    // them.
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
    // Expanding one selected row opens the whole selection. Qt reports an expansion only for a row
    // that was closed before, so the rows opened here cannot set off an endless round.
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
        // The two top rows stay open when a collapse spreads over the selection; otherwise closing
        // one device could fold away everything below them.
        if (row && row != areaItem && row != unmatchedItem)
            row->setExpanded(false);
    }
    chkSelectedItem(item);
}

void CTreeDeviceListView::keyCommand(int key)
{
    QStringList paths;
    selectedPaths(paths, PathColumn);
    // Qt numbers the arrow keys in a row, Left, Up, Right, Down, so the range test covers just
    // these four.
    const bool arrow = key >= Qt::Key_Left && key <= Qt::Key_Down;
    // Return and Delete are refused as soon as one selected row lies in the unmatched folder.
    // Arrow keys pass, since they only refresh the button states. An empty selection passes too.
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
    // A path without a row counts as not outside; an empty list gives true.
    for (const QString& path : paths) {
        QTreeWidgetItem* item = findItemByPath(path);
        if (!item || !isOutsideUnmatched(item))
            return false;
    }
    return true;
}

bool CTreeDeviceListView::isOutsideUnmatched(const QTreeWidgetItem* item) const
{
    // The loop ends before item becomes null, so an unset unmatchedItem matches nothing and the
    // row counts as outside.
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
    // unmatchedItem can be null, since removeItem clears it when the folder row goes, so each top
    // row is checked before use.
    for (QTreeWidgetItem* top : std::as_const(tops)) {
        if (top)
            top->setExpanded(true);
    }
    QStringList paths;
    selectedPaths(paths, PathColumn);
    // The rows above the selection may just have grown, so the first selected row is brought back
    // into view.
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
    // An empty selection is passed over silently; the box appears only when insertNewDevices
    // reports a failure.
    if (!paths.isEmpty() && !insertNewDevices(paths))
        criticalBoxWithTexts(this, QStringLiteral("Internal error."));
}

void CTreeDeviceListView::broadcastToTree(const QString& path)
{
    // Has the same effect as an OpenWindow event of the kind TreeWindow.
    revealItem(path);
}

void CTreeDeviceListView::closeDeviceLostAlert() {}
