// CTreeModel's hierarchy: the build from the document, the handlers the
// dispatch calls, the slot check and the lookups of the tree views.
#include "TreeModel.h"

#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SlotFunc.h"

namespace {

QString nullGuidText()
{
    return QString::fromLatin1(kxNullGuidText);
}

// The amp part of a path <device>/.../<amp>.
QString ampPart(const QString& path)
{
    return lastPathPart(path);
}

} // namespace

// ---- build ----------------------------------------------------------------------------------

bool CTreeModel::build()
{
    // Areas come first, since addDevice() looks up a device's area in m_areas; a device read
    // earlier would be filed in the default area or in none.
    KXStrInfo everything{QString()};
    KXAreaData areas;
    if (!getDocRecords(m_events.get(), &DocGuid::Area, everything.record(), areas.list()))
        return false;
    for (ULONG i = 0; i < areas.count(); ++i)
        addArea(areas.items()[i]);
    // The all-zero record has the null GUID, so it is filed under nullGuidText(). This must happen
    // before the device loop, because addDevice() falls back on that entry.
    if (!m_areas.contains(nullGuidText())) {
        const tagKXAREA defaultArea{};
        addArea(defaultArea);
    }

    KXDevData devices;
    if (!getDocRecords(m_events.get(), &DocGuid::Device, everything.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        // The result is not needed: false only means the key is already held, and the amps are
        // read either way. A failure in loadDeviceAmps() ends the build with this device already
        // listed.
        addDevice(device);
        if (!loadDeviceAmps(guidToString(device.id)))
            return false;
    }
    return true;
}

// ---- areas ----------------------------------------------------------------------------------

void CTreeModel::addArea(const tagKXAREA& area)
{
    const QString key = guidToString(area.id);
    // The first record under a GUID wins; a repeat does not even refresh the name, which is left
    // to renameArea().
    if (m_areas.contains(key))
        return;
    m_areas.insert(key, new CTreeArea(m_devices.get(), wideToString(area.name), key));
}

void CTreeModel::renameArea(const tagKXAREA& area)
{
    if (CTreeArea* entry = findArea(guidToString(area.id)))
        entry->setName(wideToString(area.name));
}

void CTreeModel::removeArea(const tagKXAREA& area)
{
    // take() yields a null pointer for an unknown key, and deleting null does nothing, so an area
    // that is not held needs no check.
    delete m_areas.take(guidToString(area.id));
}

// ---- devices --------------------------------------------------------------------------------

bool CTreeModel::addDevice(const tagKXDEV& device)
{
    const QString key = guidToString(device.id);
    if (m_devices->find(key))
        return false;
    // The flag tells the device whether its model's description has "ampSetupLabel", the same
    // table value that makes addAmp() read channel labels.
    m_devices->add(key, device, boolValue(wideToString(device.desc)) ? 1 : 0);
    const QString areaKey = guidToString(device.area);
    CTreeArea* area = findArea(areaKey);
    if (!area)
        area = findArea(nullGuidText());
    if (area)
        area->addDevice(key);
    // This has to follow the add: checkSlots() finds the entry through m_devices and would return
    // without setting the state byte if the device were not there yet.
    checkSlots(device);
    return true;
}

bool CTreeModel::updateDevice(const tagKXDEV& device)
{
    const QString key = guidToString(device.id);
    CTreeDevice* entry = m_devices->find(key);
    if (!entry || !entry->info())
        return false;
    // The old area must be read before setInfo() replaces the record; afterwards both texts would
    // come from the new record and no move would ever be seen.
    const QString oldArea = guidToString(entry->info()->record()->area);
    entry->setInfo(device);
    const QString newArea = guidToString(device.area);
    if (newArea != oldArea) {
        CTreeArea* from = findArea(oldArea);
        CTreeArea* to = findArea(newArea);
        // Both areas are looked up before either list is touched, so a device is never taken out
        // of one area without being entered in the other. The new record is already in place when
        // this returns false.
        if (!from || !to)
            return false;
        from->removeDevice(key);
        to->addDevice(key);
        return true;
    }
    // The amp under the null GUID carries the device's own label, so it has to follow the device
    // record.
    CTreeAmp* own = entry->findAmp(nullGuidText());
    if (!own || !own->info())
        return false;
    own->info()->setName(wideToString(device.label));
    return true;
}

bool CTreeModel::removeDevice(const tagKXDEV& device)
{
    CTreeArea* area = findArea(guidToString(device.area));
    if (!area)
        return false;
    const QString key = guidToString(device.id);
    // The key leaves the area's list before the device is deleted, so the list does not name a
    // device that is gone.
    area->removeDevice(key);
    m_devices->remove(key);
    return true;
}

void CTreeModel::setIdentifying(const QString& device, int value)
{
    // Only the low byte of value is kept; a device that is not held is ignored.
    if (CTreeDevice* entry = findDevice(device))
        entry->setIconFlag2(quint8(value));
}

bool CTreeModel::setDeviceStatus(const QString& path, int status)
{
    CTreeDevice* device = findDevice(firstPathPart(path));
    if (!device)
        return false;
    if (status == 0) {
        // The amp is looked up before any flag is cleared, so false leaves the device as it was.
        // For other status values the amp part of the path is not looked at.
        CTreeAmp* amp = device->findAmp(ampPart(path));
        if (!amp)
            return false;
        device->setIconFlag1(0);
        device->setIconFlag2(0);
        amp->setLogMark(0);
    }
    // The slots are checked again for every status value, against the record the model holds.
    if (device->info())
        checkSlots(*device->info()->record());
    return true;
}

// ---- amps -----------------------------------------------------------------------------------

namespace {

enum class AmpSelection { All, NumberedZero };

// Shared by loadDeviceAmps() and addNewDeviceAmps(). An empty answer counts as success. addAmp()
// fails only when the device is not held, so the device has to be in the table before this runs.
bool addAmpsOf(CTreeModel& model, IKXEventList* events, const QString& device, AmpSelection which)
{
    KXStrInfo path(device);
    KXAmpData amps;
    if (!getDocRecords(events, &DocGuid::Amplifier, path.record(), amps.list()))
        return false;
    for (ULONG i = 0; i < amps.count(); ++i) {
        const tagKXAMP& amp = amps.items()[i];
        if (which == AmpSelection::NumberedZero && amp.no != 0)
            continue;
        if (!model.addAmp(device, amp))
            return false;
    }
    return true;
}

} // namespace

bool CTreeModel::loadDeviceAmps(const QString& device)
{
    return addAmpsOf(*this, m_events.get(), device, AmpSelection::All);
}

bool CTreeModel::addNewDeviceAmps(const QString& device)
{
    return addAmpsOf(*this, m_events.get(), device, AmpSelection::NumberedZero);
}

bool CTreeModel::addAmp(const QString& device, const tagKXAMP& amp)
{
    CTreeDevice* entry = findDevice(device);
    if (!entry)
        return false;
    const QString key = guidToString(amp.id);
    // The amp is entered before its labels are read, because loadAmpNames() finds it again by path
    // and gives up when it is not there.
    entry->addAmp(key, amp);
    const QString model = wideToString(amp.desc);
    if (m_setupLabelFlags.value(model, false))
        loadAmpNames(appendPath(device, key), model);
    // Number clashes depend on all amps of the device, so they are worked out anew after every
    // add, update and removal.
    entry->updateNumberClashes();
    return true;
}

bool CTreeModel::updateAmp(const QString& path, const tagKXAMP& amp)
{
    CTreeDevice* device = findDevice(firstPathPart(path));
    CTreeAmp* entry = device ? device->findAmp(ampPart(path)) : nullptr;
    if (!entry)
        return false;
    entry->setInfo(amp);
    device->updateNumberClashes();
    return true;
}

bool CTreeModel::removeAmp(const QString& path)
{
    CTreeDevice* device = findDevice(firstPathPart(path));
    if (!device)
        return false;
    // Only a missing device gives false; whether the amp was held is not reported.
    device->removeAmp(ampPart(path));
    device->updateNumberClashes();
    return true;
}

bool CTreeModel::markAmpLog(const QString& path)
{
    CTreeDevice* device = findDevice(firstPathPart(path));
    CTreeAmp* amp = device ? device->findAmp(ampPart(path)) : nullptr;
    if (!amp)
        return false;
    amp->setLogMark(1);
    return true;
}

void CTreeModel::loadAmpNames(const QString& path, const QString& model)
{
    const QString labelKey = model + QLatin1Char('/') + QString::number(labelRole);
    // Both tables are filled from the model's description. Without a label parameter or a channel
    // count there is nothing to ask for, and the amp keeps the names it has.
    if (!m_labelParameters.contains(labelKey) || !m_channelCounts.contains(model))
        return;
    const QString parameter = m_labelParameters.value(labelKey);
    const quint16 channels = numberValue(model);
    if (channels == 0)
        return;
    const QString mem = firstPathPart(parameter);
    const QString address = removeFirstPathPart(parameter);
    tagKXPRM request{};
    // The address holds six numbers in the order cpt/elm/x/y/prm/index. With the parameter
    // "3/1/2/0/4/5/6", mem is "3", cpt 1, elm 2, y 4, prm 5 and index 6. Part 2, the x, is left
    // out here because the loop below sets it to the channel.
    request.id.cpt = pathPart(address, 0).toUShort();
    request.id.elm = pathPart(address, 1).toUShort();
    request.id.y = pathPart(address, 3).toUShort();
    request.id.prm = pathPart(address, 4).toUShort();
    request.id.index = pathPart(address, 5).toUInt();
    request.select = 255;

    CTreeDevice* device = findDevice(firstPathPart(path));
    CTreeAmp* amp = device ? device->findAmp(ampPart(path)) : nullptr;
    if (!amp)
        return;
    KXStrInfo requestPath(appendPath(path, mem));
    for (quint16 channel = 0; channel < channels; ++channel) {
        // A fresh record per channel: the answer allocates its text.
        KXPrmInfo prm;
        *prm.record() = request;
        // Set after the copy, which overwrites the whole record, id included.
        prm.record()->id.x = channel;
        QString label;
        if (getDocRecord(m_events.get(), &DocGuid::Parameter, requestPath.record(), prm.record())) {
            const KXPRM_VAL& value = prm.record()->vals[kxPrmValueSlot];
            if (value.type == KXPrmType::Text)
                label = wideToString(value.value.str);
        }
        // Runs for failed reads and non-text answers too: the channel then gets an empty label, so
        // an earlier one does not linger.
        amp->setNameAt(channel, label);
    }
}

// ---- slots ----------------------------------------------------------------------------------

void CTreeModel::checkSlots(const tagKXDEV& device)
{
    const auto slotsOfModel = m_removableSlots.constFind(wideToString(device.desc));
    // A model without an entry in the table leaves the state byte alone. One whose list is empty
    // passes the loop with ok still true and gets 1.
    if (slotsOfModel == m_removableSlots.cend())
        return;
    const QString key = guidToString(device.id);
    CTreeDevice* entry = findDevice(key);
    if (!entry)
        return;
    const CSlotFunc slotFunc;
    // Slot components are addressed below the device-level amp, hence the null GUID after the
    // device key.
    const QString base = appendPath(key, nullGuidText());
    bool ok = true;
    for (const QString& slot : slotsOfModel.value()) {
        KXCptInfo cpt;
        const bool inProject = slotFunc.getComponent(m_events.get(), base, slot, *cpt.record());
        entry->setAttribute(slot, wideToString(cpt.record()->dbType));
        // A mismatch does not end the loop, since the remaining slots still need their attribute
        // stored. inProject tells the comparison whether the record was really read from the
        // document.
        if (!slotFunc.componentMatches(m_trans.get(), base, slot, *cpt.record(), inProject))
            ok = false;
    }
    entry->setIconState(ok ? 1 : 0);
}

bool CTreeModel::setComponentText(const QString& path, const QString& text)
{
    CTreeDevice* device = findDevice(firstPathPart(path));
    if (!device || !device->info())
        return false;
    // Taking off the device and amp parts leaves <mem>/<uid>, the form of key checkSlots() uses
    // for its slots. For a removable slot the check below then stores the component's dbType over
    // this text; texts of other slots stay.
    device->setAttribute(removeFirstPathPart(removeFirstPathPart(path)), text);
    checkSlots(*device->info()->record());
    return true;
}

// ---- lookups --------------------------------------------------------------------------------

CTreeArea* CTreeModel::findArea(const QString& area) const
{
    // An unknown key gives a null pointer, the default value of the map.
    return m_areas.value(area);
}

QStringList CTreeModel::devicesOfArea(const QString& area) const
{
    const CTreeArea* entry = findArea(area);
    return entry ? entry->deviceList() : QStringList();
}

CTreeDevice* CTreeModel::findDevice(const QString& device) const
{
    return m_devices->find(device);
}

bool CTreeModel::collectAreaPaths(const QString& area, QStringList& l1, QStringList& l2) const
{
    const CTreeArea* entry = findArea(area);
    if (!entry)
        return false;
    // The two lists are not cleared here, so a caller can gather several areas into them. Keys
    // without a held device are passed over.
    for (const QString& device : entry->deviceList()) {
        if (const CTreeDevice* held = findDevice(device))
            held->collectPaths(l1, l2);
    }
    return true;
}

bool CTreeModel::getAmpInfo(const GUID& device, const GUID& amp, quint32& deviceNumber, quint32& ampNumber,
                            QString& label, QString& model) const
{
    const CTreeDevice* entry = findDevice(guidToString(device));
    if (!entry || !entry->info())
        return false;
    const CTreeAmp* ampEntry = entry->findAmp(guidToString(amp));
    if (!ampEntry || !ampEntry->info())
        return false;
    const tagKXAMP* record = ampEntry->info()->record();
    // The outputs are written only once device, amp and both records are found, so they are
    // untouched on false.
    deviceNumber = entry->info()->record()->no;
    ampNumber = record->no;
    label = wideToString(record->label);
    model = wideToString(record->desc);
    return true;
}

bool CTreeModel::getChannelInfo(const GUID& device, const GUID& amp, quint16 key, quint32& deviceNumber,
                                quint32& ampNumber, QString& label, QString& model, QString& channel) const
{
    if (!getAmpInfo(device, amp, deviceNumber, ampNumber, label, model))
        return false;
    // Neither lookup can give null here, because getAmpInfo() has just found the same device and
    // amp.
    channel = findDevice(guidToString(device))->findAmp(guidToString(amp))->nameOf(key);
    return true;
}
