#include "DevSeqCptPreset.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>

#include <cstring>
#include <limits>

namespace {

constexpr int kPresetRequest = 21;
constexpr int kPresetReply = 17;
constexpr int kWaiting = 1;

} // namespace

DevSeqCptPreset::DevSeqCptPreset(DeviceManager *owner, const GUID &requestGuid) : DevSeqSteps(owner, requestGuid)
{
}

DevSeqCptPreset::~DevSeqCptPreset() = default;

int DevSeqCptPreset::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {kPresetRequest}, {kPresetReply});
}

const DevSeqCptPreset::Table &DevSeqCptPreset::table()
{
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqCptPreset::start},
        {kWaiting, kFirstReplyEvent, &DevSeqCptPreset::replied},
    };
    return rows;
}

QString DevSeqCptPreset::resultPath() const
{
    return managerPath() + QLatin1Char('/') + m_deviceKey;
}

GUID DevSeqCptPreset::resultGuid() const
{
    return CommandGuid::SetComponentPreset;
}

void DevSeqCptPreset::start(DevSeqData *data)
{
    if (prepareAndSend(data))
        setState(kWaiting);
    else
        finish(kFailed);
}

void DevSeqCptPreset::replied(DevSeqData *data)
{
    finish(store(data) ? kSucceeded : kFailed);
}

bool DevSeqCptPreset::prepareAndSend(DevSeqData *data)
{
    const auto *request = dynamic_cast<const DSDCptPreset *>(data);
    if (!request || !request->path || !request->preset || !owner())
        return false;
    const QStringList sections = wideToString(request->path.get()->record()->str).split(QLatin1Char('/'));
    m_deviceKey = sections.value(1);
    m_component = sections.value(3).toUInt();
    m_unitAddress = owner()->unitAddress(m_deviceKey, sections.value(2));

    const tagKXPRESET &preset = request->preset.get()->record()->preset;
    if ((preset.size > 0 && !preset.data) || preset.size > quint32(std::numeric_limits<int>::max()))
        return false;
    SeqParams params;
    params.u16(m_unitAddress)
        .u32(m_component)
        .block(QByteArray::fromRawData(reinterpret_cast<const char *>(preset.data), int(preset.size)));
    return send(&DeviceInterface::sendCmd0120, kChangeCommand, params);
}

bool DevSeqCptPreset::store(DevSeqData *data)
{
    if (!checkReplyPrefix(data, {}, 4) || !getClientServices())
        return false;
    const ParameterDatas &p = receivedMessage(data)->parameters;
    if (p.at(1)->toUInt16() != m_unitAddress || p.at(2)->toUInt32() != m_component)
        return false;

    QString key;
    QString amplifier;
    owner()->splitUnitAddress(m_unitAddress, key, amplifier);
    ProByteArray block;
    if (!p.at(3)->toBlob(block))
        return false;
    // The document copies what it keeps; the block is ours to free.
    auto *bytes = static_cast<BYTE *>(CoTaskMemAlloc(qMax<quint32>(block.length(), 1)));
    if (!bytes)
        return false;
    if (block.length() > 0)
        std::memcpy(bytes, block.data(), block.length());
    tagKXCPT_PRESET record{};
    record.number = m_component;
    record.preset.size = block.length();
    record.preset.data = bytes;
    record.select = kReceivedKind;
    const QString path = managerPath(m_deviceKey) + QLatin1Char('/') + amplifier + QLatin1Char('/')
        + QString::number(m_component);
    const bool stored = postReceived(CommandGuid::SetComponentPreset, path, int(kxCptPresetRecordSize), &record);
    CoTaskMemFree(bytes);
    return stored;
}
