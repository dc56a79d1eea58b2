/*
 * Turns two unasked device messages into records that are posted to the document. Both handlers
 * get their parameters through paramsOf, split a 16-bit unit word into a device index (low byte)
 * and a path part (high byte), and look up the unit's key from the index. The record sits in a
 * holder on the stack and is posted by address before the handler returns. Each exit returns 0, so
 * nothing is kept from one message to the next.
 */
#include "DevSeqNotifyMem.h"

#include "PrmWireValue.h"

#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceManager.h>
#include <KXInfo.h>
#include <RequestCodes.h>

#include <cstring>

namespace {

constexpr int kChangeParams = 9;
constexpr int kRecallParams = 4;
constexpr DWORD kReadRecord = 0x10;
constexpr DWORD kRecalledPreset = 4;

// The message's parameters when it has exactly count of them, none missing.
const ParameterDatas* paramsOf(const DevSeqData* data, int count)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->parameters.count() != count)
        return nullptr;
    // A null entry rejects the whole message, which lets the handlers dereference their parameters
    // without further tests.
    for (int i = 0; i < count; ++i) {
        if (!message->parameters.at(i))
            return nullptr;
    }
    // The pointer leads into the message itself, so it may be used only while data is alive.
    return &message->parameters;
}

} // namespace

int DevSeqNotifyMemAbsmem::handle(int, int code, DevSeqData* data)
{
    const ParameterDatas* params = code == MessageCode::ParameterChanged ? paramsOf(data, kChangeParams) : nullptr;
    if (!params || !owner())
        return 0;
    const ParameterDatas& p = *params;
    const quint16 unit = p.at(0)->toUInt16();
    // A unit word of 0x0203 gives device index 3 here and the path part "2" below.
    const QString key = owner()->keyOfIndex(unit & 0xFF);
    if (!unitReachable(key) || !owner()->deviceOfKey(key))
        return 0;
    KXPrmInfo holder;
    tagKXPRM& record = *holder.record();
    prmIdFromParams(p, 1, record.id);
    record.select = kReadRecord;
    decodeDeviceValue(p.at(7)->toUInt16(), blockBytes(*p.at(8)), record.vals[kxPrmValueSlot]);
    // Three parts: the document appends the parameter address itself.
    postReceived(CommandGuid::SetParameter, managerPath(key + QLatin1Char('/') + QString::number(unit >> 8)),
                 int(kxPrmRecordSize), &record);
    return 0;
}

int DevSeqNotifyMemLibraryRecall::handle(int, int, DevSeqData* data)
{
    // A shorter message lacks the data block it is about: nothing to recall.
    const ParameterDatas* params = paramsOf(data, kRecallParams);
    if (!params || !owner())
        return 0;
    const ParameterDatas& p = *params;
    // A set top bit in the status word drops the message before anything is looked up or
    // allocated.
    if (p.at(0)->toUInt32() & 0x80000000u)
        return 0;
    const quint16 unit = p.at(1)->toUInt16();
    const QString key = owner()->keyOfIndex(unit & 0xFF);
    if (!unitReachable(key))
        return 0;
    const QByteArray bytes = blockBytes(*p.at(3));
    KXCptPresetInfo holder;
    tagKXCPT_PRESET& record = *holder.record();
    // An empty block skips the allocation and is posted with a size of 0.
    if (!bytes.isEmpty()) {
        record.preset.data = static_cast<BYTE*>(CoTaskMemAlloc(size_t(bytes.size())));
        if (!record.preset.data)
            return 0;
        std::memcpy(record.preset.data, bytes.constData(), size_t(bytes.size()));
    }
    record.number = p.at(2)->toUInt32();
    record.preset.size = DWORD(bytes.size());
    record.select = kRecalledPreset;
    postReceived(CommandGuid::SetComponentPreset,
                 managerPath(QStringLiteral("%1/%2/%3").arg(key).arg(unit >> 8).arg(record.number)),
                 int(kxCptPresetRecordSize), &record);
    return 0;
}
