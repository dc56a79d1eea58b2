// The online synchronisation's parameter messages, its device files and the
// single file requests, and the local copies of those files in the project.

#include "DevSeqOnline.h"
#include "DevSeqOnlineWire.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <PrmWireValue.h>

#include <QDir>

#include <memory>
#include <vector>

namespace {

constexpr int kParameterReplyCount = 10;

} // namespace

bool DevSeqOnline::sendPendingLists(ListSend op, int index, const ListBuilder& build)
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    if (!device || m_pending.isEmpty())
        return false;
    std::vector<ParameterDatas> lists(size_t(m_pending.size()));
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        SeqParams params;
        if (!build(m_pending.at(i), params) || !params.list().copyTo(lists[size_t(i)]))
            return false;
    }
    return device->send(op, index, lists.data(), int(lists.size()), kTracked);
}

bool DevSeqOnline::buildParameterAddress(const QString& key, DWORD typeCode, SeqParams& params) const
{
    const OnlineWire::AddressKey address = OnlineWire::parseAddressKey(key);
    const quint16 unit = owner()->unitAddress(owner()->keyOfIndex(address.deviceIndex), address.ampNumber);
    OnlineWire::appendParameterAddress(unit, typeCode, address.id, params);
    return params.ok();
}

bool DevSeqOnline::buildParameterReadRequest(int deviceIndex, const QString& ampNumber, quint32 number,
                                             quint16 subNumber, SeqParams& params) const
{
    const quint16 unit = owner()->unitAddress(owner()->keyOfIndex(deviceIndex), ampNumber);
    OnlineWire::appendParameterReadRequest(unit, number, subNumber, params);
    return params.ok();
}

bool DevSeqOnline::requestParameter(DWORD typeCode)
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    SeqParams params;
    return buildParameterAddress(m_current, typeCode, params) && send(DeviceCommand::Cmd0100, kReadCommand, params);
}

bool DevSeqOnline::requestParameters(DWORD typeCode)
{
    m_current.clear();
    return sendPendingLists(DeviceCommand::Cmd0100, kReadCommand,
                            [this, typeCode](const QString& key, SeqParams& params) {
                                return buildParameterAddress(key, typeCode, params);
                            });
}

bool DevSeqOnline::sendPendingValue()
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    const auto found = m_pendingValues.constFind(m_current);
    if (found == m_pendingValues.cend() || !*found)
        return false;
    const KXPRM_VAL& value = **found;
    SeqParams params;
    return buildParameterAddress(m_current, value.type, params) && OnlineWire::appendValueBytes(value, params)
           && send(DeviceCommand::Cmd0100, kChangeCommand, params);
}

bool DevSeqOnline::parseParameterReply(const DevSeqData* data, ParameterReply& reply) const
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < kParameterReplyCount)
        return false;
    const ParameterDatas& p = message->parameters;
    for (int i = 0; i < kParameterReplyCount; ++i) {
        if (!p.at(i))
            return false;
    }
    reply.status = qint32(p.at(0)->toUInt32());
    QString key;
    owner()->splitUnitAddress(p.at(1)->toUInt16(), key, reply.ampNumber);
    reply.deviceIndex = owner()->indexOfKey(key);
    reply.ampNumber = QString::number(reply.ampNumber.toUInt());
    prmIdFromParams(p, 2, reply.id);
    reply.value = blockBytes(*p.at(9));
    return true;
}

QString DevSeqOnline::replyAddress(const ParameterReply& reply)
{
    return OnlineWire::addressKey(reply.deviceIndex, reply.ampNumber, reply.id);
}

bool DevSeqOnline::checkParameterWriteReply(const DevSeqData* data) const
{
    ParameterReply reply;
    return parseParameterReply(data, reply) && reply.status >= 0;
}

void DevSeqOnline::clearPendingValues(const QString& key)
{
    if (key.isEmpty())
        m_pendingValues.clear();
    else
        m_pendingValues.remove(key);
}

// ---- device files ---------------------------------------------------------------------------

QString DevSeqOnline::deviceFileName(const QString& key, int kind) const
{
    return OnlineWire::deviceFileName(kind, indexOf(key));
}

QString DevSeqOnline::localFilePath(const QString& key, int kind) const
{
    const QString name = OnlineWire::localFileName(kind);
    if (name.isEmpty())
        return {};
    const QString folder = OnlineWire::isManagerKind(kind) ? indexFolder(owner()->guidString()) : unitFolder(key);
    return QDir::toNativeSeparators(appendPath(folder, name));
}

bool DevSeqOnline::requestDeviceFile(int operation, const QString& name, const QByteArray& content)
{
    if (operation == kReadFile)
        return sendFileRead(name);
    if (operation == kWriteFile)
        return sendFileWrite(name, content);
    SeqParams params;
    params.text(name);
    switch (operation) {
    case kDeleteFile:
        return send(DeviceCommand::Cmd0202, kChangeCommand, params);
    case kDigestFile:
        return send(DeviceCommand::Cmd0204, kReadCommand, params);
    default:
        return false;
    }
}

bool DevSeqOnline::requestNextPresetFileOp(int operation)
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    QByteArray content;
    if (operation == kWriteFile) {
        const auto local = m_presetPaths.constFind(m_current);
        if (local == m_presetPaths.cend() || !OnlineWire::readScrambledLocalFile(*local, content))
            return false;
    }
    return requestDeviceFile(operation, m_current, content);
}
