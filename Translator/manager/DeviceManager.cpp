#include "DeviceManager.h"

#include "DeviceManagerSequence.h"
#include "DocumentAccess.h"
#include "ManagerLog.h"
#include "ManagerRequests.h"
#include "RequestCodes.h"
#include "TranslatorGuids.h"
#include "TranslatorManager.h"

#include <DSDReceiveMsg.h>
#include <DevDesc.h>
#include <DeviceInterface.h>
#include <FolderFunctions.h>
#include <HardwareAddress.h>
#include <KXCpt.h>
#include <KXInfo.h>
#include <ParameterDatas.h>
#include <UdpReceiveQueue.h>

#include <QFileInfo>

#include <atomic>
#include <new>

const QString DeviceManager::kMainUnitKey = QString::fromLatin1(kxNullGuidText);

namespace {

constexpr quint32 kErrorResult = 0x80000000;
constexpr char kOthers[] = "Others";

// The device and area lists, freed on every way out.
struct DeviceList
{
    tagKXDEVS list{};
    ~DeviceList() { freeDevRecords(&list); }
};

struct AreaList
{
    tagKXAREAS list{};
    ~AreaList() { freeAreaRecords(&list); }
};

std::atomic<quint64> g_nextManagerSerial{1};

} // namespace

DeviceManager::DeviceManager(TranslatorManager *owner, const QString &localHardwareAddressText,
                             quint32 localAddress)
    : m_owner(owner),
      m_localMac(localHardwareAddressText),
      m_localAddress(localAddress),
      m_serial(g_nextManagerSerial.fetch_add(1, std::memory_order_relaxed))
{
    CoCreateGuid(&m_guid);
}

DeviceManager::~DeviceManager()
{
    dropAllUnits();
    // The connection's and the keep-alive thread post to the sequencer and
    // read its connect state: they end before it goes.
    m_interface.reset();
    m_sequencer.reset();
}

QString DeviceManager::guidString() const
{
    return guidToString(m_guid);
}

void DeviceManager::setGuid(const GUID &guid)
{
    m_guid = guid;
}

// ---- units -------------------------------------------------------------------------

QString DeviceManager::keyOfIndex(int index) const
{
    return m_unitIndexes.value(index);
}

int DeviceManager::indexOfKey(const QString &key) const
{
    for (auto it = m_unitIndexes.cbegin(); it != m_unitIndexes.cend(); ++it) {
        if (it.value() == key)
            return it.key();
    }
    return -1;
}

DevExistInfo *DeviceManager::deviceOfKey(const QString &key) const
{
    return m_units.value(key);
}

DevExistInfo *DeviceManager::deviceOfIndex(int index) const
{
    const QString key = keyOfIndex(index);
    return key.isEmpty() ? nullptr : deviceOfKey(key);
}

quint16 DeviceManager::unitAddress(const QString &key, const QString &numberText) const
{
    bool ok = false;
    const uint number = numberText.toUInt(&ok);
    if (!ok)
        return 0xFFFF;
    const int index = indexOfKey(key);
    return quint16(((number & 0xFF) << 8) | (index < 0 ? 0xFF : (index & 0xFF)));
}

void DeviceManager::splitUnitAddress(quint16 address, QString &key, QString &numberText) const
{
    key = keyOfIndex(address & 0xFF);
    numberText = QString::number((address >> 8) & 0xFF);
}

bool DeviceManager::serialNumber(QString &out) const
{
    const DevExistInfo *main = deviceOfKey(kMainUnitKey);
    out = main ? main->serial : QString();
    return main != nullptr;
}

bool DeviceManager::programVersion(QString &out) const
{
    const DevExistInfo *main = deviceOfKey(kMainUnitKey);
    out = main ? main->version : QString();
    return main != nullptr;
}

bool DeviceManager::deviceAddress(quint32 &out) const
{
    if (!m_interface)
        return false;
    out = m_interface->deviceAddress();
    return true;
}

void DeviceManager::registerUnit(int index, const QString &key, const DevExistInfo &info)
{
    delete m_units.value(key);
    m_units.insert(key, new DevExistInfo(info));
    m_unitIndexes.insert(index, key);
}

void DeviceManager::setUnit(int index, const QString &key, const DevExistInfo &info)
{
    if (!m_units.contains(key)) {
        removeUnit(index);
        registerUnit(index, key, info);
        return;
    }
    delete m_units.value(key);
    m_units.insert(key, new DevExistInfo(info));
}

void DeviceManager::removeUnit(int index)
{
    if (!m_unitIndexes.contains(index))
        return;
    const QString key = m_unitIndexes.take(index);
    delete m_units.take(key);
    notifyDevStatus(key, 0);
}

void DeviceManager::reassignUnit(int index, const QString &newKey)
{
    if (!m_unitIndexes.contains(index))
        return;
    const QString oldKey = m_unitIndexes.value(index);
    DevExistInfo *unit = m_units.take(oldKey);
    m_unitIndexes.insert(index, newKey);
    if (unit) {
        delete m_units.value(newKey);
        m_units.insert(newKey, unit);
    }
}

void DeviceManager::dropAllUnits()
{
    while (!m_units.isEmpty()) {
        const QString key = m_units.firstKey();
        delete m_units.take(key);
        notifyDevStatus(key, 0);
    }
    m_unitIndexes.clear();
}

// ---- status -----------------------------------------------------------------------

quint32 DeviceManager::devStatus(const QString &unitKey) const
{
    KXStrInfo path(appendPath(guidString(), unitKey));
    KXRecordArea area{};
    if (!eventListGet(TransGuid::DeviceStatus, path.record(), area.bytes))
        return 0;
    quint32 status = 0;
    std::memcpy(&status, area.bytes, sizeof status);
    return status;
}

quint32 DeviceManager::mainStatus() const
{
    return devStatus(kMainUnitKey);
}

bool DeviceManager::isRlq() const
{
    const DevExistInfo *main = deviceOfIndex(0);
    return main && main->model.contains(QLatin1String("RLQ"));
}

void DeviceManager::notifyDevStatus(const QString &unitKey, quint32 status)
{
    const QString unitPath = appendPath(guidString(), unitKey);
    if (IKXClientServices *services = getClientServices()) {
        KXStrInfo path(unitPath);
        KXRecordArea area{};
        std::memcpy(area.bytes, &status, sizeof status);
        services->Notify(&TransGuid::DeviceStatus, path.record(), int(sizeof status), area.bytes);
    }
    if (status == 3 && m_owner) {
        m_owner->meterDeviceState(unitPath, true);
        m_owner->queueClock(guidString());
    }
}

// ---- events ------------------------------------------------------------------------

bool DeviceManager::dispatch(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID &requestGuid)
{
    return m_sequencer && m_sequencer->post(kind, code, std::move(data), requestGuid);
}

void DeviceManager::runSequencer()
{
    if (m_sequencer)
        m_sequencer->run();
}

bool DeviceManager::isConnected() const
{
    return m_sequencer && m_sequencer->connectSequence().isOpen();
}

void DeviceManager::deviceAnswered()
{
    if (m_interface)
        m_interface->resetCheckCounter();
}

bool DeviceManager::postRemoval()
{
    return m_owner && m_owner->postRemoval(m_serial);
}

bool DeviceManager::requestRemoval()
{
    return m_owner && m_owner->queueRemoval(m_serial);
}

bool DeviceManager::sendDatagram(quint32 address, quint16 port, const quint8 *bytes, int length)
{
    UdpReceiveQueue *udp = m_owner ? m_owner->udpServer() : nullptr;
    return udp && udp->sendTo(address, port, bytes, length);
}

// ---- identify replies --------------------------------------------------------------

void DeviceManager::parseIdentify(const ParameterDatas &params, DevExistInfo &out)
{
    const std::pair<const char *, QString DevExistInfo::*> fields[] = {
        {"MAC", &DevExistInfo::mac},          {"IP", &DevExistInfo::ip},
        {"DNAME", &DevExistInfo::model},      {"DLABEL", &DevExistInfo::label},
        {"DEVID", &DevExistInfo::deviceId},   {"SERNO", &DevExistInfo::serial},
        {"PVER", &DevExistInfo::version},     {"BVER", &DevExistInfo::version},
        {"AMPNO", &DevExistInfo::ampNo},      {"AMPNAME", &DevExistInfo::ampName},
        {"AMPLABEL", &DevExistInfo::ampLabel}, {"RACKGRP", &DevExistInfo::rackGroup},
        {"DIPSW", &DevExistInfo::dipSwitch},  {"ROTSW", &DevExistInfo::rotarySwitch},
    };
    for (int i = 0; i < params.count(); ++i) {
        const ParameterData *p = params.at(i);
        if (!p || p->type() != quint8(ParameterType::Bytes))
            continue;
        const QString text = p->toString();
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : text.left(equals);
        const QString value = equals < 0 ? QString() : text.mid(equals + 1);
        if (name.isEmpty())
            continue;
        bool known = false;
        for (const auto &[field, member] : fields) {
            if (name == QLatin1String(field)) {
                out.*member = value;
                known = true;
                break;
            }
        }
        if (!known && text.startsWith(QLatin1String("CNAME"))) {
            out.cardSlot = name.right(2).toUShort();
            out.cardName = value;
        }
    }
    if (out.model.contains(QLatin1String("ZUK-(")))
        out.model = out.model.remove(QLatin1String("ZUK-(")).remove(QLatin1Char(')'));
}

bool DeviceManager::identifyReply(const ParameterDatas &params, quint32 sourceAddress)
{
    DevExistInfo info;
    parseIdentify(params, info);
    bool result = true;
    if (mainStatus() == 0) {
        if (info.label.isEmpty())
            info.label = uniqueDeviceLabel(info.model);
        info.ampName = info.model;
        info.ampLabel = info.label;
        m_sourceAddress = sourceAddress;
        result = registerDevice(info);
    }
    bool ok = false;
    if (info.ampNo.toUInt(&ok) != 0 && ok) {
        auto message = std::make_unique<DSDReceiveMsg>();
        if (params.copyTo(message->parameters))
            dispatch(1, MessageCode::ExistenceNotification, std::move(message), GUID{});
    }
    return result;
}

bool DeviceManager::registerDevice(const DevExistInfo &info)
{
    // A description is a file of the Devices folder (a folder of that name
    // counts too).
    const QString description = deviceFilePath(info.model);
    if (description.isEmpty() || !QFileInfo::exists(description)) {
        qCInfo(lcManager) << "no description for device model" << info.model;
        return false;
    }
    KXStrInfo empty(QString{});
    DeviceList devices;
    AreaList areas;
    if (!eventListGetList(TransGuid::Device, empty.record(), &devices.list)
        || !eventListGetList(TransGuid::Area, empty.record(), &areas.list) || areas.list.count == 0) {
        return false;
    }
    GUID area = areas.list.items[0].id;
    for (ULONG i = 0; i < devices.list.count; ++i) {
        const tagKXDEV &d = devices.list.items[i];
        if (wideToString(d.desc) == info.model && wideToString(d.mac) == info.mac)
            return bindDevice(d, info);
    }
    const quint16 id = info.deviceId.toUShort();
    for (ULONG i = 0; i < devices.list.count; ++i) {
        const tagKXDEV &d = devices.list.items[i];
        if (d.no != id)
            continue;
        if (wideToString(d.desc) == info.model && wideToString(d.mac).isEmpty())
            return bindDevice(d, info);
        area = GUID{};
    }
    return addNewDevice(info, area);
}

bool DeviceManager::connectDevice(const QString &hardwareAddressText, const QString &addressText)
{
    const QStringList parts = addressText.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return false;
    quint32 address = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint part = parts.at(i).toUInt(&ok, 16);
        if (!ok || part > 0xFF)
            return false;
        address += part << (24 - 8 * i);
    }
    const QStringList mac = hardwareAddressText.split(QLatin1Char(':'));
    if (mac.size() != 6)
        return false;
    // The device is reached where its answer came from, not where its answer
    // says it is.
    const quint32 target = m_sourceAddress ? m_sourceAddress : address;
    // A device deleted from the project that answers again is connected
    // afresh: the old connection's and keep-alive threads post to the
    // sequencer and read its connect state, so they end before it goes.
    m_interface.reset();
    m_sequencer.reset(new (std::nothrow) DeviceManagerSequence(this));
    m_interface.reset(new (std::nothrow) DeviceInterface(this, m_owner ? m_owner->keepAliveTicks() : nullptr));
    if (!m_sequencer || !m_interface) {
        m_interface.reset();
        m_sequencer.reset();
        return false;
    }
    if (m_owner)
        m_interface->setDevicePort(m_owner->devicePort());
    const bool opened = m_interface->open(m_localMac, m_localAddress, mac.join(QString()), target);
    if (!opened) {
        m_interface.reset();
        m_sequencer.reset();
        if (m_owner)
            m_owner->ignoreAddress(target);
        reportMessage(QString(), QStringLiteral("Connect/%1/%2").arg(ipv4AddressText(m_localAddress), ipv4AddressText(target)));
    }
    return opened;
}

bool DeviceManager::addNewDevice(const DevExistInfo &info, const GUID &area)
{
    if (!connectDevice(info.mac, info.ip) || !insertDevice(info, area) || !syncSlotComponent())
        return false;
    requestChannelLabels(info.model);
    return true;
}

bool DeviceManager::insertDevice(const DevExistInfo &info, const GUID &area)
{
    registerUnit(0, kMainUnitKey, info);
    KXDevInfo record;
    tagKXDEV *d = record.record();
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

bool DeviceManager::updateDevice(const tagKXDEV &record)
{
    KXStrInfo path(guidToString(record.id));
    return eventListSet(TransGuid::Device, path.record(), &record)
           && eventListSet(TransGuid::DeviceRebound, path.record(), &record);
}

bool DeviceManager::bindDevice(const tagKXDEV &record, const DevExistInfo &info)
{
    if (!m_interface && !connectDevice(info.mac, info.ip))
        return false;
    if (record.id != m_guid)
        setGuid(record.id);
    setUnit(0, kMainUnitKey, info);
    KXDevInfo copy(record);
    const DevExistInfo *main = deviceOfKey(kMainUnitKey);
    copy.setMac(main ? main->mac : info.mac);
    copy.record()->word = info.dipSwitch.toUInt();
    const bool updated = updateDevice(*copy.record());
    if (updated && m_owner && !m_owner->checkVersion(wideToString(record.desc), info.version)) {
        const QString path = appendPath(guidString(), kMainUnitKey);
        reportMessage(path, path + QStringLiteral("/Incompatible Firmware version %1.").arg(info.version.trimmed()));
    }
    return updated;
}

// ---- the card slot's component ----------------------------------------------------

QString DeviceManager::componentPath(const QString &key) const
{
    return appendPath(appendPath(guidString(), kMainUnitKey), key);
}

bool DeviceManager::syncSlotComponent()
{
    const DevExistInfo *main = deviceOfKey(kMainUnitKey);
    if (!main)
        return false;
    DevDesc description;
    description.load(deviceFilePath(main->model));
    MySlotToAttrs slotAttrs;
    description.getSlotAttrs(slotAttrs);
    QString key;
    for (const QString &value : std::as_const(slotAttrs)) {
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
    KXCptInfo existing;
    if (!eventListGet(TransGuid::Component, path.record(), existing.record()))
        return false;
    const QString name = wideToString(fresh.record()->name);
    if (wideToString(existing.record()->name) == name)
        return true;
    KXRecordArea zero{};
    if (!eventListRemove(TransGuid::Component, path.record(), zero.bytes))
        return false;
    if (name.isEmpty())
        return true;
    CoTaskMemFree(fresh.record()->label);
    fresh.record()->label = duplicateWideString(fresh.record()->dbType);
    return eventListInsert(TransGuid::Component, path.record(), fresh.record(), nullptr);
}

bool DeviceManager::fillComponent(const QString &key, tagKXCPT &out)
{
    return componentFromDatabase(key, out);
}

bool DeviceManager::componentFromDatabase(const QString &key, tagKXCPT &out)
{
    const DevExistInfo *main = deviceOfKey(kMainUnitKey);
    IKXClientServices *services = getClientServices();
    if (!main || !services)
        return false;
    const auto database = [services](const QString &name) -> IKXCpt * {
        KXStrInfo path(name);
        IKXCpt *cpt = nullptr;
        if (FAILED(services->Get(&TransGuid::ComponentDatabase, path.record(), int(kxStrRecordSize), &cpt)))
            return nullptr;
        return cpt;
    };
    IKXCpt *cpt = database(main->cardName);
    if (!cpt) {
        if (main->cardName.isEmpty())
            return false;
        cpt = database(QString::fromLatin1(kOthers));
        if (!cpt)
            return false;
    }
    tagKXCPTDBS records{};
    const HRESULT got = cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &records);
    cpt->Release();
    if (FAILED(got))
        return false;
    if (records.count > 0) {
        const tagKXCPTDB &db = records.items[0];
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

void DeviceManager::requestChannelLabels(const QString &model)
{
    KXAmpInfo amplifier;
    amplifier.record()->desc = toWideString(model);
    std::unique_ptr<DSDGetChLabel> request(new (std::nothrow) DSDGetChLabel(*amplifier.record()));
    if (request)
        dispatch(0, RequestCode::ChannelLabels, std::move(request), GUID{});
}

void DeviceManager::reportMessage(const QString &path, const QString &text)
{
    notifyResult(TransGuid::Message, path, kErrorResult, text, TransGuid::Message);
}
