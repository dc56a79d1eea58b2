/*
 * Finds the targets of the current area, reads their schedule files into one shared list of
 * entries, and writes and announces those files again. loadTargets has to run before loadEntries,
 * because the files to read are found through the target list, and attach before both, because it
 * supplies the document and the service that names the setup folder. Each entry carries its
 * target's own GUID as owner, and that GUID alone sorts the mixed list back into one array per
 * target when files are saved. Rows are addressed from outside by the text of an entry's row key.
 */
#include "ScheduleEntries.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "EventScheduleFile.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "ScheduleFileNames.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include "ComRuntime.h"

#include <cstring>

// Only one of the two records is filled, so isDevice has to be tested before either id is read.
GUID CAmpInfo::ownId() const
{
    return isDevice ? dev.record()->id : amp.record()->id;
}

QString CAmpInfo::pathKey() const
{
    // The device GUID stands in front in both forms. A device target puts the null GUID text
    // second, where an amplifier target has its amplifier.
    if (isDevice)
        return appendPath(guidToString(dev.record()->id), QLatin1String(kxNullGuidText));
    return appendPath(guidToString(deviceId), guidToString(amp.record()->id));
}

QString CAmpInfo::targetModelName() const
{
    return wideToString(isDevice ? dev.record()->desc : amp.record()->desc);
}

void ScheduleEntries::attach(KXComPtr<IKXEventList> list, KXComPtr<IKXClientServices> services)
{
    m_eventList = std::move(list);
    m_clientServices = std::move(services);
}

bool ScheduleEntries::loadTargets(GUID& first)
{
    // Targets are appended to whatever the list already holds, so a second call on the same object
    // would list them again.
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    const GUID area = current.record()->area.id;
    KXDevData devices;
    KXStrInfo all;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return false;
    if (area == GUID_NULL)
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area)
            continue;
        KXAmpData amps;
        // The amplifier list is asked for by the text of the device's GUID, whereas the device
        // list above is asked for with an empty key record.
        KXStrInfo at(guidToString(device.id));
        if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, at.record(), amps.list()))
            continue;
        // Set only once an amplifier with a real id was added. A device whose amplifier records
        // all have null ids therefore still becomes a device target, just like one with an empty
        // list.
        bool madeAmp = false;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            if (amp.id == GUID_NULL)
                continue;
            auto target = std::make_unique<CAmpInfo>();
            target->amp.assign(amp);
            target->deviceId = device.id;
            m_targets.push_back(std::move(target));
            madeAmp = true;
        }
        if (!madeAmp) {
            auto target = std::make_unique<CAmpInfo>();
            target->dev.assign(device);
            target->isDevice = 1;
            m_targets.push_back(std::move(target));
        }
    }
    if (!m_targets.empty())
        first = m_targets.front()->ownId();
    // True says that the project has devices, not that a target was made: with devices in other
    // areas only, the result is true, the target list stays empty and first is untouched.
    return devices.count() > 0;
}

// Builds the path in two parts: the setup folder as the client services give it, and the part
// below it, which is turned into its numbered form through the document. The folders are made on
// the way, for reading as well as for writing.
bool ScheduleEntries::scheduleFilePath(const QString& deviceText, const QString& ownText, QString& path) const
{
    KXStrInfo folder;
    if (!m_clientServices
        || FAILED(m_clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), folder.record())))
        return false;
    const QString setup = wideToString(folder.record()->str);
    if (setup.isEmpty())
        return false;
    // Both orders give the target's path key: a device target's device text
    // is the null GUID, which comes second.
    const QString key =
        deviceText == QLatin1String(kxNullGuidText) ? appendPath(ownText, deviceText) : appendPath(deviceText, ownText);
    const QString below = QStringLiteral("Devs/") + key + QLatin1Char('/') + QLatin1String(kxScheduleFolderName);
    // Only the part below the setup folder is the document's to number: the
    // folder itself is a path of this machine.
    QString numbered;
    {
        // The inner block ends the guard as soon as the path is numbered, so it is not held while
        // folders are made on disk.
        const UpdateGuard guard(m_eventList.get(), UpdateMode::Read);
        numbered = toNumberPath(m_eventList.get(), below);
    }
    const QString target = setup + numbered;
    makeDirPath(target);
    path = target + QLatin1Char('/') + QLatin1String(kxScheduleFileName);
    return true;
}

// Appends without clearing the list, so it is meant to run once per window: a second run would add
// each event again under a new row key.
bool ScheduleEntries::loadEntries()
{
    for (const auto& target : m_targets) {
        const QString deviceText =
            target->isDevice ? QString::fromLatin1(kxNullGuidText) : guidToString(target->deviceId);
        QString path;
        if (!scheduleFilePath(deviceText, guidToString(target->ownId()), path))
            continue;
        EventScheduleFile file;
        tagKXEVT_ITEMS events{0, nullptr};
        if (!file.read(path, events))
            continue;
        // The read order is kept, and makeEntry gives each record a fresh row key because none is
        // passed.
        for (ULONG i = 0; i < events.count; ++i)
            m_entries.append(makeEntry(events.items[i], target->ownId()));
    }
    return true;
}

// Works in two passes over the entries: the first counts the owner's events to size the array, the
// second copies them in list order.
bool ScheduleEntries::buildEventArray(const GUID& owner, KXEvtItemData& events) const
{
    ULONG count = 0;
    for (const EventEntry& entry : m_entries)
        count += entry->owner == owner ? 1 : 0;
    tagKXEVT_ITEMS* list = events.list();
    // Whatever the holder had is freed first, so an owner without events leaves it empty and the
    // call still succeeds.
    freeEvtItemRecords(list);
    if (count == 0)
        return true;
    auto* items = static_cast<tagKXEVT_ITEM*>(CoTaskMemAlloc(sizeof(tagKXEVT_ITEM) * count));
    if (!items)
        return false;
    // Zeroed before the holder gets it: when a copy fails halfway, the holder frees the full
    // count, and the items not reached yet must hold null pointers.
    std::memset(items, 0, sizeof(tagKXEVT_ITEM) * count);
    list->items = items;
    list->count = count;
    ULONG i = 0;
    for (const EventEntry& entry : m_entries) {
        if (entry->owner != owner)
            continue;
        // The holder frees whatever was copied when one copy fails.
        if (!copyEvtItemRecord(entry->event.record(), &items[i++]))
            return false;
    }
    return true;
}

// A target whose events cannot be copied is skipped and its file left as it was. One without
// events is still written, which is how the removal of its last event reaches the disk.
void ScheduleEntries::saveScheduleFiles() const
{
    for (const auto& target : m_targets) {
        const GUID own = target->ownId();
        KXEvtItemData events;
        if (!buildEventArray(own, events))
            continue;
        const QString deviceText =
            target->isDevice ? QString::fromLatin1(kxNullGuidText) : guidToString(target->deviceId);
        QString path;
        if (!scheduleFilePath(deviceText, guidToString(own), path))
            continue;
        // A device target passes its own GUID as the device, with a null amplifier and number 0;
        // an amplifier target passes its device, itself and its own number.
        EventScheduleFile file =
            target->isDevice ? EventScheduleFile(m_eventList.get(), own, GUID_NULL, 0)
                             : EventScheduleFile(m_eventList.get(), target->deviceId, own, target->amp.record()->no);
        file.write(events, path);
    }
}

// The request names the target by its path key and carries no events, so saveScheduleFiles has to
// run first for the changes to be sent.
void ScheduleEntries::sendSchedules(IKXTrans* trans) const
{
    if (!trans)
        return;
    for (const auto& target : m_targets) {
        KXEvtItemData events;
        if (!buildEventArray(target->ownId(), events))
            continue;
        KXStrInfo key(target->pathKey());
        trans->Request(&DocGuid::SetScheduler, key.record(), 0, nullptr);
    }
}

// The pointer belongs to the target list and must not be deleted or kept longer than this object.
const CAmpInfo* ScheduleEntries::target(const GUID& own) const
{
    for (const auto& target : m_targets) {
        if (target->ownId() == own)
            return target.get();
    }
    return nullptr;
}

// Keys are compared as text, case included, so the argument must be spelt as guidToString writes
// it. The entry is shared with the list, and a change made through it shows there.
EventEntry ScheduleEntries::find(const QString& rowKeyText) const
{
    for (const EventEntry& entry : m_entries) {
        if (guidToString(entry->rowKey) == rowKeyText)
            return entry;
    }
    return nullptr;
}

void ScheduleEntries::append(EventEntry entry)
{
    m_entries.append(std::move(entry));
}

EventEntry ScheduleEntries::take(const QString& rowKeyText)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (guidToString(m_entries.at(i)->rowKey) == rowKeyText)
            return m_entries.takeAt(i);
    }
    return nullptr;
}

// Passing the row key of an existing entry lets its replacement answer to the same row.
EventEntry ScheduleEntries::makeEntry(const tagKXEVT_ITEM& record, const GUID& owner, const GUID& rowKey)
{
    auto entry = std::make_shared<CEvtItemInfo>();
    entry->event.assign(record);
    entry->owner = owner;
    entry->rowKey = rowKey;
    if (rowKey == GUID_NULL)
        CoCreateGuid(&entry->rowKey);
    return entry;
}
