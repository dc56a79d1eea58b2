// The commands of IKXTrans slots 3 and 4, and the slot-5 commands that address
// one device: each row of the table says what a command needs (record size,
// gate), which request data it builds and which request code it asks for; one
// routine runs them all. None of them talks to the device itself: the device
// manager's sequencer starts the sequence, which reports under the command
// GUID.

#include "CommandGuids.h"
#include "CommandRequests.h"
#include "DeviceManager.h"
#include "ManagerRequests.h"
#include "TranslatorGuids.h"
#include "TranslatorManager.h"

#include <GuidPath.h>
#include <KXInfo.h>

#include <cstring>
#include <new>

namespace {

enum class Gate {
    None,
    Online,     // sent only while the main unit is online (status 3)
    Reading,    // a read, sent while the main unit is online or monitored
    LateLookup, // the request data is built before the device is looked up
};

constexpr int kAnySize = -1;

// What a request builder reads.
struct CommandInput {
    QString path;       // the command path as the caller wrote it
    const void* record; // checked against the row's size unless kAnySize
    bool rlq;           // an RLQ device; known once the device manager is found
};

template <class Record>
const Record& recordOf(const CommandInput& in)
{
    return *static_cast<const Record*>(in.record);
}

QString textOf(const CommandInput& in)
{
    return wideToString(recordOf<tagKXSTR>(in).str);
}

// The key under which the sequencer holds a parameter's changes: the first
// three parts of the upper-cased path and the parameter's address.
QString parameterPath(const CommandInput& in)
{
    const QString upper = in.path.toUpper();
    const QString unit = appendPath(appendPath(pathPart(upper, 0), pathPart(upper, 1)), pathPart(upper, 2));
    return appendPath(unit, prmIdToString(recordOf<tagKXPRM>(in).id));
}

// Request data of the command path as written, or as a held string record
// for the sequences that keep it so.
template <class Data>
std::unique_ptr<Data> pathData(const CommandInput& in)
{
    auto data = std::make_unique<Data>();
    data->path = in.path;
    return data;
}

template <class Data>
std::unique_ptr<Data> heldPathData(const CommandInput& in)
{
    auto data = std::make_unique<Data>();
    KXStrInfo path(in.path);
    data->path = HeldRecord<KXStrInfo>(*path.record());
    return data;
}

template <class Data>
std::unique_ptr<DevSeqData> withPath(const CommandInput& in)
{
    return pathData<Data>(in);
}

template <class Data>
std::unique_ptr<DevSeqData> scene(const CommandInput& in)
{
    auto data = pathData<Data>(in);
    data->scene = HeldRecord<KXScnInfo>(recordOf<tagKXSCN>(in));
    return data;
}

template <class Data>
std::unique_ptr<DevSeqData> empty(const CommandInput&)
{
    return std::make_unique<Data>();
}

template <class Data>
std::unique_ptr<DevSeqData> onOff(const CommandInput& in)
{
    auto data = std::make_unique<Data>();
    data->on = recordOf<tagKXDWORD>(in).value != 0 ? 1 : 0;
    return data;
}

template <class Data>
std::unique_ptr<DevSeqData> calibration(const CommandInput& in)
{
    auto data = heldPathData<Data>(in);
    data->value = HeldRecord<KXDwordInfo>(recordOf<tagKXDWORD>(in));
    return data;
}

std::unique_ptr<DevSeqData> link(const CommandInput& in)
{
    auto data = pathData<DSDLink>(in);
    data->link = in.record ? HeldRecord<KXLinkInfo>(recordOf<tagKXLINK>(in)) : HeldRecord<KXLinkInfo>(tagKXLINK{});
    return data;
}

std::unique_ptr<DevSeqData> linkItem(const CommandInput& in)
{
    auto data = pathData<DSDLinkItem>(in);
    data->item = in.record ? HeldRecord<KXLinkItemInfo>(recordOf<tagKXLINK_ITEM>(in))
                           : HeldRecord<KXLinkItemInfo>(tagKXLINK_ITEM{});
    return data;
}

template <class Data>
std::unique_ptr<DevSeqData> logRequest(const CommandInput& in)
{
    auto data = std::make_unique<Data>();
    const auto& list = recordOf<tagKXAMPS>(in);
    for (ULONG i = 0; i < list.count && list.items; ++i)
        data->amps.append(list.items[i].no);
    data->path = removeFirstPathPart(in.path);
    return data;
}

std::unique_ptr<DevSeqData> getLog(const CommandInput& in)
{
    return in.rlq ? logRequest<DSDGetLogRLQ>(in) : logRequest<DSDGetLog>(in);
}

std::unique_ptr<DevSeqData> setRole(const CommandInput& in)
{
    auto data = std::make_unique<DSDSetRole>();
    data->path = removeFirstPathPart(in.path);
    if (!copyRoleRecords(&recordOf<tagKXROLES>(in), data->roles.list()))
        return nullptr;
    return data;
}

std::unique_ptr<DevSeqData> componentPreset(const CommandInput& in)
{
    auto data = heldPathData<DSDCptPreset>(in);
    data->preset = HeldRecord<KXCptPresetInfo>(recordOf<tagKXCPT_PRESET>(in));
    return data;
}

std::unique_ptr<DevSeqData> checkAlert(const CommandInput& in)
{
    auto data = std::make_unique<DSDChkAlert>();
    data->name = lastPathPart(in.path);
    data->text = textOf(in);
    return data;
}

std::unique_ptr<DevSeqData> getAlert(const CommandInput& in)
{
    auto data = std::make_unique<DSDGetAlert>();
    data->name = lastPathPart(in.path);
    return data;
}

std::unique_ptr<DevSeqData> setLibrary(const CommandInput& in)
{
    auto data = pathData<DSDSetLibrary>(in);
    data->text = textOf(in);
    return data;
}

std::unique_ptr<DevSeqData> getLibrary(const CommandInput& in)
{
    auto data = pathData<DSDGetLibrary>(in);
    data->text = HeldRecord<KXStrInfo>(recordOf<tagKXSTR>(in));
    return data;
}

std::unique_ptr<DevSeqData> setExtPort(const CommandInput& in)
{
    auto data = std::make_unique<DSDSetExtPort>();
    data->value = recordOf<tagKXDWORD>(in).value;
    return data;
}

std::unique_ptr<DevSeqData> setParameter(const CommandInput& in)
{
    return std::make_unique<DSDPrm>(parameterPath(in), recordOf<tagKXPRM>(in));
}

std::unique_ptr<DevSeqData> getParameter(const CommandInput& in)
{
    auto data = std::make_unique<DSDGetPrm>();
    data->path = parameterPath(in);
    data->parameter = HeldRecord<KXPrmInfo>(recordOf<tagKXPRM>(in));
    return data;
}

using Builder = std::unique_ptr<DevSeqData> (*)(const CommandInput&);

} // namespace

// One row of the table of one-device commands.
struct SingleCommand {
    GUID guid;
    int size; // the record size the command requires, or kAnySize
    Gate gate;
    int code;        // the request code
    Builder build;   // null: the request carries no data
    int rlqCode = 0; // an RLQ device's own request code; 0: the same
    // The answer is the dispatch's, and false without a device manager.
    bool strict = false;
};

namespace {

const SingleCommand kSingleCommands[] = {
    {CommandGuid::RecallScene, int(kxScnRecordSize), Gate::None, 4, &scene<DSDRecall>},
    {CommandGuid::StoreScene, int(kxScnRecordSize), Gate::None, 5, &scene<DSDStore>},
    {CommandGuid::SetScene, int(kxScnRecordSize), Gate::None, 6, &scene<DSDSetScn>},
    {CommandGuid::DeleteScene, kAnySize, Gate::None, 7, &withPath<DSDDelScn>},
    {CommandGuid::GetLog, int(kxAmpRecordSize), Gate::None, 8, &getLog, 9, true},
    {CommandGuid::SetParameter, int(kxPrmRecordSize), Gate::None, 13, &setParameter},
    {CommandGuid::SetRole, int(kxRoleRecordSize), Gate::None, 15, &setRole},
    {CommandGuid::Identify, int(kxDwordRecordSize), Gate::None, 16, &onOff<DSDIdentify>},
    {CommandGuid::IdentifyRLQ, int(kxDwordRecordSize), Gate::None, 17, &onOff<DSDIdentifyRLQ>},
    {CommandGuid::SetComponentPreset, int(kxCptPresetRecordSize), Gate::LateLookup, 21, &componentPreset},
    {CommandGuid::GetClock, kAnySize, Gate::Reading, 22, &empty<DSDGetClock>},
    {CommandGuid::GetBattery, kAnySize, Gate::Reading, 23, &empty<DSDGetBattery>},
    {CommandGuid::CheckAlert, int(kxStrRecordSize), Gate::None, 24, &checkAlert},
    {CommandGuid::GetAlert, kAnySize, Gate::None, 26, &getAlert},
    {CommandGuid::StartCalibration, int(kxDwordRecordSize), Gate::Online, 27, &calibration<DSDStCalib>},
    {CommandGuid::StopCalibration, int(kxDwordRecordSize), Gate::Online, 28, &calibration<DSDStopCalib>},
    {CommandGuid::SetLibrary, int(kxStrRecordSize), Gate::None, 29, &setLibrary},
    {CommandGuid::GetLibrary, int(kxStrRecordSize), Gate::None, 30, &getLibrary},
    {CommandGuid::AddCLink, int(kxLinkRecordSize), Gate::LateLookup, 31, &link},
    {CommandGuid::AddCLinkCpt, int(kxLinkRecordSize), Gate::LateLookup, 32, &link},
    {CommandGuid::DelCLinkCpt, int(kxLinkRecordSize), Gate::LateLookup, 33, &link},
    {CommandGuid::SetCLink, int(kxLinkRecordSize), Gate::LateLookup, 34, &link},
    {CommandGuid::AddLLink, int(kxLinkRecordSize), Gate::LateLookup, 35, &link},
    // The deletions carry an all-zero record whatever the caller passes.
    {CommandGuid::DelLLink, kAnySize, Gate::LateLookup, 36,
     [](const CommandInput& in) {
         return link({in.path, nullptr, in.rlq});
     }},
    {CommandGuid::AddLLinkItem, int(kxLinkItemRecordSize), Gate::LateLookup, 37, &linkItem},
    {CommandGuid::DelLLinkItem, kAnySize, Gate::LateLookup, 38,
     [](const CommandInput& in) {
         return linkItem({in.path, nullptr, in.rlq});
     }},
    {CommandGuid::SetLLink, int(kxLinkRecordSize), Gate::LateLookup, 39, &link},
    {CommandGuid::GetWordClock, kAnySize, Gate::Reading, 40, &empty<DSDGetWc>},
    {CommandGuid::GetCalibration, kAnySize, Gate::Reading, 41, &empty<DSDGetCalib>},
    {CommandGuid::Reboot, kAnySize, Gate::LateLookup, 42, &empty<DSDReboot>},
    {CommandGuid::SetScheduler, kAnySize, Gate::LateLookup, 43, &withPath<DSDSetScheduler>},
    {CommandGuid::GetExtPort, kAnySize, Gate::LateLookup, 45, &empty<DSDGetExtPort>},
    {CommandGuid::SetExtPort, int(kxDwordRecordSize), Gate::LateLookup, 46, &setExtPort},
    {CommandGuid::FaultOutput, kAnySize, Gate::None, 50, nullptr},
    {CommandGuid::SendParameter, int(kxPrmRecordSize), Gate::None, 53, &setParameter},
    {CommandGuid::GetParameter, int(kxPrmRecordSize), Gate::None, 54, &getParameter},
};

// A builder's request data; null when memory ran out.
std::unique_ptr<DevSeqData> build(Builder builder, const CommandInput& in)
{
    try {
        return builder(in);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

bool TranslatorManager::singleCommand(const SingleCommand& command, const GUID& guid, tagKXSTR* path, int size,
                                      void* record)
{
    if (command.size != kAnySize && (size != command.size || !record))
        return false;
    CommandInput in{wideToString(path ? path->str : nullptr), record, false};
    std::unique_ptr<DevSeqData> data;
    if (command.gate == Gate::LateLookup && command.build) {
        data = build(command.build, in);
        if (!data)
            return false;
    }
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    if (!manager)
        return !command.strict;
    if (command.gate == Gate::Online && manager->mainStatus() != DeviceManager::kStatusOnline)
        return true;
    if (command.gate == Gate::Reading && !DeviceManager::isConnectedStatus(manager->mainStatus()))
        return true;
    in.rlq = manager->isRlq();
    if (!data && command.build) {
        data = build(command.build, in);
        if (!data)
            return false;
    }
    const int code = in.rlq && command.rlqCode ? command.rlqCode : command.code;
    const bool dispatched = manager->dispatch(0, code, std::move(data), guid);
    return command.strict ? dispatched : true;
}

// ---- slots 3 and 4 ---------------------------------------------------------------------------

bool TranslatorManager::getDeviceAddress(tagKXSTR* path, int size, void* record)
{
    if (size != int(kxDwordRecordSize) || !record)
        return false;
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    if (!manager)
        return false;
    quint32 address = 0;
    if (manager->deviceAddress(address))
        std::memcpy(record, &address, sizeof address);
    return true;
}

bool TranslatorManager::getComponentRecord(tagKXSTR* path, int size, void* record)
{
    if (size != int(kxCptRecordSize) || !record)
        return false;
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    if (!manager)
        return false;
    const QString upper = wideToString(path ? path->str : nullptr).toUpper();
    return manager->fillComponent(appendPath(pathPart(upper, 2), pathPart(upper, 3)), *static_cast<tagKXCPT*>(record));
}

namespace {

// Hands the caller a task-memory copy of text, which it frees.
bool writeText(void* record, const QString& text)
{
    LPWSTR copy = toWideString(text);
    if (!copy)
        return false;
    static_cast<tagKXSTR*>(record)->str = copy;
    return true;
}

} // namespace

bool TranslatorManager::getSerialNumber(tagKXSTR* path, int size, void* record)
{
    if (size != int(kxStrRecordSize) || !record)
        return false;
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    QString text;
    if (!manager)
        return false;
    manager->serialNumber(text);
    return writeText(record, text);
}

bool TranslatorManager::getProgramVersion(tagKXSTR* path, int size, void* record)
{
    if (size != int(kxStrRecordSize) || !record)
        return false;
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    QString text;
    if (!manager)
        return false;
    manager->programVersion(text);
    return writeText(record, text);
}

bool TranslatorManager::setDeviceAddress(const GUID& command, tagKXSTR* path, int size, void* record)
{
    if (size != int(kxDwordRecordSize) || !record)
        return false;
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    if (!manager || manager->mainStatus() != DeviceManager::kStatusPresent)
        return true;
    const quint32 address = static_cast<const tagKXDWORD*>(record)->value;
    try {
        if (manager->isRlq()) {
            auto data = std::make_unique<DSDIPRLQ>();
            data->address = address;
            manager->dispatch(0, 2, std::move(data), command);
        } else {
            auto data = std::make_unique<DSDIP>();
            data->address = address;
            manager->dispatch(0, 1, std::move(data), command);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TranslatorManager::startMeters(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return m_meters.start(command, path, size, record);
}

bool TranslatorManager::stopMeters(const GUID& command, tagKXSTR* path, int size, void* record)
{
    return m_meters.stop(command, path, size, record);
}

// ---- the slots' tables --------------------------------------------------------------------------

namespace {

using QueryHandler = bool (TranslatorManager::*)(tagKXSTR*, int, void*);
using CommandHandler = bool (TranslatorManager::*)(const GUID&, tagKXSTR*, int, void*);

struct QueryRow {
    GUID guid;
    QueryHandler handler;
};

const QueryRow kConfigureRows[] = {
    {CommandGuid::DeviceAddress, &TranslatorManager::getDeviceAddress},
    {CommandGuid::ComponentRecord, &TranslatorManager::getComponentRecord},
    {CommandGuid::SerialNumber, &TranslatorManager::getSerialNumber},
    {CommandGuid::ProgramVersion, &TranslatorManager::getProgramVersion},
};

// The slots whose commands take the command GUID along.
enum class Slot { Query, Request, Notify };

struct CommandRow {
    Slot slot;
    GUID guid;
    CommandHandler handler;
};

const CommandRow kCommandRows[] = {
    {Slot::Query, CommandGuid::DeviceAddress, &TranslatorManager::setDeviceAddress},
    {Slot::Query, CommandGuid::StartMeters, &TranslatorManager::startMeters},
    {Slot::Query, CommandGuid::StopMeters, &TranslatorManager::stopMeters},
    {Slot::Request, CommandGuid::ResetPeakHold, &TranslatorManager::resetPeakHold},
    {Slot::Request, CommandGuid::RecoverFirmware, &TranslatorManager::recoverFirmware},
    {Slot::Request, CommandGuid::UpdateFirmware, &TranslatorManager::updateFirmware},
    {Slot::Request, CommandGuid::GoOnline, &TranslatorManager::goOnline},
    {Slot::Request, CommandGuid::SyncCurrent, &TranslatorManager::syncCurrent},
    {Slot::Request, CommandGuid::SetAlertPassword, &TranslatorManager::setAlertPassword},
    {Slot::Request, CommandGuid::SetAlert, &TranslatorManager::setAlert},
    {Slot::Request, CommandGuid::SetIpMode, &TranslatorManager::setIpMode},
    {Slot::Request, CommandGuid::AbortRequest, &TranslatorManager::abortRequest},
    {Slot::Request, CommandGuid::Restoration, &TranslatorManager::restoreFromDevices},
    {Slot::Notify, CommandGuid::ClockSetup, &TranslatorManager::notifyClockSetup},
    {Slot::Notify, CommandGuid::Preference, &TranslatorManager::notifyPreference},
    {Slot::Notify, CommandGuid::Preferences, &TranslatorManager::notifyPreferences},
    {Slot::Notify, TransGuid::MeterPreference, &TranslatorManager::notifyMeterPreference},
    {Slot::Notify, TransGuid::EditorPreferences, &TranslatorManager::notifyMeterPreferences},
    {Slot::Notify, CommandGuid::DeviceChanged, &TranslatorManager::notifyDevice},
    {Slot::Notify, CommandGuid::AmpChanged, &TranslatorManager::notifyAmp},
    {Slot::Notify, TransGuid::ChannelLabels, &TranslatorManager::requestChannelLabels},
    {Slot::Notify, TransGuid::LogSetup, &TranslatorManager::notifyLogSetup},
};

const CommandRow* findCommand(Slot slot, const GUID& guid)
{
    for (const CommandRow& row : kCommandRows) {
        if (row.slot == slot && row.guid == guid)
            return &row;
    }
    return nullptr;
}

template <class Row, size_t N>
const Row* findRow(const Row (&rows)[N], const GUID& guid)
{
    for (const Row& row : rows) {
        if (row.guid == guid)
            return &row;
    }
    return nullptr;
}

} // namespace

std::optional<bool> TranslatorManager::configure(const GUID& command, tagKXSTR* path, int size, void* record)
{
    const QueryRow* row = findRow(kConfigureRows, command);
    if (!row)
        return std::nullopt;
    return (this->*row->handler)(path, size, record);
}

std::optional<bool> TranslatorManager::query(const GUID& command, tagKXSTR* path, int size, void* record)
{
    if (const CommandRow* row = findCommand(Slot::Query, command))
        return (this->*row->handler)(command, path, size, record);
    return std::nullopt;
}

std::optional<bool> TranslatorManager::request(const GUID& command, tagKXSTR* path, int size, void* record)
{
    if (const SingleCommand* single = findRow(kSingleCommands, command))
        return singleCommand(*single, command, path, size, record);
    if (const CommandRow* row = findCommand(Slot::Request, command))
        return (this->*row->handler)(command, path, size, record);
    return std::nullopt;
}

std::optional<bool> TranslatorManager::notify(const GUID& notification, tagKXSTR* path, int size, void* record)
{
    if (const CommandRow* row = findCommand(Slot::Notify, notification))
        return (this->*row->handler)(notification, path, size, record);
    return std::nullopt;
}
