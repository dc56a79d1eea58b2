/*
 * Runs three exchanges with the device as a whole, each a single command with one awaited reply.
 * The restart hands its text and its reply test to the one-step base, with kReboot describing the
 * rest. The identify read and the meter request have their own tables: start sends and enters
 * kWaiting, or stays in state 0 when sending fails, and the reply or an abort leads back to 0.
 */
#include "DevSeqSetupDevice.h"

#include "DevSeqSetup.h"

#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>

namespace {

// The reply to the identify state read (0xF0, 0x01) and to a meter request.
constexpr int kIdentifyReply = 8;
constexpr int kMeterReply = 16;
// Parts of a meter path: device, unit key, memory number, meter number.
constexpr int kMeterPathParts = 4;

const DevSeqOneStep::Shape kReboot{RequestCode::Reboot,
                                   DeviceCommand::CmdF100,
                                   DevSeqBase::kChangeCommand,
                                   SetupFrame::kTextReply,
                                   CommandGuid::Reboot,
                                   DevSeqOneStep::ResultAt::Manager,
                                   true};

} // namespace

// ---- restart ------------------------------------------------------------------------------

DevSeqReboot::DevSeqReboot(DeviceManager* owner, const GUID& requestGuid) : DevSeqOneStep(owner, requestGuid, kReboot)
{
}

DevSeqOneStep::Prepared DevSeqReboot::prepare(DevSeqData*, SeqParams& params)
{
    params.text(QStringLiteral("REBOOT"));
    return Prepared::Ready;
}

bool DevSeqReboot::replyPasses(const DSDReceiveMsg& reply) const
{
    // The time-out is tested first because checkStatusReply accepts only a reply that came in
    // time.
    return reply.timedOut || checkStatusReply(&reply, {kU32, kBlock});
}

void DevSeqReboot::succeeded(const DSDReceiveMsg&)
{
    // The result is reported before the manager is asked to go.
    finish(kSucceeded);
    if (owner())
        owner()->requestRemoval();
}

// ---- identify state -----------------------------------------------------------------------

int DevSeqGetIdentify::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::IdentityRead}, {kIdentifyReply});
}

const DevSeqGetIdentify::Table& DevSeqGetIdentify::table()
{
    // Start is listed for state 0 only, so a second start during the wait matches no row and sends
    // nothing.
    static const Table rows{
        {0, kStartEvent, &DevSeqGetIdentify::start},
        {kWaiting, kFirstReplyEvent, &DevSeqGetIdentify::replied},
        {kAnyState, kAbortEvent, &DevSeqGetIdentify::end},
    };
    return rows;
}

void DevSeqGetIdentify::start(DevSeqData*)
{
    SeqParams none;
    setState(send(DeviceCommand::CmdF001, kReadCommand, none) ? kWaiting : 0);
}

void DevSeqGetIdentify::replied(DevSeqData* data)
{
    if (checkStatusReply(data, {kU32, kU16})) {
        // Parameter 0 is the status, 1 the state. The device sends 16 bits but the notification
        // carries a 32-bit DWORD, hence the widening before its size is taken.
        DWORD value = receivedMessage(data)->parameters.at(1)->toUInt16();
        notify(CommandGuid::Identify, managerPath(), int(sizeof value), &value);
    }
    // Reached after an unusable reply too, which then ends the wait without a notification.
    setState(0);
}

void DevSeqGetIdentify::end(DevSeqData*)
{
    setState(0);
}

// ---- meter control ------------------------------------------------------------------------

int DevSeqMeterCtrl::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::MeterControl}, {kMeterReply});
}

const DevSeqMeterCtrl::Table& DevSeqMeterCtrl::table()
{
    // Start is accepted in any state, so a new request, such as one that stops the meter, can go
    // out while an earlier reply is still awaited.
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqMeterCtrl::start},
        {kWaiting, kFirstReplyEvent, &DevSeqMeterCtrl::end},
        {kAnyState, kAbortEvent, &DevSeqMeterCtrl::end},
    };
    return rows;
}

void DevSeqMeterCtrl::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDMeter*>(data);
    // Empty parts count: "a//b/c" is four parts, and the unit key then names
    // no unit.
    const QStringList parts = request ? request->key.split(QLatin1Char('/')) : QStringList();
    // A request of another type gives an empty list, so this test also keeps the null pointer from
    // being used below. "dev/2/1/5" passes: unit key "2", memory "1", meter 5.
    if (parts.size() != kMeterPathParts || !owner()) {
        setState(0);
        return;
    }
    SeqParams params;
    params.u32(request->duration)
        .u32(request->interval)
        .u16(owner()->unitAddress(parts.at(1), parts.at(2)))
        .u32(parts.at(3).toUInt());
    setState(send(DeviceCommand::Cmd0300, kReadCommand, params) ? kWaiting : 0);
}

void DevSeqMeterCtrl::end(DevSeqData*)
{
    setState(0);
}
