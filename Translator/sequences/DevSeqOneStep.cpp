/*
 * Runs device commands that consist of one request and one reply. A Shape holds what differs as
 * data: the codes to react to, the command to send and where the result goes. start() lets the
 * subclass fill the parameters in prepare(), sends them and waits; replied() lets replyPasses()
 * judge the answer and then calls succeeded(), which reports success unless overridden. The
 * calibration classes keep values from prepare() that are needed again when the reply arrives.
 */
#include "DevSeqOneStep.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>

namespace {

// The command index of the calibration stop (code 0x8002).
constexpr int kStopCalibrationIndex = 4;

using Shape = DevSeqOneStep::Shape;
using At = DevSeqOneStep::ResultAt;

// The initialisers are positional: request code, command, command index, reply code, result GUID,
// where the result is posted, and whether a reply event without a message counts as a failure.
const Shape kGetBattery{RequestCode::GetBattery,
                        DeviceCommand::CmdF100,
                        DevSeqBase::kReadCommand,
                        11,
                        CommandGuid::GetBattery,
                        At::Manager,
                        false};
const Shape kResetPeakHold{RequestCode::ResetPeakHold,
                           DeviceCommand::CmdF100,
                           DevSeqBase::kChangeCommand,
                           11,
                           CommandGuid::ResetPeakHold,
                           At::Unit,
                           false};
const Shape kStartSCCalib{RequestCode::StartCalibration,
                          DeviceCommand::Cmd0007,
                          DevSeqBase::kChangeCommand,
                          3,
                          CommandGuid::StartCalibration,
                          At::Unit,
                          false};
// Shares its command and reply code with the calibration start; the command index tells the two
// apart for the device.
const Shape kStopSCCalib{RequestCode::StopCalibration,
                         DeviceCommand::Cmd0007,
                         kStopCalibrationIndex,
                         3,
                         CommandGuid::StopCalibration,
                         At::Unit,
                         true};
const Shape kIdentify{RequestCode::Identify,
                      DeviceCommand::CmdF001,
                      DevSeqBase::kChangeCommand,
                      8,
                      CommandGuid::Identify,
                      At::Unit,
                      true};
// Differs from kIdentify in the request code alone. Both report under the same result GUID, so a
// client cannot tell from the GUID which request was answered.
const Shape kIdentifyRLQ{RequestCode::IdentifyRLQ,
                         DeviceCommand::CmdF001,
                         DevSeqBase::kChangeCommand,
                         8,
                         CommandGuid::Identify,
                         At::Unit,
                         true};
const Shape kFaultOutput{RequestCode::FaultOutput,
                         DeviceCommand::CmdE020,
                         DevSeqBase::kChangeCommand,
                         25,
                         CommandGuid::FaultOutput,
                         At::Manager,
                         false};

// The device key and the value of a calibration request; false when the
// request lacks either.
template <class Request>
bool calibrationRequest(DevSeqData* data, QString& key, quint8& value)
{
    // The cast also yields null for a null or differently typed request, so the callers need no
    // test of their own.
    const auto* request = dynamic_cast<const Request*>(data);
    if (!request || !request->path || !request->value)
        return false;
    // The path's last part is the device key: "A/B/C" gives "C". The value is narrowed to a byte
    // because it is sent as one.
    key = lastPathPart(wideToString(request->path.get()->record()->str));
    value = quint8(request->value.get()->record()->value);
    return true;
}

} // namespace

DevSeqOneStep::DevSeqOneStep(DeviceManager* owner, const GUID& requestGuid, const Shape& shape)
    : DevSeqSteps(owner, requestGuid), m_shape(shape)
{
}

DevSeqOneStep::~DevSeqOneStep() = default;

int DevSeqOneStep::eventOf(int kind, int code) const
{
    return mapEvent(kind, code, {m_shape.requestCode}, {m_shape.replyCode});
}

const DevSeqOneStep::Table& DevSeqOneStep::table()
{
    // A request starts the sequence in any state, even while an earlier reply is awaited, whereas
    // a reply is accepted only in kWaiting. The table is static and shared by all instances, so it
    // must not hold anything that belongs to one request.
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqOneStep::start},
        {kWaiting, kFirstReplyEvent, &DevSeqOneStep::replied},
    };
    return rows;
}

void DevSeqOneStep::start(DevSeqData* data)
{
    SeqParams params;
    // Quiet ends without telling anyone, Failed reports a failure without sending, and Ready goes
    // on to the send below.
    switch (prepare(data, params)) {
    case Prepared::Quiet:
        setState(0);
        return;
    case Prepared::Failed:
        finish(kFailed);
        return;
    case Prepared::Ready:
        break;
    }
    // Waiting begins only after a successful send; otherwise no reply would come to end the state.
    if (send(m_shape.send, m_shape.commandIndex, params))
        setState(kWaiting);
    else
        finish(kFailed);
}

void DevSeqOneStep::replied(DevSeqData* data)
{
    const DSDReceiveMsg* reply = receivedMessage(data);
    // The event can arrive without a received message. The shape then decides between a reported
    // failure and a silent end.
    if (!reply) {
        if (m_shape.strayReplyFails)
            finish(kFailed);
        else
            setState(0);
        return;
    }
    if (!replyPasses(*reply)) {
        finish(kFailed);
        return;
    }
    succeeded(*reply);
}

void DevSeqOneStep::succeeded(const DSDReceiveMsg&)
{
    finish(kSucceeded);
}

QString DevSeqOneStep::resultPath() const
{
    // A unit path depends on m_deviceIndex. The calibration classes set it in prepare(); peak hold
    // and identification leave it at its initial value.
    switch (m_shape.resultAt) {
    case ResultAt::Manager:
        break;
    case ResultAt::Unit:
        return concatPath(managerPath(), owner() ? owner()->keyOfIndex(m_deviceIndex) : QString());
    }
    return managerPath();
}

GUID DevSeqOneStep::resultGuid() const
{
    return m_shape.resultGuid;
}

// ---- battery ------------------------------------------------------------------------------

DevSeqGetBattery::DevSeqGetBattery(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kGetBattery)
{
}

// Takes the text between the first and second '=': "BATTERY=LOW" gives "Low Battery" and
// "BATTERY=EMPTY" gives "No Battery". Other values pass through unchanged, and a reply without '='
// is refused.
bool DevSeqGetBattery::batteryText(const QString& reply, QString& out)
{
    const QStringList parts = reply.split(QLatin1Char('='));
    if (parts.size() < 2)
        return false;
    out = parts.at(1);
    if (out == QLatin1String("EMPTY"))
        out = QStringLiteral("No Battery");
    else if (out == QLatin1String("LOW"))
        out = QStringLiteral("Low Battery");
    return true;
}

DevSeqOneStep::Prepared DevSeqGetBattery::prepare(DevSeqData*, SeqParams& params)
{
    params.text(QStringLiteral("BATTERY"));
    return Prepared::Ready;
}

bool DevSeqGetBattery::replyPasses(const DSDReceiveMsg& reply) const
{
    // This check has to cover the second parameter, because succeeded() dereferences it without
    // testing.
    return checkStatusReply(&reply, {kU32, kBlock});
}

void DevSeqGetBattery::succeeded(const DSDReceiveMsg& reply)
{
    QString text;
    if (!batteryText(reply.parameters.at(1)->toString(), text)) {
        finish(kFailed);
        return;
    }
    // The state reaches the clients as a notification; no result follows.
    KXStrInfo record(text);
    // The record is local, so it has to be passed on before the method ends.
    notify(CommandGuid::GetBattery, managerPath(), int(kxStrRecordSize), record.record());
    setState(0);
}

// ---- peak hold ----------------------------------------------------------------------------

DevSeqResetPeakHold::DevSeqResetPeakHold(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kResetPeakHold)
{
}

DevSeqOneStep::Prepared DevSeqResetPeakHold::prepare(DevSeqData*, SeqParams& params)
{
    params.text(QStringLiteral("PEAK_ALL_RST"));
    return Prepared::Ready;
}

bool DevSeqResetPeakHold::replyPasses(const DSDReceiveMsg& reply) const
{
    return checkStatusReply(&reply, {kU32, kBlock});
}

// ---- calibration --------------------------------------------------------------------------

DevSeqStartSCCalib::DevSeqStartSCCalib(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kStartSCCalib)
{
}

DevSeqOneStep::Prepared DevSeqStartSCCalib::prepare(DevSeqData* data, SeqParams& params)
{
    QString key;
    quint8 value = 0;
    // An incomplete start request ends without a result, whereas an incomplete stop request is
    // reported as failed.
    if (!calibrationRequest<DSDStCalib>(data, key, value))
        return Prepared::Quiet;
    // Without an owner the index is -1, which becomes 255 in the byte that is sent.
    m_deviceIndex = quint8(owner() ? owner()->indexOfKey(key) : -1);
    params.u8(m_deviceIndex).u8(value);
    return Prepared::Ready;
}

bool DevSeqStartSCCalib::replyPasses(const DSDReceiveMsg& reply) const
{
    return checkStatusReply(&reply, {kU32, kU8, kU8});
}

DevSeqStopSCCalib::DevSeqStopSCCalib(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kStopSCCalib)
{
}

DevSeqOneStep::Prepared DevSeqStopSCCalib::prepare(DevSeqData* data, SeqParams& params)
{
    QString key;
    quint8 value = 0;
    // The owner is tested before its interface is asked for, and it can then be used below without
    // another test.
    if (!calibrationRequest<DSDStopCalib>(data, key, value) || !owner() || !owner()->deviceInterface())
        return Prepared::Failed;
    m_deviceIndex = quint8(owner()->indexOfKey(key));
    // Both values are kept because replyPasses compares them with the ones the device sends back.
    m_value = value;
    params.u8(m_deviceIndex).u8(m_value);
    return Prepared::Ready;
}

bool DevSeqStopSCCalib::replyPasses(const DSDReceiveMsg& reply) const
{
    const ParameterDatas& p = reply.parameters;
    // The reply must repeat the device index and value that were sent, so an answer to another
    // stop request is refused. Of the status word only the top bit matters: 0x5 passes, 0x80000000
    // does not. The null tests stand before the conversions because the operands are evaluated
    // from left to right.
    return !reply.timedOut && p.count() >= 3 && p.at(0) && p.at(1) && p.at(2) && p.at(1)->toUInt8() == m_deviceIndex
           && p.at(2)->toUInt8() == m_value && (p.at(0)->toUInt32() & 0x80000000u) == 0;
}

// ---- identification -----------------------------------------------------------------------

DevSeqIdentify::DevSeqIdentify(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kIdentify)
{
}

DevSeqOneStep::Prepared DevSeqIdentify::prepare(DevSeqData* data, SeqParams& params)
{
    const auto* request = dynamic_cast<const DSDIdentify*>(data);
    if (!request)
        return Prepared::Failed;
    params.u16(request->on);
    return Prepared::Ready;
}

bool DevSeqIdentify::replyPasses(const DSDReceiveMsg& reply) const
{
    return checkStatusReply(&reply, {kU32, kU16});
}

DevSeqIdentifyRLQ::DevSeqIdentifyRLQ(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kIdentifyRLQ)
{
}

DevSeqOneStep::Prepared DevSeqIdentifyRLQ::prepare(DevSeqData* data, SeqParams& params)
{
    const auto* request = dynamic_cast<const DSDIdentifyRLQ*>(data);
    if (!request)
        return Prepared::Failed;
    // The request supplies the first word; the second is the same for every request.
    params.u16(request->on).u16(0xFFFF);
    return Prepared::Ready;
}

bool DevSeqIdentifyRLQ::replyPasses(const DSDReceiveMsg& reply) const
{
    // The reply must have exactly three parameters, but types are given for the first two only.
    return reply.parameters.count() == 3 && checkReplyPrefix(&reply, {kU32, kU16}, 3);
}

// ---- fault output -------------------------------------------------------------------------

DevSeqFaultOutput::DevSeqFaultOutput(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kFaultOutput)
{
}

DevSeqOneStep::Prepared DevSeqFaultOutput::prepare(DevSeqData*, SeqParams& params)
{
    // The request carries nothing that is used here, so the parameter is fixed and this step
    // cannot fail.
    params.u16(0);
    return Prepared::Ready;
}

bool DevSeqFaultOutput::replyPasses(const DSDReceiveMsg& reply) const
{
    return checkStatusReply(&reply, {kU32, kU16});
}
