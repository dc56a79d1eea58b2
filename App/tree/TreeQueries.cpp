/*
 * Works out unused area names, IDs and label numbers from the model, and goes to the document only
 * to insert an area or read a device's state. Free IDs are found by listing what a range permits
 * and striking out what the parent's devices or amps take. Nothing here changes the model: an
 * inserted area reaches it through dispatch().
 */
#include "TreeQueries.h"

#include "DialogFlags.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "QuantityInputDlg.h"
#include "SharedGuids.h"
#include "TreeModel.h"
#include "UpdateGuard.h"

#include <QStringList>

namespace {

const QString areaBaseName = QStringLiteral("Work Space");

QString numberedLabel(const QString& key, ulong number)
{
    return key + QStringLiteral(" #") + QString::number(number);
}

// Drops from ids and labels what the area's devices take.
bool dropAreaDevices(const CTreeModel* model, const QString& areaKey, TreeIdList& ids, QStringList& labels)
{
    const CTreeArea* area = model->findArea(areaKey);
    if (!area)
        return false;
    for (const QString& deviceKey : area->deviceList()) {
        const CTreeDevice* device = model->findDevice(deviceKey);
        if (!device || !device->info())
            return false;
        const tagKXDEV* record = device->info()->record();
        // A device's number is its ID as it stands, without the offset of one that amps have.
        ids.removeAll(ulong(record->no));
        labels.removeAll(wideToString(record->label));
    }
    return true;
}

// Drops from ids and labels what the device's numbered amps take; an amp's
// number is its ID + 1, 0 meaning none.
bool dropDeviceAmps(const CTreeModel* model, const QString& deviceKey, TreeIdList& ids, QStringList& labels)
{
    const CTreeDevice* device = model->findDevice(deviceKey);
    if (!device)
        return false;
    for (const CTreeAmp* amp : device->amps()) {
        if (!amp || !amp->info())
            return false;
        const tagKXAMP* record = amp->info()->record();
        // Unnumbered amps take no ID, and 0 - 1 would wrap round to a huge unsigned value. An amp
        // numbered 3 takes ID 2.
        if (record->no == 0)
            continue;
        ids.removeAll(ulong(record->no - 1));
        labels.removeAll(wideToString(record->label));
    }
    return true;
}

} // namespace

QString uniqueAreaName(const CTreeModel* model)
{
    // Tries "Work Space", "Work Space #1", "Work Space #2" and so on; it ends because the model
    // holds finitely many areas.
    for (ulong i = 0;; ++i) {
        const QString candidate = i == 0 ? areaBaseName : numberedLabel(areaBaseName, i);
        if (model->isAreaNameUnused(candidate))
            return candidate;
    }
}

bool newArea(IKXEventList* eventList, const CTreeModel* model, QString& areaKey)
{
    const QString name = uniqueAreaName(model);
    KXAreaInfo area;
    if (FAILED(CoCreateGuid(&area.record()->id)))
        return false;
    area.setName(name);
    const QString key = guidToString(area.record()->id);
    KXStrInfo path(key);
    if (!insertDocRecord(eventList, &DocGuid::Area, path.record(), area.record(), nullptr))
        return false;
    // Written only after the insert succeeded, so the caller's key is unchanged on false.
    areaKey = key;
    return true;
}

unsigned deviceState(IKXEventList* eventList, const QString& path)
{
    KXStrInfo where(path);
    KXDwordInfo state;
    // A failed read and a state of 0 look the same to the caller.
    return getDocRecord(eventList, &DocGuid::DeviceStatus, where.record(), state.record())
               ? unsigned(state.record()->value)
               : 0u;
}

QString subPath(const QString& path, unsigned first, unsigned count)
{
    // Empty parts are dropped before counting, so "/a//b/c" with first 1 and count 2 gives "b/c".
    // A range past the end is cut short.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.mid(qsizetype(first), qsizetype(count)).join(QLatin1Char('/'));
}

bool runAddRangeDialog(QWidget* parent, unsigned maxCount, const QString& range, const TreeIdList& freeIds,
                       TreeIdList& chosen, int start, bool hex)
{
    GuardedRun<CQuantityInputDlg> dialog(new CQuantityInputDlg(parent, nullptr, false, kDialogFrameFlags));
    dialog->setRange(maxCount, range, freeIds, start, hex);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Cancelling leaves the caller's list as it was.
    chosen = dialog->selectedIds();
    return true;
}

bool computeFreeIds(const CTreeModel* model, const QString& parentKey, const GUID& parentType, const QString& key,
                    const QString& range, TreeIdMap& freeIds, TreeIdMap& freeNumbers)
{
    const ulong lo = range.section(QLatin1Char('/'), 0, 0).toULong();
    const ulong hi = range.section(QLatin1Char('/'), 1, 1).toULong();
    TreeIdList ids;
    QStringList labels{key};
    // hi itself is left out: "0/3" gives IDs 0, 1, 2 and labels key, "key #1", "key #2", "key #3".
    // An empty range leaves just the bare key.
    for (ulong id = lo; id < hi; ++id) {
        ids.append(id);
        labels.append(numberedLabel(key, id + 1));
    }

    // Stays false for any other parent type, with nothing struck out.
    bool result = false;
    if (parentType == DocGuid::Area)
        result = dropAreaDevices(model, parentKey, ids, labels);
    else if (parentType == DocGuid::Device)
        result = dropDeviceAmps(model, parentKey, ids, labels);

    TreeIdList numbers;
    // IDs and labels are struck out independently, so the two lists need not match in length or
    // position. The bare key becomes 0, "key #2" becomes 2.
    for (const QString& label : labels) {
        const QStringList pieces = label.split(QLatin1Char('#'), Qt::SkipEmptyParts);
        numbers.append(pieces.size() > 1 ? pieces.at(1).toULong() : 0ul);
    }
    // Both maps are filled even when the result is false; the lists may then still hold taken
    // entries.
    freeIds[key] = ids;
    freeNumbers[key] = numbers;
    return result;
}
