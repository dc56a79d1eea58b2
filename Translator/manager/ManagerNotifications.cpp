// The document's change notifications that the devices must learn of: the
// clock setup, the language preference, the meter switch, and the device and
// amplifier records, whose GUIDs also key the Translator's own picture of
// the devices. Each sends under the notification's GUID.

#include "CommandGuids.h"
#include "CommandRequests.h"
#include "DeviceManager.h"
#include "EventLogHost.h"
#include "ManagerLog.h"
#include "ManagerRequests.h"
#include "TranslatorManager.h"

#include <GuidPath.h>
#include <HardwareAddress.h>

#include <new>

namespace {

constexpr int kClockCode = 48;
constexpr int kPreferenceCode = 49;
constexpr int kLabelCode = 51;
// Flags of the clock setup: the daily sending is on.
constexpr quint32 kAutoSend = 2;

bool isLanguage(const tagKXPREFERENCE& preference)
{
    return preference.kind == CommandGuid::LanguagePreference;
}

} // namespace

bool TranslatorManager::notifyClockSetup(const GUID& notification, tagKXSTR*, int size, void* record)
{
    if (size != int(kxClockRecordSize) || !record)
        return false;
    const auto& setup = *static_cast<const tagKXCLOCK*>(record);
    try {
        setClockSetup(setup);
        m_autoSend.setTime(setup.hour, setup.minute, (setup.flags & kAutoSend) != 0);
        for (const QPointer<DeviceManager>& manager : livingManagers()) {
            // The status is read from the document, after which the manager
            // may be gone.
            if (manager && manager->mainStatus() != 0 && manager)
                manager->dispatch(0, kClockCode, std::make_unique<DSDClock>(setup), notification);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::notifyPreference(const GUID& notification, tagKXSTR*, int size, void* record)
{
    if (size != int(kxPrefRecordSize) || !record)
        return false;
    const auto& preference = *static_cast<const tagKXPREFERENCE*>(record);
    if (!isLanguage(preference))
        return true;
    try {
        for (DeviceManager* manager : std::as_const(m_managers)) {
            auto data = std::make_unique<DSDAppPref>();
            data->preference = HeldRecord<KXPrefInfo>(preference);
            if (manager)
                manager->dispatch(0, kPreferenceCode, std::move(data), notification);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::notifyPreferences(const GUID&, tagKXSTR* path, int size, void* record)
{
    if (size != int(kxPrefRecordSize) || !record)
        return false;
    const auto& list = *static_cast<const tagKXPREFERENCES*>(record);
    bool answer = true;
    for (ULONG i = 0; i < list.count && list.items; ++i) {
        if (isLanguage(list.items[i]))
            answer = notifyPreference(CommandGuid::Preference, path, int(kxPrefRecordSize), &list.items[i]);
    }
    return answer;
}

bool TranslatorManager::notifyMeterPreference(const GUID& notification, tagKXSTR* path, int size, void* record)
{
    return m_meters.setPreference(notification, path, size, record);
}

bool TranslatorManager::notifyMeterPreferences(const GUID& notification, tagKXSTR* path, int size, void* record)
{
    return m_meters.setPreferences(notification, path, size, record);
}

void TranslatorManager::dropSubUnits(DeviceManager* manager)
{
    QList<int> amplifiers;
    for (const auto& [key, unit] : manager->units()) {
        qCDebug(lcManager).noquote() << key;
        if (key != DeviceManager::kMainUnitKey)
            amplifiers.append(unit.ampNo.toInt());
    }
    for (int number : std::as_const(amplifiers))
        manager->removeUnit(number);
}

bool TranslatorManager::notifyDevice(const GUID& notification, tagKXSTR*, int size, void* record)
{
    if (size != int(kxDevRecordSize) || !record)
        return false;
    const auto& device = *static_cast<const tagKXDEV*>(record);
    // The record holds the address as the device reports it; frames carry it
    // last octet first, and the manager is known under the frames' form.
    QString mac = wideToString(device.mac).remove(QLatin1Char(':'));
    DeviceManager* manager = managerOfMac(mac);
    quint8 wire[kMacLength];
    if (!manager && macTextToWire(mac, wire)) {
        mac = hardwareAddressText(wire);
        manager = managerOfMac(mac);
    }
    if (!manager)
        return false;
    const QString key = guidToString(device.id);
    if (key != manager->guidString()) {
        dropSubUnits(manager);
        rekeyManager(mac, key, manager);
        manager->setGuid(device.id);
    }
    // A device manager is given its main unit when it binds a device; one
    // without it has nothing to compare or send.
    DevExistInfo* main = manager->deviceOfKey(DeviceManager::kMainUnitKey);
    if (!main)
        return true;
    const DevExistInfo previous(*main);
    main->label = wideToString(device.label);
    main->deviceId = QString::number(device.no);
    if (main->label == previous.label && main->deviceId == previous.deviceId)
        return true;
    try {
        auto data = std::make_unique<DSDSetDevAmp>();
        data->previous = previous;
        data->requestGuid = guidToString(notification);
        data->unitPath = appendPath(key, DeviceManager::kMainUnitKey);
        manager->dispatch(0, kLabelCode, std::move(data), notification);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::notifyAmp(const GUID& notification, tagKXSTR* path, int size, void* record)
{
    if (size != int(kxAmpRecordSize) || !record)
        return false;
    const auto& amp = *static_cast<const tagKXAMP*>(record);
    const QString deviceKey = keyOfPath(path);
    const QString ampKey = secondKeyOfPath(path);
    DeviceManager* manager = managerOfKey(deviceKey);
    if (!manager)
        return false;
    DevExistInfo* unit = manager->deviceOfIndex(amp.no);
    if (!unit)
        return false;
    const DevExistInfo previous(*unit);
    unit->ampLabel = wideToString(amp.label);
    const QString newKey = guidToString(amp.id);
    if (manager->keyOfIndex(amp.no) != newKey)
        manager->reassignUnit(amp.no, newKey);
    if (unit->ampLabel == previous.ampLabel)
        return true;
    try {
        auto data = std::make_unique<DSDSetDevAmp>();
        data->previous = previous;
        data->requestGuid = guidToString(notification);
        data->unitPath = appendPath(deviceKey, ampKey);
        manager->dispatch(0, kLabelCode, std::move(data), notification);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::notifyLogSetup(const GUID&, tagKXSTR*, int size, void* record)
{
    if (!m_log)
        return false;
    return SUCCEEDED(m_log->setLogSetup(size, static_cast<const tagKXLOGSETUP*>(record)));
}

bool TranslatorManager::logAlert(tagKXSTR* path, int size, const void* record)
{
    if (size != int(kxLogRecordSize) || !record || !m_log)
        return false;
    KXLogInfo copy(*static_cast<const tagKXLOG*>(record));
    return m_log->addAlertLog(wideToString(path ? path->str : nullptr), copy.record());
}
