/*
 * Turns one parameter record into a device command and turns the device's answer back into a
 * record for the document. The start step keeps its own record and path, and the later steps build
 * the read command and judge answers from those two members alone. The state set after each send
 * selects which handler takes the next reply, so a path that sends nothing, or expects no reply,
 * has to leave the state at Idle.
 */
#include "DevSeqPrm.h"

#include "PrmWireValue.h"
#include "SequencesLog.h"

#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>

#include <GuidPath.h>

namespace {

constexpr int kParameterReply = 24;
constexpr quint32 kAnswerWanted = 0x80000000;
constexpr int kAnswerParams = 10;

} // namespace

DevSeqPrm::DevSeqPrm(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

DevSeqPrm::~DevSeqPrm() = default;

int DevSeqPrm::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::Parameter, RequestCode::NotifiedParameter}, {kParameterReply});
}

const DevSeqPrm::Table& DevSeqPrm::table()
{
    static const Table rows{
        {Idle, kStartEvent, &DevSeqPrm::start},
        {ChangeSent, kFirstReplyEvent, &DevSeqPrm::changeAnswer},
        {ReadBackSent, kFirstReplyEvent, &DevSeqPrm::readBackAnswer},
    };
    return rows;
}

QString DevSeqPrm::resultPath() const
{
    return managerPath(pathPart(m_path, 1));
}

// Writes the eight leading parameters shared by the change and the read command. A reply carries
// the same sequence behind its status, so each one sits one place later there: the component is
// second here and at index 2 in the reply, the type word eighth here and at index 8.
void DevSeqPrm::addressParams(SeqParams& params, quint16 typeWord) const
{
    const KXPRM_ID& id = m_record->record()->id;
    const quint16 unit = owner() ? owner()->unitAddress(pathPart(m_path, 1), pathPart(m_path, 2)) : 0xFFFF;
    params.u16(unit).u32(id.cpt).u16(id.elm).u16(id.x).u16(id.y).u16(id.prm).u32(id.index).u16(typeWord);
}

void DevSeqPrm::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDPrm*>(data);
    if (!request || !request->record)
        return;
    // The id, the value type and the path are needed again when replies arrive, after this call
    // has returned, so they are held in members and not read from the request later.
    m_record = std::make_unique<KXPrmInfo>(*request->record->record());
    m_path = request->path;
    const tagKXPRM& record = *m_record->record();
    // Only bit 31 counts: a select of 0x80000001 wants an answer, 0x00000001 does not.
    const bool answered = (record.select & kAnswerWanted) != 0;
    // A monitored unit is read, never changed: its user may not edit.
    if (owner() && owner()->devStatus(pathPart(m_path, 1)) == DeviceManager::kStatusMonitor) {
        qCDebug(lcSequences) << "parameter" << m_path << "not sent to a monitored unit";
        setState(Idle);
        return;
    }
    QByteArray value;
    // A value that cannot be encoded, or encodes to no bytes, ends the sequence quietly: nothing
    // is sent and no error result is posted.
    if (!encodeWireValue(record.vals[kxPrmValueSlot], value) || value.isEmpty()) {
        qCDebug(lcSequences) << "parameter" << m_path << "of type" << record.vals[kxPrmValueSlot].type
                             << "cannot be sent";
        setState(Idle);
        return;
    }
    SeqParams params;
    addressParams(params, valueTypeWord(record.vals[kxPrmValueSlot].type));
    params.block(value);
    // A change that wants no answer must not be tracked: its time-out would
    // be delivered, long after this sequence ended, to whatever then runs.
    const bool sent = answered ? send(DeviceCommand::Cmd0100, kChangeCommand, params, kTracked)
                               : send(DeviceCommand::Cmd0100, kUnansweredCommand, params, kUntracked);
    // ChangeSent is entered only when a reply is expected. After a failed or an unanswered send
    // the sequence is Idle, where the table accepts nothing but a new start.
    setState(sent && answered ? ChangeSent : Idle);
}

bool DevSeqPrm::matchParameterReply(const DevSeqData* data) const
{
    // This check has to come first, because the comparisons below dereference parameters by
    // position. They begin at index 2, behind the status and the unit address.
    if (!checkStatusReply(data, {0x04, 0x02, 0x04, 0x02, 0x02, 0x02, 0x02, 0x04, 0x02, 0x80}))
        return false;
    const ParameterDatas& p = receivedMessage(data)->parameters;
    const KXPRM_ID& id = m_record->record()->id;
    return p.at(2)->toUInt32() == id.cpt && p.at(3)->toUInt16() == id.elm && p.at(4)->toUInt16() == id.x
           && p.at(5)->toUInt16() == id.y && p.at(6)->toUInt16() == id.prm && p.at(7)->toUInt32() == id.index;
}

// Call only after matchParameterReply has accepted the data, since parameters are read here
// without further tests. The record is built fresh from the reply, so the document receives the
// device's value and not the one requested.
void DevSeqPrm::postAnswer(const DevSeqData* data)
{
    const ParameterDatas& p = receivedMessage(data)->parameters;
    KXPrmInfo answer;
    tagKXPRM& record = *answer.record();
    prmIdFromParams(p, 2, record.id);
    // The type comes from the reply's own type word, so the value is decoded as the device sent it
    // even if the record sent had another type.
    if (!decodeWireValue(typeCodeOfWord(p.at(8)->toUInt16()), blockBytes(*p.at(9)), record.vals[kxPrmValueSlot])) {
        finish(kFailed);
        return;
    }
    if (requestGuid() == CommandGuid::SendParameter)
        notify(CommandGuid::SendParameter, m_path, int(kxPrmRecordSize), &record);
    else
        postReceived(CommandGuid::SetParameter, m_path, int(kxPrmRecordSize), &record);
    setState(Idle);
}

void DevSeqPrm::changeAnswer(DevSeqData* data)
{
    // With no message there is nothing to judge, so the sequence ends without a result and without
    // a read-back.
    if (!receivedMessage(data)) {
        setState(Idle);
        return;
    }
    if (matchParameterReply(data)) {
        postAnswer(data);
        return;
    }
    // The read repeats the address and type word of the change but carries no value block.
    SeqParams params;
    addressParams(params, valueTypeWord(m_record->record()->vals[kxPrmValueSlot].type));
    setState(send(DeviceCommand::Cmd0100, kReadCommand, params) ? ReadBackSent : Idle);
}

void DevSeqPrm::readBackAnswer(DevSeqData* data)
{
    if (!receivedMessage(data)) {
        setState(Idle);
        return;
    }
    // This is the last attempt: a second answer that does not match ends the sequence as failed.
    if (matchParameterReply(data))
        postAnswer(data);
    else
        finish(kFailed);
}
