// How the device tree follows the document: the notification events the tab
// widget hands over, one table row per event.
#include "TreeDeviceListView.h"

#include "GuidLiteral.h"
#include "FittedColumns.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "PasteDlg.h"
#include "RestartWatch.h"
#include "SharedGuids.h"
#include "TreeIconManager.h"
#include "TreeListViewItem.h"
#include "TreeModel.h"
#include "UpdateGuard.h"

namespace {

const QString notifyNullGuidText = QLatin1String(kxNullGuidText);

// The window kinds that mark a row in bold when they open. onOpenWindow ignores other kinds, so
// the row marked before keeps its bold label.
bool isBoldWindow(const GUID& kind)
{
    return kind == DocGuid::Amplifier || kind == DocGuid::SignalPathWindow || kind == DocGuid::Component
           || kind == DocGuid::PropertiesWindow;
}

// Copies the event's record into a holder that belongs to the calling handler, so the view's
// member works on that copy. The caller picks the Holder, so a table row has to pair its event
// with the record type that event carries.
template <class Holder>
void copyOut(const NotifyData& data, Holder& holder)
{
    data.copyRecord(data.record(), holder.record());
}

using Handler = void (*)(CTreeDeviceListView& view, const NotifyData& data);

template <void (CTreeDeviceListView::*On)(const tagKXAREA&)>
void areaEvent(CTreeDeviceListView& view, const NotifyData& data)
{
    KXAreaInfo area;
    copyOut(data, area);
    (view.*On)(*area.record());
}

void areaInserted(CTreeDeviceListView& view, const NotifyData& data)
{
    KXAreaInfo area;
    copyOut(data, area);
    view.addAreaItem(*area.record());
}

template <void (CTreeDeviceListView::*On)(const tagKXDEV&)>
void deviceEvent(CTreeDeviceListView& view, const NotifyData& data)
{
    KXDevInfo device;
    copyOut(data, device);
    (view.*On)(*device.record());
}

void ampInserted(CTreeDeviceListView& view, const NotifyData& data)
{
    KXAmpInfo amp;
    copyOut(data, amp);
    view.onAmpInserted(data.path(), *amp.record());
}

template <bool (CTreeDeviceListView::*On)(const tagKXAMP&)>
void ampEvent(CTreeDeviceListView& view, const NotifyData& data)
{
    KXAmpInfo amp;
    copyOut(data, amp);
    (view.*On)(*amp.record());
}

void cardInserted(CTreeDeviceListView& view, const NotifyData& data)
{
    view.onCardInserted(data.path());
}

void cardRemoved(CTreeDeviceListView& view, const NotifyData& data)
{
    view.onCardRemoved(data.path());
}

void alert(CTreeDeviceListView& view, const NotifyData& data)
{
    view.stateDisplay().onAlert(data.path());
}

void deviceStateChanged(CTreeDeviceListView& view, const NotifyData& data)
{
    view.stateDisplay().onDeviceState(data.path(), int(firstWordOf(data)));
}

void result(CTreeDeviceListView& view, const NotifyData& data)
{
    KXResultInfo record;
    copyOut(data, record);
    view.onResult(data.path(), *record.record());
}

void openWindow(CTreeDeviceListView& view, const NotifyData& data)
{
    // The event's bytes start with the GUID of the window kind. It is copied out, so the buffer
    // needs no GUID alignment. TreeWindow asks for the row itself to be shown; other kinds go to
    // onOpenWindow.
    GUID kind{};
    std::memcpy(&kind, data.raw().bytes, sizeof kind);
    if (kind == DocGuid::TreeWindow)
        view.revealItem(data.path());
    else
        view.onOpenWindow(data.path(), kind);
}

void identifyState(CTreeDeviceListView& view, const NotifyData& data)
{
    view.stateDisplay().onIdentifyState(data.path(), firstWordOf(data) != 0);
}

struct NotifyRow {
    int event;
    Handler handle;
};

// One row per event the tree reacts to. notify stops at the first match, so an event listed twice
// would reach only its first handler. A further event needs just a row here and a function of the
// Handler form.
const NotifyRow notifyTable[] = {
    {TreeEvent::AreaInserted, &areaInserted},
    {TreeEvent::AreaRemoved, &areaEvent<&CTreeDeviceListView::onAreaRemoved>},
    {TreeEvent::AreaChanged, &areaEvent<&CTreeDeviceListView::onAreaChanged>},
    {TreeEvent::DeviceInserted, &deviceEvent<&CTreeDeviceListView::onDeviceInserted>},
    {TreeEvent::DeviceRemoved, &deviceEvent<&CTreeDeviceListView::onDeviceRemoved>},
    {TreeEvent::AmpInserted, &ampInserted},
    {TreeEvent::AmpRemoved, &ampEvent<&CTreeDeviceListView::onAmpRemoved>},
    {TreeEvent::AmpChanged, &ampEvent<&CTreeDeviceListView::onAmpChanged>},
    {TreeEvent::ComponentSet, &cardInserted},
    {TreeEvent::ComponentCleared, &cardRemoved},
    {TreeEvent::LogRecord, &alert},
    {TreeEvent::DeviceStatus, &deviceStateChanged},
    {TreeEvent::RequestResult, &result},
    {TreeEvent::OpenWindow, &openWindow},
    {TreeEvent::IdentifyState, &identifyState},
};

} // namespace

bool CTreeDeviceListView::notify(int event, NotifyData* data)
{
    // Without data only the Preferences event is handled. It is answered apart from the table,
    // whose handlers take a reference to the data.
    if (!data) {
        if (event != TreeEvent::Preferences)
            return false;
        display.onPreferencesChanged();
        return true;
    }
    for (const NotifyRow& row : notifyTable) {
        if (row.event == event) {
            row.handle(*this, *data);
            break;
        }
    }
    // This runs after the handler, when the row is already deleted, so the button states are
    // worked out from the rows that remain. After a device the area row stands in when nothing is
    // selected; after an amplifier nothing does, and all states go off.
    if (event == TreeEvent::DeviceRemoved)
        reselectAfterRemoval(areaItem);
    else if (event == TreeEvent::AmpRemoved)
        reselectAfterRemoval(nullptr);
    return true;
}

void CTreeDeviceListView::reselectAfterRemoval(QTreeWidgetItem* fallback)
{
    // Only the button states are worked out anew; the selection stays as it is. The first selected
    // path decides, and an empty selection or a path without a row leaves the choice to fallback.
    QStringList paths;
    selectedPaths(paths, PathColumn);
    QTreeWidgetItem* item = paths.isEmpty() ? nullptr : findItemByPath(paths.first());
    chkSelectedItem(item ? item : fallback);
}

// The document only takes rows out; the tree deletes them, and with them every
// member that still pointed into the subtree, so that later events never
// reach a row that is gone.
void CTreeDeviceListView::removeItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // True for the item itself and for rows at any depth below it; a null row gives false, so
    // unset members need no check of their own.
    const auto inside = [item](const QTreeWidgetItem* row) {
        for (; row; row = row->parent()) {
            if (row == item)
                return true;
        }
        return false;
    };
    if (inside(areaItem))
        areaItem = nullptr;
    if (inside(unmatchedItem))
        unmatchedItem = nullptr;
    if (inside(anchorItem()))
        clearAnchor();
    // boldPath is text and not a pointer, so its row has to be looked up while the subtree still
    // exists.
    if (!boldPath.isEmpty() && inside(findItemByPath(boldPath)))
        boldPath.clear();
    delete item;
}

void CTreeDeviceListView::onAreaRemoved(const tagKXAREA& area)
{
    removeItem(itemOf(AreaKind, guidToString(area.id)));
}

void CTreeDeviceListView::onAreaChanged(const tagKXAREA& area)
{
    if (QTreeWidgetItem* item = itemOf(AreaKind, guidToString(area.id)))
        item->setText(LabelColumn, QLatin1Char(' ') + wideToString(area.name));
}

void CTreeDeviceListView::onDeviceInserted(const tagKXDEV& device)
{
    // The parent is the first top-level row whose path ends in the device's area GUID: a row with
    // the path "<kind>/A" takes a device whose area is A. When no row fits, the device goes into
    // the unmatched folder.
    const QString areaKey = guidToString(device.area);
    QTreeWidgetItem* parent = nullptr;
    for (int i = 0; i < topLevelItemCount() && !parent; ++i) {
        if (lastPathPart(topLevelItem(i)->text(PathColumn)) == areaKey)
            parent = topLevelItem(i);
    }
    if (!parent)
        parent = unmatchedItem;
    QTreeWidgetItem* item = addDeviceItem(parent, device, true);
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(guidToString(device.id)) : nullptr;
    if (item && entry)
        addCardItems(item, entry);
}

void CTreeDeviceListView::onDeviceRemoved(const tagKXDEV& device)
{
    removeItem(itemOf(DeviceKind, guidToString(device.id)));
}

void CTreeDeviceListView::onAmpInserted(const QString& path, const tagKXAMP& amp)
{
    if (QTreeWidgetItem* deviceItem = deviceItemOf(path)) {
        addAmpItem(deviceItem, amp);
        // The whole device is coloured anew, since the new amplifier can clash with one that is
        // already there, and then both rows are affected.
        display.updateAmpColors(firstPathPart(path));
    }
}

bool CTreeDeviceListView::onAmpRemoved(const tagKXAMP& amp)
{
    QTreeWidgetItem* item = itemOf(AmpKind, guidToString(amp.id));
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return false;
    // The device key is read before the row goes, and the colours are worked out after it, so that
    // a clash the removed amplifier took part in no longer marks the others.
    const QString deviceKey = lastPathPart(parent->text(PathColumn));
    removeItem(item);
    display.updateAmpColors(deviceKey);
    return true;
}

bool CTreeDeviceListView::onAmpChanged(const tagKXAMP& amp)
{
    QTreeWidgetItem* item = itemOf(AmpKind, guidToString(amp.id));
    if (!item)
        return false;
    // Amplifier numbers count from 1 while the label counts from 0: number 3 is passed on as 2.
    // markAmpAlert reads this number back out of the label, so the two must stay in step.
    item->setText(LabelColumn, prefixedLabel(ulong(amp.no) - 1, wideToString(amp.label), false));
    if (!item->parent())
        return false;
    display.updateAmpColors(lastPathPart(item->parent()->text(PathColumn)));
    return true;
}

void CTreeDeviceListView::onCardInserted(const QString& path)
{
    QTreeWidgetItem* deviceItem = deviceItemOf(path);
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(firstPathPart(path)) : nullptr;
    if (!deviceItem || !entry)
        return;
    // Dropping the first two parts leaves the card key: "D/A/mem/uid" becomes "mem/uid". The card
    // row's own path is the kind followed by this key.
    const QString cardKey = removeFirstPathPart(removeFirstPathPart(path));
    QString text;
    if (!entry->attribute(cardKey, text))
        return;
    // The key alone names no device, so the row found counts only when it hangs under this one.
    // Its text is then replaced, and no further row is added.
    QTreeWidgetItem* card = itemOf(CardKind, cardKey);
    if (card && card->parent() == deviceItem)
        card->setText(LabelColumn, text);
    else
        newChildItem(deviceItem, QPixmap(), text, QString(), QString(),
                     QStringLiteral("%1/%2").arg(CardKind).arg(cardKey), false);
    display.refreshDeviceImage(deviceItem, path);
}

void CTreeDeviceListView::onCardRemoved(const QString& path)
{
    QTreeWidgetItem* deviceItem = deviceItemOf(path);
    if (!deviceItem)
        return;
    QTreeWidgetItem* card = itemOf(CardKind, removeFirstPathPart(removeFirstPathPart(path)));
    if (card && card->parent() == deviceItem)
        removeItem(card);
    display.refreshDeviceImage(deviceItem, path);
}

void CTreeDeviceListView::onResult(const QString& path, const KXRESULT& result)
{
    if (pasteDialog)
        pasteDialog->onSyncResult(path, result);
    // The restart watch gets every result, whatever the request was; only a successful Identify
    // goes on to redraw the Identify cell.
    display.restartWatch()->resultArrived(path, result.guid, DWORD(result.result));
    if (result.guid == DocGuid::Identify && result.result == 0) {
        const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(firstPathPart(path)) : nullptr;
        if (!entry || !iconManager())
            return;
        if (QTreeWidgetItem* item = deviceItemOf(path))
            item->setIcon(IdentifyColumn,
                          QIcon(iconManager()->identifyPixmap(entry->iconFlag1() != 0, entry->iconFlag2() != 0)));
    }
}

void CTreeDeviceListView::setWeightOf(const QString& path, int weight)
{
    if (auto* item = dynamic_cast<CTreeListViewItem*>(findItemByPath(path))) {
        item->setWeight(weight);
        // The weight is the delegate's look, which the model does not report:
        // the next fit measures the row's label in it.
        columns->forgetRow(indexFromItem(item));
        viewport()->update(visualItemRect(item));
    }
}

void CTreeDeviceListView::onOpenWindow(const QString& path, const GUID& kind)
{
    if (!isBoldWindow(kind))
        return;
    // "D/<null GUID>" means the device itself and gives the device row's path; "D/A" gives the
    // amplifier row's path, made from A alone.
    const QString key = pathPart(path, 1) == notifyNullGuidText
                            ? QStringLiteral("%1/%2").arg(DeviceKind).arg(firstPathPart(path))
                            : QStringLiteral("%1/%2").arg(AmpKind).arg(pathPart(path, 1));
    // The former row goes back to normal first, so at most one row is bold, also when the same row
    // is opened again. boldPath changes only when the new row exists.
    if (!boldPath.isEmpty())
        setWeightOf(boldPath, CTreeListViewItem::normalWeight);
    if (findItemByPath(key)) {
        setWeightOf(key, CTreeListViewItem::boldWeight);
        boldPath = key;
    }
}

void CTreeDeviceListView::revealItem(const QString& path)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocus();
    if (QTreeWidgetItem* item = deviceOrAmpItemOf(path)) {
        // The window is raised only when the path has a row, whereas the focus is taken in either
        // case.
        clearSelection();
        item->setSelected(true);
        scrollToItem(item);
        window()->raise();
    }
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}
