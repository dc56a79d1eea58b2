// The device tree's context menu: which variant the selection gets, where it
// opens, and the commands behind it that work on devices and amplifiers
// (identify, copy and paste, matching, the card editor, the event log and
// the rename with channel labels). The commands that add, delete and move
// devices are in TreeDeviceCommands.cpp.
#include "TreeDeviceListView.h"

#include "AppGuids.h"
#include "DialogFlags.h"
#include "DocQueries.h"
#include "GuardedRun.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SlotFunc.h"
#include "TreeContext.h"
#include "TreeIconManager.h"
#include "TreeModel.h"
#include "TreeRenameDlg.h"

#include <QContextMenuEvent>
#include <QHeaderView>

namespace {

using MenuCommand = void (CTreeDeviceListView::*)(const QStringList&);

// A menu code paired with the view method that runs it. Every method takes the selection's paths,
// so one table can hold them all; actions that need no paths have small wrappers that ignore the
// list.
struct MenuRow {
    int code;
    MenuCommand run;
};

// The rows whose commands are the commands object's.
struct CommandRow {
    int code;
    // A pointer to a member of another class has a different type, so these rows need their own
    // table and are called on commands instead of on the view.
    void (TreeDeviceCommands::*run)(const QStringList&);
};

} // namespace

// ---- showing the menu -----------------------------------------------------------------------

void CTreeDeviceListView::contextMenuEvent(QContextMenuEvent* event)
{
    contentsContextMenuEvent(event);
}

// Reads the selection's paths once, before the menu opens, and hands the same list to prepareMenu
// and execMenuCommand. The chosen command therefore gets the paths the menu was prepared for, even
// if the selection changes while the menu is open.
void CTreeDeviceListView::contentsContextMenuEvent(QContextMenuEvent* event)
{
    if (!event)
        return;
    QStringList paths;
    selectedPaths(paths, PathColumn);
    if (paths.isEmpty())
        return;
    CTreeContext menu(treeModel(), this);
    // The menu is given a reference of its own: AddRef comes before the hand-over, and nothing
    // here releases it afterwards. Without a document the menu is still prepared.
    if (IUnknown* held = document()) {
        held->AddRef();
        menu.attachDocument(held);
    }
    if (!prepareMenu(paths, &menu))
        return;
    QPoint position;
    if (event->reason() == QContextMenuEvent::Mouse) {
        position = event->globalPos();
    } else if (event->reason() == QContextMenuEvent::Keyboard) {
        QTreeWidgetItem* item = findItemByPath(paths.first());
        if (!item)
            return;
        // Counts the row's ancestors: 0 for an area, 1 for a device in it, 2 for an amplifier or
        // card.
        int depth = 0;
        for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            ++depth;
        const QRect rect = visualItemRect(item);
        // Places the menu just right of the row's indentation. With an indentation of 20, a device
        // (depth 1) gets 2 * 20 + 10 = 50 pixels from the left of its rectangle. The header's
        // height is added because visualItemRect counts from the viewport, which begins below the
        // header.
        position = event->globalPos()
                   + QPoint(rect.left() + (depth + 1) * indentation() + 10, rect.top() + header()->height() + 11);
    } else {
        const QRect frame = geometry();
        position = mapToGlobal(QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2));
    }
    menu.exec(position);
    execMenuCommand(menu.command(), paths);
}

QTreeWidgetItem* CTreeDeviceListView::selectionRow(const QString& path)
{
    // A card's path names only its slot, which every device with a card in
    // that slot shares: the selection's own row is the one meant.
    QTreeWidgetItem* anchor = anchorItem();
    return anchor && anchor->text(PathColumn) == path ? anchor : findItemByPath(path);
}

// ---- the commands ---------------------------------------------------------------------------

void CTreeDeviceListView::execMenuCommand(int command, QStringList paths)
{
    using V = CTreeDeviceListView;
    static const MenuRow rows[] = {
        {CTreeContext::NewAmp, &V::newDevicesCommand},
        {CTreeContext::Rename, &V::renameSelected},
        {CTreeContext::Renumber, &V::changeIdCommand},
        {CTreeContext::Identify, &V::identifySelected},
        {CTreeContext::Properties, &V::openProperties},
        {CTreeContext::CopyAll, &V::copyAll},
        {CTreeContext::CopySelect, &V::copySelect},
        {CTreeContext::Paste, &V::pasteSelected},
        {CTreeContext::Matching, &V::matchSelected},
        {CTreeContext::ShowDevDetailView, &V::openDetail},
        {CTreeContext::ShowSignalPathView, &V::showSignalPath},
        {CTreeContext::ShowCardEditor, &V::openCardEditor},
        {CTreeContext::DeviceInformation, &V::deviceInformationCommand},
        {CTreeContext::Update, &V::updateCommand},
        {CTreeContext::ShowAlrtLog, &V::showAlertLog},
        {CTreeContext::Move, &V::moveCommand},
    };
    using C = TreeDeviceCommands;
    static const CommandRow commandRows[] = {
        {CTreeContext::CardColection, &C::selectCards},
        {CTreeContext::Delete, &C::deleteSelected},
        {CTreeContext::Remove, &C::removeSelected},
        {CTreeContext::ShowUtility, &C::showUtility},
        {CTreeContext::ShowSceneMng, &C::showSceneManager},
        {CTreeContext::ShowAlrtSetup, &C::showAlertSetup},
        {CTreeContext::ResetFaultOut, &C::resetFaultOutSelected},
    };
    // The first matching code runs its command and ends the search, the view's table before the
    // commands' one. A code found in neither table does nothing.
    for (const MenuRow& row : rows) {
        if (row.code == command) {
            (this->*row.run)(paths);
            return;
        }
    }
    for (const CommandRow& row : commandRows) {
        if (row.code == command) {
            (commands.*row.run)(paths);
            return;
        }
    }
}

void CTreeDeviceListView::newDevicesCommand(const QStringList& paths)
{
    // The methods in the table return nothing, so a failed insert has to be told to the user here
    // or it would be lost.
    if (!insertNewDevices(paths))
        criticalBoxWithTexts(this, QStringLiteral("Internal error."));
}

void CTreeDeviceListView::changeIdCommand(const QStringList& paths)
{
    changeId(paths);
}

void CTreeDeviceListView::deviceInformationCommand(const QStringList&)
{
    emitDevInfo();
}

void CTreeDeviceListView::updateCommand(const QStringList&)
{
    emitUpdate();
}

void CTreeDeviceListView::moveCommand(const QStringList&)
{
    moveToArea();
}

// Works on the first path alone, and only if it is a device with both a model entry and a row.
void CTreeDeviceListView::identifySelected(const QStringList& paths)
{
    if (paths.isEmpty() || firstPathPart(paths.first()).toInt() != DeviceKind)
        return;
    const QString device = removeFirstPathPart(paths.first());
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(device) : nullptr;
    if (!entry || !entry->info() || !findItemByPath(paths.first()))
        return;
    // Asks for the opposite of the present state: an icon flag 1 of 0 passes true, any other value
    // passes false.
    display.sendIdentify(device, wideToString(entry->info()->record()->desc), entry->iconFlag1() == 0, true);
}

// Turns a row's path into the one copyItem takes: 1/D gives D, and 2/A below the row 1/D gives
// D/A. Areas, cards and the folder are refused. item is set even when the answer is false, so
// callers use it only after true.
bool CTreeDeviceListView::copyPathOf(const QString& path, QString& copyPath, QTreeWidgetItem*& item)
{
    item = findItemByPath(path);
    if (!item)
        return false;
    switch (firstPathPart(path).toInt()) {
    case DeviceKind:
        copyPath = removeFirstPathPart(path);
        return true;
    case AmpKind:
        // An amplifier's own path does not name its device, so the device key must come from the
        // parent row.
        if (!item->parent())
            return false;
        copyPath = appendPath(removeFirstPathPart(item->parent()->text(PathColumn)), removeFirstPathPart(path));
        return true;
    default:
        return false;
    }
}

void CTreeDeviceListView::copyAll(const QStringList& paths)
{
    QString copyPath;
    QTreeWidgetItem* item = nullptr;
    if (!paths.isEmpty() && copyPathOf(paths.first(), copyPath, item))
        copyItem(copyPath, true, item);
}

void CTreeDeviceListView::copySelect(const QStringList& paths)
{
    QString copyPath;
    QTreeWidgetItem* item = nullptr;
    if (!paths.isEmpty() && copyPathOf(paths.first(), copyPath, item))
        copyItem(copyPath, false, item);
}

// All or nothing: the targets are collected first, and a single area, card or untranslatable path
// ends the command before anything is pasted.
void CTreeDeviceListView::pasteSelected(const QStringList& paths)
{
    QStringList targets;
    for (const QString& path : paths) {
        QString target;
        const int kind = firstPathPart(path).toInt();
        if ((kind != DeviceKind && kind != AmpKind) || !documentPathOf(path, target))
            return;
        targets << target;
    }
    if (!targets.isEmpty())
        pasteItems(targets, findItemByPath(paths.first()));
}

void CTreeDeviceListView::matchSelected(const QStringList& paths)
{
    if (paths.isEmpty() || firstPathPart(paths.first()).toInt() != DeviceKind)
        return;
    const QString device = removeFirstPathPart(paths.first());
    QTreeWidgetItem* item = findItemByPath(paths.first());
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(device) : nullptr;
    if (!item || !entry)
        return;
    // The flags and the amplifier list are copied out before matchDevice runs, because it
    // refreshes the device's row; applyMatch then restores this earlier state. entry is not used
    // after that call, and should not be.
    const quint8 flag1 = entry->iconFlag1();
    const quint8 flag2 = entry->iconFlag2();
    QStringList marked;
    ampModelList(entry, marked);
    const QString matched = matchDevice(device, item);
    // The state goes to the GUID that matchDevice answers, which need not be the one selected. An
    // empty answer means no match, and nothing is applied.
    if (!matched.isEmpty())
        applyMatch(matched, flag1, flag2, marked);
}

void CTreeDeviceListView::openCardEditor(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // A card path such as 3/K can belong to several devices, so findItemByPath might open the card
    // of another device; selectionRow prefers the anchor.
    QTreeWidgetItem* item = selectionRow(paths.first());
    if (!item)
        return;
    switch (firstPathPart(paths.first()).toInt()) {
    // A device stands for its first child, the same row that firstCardHasEditorForm examines when
    // the menu is prepared. Keep the two in step.
    case DeviceKind:
        if (item->childCount() > 0)
            openItem(item->child(0));
        break;
    case CardKind:
        openItem(item);
        break;
    default:
        break;
    }
}

void CTreeDeviceListView::showAlertLog(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && documentPathOf(paths.first(), documentPath))
        postOpenEventLog(documentPath);
}

void CTreeDeviceListView::renameSelected(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const int kind = firstPathPart(paths.first()).toInt();
    // Areas and cards have no channel labels, so they go straight to the base's rename with the
    // whole list.
    if (kind == DeviceKind || kind == AmpKind)
        renameWithChannels(paths);
    else
        rename(paths);
}

// Renames a device or amplifier together with its channel labels in one dialog. paths must not be
// empty, which renameSelected has checked.
void CTreeDeviceListView::renameWithChannels(const QStringList& paths)
{
    const QString path = paths.first();
    QTreeWidgetItem* item = findItemByPath(path);
    QString documentPath;
    if (!item || !documentPathOf(path, documentPath) || !treeModel())
        return;
    // documentPath is D/A for an amplifier row and D/<null GUID> for a device row, so a device's
    // labels are looked up under the null GUID. Without such an entry no dialog opens.
    const CTreeDevice* entry = treeModel()->findDevice(firstPathPart(documentPath));
    const CTreeAmp* amp = entry ? entry->findAmp(lastPathPart(documentPath)) : nullptr;
    if (!amp)
        return;
    const QString modelName = item->text(ModelColumn);
    const quint16 count = treeModel()->numberValue(modelName);
    const QString channelText = treeModel()->nameOf(modelName, 0);
    // A model without a text under key 0 has no channel fields to offer and gets the plain rename.
    if (channelText.isEmpty()) {
        rename(paths);
        return;
    }
    QStringList labels;
    // Keys start at 1 because key 0 is the channel text read above; label i of the dialog thus
    // belongs to key i + 1.
    for (quint16 key = 1; key <= count; ++key)
        labels << amp->nameOf(key);
    QString caption;
    QString fieldName;
    QString label;
    if (!getRenameInfo(path, caption, fieldName, label))
        return;
    GuardedRun<CTreeRenameDlg> dialog(new CTreeRenameDlg(this, nullptr, false, kDialogFrameFlags));
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    dialog->setMultiInfo(modelName, fieldName, label, channelText, labels);
    placeNextTo(item, dialog.dialog());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString newLabel;
    QStringList newLabels;
    dialog->getNames(newLabel, newLabels);
    // Nothing is written before the dialog is accepted. The name goes first, then the channel
    // labels, using the count read before the dialog opened.
    setLabel(path, newLabel);
    writeChannelLabels(documentPath, newLabels, count);
}

void CTreeDeviceListView::writeChannelLabels(const QString& documentPath, const QStringList& labels, quint16 count)
{
    if (labels.size() != int(count))
        return;
    // Channel numbers start at 1 and list positions at 0: with a count of 4, D/A/1 gets labels[0]
    // and D/A/4 gets labels[3].
    for (quint16 i = 1; i <= count; ++i)
        setChannelLabel(appendPath(documentPath, QString::number(i)), labels.at(i - 1));
}
