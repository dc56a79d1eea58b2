/*
 * Keeps a table of watched meter blocks, each with a countdown in seconds, and turns it into
 * streaming requests to devices, while the values that come back become document notifications.
 * Start and stop commands edit the table; the preference switch, a unit's change of state, a new
 * interval and the one-second tick all end in sendMeterRequest, which alone posts to a device. The
 * mutex guards only the table and is not recursive, so keys are copied out under it and requests
 * go out after it is released. Replies run through meterReply, which does not use the table.
 */
#include "MeterManager.h"

#include "DeviceManager.h"
#include "DocumentAccess.h"
#include "ManagerRequests.h"
#include "RequestCodes.h"
#include "TranslatorGuids.h"
#include "TranslatorManager.h"

#include <GuidPath.h>
#include <KXInfo.h>
#include <ParameterDatas.h>

#include <QTimerEvent>

#include <cstring>
#include <new>

namespace {

constexpr int kTickMs = 1000;
constexpr qint32 kIdle = -1;

// Reads a value sent high byte first: 0x01 0x2C gives 300. A read past the end gives 0, which
// looks like a real value, so callers check the length themselves.
quint16 bigEndian16(const ProByteArray& bytes, quint32 offset)
{
    if (offset + 2 > bytes.length())
        return 0;
    return quint16((quint16(bytes.data()[offset]) << 8) | bytes.data()[offset + 1]);
}

bool isMeterSwitch(const tagKXPREFERENCE& preference)
{
    return preference.kind == TransGuid::MeterSwitch;
}

} // namespace

MeterManager::MeterManager(TranslatorManager* owner, std::unique_ptr<ProcessorLoad> load, bool ticking)
    : m_owner(owner), m_adjuster(std::move(load), ticking)
{
    // A device learns the interval only from a request, so a changed interval means asking for
    // every registered block again.
    m_adjuster.setUpdateReqtime([this] { resendAll(true); });
    if (ticking)
        m_timer = startTimer(kTickMs);
}

MeterManager::~MeterManager()
{
    if (m_timer)
        killTimer(m_timer);
}

bool MeterManager::meterKeys(tagKXSTR* path, int elementSize, void* list, QStringList& keys)
{
    if (elementSize != int(kxCptRecordSize) || !list)
        return false;
    // Upper case gives a block one key however the path was written. Path a/b/3 with components 5
    // and 6 gives the keys A/B/3/5 and A/B/3/6.
    const QString upper = wideToString(path ? path->str : nullptr).toUpper();
    QString prefix;
    for (unsigned int part = 0; part < 3; ++part)
        prefix = appendPath(prefix, pathPart(upper, part));
    const auto* components = static_cast<const tagKXCPTS*>(list);
    for (ULONG i = 0; i < components->count && components->items; ++i)
        keys.append(appendPath(prefix, QString::number(components->items[i].number)));
    return true;
}

bool MeterManager::start(const GUID&, tagKXSTR* path, int elementSize, void* list)
{
    QStringList keys;
    if (!meterKeys(path, elementSize, list, keys))
        return false;
    for (const QString& key : std::as_const(keys))
        registerMeter(key);
    return true;
}

bool MeterManager::stop(const GUID&, tagKXSTR* path, int elementSize, void* list)
{
    QStringList keys;
    if (!meterKeys(path, elementSize, list, keys))
        return false;
    for (const QString& key : std::as_const(keys))
        unregisterMeter(key);
    return true;
}

void MeterManager::registerMeter(const QString& key)
{
    {
        QMutexLocker lock(&m_meterMutex);
        // Registrations are not counted: a second start of the same key sends nothing, and a
        // single stop ends it.
        if (m_meters.contains(key))
            return;
        // The entry stays idle, and tick passes over it, until a request has really been
        // dispatched.
        m_meters.insert(key, kIdle);
    }
    sendMeterRequest(key, true);
}

void MeterManager::unregisterMeter(const QString& key)
{
    sendMeterRequest(key, false);
    QMutexLocker lock(&m_meterMutex);
    m_meters.remove(key);
}

qint32 MeterManager::countdown(const QString& key) const
{
    QMutexLocker lock(&m_meterMutex);
    return m_meters.value(key, -2);
}

bool MeterManager::sendMeterRequest(const QString& key, bool on)
{
    // With the switch off there is nothing to do, which counts as success. The switch starts at 0,
    // so nothing streams until a preference turns it on.
    if (m_metersOn != 1)
        return true;
    DeviceManager* device = m_owner ? m_owner->managerOfKey(pathPart(key, 0)) : nullptr;
    if (!device)
        return false;
    // An offline unit is no failure: the key stays in the table, and deviceState sends the request
    // later.
    if (!DeviceManager::isConnectedStatus(device->devStatus(pathPart(key, 1))))
        return true;
    // A stop is the same request with a duration of 0.
    std::unique_ptr<DSDMeter> request(new (std::nothrow) DSDMeter(on ? kDurationMs : 0, m_adjuster.interval(), key));
    if (!request)
        return false;
    device->dispatch(0, RequestCode::MeterControl, std::move(request), GUID{});
    QMutexLocker lock(&m_meterMutex);
    // The mutex was free during the dispatch, so the key is looked up again; a plain insert would
    // bring back a block unregistered meanwhile.
    if (m_meters.contains(key))
        m_meters.insert(key, kRenewSeconds);
    return true;
}

QStringList MeterManager::meterList() const
{
    QMutexLocker lock(&m_meterMutex);
    return m_meters.keys();
}

void MeterManager::resendAll(bool on)
{
    const QStringList keys = meterList();
    for (const QString& key : keys)
        sendMeterRequest(key, on);
}

void MeterManager::deviceState(const QString& text, bool on)
{
    const QStringList keys = meterList();
    for (const QString& key : keys) {
        if (pathHead(2, key).contains(text, Qt::CaseInsensitive))
            sendMeterRequest(key, on);
    }
}

void MeterManager::applySwitch(quint32 value)
{
    // sendMeterRequest drops everything while the switch is off, so it is forced on for the
    // resend. For value 0 the stop requests thus still go out before the switch takes its final
    // state.
    m_metersOn = 1;
    resendAll(value != 0);
    m_metersOn = value != 0 ? 1 : 0;
}

bool MeterManager::setPreference(const GUID&, tagKXSTR*, int size, void* record)
{
    if (size != int(kxPrefRecordSize) || !record)
        return false;
    const auto* preference = static_cast<const tagKXPREFERENCE*>(record);
    // Preferences of another kind are accepted without effect.
    if (isMeterSwitch(*preference))
        applySwitch(preference->value.value.u32);
    return true;
}

bool MeterManager::setPreferences(const GUID&, tagKXSTR*, int elementSize, void* list)
{
    if (elementSize != int(kxPrefRecordSize) || !list)
        return false;
    const auto* preferences = static_cast<const tagKXPREFERENCES*>(list);
    // The list is applied in order, so the last meter switch in it decides.
    for (ULONG i = 0; i < preferences->count && preferences->items; ++i) {
        if (isMeterSwitch(preferences->items[i]))
            applySwitch(preferences->items[i].value.value.u32);
    }
    return true;
}

void MeterManager::tick()
{
    QStringList due;
    {
        QMutexLocker lock(&m_meterMutex);
        for (auto it = m_meters.begin(); it != m_meters.end(); ++it) {
            // Due keys are only collected here, since sendMeterRequest locks the mutex again. A
            // successful renewal sets the countdown back to a day; if none was sent, the next tick
            // takes 0 to -1, which is kIdle, and the counting ends.
            if (it.value() != kIdle && --it.value() == 0)
                due.append(it.key());
        }
    }
    for (const QString& key : std::as_const(due))
        sendMeterRequest(key, true);
}

void MeterManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        tick();
}

bool MeterManager::meterReply(const QString& hardwareAddressText, const ParameterDatas& params)
{
    if (params.count() != 3 || !m_owner)
        return false;
    DeviceManager* device = m_owner->managerOfMac(hardwareAddressText);
    if (!device || !params.at(0) || !params.at(1) || !params.at(2))
        return false;
    QString unitKey;
    QString number;
    device->splitUnitAddress(params.at(0)->toUInt16(), unitKey, number);
    const quint32 block = params.at(1)->toUInt32();
    ProByteArray bytes;
    params.at(2)->toBlob(bytes);
    // Two bytes of count and one meter of four bytes are the least accepted, even when the count
    // is 0.
    if (bytes.length() < 6)
        return false;
    // The four parts follow the order of the keys from meterKeys, but a block that is not
    // registered is announced too.
    const QString path =
        QStringList{device->guidString(), unitKey, number, QString::number(block)}.join(QLatin1Char('/'));
    // Each meter is two 16-bit values: a block shorter than its count says
    // would read missing values as real zeros.
    const quint32 count = bigEndian16(bytes, 0);
    // A count of 10 needs 42 bytes; surplus bytes are ignored. The count has 16 bits, so the sum
    // cannot overflow.
    if (bytes.length() < 2 + 4 * count)
        return false;
    tagKXMETERS meters{count, static_cast<tagKXMETER*>(CoTaskMemAlloc(count * sizeof(tagKXMETER)))};
    if (count > 0 && !meters.items)
        return false;
    // Meter 3 has its values at offsets 14 and 16.
    for (quint32 i = 0; i < count; ++i)
        meters.items[i] = {WORD(i), bigEndian16(bytes, 2 + 4 * i), bigEndian16(bytes, 4 + 4 * i)};
    if (IKXClientServices* services = getClientServices()) {
        // Receivers may read a whole record area.
        KXRecordArea area{};
        // Only the count and the pointer are copied, not the meters, so the array must live until
        // Notify returns. It is freed right after, and a receiver that needs the values later has
        // to copy them.
        std::memcpy(area.bytes, &meters, sizeof meters);
        KXStrInfo pathRecord(path);
        services->Notify(&TransGuid::Meters, pathRecord.record(), kxMeterRecordSize, area.bytes);
    }
    CoTaskMemFree(meters.items);
    return true;
}
