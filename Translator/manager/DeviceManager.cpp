#include "DeviceManager.h"

#include "DeviceManagerSequence.h"
#include "DocumentAccess.h"
#include "ManagerRequests.h"
#include "RequestCodes.h"
#include "TranslatorGuids.h"
#include "TranslatorManager.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <HardwareAddress.h>
#include <KXInfo.h>
#include <ParameterDatas.h>
#include <UdpReceiveQueue.h>

#include <atomic>
#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr quint32 kErrorResult = 0x80000000;

std::atomic<quint64> g_nextManagerSerial{1};

} // namespace

DeviceManager::DeviceManager(TranslatorManager* owner, const QString& localHardwareAddressText, quint32 localAddress)
    : m_owner(owner), m_localMac(localHardwareAddressText), m_localAddress(localAddress),
      m_serial(g_nextManagerSerial.fetch_add(1, std::memory_order_relaxed))
{
}

DeviceManager::~DeviceManager()
{
    dropAllUnits();
    // The connection's and the keep-alive thread post to the sequencer and
    // read its connect state: they end before it goes.
    m_interface.reset();
    m_sequencer.reset();
}

bool DeviceManager::deviceAddress(quint32& out) const
{
    if (!m_interface)
        return false;
    out = m_interface->deviceAddress();
    return true;
}

void DeviceManager::removeUnit(int index)
{
    if (const std::optional<QString> key = m_units.removeUnit(index))
        notifyDevStatus(*key, 0);
}

void DeviceManager::dropAllUnits()
{
    for (const QString& key : m_units.takeAll())
        notifyDevStatus(key, 0);
}

// ---- status -----------------------------------------------------------------------

void DeviceManager::notifyDevStatus(const QString& unitKey, quint32 status)
{
    const QString unitPath = appendPath(guidString(), unitKey);
    if (IKXClientServices* services = getClientServices()) {
        KXStrInfo path(unitPath);
        KXRecordArea area{};
        std::memcpy(area.bytes, &status, sizeof status);
        services->Notify(&TransGuid::DeviceStatus, path.record(), int(sizeof status), area.bytes);
    }
    if (isConnectedStatus(status) && m_owner) {
        m_owner->meterDeviceState(unitPath, true);
        // Setting the device's clock from the project is a change a
        // monitoring user may not make.
        if (status == kStatusOnline)
            m_owner->queueClock(guidString());
    }
}

// ---- events ------------------------------------------------------------------------

bool DeviceManager::dispatch(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID& requestGuid)
{
    if (!m_sequencer || !m_sequencer->post(kind, code, std::move(data), requestGuid))
        return false;
    if (m_owner)
        m_owner->wakeSequencer();
    return true;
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

bool DeviceManager::sendDatagram(quint32 address, quint16 port, const quint8* bytes, int length)
{
    UdpReceiveQueue* udp = m_owner ? m_owner->udpServer() : nullptr;
    return udp && udp->sendTo(address, port, bytes, length);
}

// ---- identify replies --------------------------------------------------------------

bool DeviceManager::identifyReply(const ParameterDatas& params, quint32 sourceAddress)
{
    DevExistInfo info;
    UnitTable::parseIdentify(params, info);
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

bool DeviceManager::registerDevice(const DevExistInfo& info)
{
    const DeviceRegistration::Place place = DeviceRegistration::placeOf(info);
    switch (place.kind) {
    case DeviceRegistration::Place::Kind::Known:
        return bindDevice(*place.record->record(), info);
    case DeviceRegistration::Place::Kind::New:
        return addNewDevice(info, place.area);
    case DeviceRegistration::Place::Kind::None:
        break;
    }
    return false;
}

bool DeviceManager::connectDevice(const QString& hardwareAddressText, const QString& addressText)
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
    // sequencer and read its connect state, so they end before it goes, and
    // what the old sequencer still held ends with a result.
    m_interface.reset();
    if (m_sequencer)
        m_sequencer->dropAll(true);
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
        reportMessage(QString(),
                      QStringLiteral("Connect/%1/%2").arg(ipv4AddressText(m_localAddress), ipv4AddressText(target)));
    }
    return opened;
}

bool DeviceManager::addNewDevice(const DevExistInfo& info, const GUID& area)
{
    if (!connectDevice(info.mac, info.ip))
        return false;
    registerUnit(0, kMainUnitKey, info);
    if (!m_registration.insertDevice(info, area) || !m_registration.syncSlotComponent())
        return false;
    requestChannelLabels(info.model);
    return true;
}

bool DeviceManager::bindDevice(const tagKXDEV& record, const DevExistInfo& info)
{
    if (!m_interface && !connectDevice(info.mac, info.ip))
        return false;
    if (record.id != m_registration.guid())
        setGuid(record.id);
    if (const std::optional<QString> replaced = m_units.setUnit(0, kMainUnitKey, info))
        notifyDevStatus(*replaced, 0);
    const bool updated = m_registration.rebindDevice(record, info);
    if (updated && m_owner && !m_owner->checkVersion(wideToString(record.desc), info.version)) {
        const QString path = appendPath(guidString(), kMainUnitKey);
        reportMessage(path, path + QStringLiteral("/Incompatible Firmware version %1.").arg(info.version.trimmed()));
    }
    return updated;
}

void DeviceManager::requestChannelLabels(const QString& model)
{
    KXAmpInfo amplifier;
    amplifier.record()->desc = toWideString(model);
    std::unique_ptr<DSDGetChLabel> request(new (std::nothrow) DSDGetChLabel(*amplifier.record()));
    if (request)
        dispatch(0, RequestCode::ChannelLabels, std::move(request), GUID{});
}

void DeviceManager::reportMessage(const QString& path, const QString& text)
{
    notifyResult(TransGuid::Message, path, kErrorResult, text, TransGuid::Message);
}
