/*
 * Keeps a two-level tree of devices and amplifiers and, beside it, the flat combo entries made
 * from the rows that can be chosen. Column 0 of a row is its label, 1 its key, 2 its entry text
 * and 3 the model, which is empty for a row that gets no entry. rowsByKey finds rows for the
 * notifications, and rowsByEntry must match the combo index for index. A fill sets the area and
 * builds the tree; later changes alter single rows, then bring the entries into line and settle
 * the current one before a choice is reported.
 */
#include "scnAmpList.h"

#include "DevDesc.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

const QString nullGuidText = QLatin1String(kxNullGuidText);

QString deviceKeyPath(const tagKXDEV& device)
{
    return guidToString(device.id) + QLatin1Char('/') + nullGuidText;
}

} // namespace

scnAmpList::scnAmpList(QWidget* parent, const QString& name)
    : PickerCombo(parent, name, {QStringLiteral("Amp Selected"), false, false, true})
{
}

scnAmpList::~scnAmpList() = default;

bool scnAmpList::hasSceneMemory(const QString& name)
{
    const auto cached = sceneMemoryCache.constFind(name);
    if (cached != sceneMemoryCache.cend())
        return cached.value();
    DevDesc description;
    description.load(deviceFilePath(name));
    // load leaves an empty document for a file it cannot read or parse.
    if (description.documentElement().isNull())
        return false;
    MyMemToAttrs memories;
    description.getMemAttrs(memories);
    bool found = false;
    for (const QString& attributes : std::as_const(memories))
        found = found || isScenePath(attributes);
    // A no is kept as well as a yes, so a model is parsed once however many devices and amplifiers
    // share it.
    sceneMemoryCache.insert(name, found);
    return found;
}

QString scnAmpList::ampLabel(const tagKXAMP& amp) const
{
    // Labels count from zero while the record counts from one: with decimal ids, number 3 labelled
    // "Left" reads "2:Left".
    const int number = int(amp.no) - 1;
    return (hexIds ? toHexText(unsigned(number)) : QString::number(number)) + QLatin1Char(':')
           + wideToString(amp.label);
}

void scnAmpList::addAmpRow(QTreeWidgetItem* deviceRow, const QString& ampKey, const tagKXAMP& amp)
{
    const QString label = ampLabel(amp);
    const QString model = wideToString(amp.desc);
    auto* row = new SortedListViewItem(deviceRow, label, ampKey, deviceRow->text(2) + QLatin1Char('/') + label,
                                       hasSceneMemory(model) ? model : QString());
    // The check has to come before the insert, which replaces the row stored under an equal key
    // and would make the answer yes each time. After a repeat the map knows the later row alone,
    // and selectedEntryRow then searches the entries instead.
    keysRepeated = keysRepeated || rowsByKey.contains(ampKey);
    rowsByKey.insert(ampKey, row);
}

QTreeWidgetItem* scnAmpList::addDeviceRows(const tagKXDEV& device, QTreeWidget* list)
{
    const QString label = PickerCombo::deviceLabel(device.no, wideToString(device.label), hexIds);
    const QString key = deviceKeyPath(device);
    auto* row = new SortedListViewItem(list, label, key, label);
    row->setExpanded(true);
    const QString model = wideToString(device.desc);
    // A device without scene memory still needs its row as the parent of its amplifiers, which may
    // qualify by their own models. It is greyed, and its empty column 3 keeps it out of the
    // entries.
    if (hasSceneMemory(model))
        row->setText(3, model);
    else
        setRowOffered(row, false);
    keysRepeated = keysRepeated || rowsByKey.contains(key);
    rowsByKey.insert(key, row);

    const QString deviceText = guidToString(device.id);
    KXAmpData amps;
    KXStrInfo path(deviceText);
    // A failed amplifier read does not fail the fill; the device stays listed without children.
    if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, path.record(), amps.list()))
        return row;
    for (ULONG i = 0; i < amps.count(); ++i) {
        const tagKXAMP& amp = amps.items()[i];
        // A null amplifier id would give a key ending in the null GUID, which is the form of the
        // device's own key.
        if (amp.id != GUID_NULL)
            addAmpRow(row, deviceText + QLatin1Char('/') + guidToString(amp.id), amp);
    }
    return row;
}

void scnAmpList::addEntries(QTreeWidgetItem* row, const QString& selectKey, QTreeWidgetItem*& found)
{
    if (!row->text(3).isEmpty()) {
        // The count before adding is the index the new entry gets, the same one the row takes in
        // rowsByEntry. Entries follow the tree from top to bottom, a device before its amplifiers.
        const int entry = count();
        addItem(row->text(2));
        rowsByEntry.append(row);
        if (row->text(1) == selectKey) {
            setCurrentIndex(entry);
            found = row;
        }
    }
    for (int i = 0; i < row->childCount(); ++i)
        addEntries(row->child(i), selectKey, found);
}

QTreeWidgetItem* scnAmpList::rebuildEntries(const QString& selectKey)
{
    // Qt 3's list sorted itself on every insertion and relabelling.
    sortRows();
    // This drops the entries and leaves the rows, which the loop below walks to make them again.
    clear();
    rowsByEntry.clear();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < listView()->topLevelItemCount(); ++i)
        addEntries(listView()->topLevelItem(i), selectKey, found);
    return found;
}

void scnAmpList::markCurrent(QTreeWidgetItem* row)
{
    row->setSelected(true);
    listView()->setCurrentItem(row);
}

void scnAmpList::selectRow(QTreeWidgetItem* row, const QString& key)
{
    listView()->setFocus();
    if (row) {
        markCurrent(row);
        emit textActivated(key);
        return;
    }
    if (rowsByEntry.isEmpty()) {
        emit textActivated(QString());
        return;
    }
    QTreeWidgetItem* first = rowsByEntry.first();
    markCurrent(first);
    emit textActivated(first->text(1));
}

bool scnAmpList::fillList(const QString& selectKey)
{
    // A fill that stops early leaves the null area behind, so later additions from a real area are
    // ignored.
    areaKey = GUID_NULL;
    listView()->clear();
    // Clearing the list has deleted the rows, so the pointers held here and in rowsByEntry must go
    // too.
    rowsByKey.clear();
    keysRepeated = false;
    clear();
    rowsByEntry.clear();
    KXCurInfo current;
    if (!readCurrent(eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    // Having no current area counts as success: the list stays empty and the host gets a null
    // text.
    if (current.record()->area.id == GUID_NULL) {
        emit textActivated(QString());
        return true;
    }
    areaKey = current.record()->area.id;
    KXDevData devices;
    KXStrInfo everything{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::Device, everything.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        if (devices.items()[i].area == areaKey)
            addDeviceRows(devices.items()[i], listView());
    }
    selectRow(rebuildEntries(selectKey), selectKey);
    return true;
}

QTreeWidgetItem* scnAmpList::insertEntries(QTreeWidgetItem* deviceRow, const QString& selectKey)
{
    // The other rows and entries are in order already, as the last rebuild
    // left them: the new row goes after its equals, where the stable sort of
    // a rebuild would put the row appended last, and only its own entries are
    // added, so that a search answered by hundreds of devices does not sort
    // and make every entry again for each of them. The row comes from
    // outside the list, which so announces it once, at its place.
    QTreeWidget* view = listView();
    // The amplifiers were appended in the order they were read and no rebuild has sorted them yet.
    deviceRow->sortChildren(0, Qt::AscendingOrder);
    int low = 0;
    int high = view->topLevelItemCount();
    // Finds the first row greater than the new one. With rows 1, 3, 3, 5 and a new 3, the middle 2
    // is not greater, so low becomes 3; the middle 3 is greater, so high becomes 3, and the row
    // goes in at 3, behind both equals.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (*deviceRow < *view->topLevelItem(middle))
            high = middle;
        else
            low = middle + 1;
    }
    // The entries are in the order of their rows: those of the rows before
    // the new one are found by the same search, without reading every row.
    int entry = 0;
    for (int end = int(rowsByEntry.size()); entry < end;) {
        const int middle = (entry + end) / 2;
        const QTreeWidgetItem* row = rowsByEntry.at(middle);
        // An amplifier's entry is compared through its device, because its own label says nothing
        // about the order of devices. With entries of devices 1, 1, 3, 5 and a new 3, the search
        // ends at entry 3.
        if (*deviceRow < *(row->parent() ? row->parent() : row))
            end = middle;
        else
            entry = middle + 1;
    }
    view->insertTopLevelItem(low, deviceRow);
    // Expanding has no effect on an item outside a tree, so the call in addDeviceRows was lost for
    // this row and is made again here.
    deviceRow->setExpanded(true);

    // Gathers rows by the same test and in the same order as addEntries. The lambda receives
    // itself as an argument because it cannot name itself in its own body.
    const auto collect = [](QTreeWidgetItem* row, QList<QTreeWidgetItem*>& entries, const auto& self) -> void {
        if (!row->text(3).isEmpty())
            entries << row;
        for (int i = 0; i < row->childCount(); ++i)
            self(row->child(i), entries, self);
    };
    QList<QTreeWidgetItem*> added;
    collect(deviceRow, added, collect);
    for (int i = 0; i < added.size(); ++i) {
        // Combo and rowsByEntry grow at the same index in the same step, which keeps them
        // parallel.
        insertItem(entry + i, added.at(i)->text(2));
        rowsByEntry.insert(entry + i, added.at(i));
    }
    return selectedEntryRow(selectKey);
}

QTreeWidgetItem* scnAmpList::selectedEntryRow(const QString& selectKey)
{
    // As a rebuild leaves it: the entry of the key current, else the first.
    // While every row has a key of its own, the key's row is the one.
    if (!keysRepeated) {
        QTreeWidgetItem* keyed = rowsByKey.value(selectKey);
        // A row can be listed without having an entry, as an amplifier without scene memory is.
        // The search then gives -1, the first entry becomes current and the result is null.
        const int entry = keyed ? int(rowsByEntry.lastIndexOf(keyed)) : -1;
        setCurrentIndex(entry >= 0 ? entry : (rowsByEntry.isEmpty() ? -1 : 0));
        return entry >= 0 ? keyed : nullptr;
    }
    QTreeWidgetItem* found = nullptr;
    int current = rowsByEntry.isEmpty() ? -1 : 0;
    // Runs to the end without stopping at a match, so the last of several equal keys wins, as in
    // addEntries.
    for (int entry = 0; entry < rowsByEntry.size(); ++entry) {
        if (rowsByEntry.at(entry)->text(1) == selectKey) {
            current = entry;
            found = rowsByEntry.at(entry);
        }
    }
    setCurrentIndex(current);
    return found;
}

bool scnAmpList::addDevice(const tagKXDEV& device, const QString& selectKey)
{
    if (device.area != areaKey)
        return true;
    QTreeWidgetItem* found = insertEntries(addDeviceRows(device, nullptr), selectKey);
    // A host that shows nothing yet is given a choice; one that already shows a row is not
    // disturbed by an addition.
    if (selectKey.isEmpty())
        selectRow(found, selectKey);
    return true;
}

bool scnAmpList::updateDevice(const tagKXDEV& device, const QString& selectKey)
{
    QTreeWidgetItem* row = rowsByKey.value(deviceKeyPath(device));
    if (!row)
        return addDevice(device, selectKey);
    // A listed device that moved to another area leaves the list. One that moved into this area
    // has no row yet and went through addDevice above.
    if (device.area != areaKey)
        return removeDevice(device, selectKey);
    const QString label = PickerCombo::deviceLabel(device.no, wideToString(device.label), hexIds);
    if (row->text(0) == label)
        return true;
    // Column 2 is also the prefix of the entries of amplifiers added later,
    // so it follows the rename whether or not the device is an entry itself.
    row->setText(0, label);
    row->setText(2, label);
    // Entry texts contain the device's label, so "Old/0:Left" has to become "New/0:Left" along
    // with it.
    for (int i = 0; i < row->childCount(); ++i)
        row->child(i)->setText(2, label + QLatin1Char('/') + row->child(i)->text(0));
    QTreeWidgetItem* found = rebuildEntries(selectKey);
    if (selectKey.isEmpty())
        selectRow(found, selectKey);
    return true;
}

bool scnAmpList::removeDevice(const tagKXDEV& device, const QString& selectKey)
{
    const QString key = deviceKeyPath(device);
    QTreeWidgetItem* row = rowsByKey.value(key);
    if (!row)
        return true;
    // Deleting the device row deletes its children too, so their keys are read and removed first.
    // rowsByEntry still points at the deleted rows until the rebuild clears it and must not be
    // read before then.
    for (int i = 0; i < row->childCount(); ++i)
        rowsByKey.remove(row->child(i)->text(1));
    rowsByKey.remove(key);
    delete row;
    QTreeWidgetItem* found = rebuildEntries(selectKey);
    // The shown row may be the device or one of its amplifiers; the first part of the key covers
    // both. With that row gone the lookup normally finds nothing, and the first entry is reported.
    if (selectKey.isEmpty() || firstPathPart(selectKey) == guidToString(device.id))
        selectRow(found, selectKey);
    return true;
}

bool scnAmpList::addAmp(const QString& ampKey, const tagKXAMP& amp, const QString& selectKey)
{
    // The device's own key is its id with the null GUID, so "D/A" looks for the row "D/<null
    // GUID>".
    QTreeWidgetItem* deviceRow = rowsByKey.value(firstPathPart(ampKey) + QLatin1Char('/') + nullGuidText);
    if (!deviceRow)
        return true;
    addAmpRow(deviceRow, ampKey, amp);
    QTreeWidgetItem* found = rebuildEntries(selectKey);
    if (selectKey.isEmpty())
        selectRow(found, selectKey);
    return true;
}

bool scnAmpList::updateAmp(const QString& ampKey, const tagKXAMP& amp, const QString& selectKey)
{
    QTreeWidgetItem* row = rowsByKey.value(ampKey);
    const QString label = ampLabel(amp);
    // A row without a parent is a device, which must not be relabelled from an amplifier record.
    if (!row || row->text(0) == label || !row->parent())
        return true;
    row->setText(0, label);
    row->setText(2, row->parent()->text(2) + QLatin1Char('/') + label);
    // The new label can change the order, hence the rebuild. The key stays the same, so nothing is
    // reported.
    rebuildEntries(selectKey);
    return true;
}

bool scnAmpList::removeAmp(const QString& ampKey, const tagKXAMP& /*amp*/, const QString& selectKey)
{
    QTreeWidgetItem* row = rowsByKey.value(ampKey);
    if (!row || !row->parent())
        return true;
    delete row;
    rowsByKey.remove(ampKey);
    QTreeWidgetItem* found = rebuildEntries(selectKey);
    if (ampKey == selectKey)
        selectRow(found, selectKey);
    return true;
}

void scnAmpList::selectByKey(const QString& key)
{
    QTreeWidgetItem* row = rowsByKey.value(key);
    if (!row || !isRowOffered(row))
        return;
    selectRow(rebuildEntries(key), key);
}

bool scnAmpList::selectCurrent()
{
    // An index of -1 or one past the end yields null here.
    QTreeWidgetItem* row = rowsByEntry.value(currentIndex());
    if (!row)
        return false;
    markCurrent(row);
    emit textActivated(row->text(1));
    return true;
}

void scnAmpList::closePopup(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int entry = int(rowsByEntry.indexOf(item));
    if (entry < 0)
        return;
    // By index, not by the "Device/Amp" text: two entries may read the same.
    setCurrentIndex(entry);
    menu()->close();
    emit textActivated(item->text(1));
}
