#include "DevSeqCptPreset.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>

#include <cstring>
#include <limits>

namespace {

constexpr int kPresetReply = 17;

} // namespace

DevSeqCptPreset::DevSeqCptPreset(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

DevSeqCptPreset::~DevSeqCptPreset() = default;

int DevSeqCptPreset::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::ComponentPreset}, {kPresetReply});
}

const DevSeqCptPreset::Table& DevSeqCptPreset::table()
{
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqCptPreset::start},
        {kWaiting, kFirstReplyEvent, &DevSeqCptPreset::replied},
    };
    return rows;
}

QString DevSeqCptPreset::resultPath() const
{
    return concatPath(managerPath(), m_deviceKey);
}

GUID DevSeqCptPreset::resultGuid() const
{
    return CommandGuid::SetComponentPreset;
}

void DevSeqCptPreset::start(DevSeqData* data)
{
    if (prepareAndSend(data))
        setState(kWaiting);
    else
        finish(kFailed);
}

void DevSeqCptPreset::replied(DevSeqData* data)
{
    finish(store(data) ? kSucceeded : kFailed);
}

bool DevSeqCptPreset::prepareAndSend(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDCptPreset*>(data);
    if (!request || !request->path || !request->preset || !owner())
        return false;
    const QString path = wideToString(request->path.get()->record()->str);
    m_deviceKey = pathPart(path, 1);
    m_component = pathPart(path, 3).toUInt();
    m_unitAddress = owner()->unitAddress(m_deviceKey, pathPart(path, 2));

    const tagKXPRESET& preset = request->preset.get()->record()->preset;
    if ((preset.size > 0 && !preset.data) || preset.size > quint32(std::numeric_limits<int>::max()))
        return false;
    SeqParams params;
    params.u16(m_unitAddress)
        .u32(m_component)
        .block(QByteArray::fromRawData(reinterpret_cast<const char*>(preset.data), int(preset.size)));
    return send(DeviceCommand::Cmd0120, kChangeCommand, params);
}

bool DevSeqCptPreset::store(DevSeqData* data)
{
    if (!checkReplyPrefix(data, {}, 4) || !getClientServices())
        return false;
    const ParameterDatas& p = receivedMessage(data)->parameters;
    if (p.at(1)->toUInt16() != m_unitAddress || p.at(2)->toUInt32() != m_component)
        return false;

    QString key;
    QString amplifier;
    owner()->splitUnitAddress(m_unitAddress, key, amplifier);
    ProByteArray block;
    if (!p.at(3)->toBlob(block))
        return false;
    // The document copies what it keeps; the holder frees the block. An empty
    // block still gets an allocation of its own.
    KXCptPresetInfo holder;
    tagKXCPT_PRESET& record = *holder.record();
    record.preset.data = static_cast<BYTE*>(CoTaskMemAlloc(qMax<quint32>(block.length(), 1)));
    if (!record.preset.data)
        return false;
    if (block.length() > 0)
        std::memcpy(record.preset.data, block.data(), block.length());
    record.number = m_component;
    record.preset.size = block.length();
    record.select = kReceivedKind;
    const QString path = concatPath(concatPath(managerPath(m_deviceKey), amplifier), QString::number(m_component));
    return postReceived(CommandGuid::SetComponentPreset, path, int(kxCptPresetRecordSize), &record);
}
