/*
 * Carries the events of a device sequence and reports how the sequence ended. m_resultOwed ties
 * reporting and dropping together: a reported result clears it, so a later drop stays silent.
 */
#include "DevSeq.h"

#include "DeviceManager.h"
#include "DocumentAccess.h"
#include "ManagerLog.h"
#include "TranslatorGuids.h"

#include <GuidPath.h>

#include <new>

DMSEventData::DMSEventData(const GUID& guid, int eventKind, int eventCode, std::unique_ptr<DevSeqData> eventData)
    : requestGuid(guid), kind(eventKind), code(eventCode), data(std::move(eventData))
{
}

DMSEventData::~DMSEventData() = default;

bool DMSEventData::clone(std::unique_ptr<DMSEventData>& copy) const
{
    copy.reset();
    std::unique_ptr<DevSeqData> dataCopy;
    // Event data that cannot be cloned leaves copy empty; an event without data clones to one
    // without data.
    if (data && !data->clone(dataCopy))
        return false;
    copy.reset(new (std::nothrow) DMSEventData(requestGuid, kind, code, std::move(dataCopy)));
    return copy != nullptr;
}

DevSeq::DevSeq(DeviceManager* owner, const GUID& requestGuid) : m_owner(owner), m_requestGuid(requestGuid) {}

DevSeq::~DevSeq() = default;

QString DevSeq::requestGuidString() const
{
    return guidToString(m_requestGuid);
}

void DevSeq::reportResult(int code, const QString& message)
{
    m_resultOwed = false;
    qCDebug(lcManager) << "sequence" << requestGuidString() << "failed at step" << code << message;
    // Without an owner the failure is only logged, yet the result no longer counts as owed.
    if (m_owner)
        notifyResult(TransGuid::Result, m_owner->guidString(), 0x80000000, message, m_requestGuid);
}

void DevSeq::reportDropped(const QString& message)
{
    reportResult(m_state, message);
}

void DevSeq::drop(bool deviceWentAway)
{
    // The device is released before any result is reported.
    releaseDevice();
    if (deviceWentAway)
        deviceLost();
    // A null request GUID names no request (the Translator's own work, a
    // device's message): nobody waits for its result.
    if (m_resultOwed && m_requestGuid != GUID{})
        reportDropped(QLatin1String(kDeviceNotFoundText));
    // A null request GUID skips the report, so the flag is cleared here too.
    m_resultOwed = false;
}
