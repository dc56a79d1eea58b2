#include "DeviceRegistration.h"

#include "DocumentAccess.h"
#include "ManagerLog.h"
#include "TranslatorGuids.h"
#include "UnitTable.h"

#include <DevDesc.h>
#include <FolderFunctions.h>
#include <KXCpt.h>
#include <KXInfo.h>

#include <cstring>

namespace {

constexpr char kOthersDatabase[] = "Others";

// The device and area lists, freed on every way out.
struct DeviceList {
    tagKXDEVS list{};
    ~DeviceList() { freeDevRecords(&list); }
};

struct AreaList {
    tagKXAREAS list{};
    ~AreaList() { freeAreaRecords(&list); }
};

DeviceRegistration::Place knownPlace(const tagKXDEV& record)
{
    DeviceRegistration::Place place;
    place.kind = DeviceRegistration::Place::Kind::Known;
    place.record = std::make_unique<KXDevInfo>(record);
    return place;
}

} // namespace

DeviceRegistration::DeviceRegistration(const UnitTable& units) : m_units(units)
{
    GUID guid{};
    CoCreateGuid(&guid);
    setGuid(guid);
}

DeviceRegistration::~DeviceRegistration() = default;

void DeviceRegistration::setGuid(const GUID& guid)
{
    m_guid = guid;
    m_guidText = guidToString(guid);
}

DeviceRegistration::Place DeviceRegistration::placeOf(const DevExistInfo& info)
{
    // The description is the file named after the model: anything else at
    // that path (a folder) describes nothing the device would need. A search
    // asks this under the load scope of its burst of answers.
    const QString description = deviceFilePath(info.model);
    if (description.isEmpty() || !DevDescLoadScope::isFile(description)) {
        qCInfo(lcManager) << "no description for device model" << info.model;
        return {};
    }
    const quint16 id = info.deviceId.toUShort();
    // Only the devices it may be: a search asks this for every device it
    // finds, and a copy of every record each time grows with the project.
    KXStrInfo candidates(info.model + QLatin1Char('/') + QString::number(id) + QLatin1Char('/') + info.mac);
    KXStrInfo empty(QString{});
    DeviceList devices;
    AreaList areas;
    if (!eventListGetList(DocGuid::DeviceCandidates, candidates.record(), &devices.list)
        || !eventListGetList(TransGuid::Area, empty.record(), &areas.list) || areas.list.count == 0) {
        return {};
    }
    Place place;
    place.kind = Place::Kind::New;
    place.area = areas.list.items[0].id;
    for (ULONG i = 0; i < devices.list.count; ++i) {
        const tagKXDEV& d = devices.list.items[i];
        if (wideToString(d.desc) == info.model && wideToString(d.mac) == info.mac)
            return knownPlace(d);
    }
    for (ULONG i = 0; i < devices.list.count; ++i) {
        const tagKXDEV& d = devices.list.items[i];
        if (d.no != id)
            continue;
        if (wideToString(d.desc) == info.model && wideToString(d.mac).isEmpty())
            return knownPlace(d);
        place.area = GUID{};
    }
    return place;
}

bool DeviceRegistration::insertDevice(const DevExistInfo& info, const GUID& area) const
{
    KXDevInfo record;
    tagKXDEV* d = record.record();
    d->area = area;
    d->id = m_guid;
    d->label = toWideString(info.label);
    d->desc = toWideString(info.model);
    d->mac = toWideString(info.mac);
    d->no = info.deviceId.toUShort();
    d->extra = toWideString(info.version);
    d->word = info.dipSwitch.toUInt();
    KXStrInfo path(guidString());
    return eventListInsert(TransGuid::Device, path.record(), d, nullptr);
}

bool DeviceRegistration::rebindDevice(const tagKXDEV& record, const DevExistInfo& info) const
{
    KXDevInfo copy(record);
    const DevExistInfo* main = m_units.unitOfKey(UnitTable::kMainUnitKey);
    copy.setMac(main ? main->mac : info.mac);
    copy.record()->word = info.dipSwitch.toUInt();
    return updateDevice(*copy.record());
}

bool DeviceRegistration::updateDevice(const tagKXDEV& record) const
{
    KXStrInfo path(guidToString(record.id));
    return eventListSet(TransGuid::Device, path.record(), &record)
           && eventListSet(TransGuid::DeviceRebound, path.record(), &record);
}

quint32 DeviceRegistration::devStatus(const QString& unitKey) const
{
    KXStrInfo path(appendPath(guidString(), unitKey));
    KXRecordArea area{};
    if (!eventListGet(TransGuid::DeviceStatus, path.record(), area.bytes))
        return 0;
    quint32 status = 0;
    std::memcpy(&status, area.bytes, sizeof status);
    return status;
}

// ---- the card slot's component ----------------------------------------------------

QString DeviceRegistration::componentPath(const QString& key) const
{
    return appendPath(appendPath(guidString(), UnitTable::kMainUnitKey), key);
}

bool DeviceRegistration::syncSlotComponent() const
{
    const DevExistInfo* main = m_units.unitOfKey(UnitTable::kMainUnitKey);
    if (!main)
        return false;
    DevDesc description;
    description.load(deviceFilePath(main->model));
    MySlotToAttrs slotAttrs;
    description.getSlotAttrs(slotAttrs);
    QString key;
    for (const QString& value : std::as_const(slotAttrs)) {
        const QStringList items = value.split(QLatin1Char('/'));
        if (items.size() >= 3 && items.at(0) == QLatin1String("removal")) {
            key = items.at(1) + QLatin1Char('/') + items.at(2);
            break;
        }
    }
    if (key.isEmpty())
        return true;
    KXStrInfo path(componentPath(key));
    KXCptInfo fresh;
    if (!componentFromDatabase(key, *fresh.record())) {
        KXRecordArea zero{};
        eventListRemove(TransGuid::Component, path.record(), zero.bytes);
        return true;
    }
    // The document makes a slot's component only when a card is put in, so
    // an empty slot has none to read: the device's card then goes straight
    // in. Were that taken as a failure, no device with a card in a removable
    // slot could join a project that holds no card for it, a new one above all.
    KXCptInfo existing;
    const bool occupied = eventListGet(TransGuid::Component, path.record(), existing.record());
    const QString name = wideToString(fresh.record()->name);
    if (occupied && wideToString(existing.record()->name) == name)
        return true;
    KXRecordArea zero{};
    if (occupied && !eventListRemove(TransGuid::Component, path.record(), zero.bytes))
        return false;
    if (name.isEmpty())
        return true;
    CoTaskMemFree(fresh.record()->label);
    fresh.record()->label = duplicateWideString(fresh.record()->dbType);
    return eventListInsert(TransGuid::Component, path.record(), fresh.record(), nullptr);
}

bool DeviceRegistration::componentFromDatabase(const QString& key, tagKXCPT& out) const
{
    const DevExistInfo* main = m_units.unitOfKey(UnitTable::kMainUnitKey);
    IKXClientServices* services = getClientServices();
    if (!main || !services)
        return false;
    const auto database = [services](const QString& name) -> IKXCpt* {
        KXStrInfo path(name);
        IKXCpt* cpt = nullptr;
        if (FAILED(services->Get(&TransGuid::ComponentDatabase, path.record(), int(kxStrRecordSize), &cpt)))
            return nullptr;
        return cpt;
    };
    IKXCpt* cpt = database(main->cardName);
    if (!cpt) {
        if (main->cardName.isEmpty())
            return false;
        cpt = database(QString::fromLatin1(kOthersDatabase));
        if (!cpt)
            return false;
    }
    tagKXCPTDBS records{};
    const HRESULT got = cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &records);
    cpt->Release();
    if (FAILED(got))
        return false;
    if (records.count > 0) {
        const tagKXCPTDB& db = records.items[0];
        freeCptRecord(&out);
        out.number = pathPart(key, 1).toUInt();
        out.label = toWideString(main->version);
        out.name = duplicateWideString(db.name);
        out.dbName = duplicateWideString(db.data);
        out.dbType = duplicateWideString(db.typeName);
        out.inputs = db.inputs;
        out.outputs = db.outputs;
        out.inMask = (ULONGLONG(db.inMaskHigh) << 32) | db.inMaskLow;
        out.outMask = (ULONGLONG(db.outMaskHigh) << 32) | db.outMaskLow;
    }
    freeCptDBRecords(&records);
    return true;
}
