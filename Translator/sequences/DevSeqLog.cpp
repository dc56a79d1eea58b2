/*
 * Reads the alert logs of the requested units one at a time and appends their decoded records to
 * one file on this computer. A start request fills the unit list and the file path; after that,
 * sending a read, handling its reply and moving to the next unit form a loop with at most one read
 * outstanding. The unit being read and the units still to come are kept apart, so that an abort or
 * a dropped request reports only those without a result. Both device families share this path and
 * differ in request type, request code and byte order.
 */
#include "DevSeqLog.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXData.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>
#include <TranslatorManager.h>

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kLogReply = 13;
constexpr int kWaitLog = 1;
// Shares its value with the in-progress result, but here it is final: the unit has answered and
// nothing more follows for it.
constexpr quint32 kNoLog = DevSeqBase::kInProgress;

// Detail kinds whose first word the device fills in.
constexpr quint16 kFirstDecodedKind = 1;
constexpr quint16 kLastDecodedKind = 7;

// Gives null for a null pointer or a request of another type, which start uses to tell whether the
// request is its own.
template <class Request>
const Request* logRequest(DevSeqData* data)
{
    return dynamic_cast<const Request*>(data);
}

// Field offsets of a record; the decoded record keeps the same layout.
struct Field {
    int offset;
    int size;
};
// With the six single bytes at 18 to 23 and the detail at 26 to 41, these fields cover the
// record's 44 bytes without gaps; the last one fills 42 and 43.
constexpr Field kFields[] = {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 2}, {24, 2}, {42, 2}};
constexpr int kBytesOffset = 18; // six single bytes
constexpr int kBytesCount = 6;
constexpr int kKindOffset = 24;
constexpr int kDetailOffset = 26;

} // namespace

namespace LogWire {

QString logFileName(quint16 unit)
{
    // The number is decimal and 2 is only the least width: unit 3 gives AMP03, unit 120 gives
    // AMP120.
    return QStringLiteral("LOG:\\AMP%1\\ALRT.LST").arg(unit, 2, 10, QLatin1Char('0'));
}

LogEntryRecord decodeRecord(const char* bytes, bool littleEndian)
{
    const auto* in = reinterpret_cast<const uchar*>(bytes);
    // Starts zeroed because the detail is copied only in part: for kind 0 or 8, bytes 26 to 41
    // stay zero.
    uchar out[kRecordLength] = {};
    const auto word = [&](int offset) {
        return littleEndian ? qFromLittleEndian<quint16>(in + offset) : qFromBigEndian<quint16>(in + offset);
    };
    for (const Field& f : kFields) {
        if (f.size == 4) {
            // Big-endian bytes 00 00 01 02 become 258 here; memcpy then stores the value in host
            // order without needing an aligned target.
            const quint32 v =
                littleEndian ? qFromLittleEndian<quint32>(in + f.offset) : qFromBigEndian<quint32>(in + f.offset);
            std::memcpy(out + f.offset, &v, sizeof v);
        } else {
            const quint16 v = word(f.offset);
            std::memcpy(out + f.offset, &v, sizeof v);
        }
    }
    // Single bytes have no byte order and are copied as they are.
    std::memcpy(out + kBytesOffset, in + kBytesOffset, kBytesCount);
    const quint16 kind = word(kKindOffset);
    if (kind >= kFirstDecodedKind && kind <= kLastDecodedKind) {
        const quint16 detail = word(kDetailOffset);
        std::memcpy(out + kDetailOffset, &detail, sizeof detail);
    }
    LogEntryRecord record;
    static_assert(sizeof record == kRecordLength, "the decoded record keeps the file's layout");
    std::memcpy(&record, out, sizeof record);
    return record;
}

} // namespace LogWire

DevSeqGetLog::DevSeqGetLog(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqGetLog(owner, requestGuid, RequestCode::GetLog, false)
{
}

// The flag must match the request code: besides the byte order of the records, it decides which
// request type start accepts.
DevSeqGetLog::DevSeqGetLog(DeviceManager* owner, const GUID& requestGuid, int requestCode, bool littleEndian)
    : DevSeqSteps(owner, requestGuid), m_requestCode(requestCode), m_littleEndian(littleEndian)
{
}

DevSeqGetLog::~DevSeqGetLog() = default;

DevSeqGetLogRLQ::DevSeqGetLogRLQ(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqGetLog(owner, requestGuid, RequestCode::GetLogRLQ, true)
{
}

int DevSeqGetLog::eventOf(int kind, int code) const
{
    return mapEvent(kind, code, {m_requestCode}, {kLogReply});
}

const DevSeqGetLog::Table& DevSeqGetLog::table()
{
    static const Table rows{
        {0, kStartEvent, &DevSeqGetLog::start},
        {kAnyState, kAbortEvent, &DevSeqGetLog::abort},
        {kWaitLog, kFirstReplyEvent, &DevSeqGetLog::logRead},
    };
    return rows;
}

GUID DevSeqGetLog::resultGuid() const
{
    // Not overridden for the RLQ series, so results of both variants carry the same GUID.
    return CommandGuid::GetLog;
}

void DevSeqGetLog::postUnit(quint16 unit, quint32 result, const QString& message)
{
    const QString key = owner() ? owner()->keyOfIndex(unit) : QString();
    notifyResult(TransGuid::Result, appendPath(managerPath(), key), result, message, resultGuid());
}

void DevSeqGetLog::reportDropped(const QString& message)
{
    // Still queued: no unit is known, and the request fails as one.
    if (m_units.isEmpty()) {
        DevSeq::reportDropped(message);
        return;
    }
    // Only in the waiting state is m_current still without a result; between units it has already
    // been posted and would be reported twice.
    if (state() == kWaitLog)
        postUnit(m_current, kFailed, message);
    for (quint16 unit : std::as_const(m_remaining))
        postUnit(unit, kFailed, message);
    m_remaining.clear();
    setState(0);
}

void DevSeqGetLog::start(DevSeqData* data)
{
    const auto* plain = logRequest<DSDGetLog>(data);
    const auto* rlq = logRequest<DSDGetLogRLQ>(data);
    const bool own = m_littleEndian ? rlq != nullptr : plain != nullptr;
    if (own) {
        m_units = m_littleEndian ? rlq->amps : plain->amps;
        m_file = m_littleEndian ? rlq->path : plain->path;
        // m_units stays whole while m_remaining shrinks; a filled m_units later tells abort and
        // reportDropped that the units are known.
        m_remaining = m_units;
    }
    setState(0);
    // An empty file path fails the units before anything is requested, while an empty unit list
    // ends without a result.
    if (!own || m_remaining.isEmpty() || m_file.isEmpty()) {
        for (quint16 unit : std::as_const(m_units))
            postUnit(unit, kFailed);
        return;
    }
    nextUnit();
}

void DevSeqGetLog::nextUnit()
{
    while (!m_remaining.isEmpty()) {
        m_current = m_remaining.takeFirst();
        if (sendFileRead(LogWire::logFileName(m_current))) {
            // Set only once the read has left, so state 1 means that m_current is the unit whose
            // reply is due.
            setState(kWaitLog);
            return;
        }
        postUnit(m_current, kFailed);
    }
    setState(0);
}

void DevSeqGetLog::logRead(DevSeqData* data)
{
    const DSDReceiveMsg* reply = receivedMessage(data);
    if (!reply) {
        setState(0);
        return;
    }
    quint32 result = kFailed;
    // The reply must hold a status word and two blocks; the log's content is the second block. A
    // timeout or another shape leaves the result at failed.
    if (!reply->timedOut && checkMessage(data, {kU32, kBlock, kBlock})) {
        const ParameterDatas& p = reply->parameters;
        const quint32 status = p.at(0)->toUInt32();
        // Tested before the sign, so that a missing log gets its own result whatever the sign of
        // its code. Of the other statuses, those with the top bit set count as failures.
        if (status == kNoSuchFile)
            result = kNoLog;
        else if (qint32(status) >= 0)
            result = saveLog(m_current, blockBytes(*p.at(2))) ? kSucceeded : kFailed;
    }
    // Must come before nextUnit, which overwrites m_current.
    postUnit(m_current, result);
    setState(0);
    nextUnit();
}

// The unit under way and every unit not yet fetched are reported, each under
// its own path, so that a caller counting one result per unit completes.
void DevSeqGetLog::abort(DevSeqData*)
{
    // With units 1, 2 and 3 requested, 1 finished and 2 being read, this posts 2 and the loop
    // below posts 3; unit 1 keeps the result it has.
    if (state() == kWaitLog)
        postUnit(m_current, kAborted);
    else if (m_units.isEmpty())
        postUnit(0, kAborted); // aborted before it started: no unit is known
    for (quint16 unit : std::as_const(m_remaining))
        postUnit(unit, kAborted);
    m_remaining.clear();
    setState(0);
}

bool DevSeqGetLog::saveLog(quint16 unit, const QByteArray& content) const
{
    // A length that is no multiple of 44 fails the whole unit, so no part of a cut-off log is
    // saved: 88 bytes are two records, 90 are refused. Empty content passes and adds no entries.
    if (content.size() % LogWire::kRecordLength != 0 || !owner())
        return false;
    const QString manager = managerPath();
    const QString key = owner()->keyOfIndex(unit);
    const DevExistInfo* info = owner()->deviceOfIndex(unit);
    if (!info)
        return false;
    KXDevInfo device;
    KXStrInfo devicePath(manager);
    if (!eventListGet(TransGuid::Device, devicePath.record(), device.record()))
        return false;
    QString idText = QString::number(info->deviceId.toLongLong());
    QString label;
    QString model;
    if (key == DeviceManager::kMainUnitKey) {
        label = wideToString(device.record()->label);
        model = wideToString(device.record()->desc);
    } else {
        KXAmpInfo amp;
        KXStrInfo ampPath(concatPath(manager, key));
        if (!eventListGet(TransGuid::Amplifier, ampPath.record(), amp.record()))
            return false;
        // The document's amplifier number is one higher than the number shown: device 1234 with
        // amplifier record number 3 gives "1234>2". The main unit keeps the bare device id.
        idText += QLatin1Char('>') + QString::number(int(amp.record()->no) - 1);
        label = wideToString(amp.record()->label);
        model = wideToString(amp.record()->desc);
    }
    const QString group = groupText(device.record()->area, manager, key);
    const TranslatorManager* translator = owner()->owner();
    // One store gathers all entries of the unit, and its single save at the end decides the unit's
    // result.
    CLogFileSave store(translator ? translator->alertDataSet() : nullptr, getClientServices());
    const QString unitPath = concatPath(manager, key);
    for (qsizetype at = 0; at < content.size(); at += LogWire::kRecordLength) {
        store.addEvent(unitPath, idText, LogWire::decodeRecord(content.constData() + at, m_littleEndian), label, model,
                       group, QString());
    }
    return store.save(m_file);
}

QString DevSeqGetLog::groupText(const GUID& area, const QString& manager, const QString& key) const
{
    KXGpData groups;
    KXStrInfo path(concatPath(concatPath(guidToString(area), manager), key));
    // Missing groups do not fail the unit; its entries are then saved with an empty group text.
    if (!eventListGetList(DocGuid::Group, path.record(), groups.list()))
        return QString();
    QStringList labels;
    for (ULONG i = 0; i < groups.list()->count && groups.list()->items; ++i)
        labels.append(wideToString(groups.list()->items[i].label));
    return removeLastPathPart(removeFirstPathPart(labels.join(QLatin1Char('\n'))));
}
