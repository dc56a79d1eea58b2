// The slot-5 commands that address more than one device: lists of devices,
// lists of paths grouped by device, and every device manager. Devices the
// Translator has not found, or that fail a status condition, are skipped; an
// allocation failure ends the command, and what was dispatched stays queued.

#include "CommandRequests.h"
#include "DeviceManager.h"
#include "FirmRequests.h"
#include "ManagerRequests.h"
#include "RequestCodes.h"
#include "TranslatorManager.h"

#include <GuidPath.h>

#include <QMap>

#include <new>

namespace {

// The codes the sequences of the alert files keep with their own classes.
enum Code {
    Abort = 0,
    AlertPassword = 25,
};

const DevExistInfo* mainUnit(const DeviceManager* manager)
{
    return manager->deviceOfIndex(0);
}

HeldRecord<KXStrInfo> pathHolder(const QString& path)
{
    KXStrInfo holder(path);
    return HeldRecord<KXStrInfo>(*holder.record());
}

// "C0.A8.00.0A" as 0xC0A8000A; false unless the first four parts are
// hexadecimal numbers.
bool addressOfText(const QString& text, quint32& address)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() <= 3)
        return false;
    address = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint part = parts.at(i).toUInt(&ok, 16);
        if (!ok || part > 0xFF)
            return false;
        address |= part << (24 - 8 * i);
    }
    return true;
}

// The command text of a password change is the current password, "/" and
// the new one. A "/" or "%" inside a password travels as "%2F" or "%25", so
// that the first "/" always separates the two; a text without "/" holds the
// current password alone.
QString unescapeAlertPassword(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView escape = QStringView(text).mid(i, 3);
        if (escape.compare(QLatin1String("%2F"), Qt::CaseInsensitive) == 0) {
            plain.append(QLatin1Char('/'));
            i += 2;
        } else if (escape == QLatin1String("%25")) {
            plain.append(QLatin1Char('%'));
            i += 2;
        } else {
            plain.append(text.at(i));
        }
    }
    return plain;
}

void splitAlertPasswords(const QString& text, QString& current, QString& next)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    current = unescapeAlertPassword(slash < 0 ? text : text.left(slash));
    next = slash < 0 ? QString() : unescapeAlertPassword(text.mid(slash + 1));
}

// The device's online sequence (the RLQ series has its own) with the text
// "direction/sub-mode"; it reports under command.
void dispatchOnline(DeviceManager* manager, const QString& text, const GUID& command)
{
    if (manager->isRlq()) {
        auto data = std::make_unique<DSDOnlineDirRLQ>();
        data->path = pathHolder(text);
        manager->dispatch(0, RequestCode::OnlineRlq, std::move(data), command);
    } else {
        auto data = std::make_unique<DSDOnlineDir>();
        data->path = pathHolder(text);
        manager->dispatch(0, RequestCode::Online, std::move(data), command);
    }
}

// The synchronisation that takes every setting from the devices, whatever
// the comparison finds.
const QString kFromDevicesForced = QStringLiteral("3/3");

} // namespace

// ---- lists of devices -----------------------------------------------------------------------

bool TranslatorManager::deviceListCommand(ListCommand which, const GUID& command, tagKXSTR* path, int size,
                                          void* record)
{
    if (size != int(kxDevRecordSize) || !record)
        return false;
    const QString commandPath = wideToString(path ? path->str : nullptr);
    const auto& list = *static_cast<const tagKXDEVS*>(record);
    bool numbered = false;
    const uint direction = firstPathPart(commandPath).toUInt(&numbered);
    try {
        for (ULONG i = 0; i < list.count && list.items; ++i) {
            DeviceManager* manager = managerOfKey(guidToString(list.items[i].id));
            switch (which) {
            case ListCommand::PeakHold:
                if (manager && manager->mainStatus() == DeviceManager::kStatusOnline)
                    manager->dispatch(0, RequestCode::ResetPeakHold, std::make_unique<DSDResetPeakHold>(), command);
                break;
            case ListCommand::Recovery:
            case ListCommand::Update: {
                std::unique_ptr<DevSeqData> data;
                if (which == ListCommand::Recovery)
                    data = std::make_unique<DSDRecoveryFirm>(commandPath);
                else
                    data = std::make_unique<DSDFirmUpdate>(commandPath);
                const int code =
                    which == ListCommand::Recovery ? RequestCode::FirmwareRecovery : RequestCode::FirmwareUpdate;
                if (manager)
                    manager->dispatch(0, code, std::move(data), command);
                break;
            }
            case ListCommand::Online:
                if (!manager)
                    break;
                if (numbered && direction == 1)
                    meterDeviceState(manager->guidString(), false);
                dispatchOnline(manager, commandPath, command);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::resetPeakHold(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return deviceListCommand(ListCommand::PeakHold, command, path, size, record);
}

bool TranslatorManager::recoverFirmware(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return deviceListCommand(ListCommand::Recovery, command, path, size, record);
}

bool TranslatorManager::updateFirmware(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return deviceListCommand(ListCommand::Update, command, path, size, record);
}

bool TranslatorManager::goOnline(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return deviceListCommand(ListCommand::Online, command, path, size, record);
}

// ---- lists of paths ---------------------------------------------------------------------------

bool TranslatorManager::pathListCommand(PathCommand which, const GUID& command, tagKXSTR* path, int size, void* record)
{
    if (size != int(kxStrRecordSize) || !record)
        return false;
    const QString commandPath = wideToString(path ? path->str : nullptr);
    const auto& list = *static_cast<const tagKXSTRS*>(record);
    try {
        // Ordered by device key: the devices get their requests in that order.
        QMap<QString, QStringList> groups;
        for (ULONG i = 0; i < list.count && list.items; ++i) {
            const QString item = wideToString(list.items[i].str);
            QStringList& group = groups[firstPathPart(item)];
            if (which == PathCommand::Sync)
                group.append(removeFirstPathPart(item));
            else if (group.isEmpty())
                group.append(lastPathPart(item));
            else
                group[0] = appendPath(group.at(0), lastPathPart(item));
        }
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            DeviceManager* manager = managerOfKey(it.key());
            if (!manager)
                continue;
            if (which == PathCommand::Sync) {
                auto data = std::make_unique<DSDSyncCur>();
                data->paths = it.value();
                data->path = pathHolder(commandPath);
                manager->dispatch(0, RequestCode::SyncCurrent, std::move(data), command);
                continue;
            }
            // The items are the parts of the joined text, so an item that is
            // itself empty or holds a "/" is split as the devices expect.
            const QString joined = it.value().value(0);
            QStringList items;
            for (int n = 0; n < pathPartCount(joined); ++n)
                items.append(pathPart(joined, uint(n)));
            if (which == PathCommand::AlertPassword) {
                auto data = std::make_unique<DSDSetAlertPassword>();
                data->items = items;
                splitAlertPasswords(commandPath, data->currentPassword, data->newPassword);
                manager->dispatch(0, AlertPassword, std::move(data), command);
            } else {
                auto data = std::make_unique<DSDSetAlert>();
                data->items = items;
                data->path = commandPath;
                manager->dispatch(0, RequestCode::SetAlert, std::move(data), command);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::syncCurrent(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return pathListCommand(PathCommand::Sync, command, path, size, record);
}

bool TranslatorManager::setAlertPassword(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return pathListCommand(PathCommand::AlertPassword, command, path, size, record);
}

bool TranslatorManager::setAlert(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return pathListCommand(PathCommand::Alert, command, path, size, record);
}

// ---- every device manager ------------------------------------------------------------------------

bool TranslatorManager::setIpMode(const GUID& command, tagKXSTR*, int size, void* record)
{
    if (size != int(kxDwordRecordSize) || !record)
        return false;
    const quint32 value = static_cast<const tagKXDWORD*>(record)->value;
    try {
        for (DeviceManager* manager : std::as_const(m_managers)) {
            if (!manager || manager->mainStatus() != DeviceManager::kStatusPresent)
                continue;
            const DevExistInfo* main = mainUnit(manager);
            if (value == 0 && manager->isRlq()) {
                auto data = std::make_unique<DSDIPRLQ>();
                if (!addressOfText(main->ip, data->address))
                    return false;
                manager->dispatch(0, RequestCode::DeviceAddressRLQ, std::move(data), command);
                continue;
            }
            auto data = std::make_unique<DSDIpMode>();
            data->on = value != 0 ? 1 : 0;
            manager->dispatch(0, RequestCode::AddressMode, std::move(data), command);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::restoreFromDevices(const GUID& command, tagKXSTR*, int size, void*)
{
    if (size != 0)
        return false;
    try {
        // Every connected, off-line device takes its settings into the
        // project; each reports once under the restoration's own GUID. Devices
        // the project lacks are not made here.
        for (DeviceManager* manager : std::as_const(m_managers)) {
            if (manager && manager->mainStatus() == DeviceManager::kStatusPresent)
                dispatchOnline(manager, kFromDevicesForced, command);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::abortRequest(const GUID& command, tagKXSTR*, int size, void* record)
{
    if (size != int(kxResultRecordSize) || !record)
        return false;
    const QString guid = guidToString(static_cast<const KXRESULT*>(record)->guid);
    try {
        for (DeviceManager* manager : std::as_const(m_managers)) {
            if (manager)
                manager->dispatch(0, Abort, std::make_unique<DSDAbort>(guid), command);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
