#include "DevSeqSetupNetwork.h"

#include "SequencesLog.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <KXInfo.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

namespace {

using Shape = DevSeqOneStep::Shape;
using At = DevSeqOneStep::ResultAt;

const QString kLanguage = QStringLiteral("devSetupLanguage");
const QString kDhcpOn = QStringLiteral("devSetupNetworkDhcpOn");
const QString kIpAddress = QStringLiteral("devSetupNetworkIpAddress");
const QString kSubnetMask = QStringLiteral("devSetupNetworkSubnetMask");
const QString kExtPort = QStringLiteral("devSetupNetworkExDevCtrlPort");

// The mask the RLQ series gets with a fixed address.
constexpr quint8 kRlqMask[] = {0xFF, 0xFF, 0xFF, 0x00};

const Shape kAppPref{RequestCode::AppPreference,
                     DeviceCommand::Cmd0100,
                     DevSeqBase::kChangeCommand,
                     SetupFrame::kParameterReply,
                     CommandGuid::Preference,
                     At::Unit,
                     true};
const Shape kIpMode{RequestCode::AddressMode,
                    DeviceCommand::Cmd0100,
                    DevSeqBase::kChangeCommand,
                    SetupFrame::kParameterReply,
                    CommandGuid::SetIpMode,
                    At::Manager,
                    true};
const Shape kGetExtPort{RequestCode::GetExtPort,
                        DeviceCommand::Cmd0100,
                        DevSeqBase::kReadCommand,
                        SetupFrame::kParameterReply,
                        CommandGuid::GetExtPort,
                        At::Manager,
                        true};
const Shape kSetExtPort{RequestCode::SetExtPort,
                        DeviceCommand::Cmd0100,
                        DevSeqBase::kChangeCommand,
                        SetupFrame::kParameterReply,
                        CommandGuid::SetExtPort,
                        At::Manager,
                        true};

QByteArray twoBytes(quint8 first, quint8 second)
{
    QByteArray bytes;
    bytes.append(char(first)).append(char(second));
    return bytes;
}

// The device's own parameter as an answer-less block ready for its value.
bool mainParameter(DeviceManager* owner, const QString& name, SeqParams& params, SetupFrame::PrmPlace& place)
{
    return SetupFrame::unitParameter(owner, DeviceManager::kMainUnitKey,
                                     SetupFrame::unitModel(owner, DeviceManager::kMainUnitKey), name,
                                     SetupFrame::kU16Format, params, place);
}

} // namespace

// ---- language preference ------------------------------------------------------------------

DevSeqAppPref::DevSeqAppPref(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kAppPref)
{
}

DevSeqOneStep::Prepared DevSeqAppPref::prepare(DevSeqData* data, SeqParams& params)
{
    const auto* request = dynamic_cast<const DSDAppPref*>(data);
    const DevExistInfo* device = owner() ? owner()->deviceOfIndex(0) : nullptr;
    if (!request || !request->preference || !device || !owner()->deviceInterface())
        return Prepared::Failed;
    m_place = SetupFrame::PrmPlace();
    if (!SetupFrame::unitParameter(owner(), owner()->keyOfIndex(0), device->model, kLanguage, SetupFrame::kU16Format,
                                   params, m_place))
        return Prepared::Failed;
    // The first two bytes of the value as they lie in memory, low byte first,
    // unlike every other number of the command.
    const auto* raw = reinterpret_cast<const quint8*>(&request->preference.get()->record()->value.value);
    params.block(twoBytes(raw[0], raw[1]));
    return Prepared::Ready;
}

bool DevSeqAppPref::replyPasses(const DSDReceiveMsg& reply) const
{
    return SetupFrame::parameterReply(&reply) && SetupFrame::echoes(reply, m_place.id);
}

// ---- fixed address ------------------------------------------------------------------------

DevSeqIPWrite::DevSeqIPWrite(DeviceManager* owner, const GUID& requestGuid, bool rlq)
    : DevSeqSteps(owner, requestGuid), m_rlq(rlq)
{
}

int DevSeqIPWrite::eventOf(int kind, int code) const
{
    return mapEvent(kind, code, {m_rlq ? RequestCode::DeviceAddressRLQ : RequestCode::DeviceAddress},
                    {SetupFrame::kParameterReply});
}

const DevSeqIPWrite::Table& DevSeqIPWrite::table()
{
    static const Table rows{
        {0, kStartEvent, &DevSeqIPWrite::start},
        {kWaiting, kFirstReplyEvent, &DevSeqIPWrite::replied},
    };
    return rows;
}

GUID DevSeqIPWrite::resultGuid() const
{
    return CommandGuid::DeviceAddress;
}

bool DevSeqIPWrite::addSet(const QString& model, const QString& name, int field6, const QByteArray& value)
{
    SetupFrame::PrmPlace place;
    if (!owner() || !SetupFrame::findPrm(model, name, place))
        return false;
    auto set = std::make_unique<SeqParams>();
    const quint16 unit = owner()->unitAddress(DeviceManager::kMainUnitKey, QString::number(place.memory));
    SetupFrame::addressParams(*set, unit, place.id, field6 < 0 ? place.id.index : quint32(field6),
                              SetupFrame::kU16Format);
    set->block(value);
    m_sets.push_back(std::move(set));
    return true;
}

void DevSeqIPWrite::start(DevSeqData* data)
{
    quint32 address = 0;
    if (const auto* plain = dynamic_cast<const DSDIP*>(data); plain && !m_rlq)
        address = plain->address;
    else if (const auto* rlq = dynamic_cast<const DSDIPRLQ*>(data); rlq && m_rlq)
        address = rlq->address;
    else
        return;

    // The model is the document's, from the amplifier record of the device
    // itself.
    KXAmpInfo amp;
    KXStrInfo path(managerPath(DeviceManager::kMainUnitKey));
    const QString model =
        eventListGet(TransGuid::Amplifier, path.record(), amp.record()) ? wideToString(amp.record()->desc) : QString();
    m_sets.clear();
    // Every set must be there: a set the description cannot give would go
    // out empty, and the device would refuse the whole command.
    bool built = addSet(model, kDhcpOn, -1, twoBytes(0, 0));
    for (int octet = 0; built && octet < 4; ++octet)
        built = addSet(model, kIpAddress, octet, twoBytes(0, quint8(address >> (8 * (3 - octet)))));
    for (int octet = 0; built && m_rlq && octet < 4; ++octet)
        built = addSet(model, kSubnetMask, octet, twoBytes(0, kRlqMask[octet]));
    if (!built || !SetupFrame::sendSets(owner(), kChangeCommand, m_sets)) {
        m_sets.clear();
        finish(kFailed);
        return;
    }
    m_awaited = int(m_sets.size());
    m_sets.clear();
    m_refused = false;
    setState(kWaiting);
}

void DevSeqIPWrite::replied(DevSeqData* data)
{
    if (!SetupFrame::parameterReply(data))
        m_refused = true;
    if (--m_awaited > 0)
        return;
    finish(m_refused ? kFailed : kSucceeded);
}

// ---- address mode -------------------------------------------------------------------------

DevSeqIpMode::DevSeqIpMode(DeviceManager* owner, const GUID& requestGuid) : DevSeqOneStep(owner, requestGuid, kIpMode)
{
}

DevSeqOneStep::Prepared DevSeqIpMode::prepare(DevSeqData* data, SeqParams& params)
{
    const auto* request = dynamic_cast<const DSDIpMode*>(data);
    if (!request)
        return Prepared::Quiet;
    SetupFrame::PrmPlace place;
    if (!mainParameter(owner(), kDhcpOn, params, place))
        return Prepared::Failed;
    params.block(twoBytes(0, request->on ? 1 : 0));
    return Prepared::Ready;
}

bool DevSeqIpMode::replyPasses(const DSDReceiveMsg& reply) const
{
    return reply.timedOut || SetupFrame::parameterReply(&reply);
}

// ---- external control port ----------------------------------------------------------------

DevSeqGetExtPort::DevSeqGetExtPort(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kGetExtPort)
{
}

DevSeqOneStep::Prepared DevSeqGetExtPort::prepare(DevSeqData*, SeqParams& params)
{
    SetupFrame::PrmPlace place;
    return mainParameter(owner(), kExtPort, params, place) ? Prepared::Ready : Prepared::Failed;
}

bool DevSeqGetExtPort::replyPasses(const DSDReceiveMsg& reply) const
{
    return SetupFrame::parameterReply(&reply) && reply.parameters.at(8)->toUInt16() == SetupFrame::kU16Format;
}

void DevSeqGetExtPort::succeeded(const DSDReceiveMsg& reply)
{
    const QByteArray value = SetupFrame::replyValue(reply);
    DWORD port = value.size() < 2 ? 0 : DWORD(quint8(value.at(0)) << 8 | quint8(value.at(1)));
    notify(CommandGuid::GetExtPort, managerPath(), int(sizeof port), &port);
    setState(0);
}

const char DevSeqSetExtPort::kPortOutOfRange[] = "The port number must be between 1 and 65535.";

DevSeqSetExtPort::DevSeqSetExtPort(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqOneStep(owner, requestGuid, kSetExtPort)
{
}

DevSeqOneStep::Prepared DevSeqSetExtPort::prepare(DevSeqData* data, SeqParams& params)
{
    const auto* request = dynamic_cast<const DSDSetExtPort*>(data);
    if (!request)
        return Prepared::Failed;
    if (request->value < 1 || request->value > kHighestPort) {
        qCWarning(lcSequences) << "external control port" << request->value << "refused";
        finish(kFailed, QString::fromLatin1(kPortOutOfRange));
        return Prepared::Quiet;
    }
    SetupFrame::PrmPlace place;
    if (!mainParameter(owner(), kExtPort, params, place))
        return Prepared::Failed;
    params.block(SetupFrame::bigEndian16(quint16(request->value)));
    return Prepared::Ready;
}

bool DevSeqSetExtPort::replyPasses(const DSDReceiveMsg& reply) const
{
    if (reply.timedOut)
        return true;
    const ParameterDatas& p = reply.parameters;
    return p.count() > 0 && p.at(0) && p.at(0)->toInt32() >= 0;
}
