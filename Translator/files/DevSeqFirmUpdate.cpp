#include "DevSeqFirmUpdate.h"

#include "FilesLog.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <FileDigest.h>
#include <GuidPath.h>
#include <RequestCodes.h>

#include <new>

namespace {

QString parameterText(const DevSeqData* data, int index)
{
    const auto* message = static_cast<const DSDReceiveMsg*>(data);
    return message->parameters.at(index)->toString();
}

} // namespace

DevSeqFirmUpdate::DevSeqFirmUpdate(DeviceManager* owner, const GUID& requestGuid)
    : FirmSeqBase(owner, requestGuid, kFirmUpdateGuid, RequestCode::FirmwareUpdate, 4)
{
}

DevSeqFirmUpdate::~DevSeqFirmUpdate() = default;

int DevSeqFirmUpdate::progress() const
{
    if (m_total == 0)
        return 0;
    return int(double(m_total - m_transfer.size()) * 100.0 / double(m_total));
}

void DevSeqFirmUpdate::step(Event event, const DevSeqData* data)
{
    if (m_state == 0 && event == Event::Start)
        start(data);
    else if (m_state == 1 && event == Event::ModeReply)
        onModeReply(data);
    else if (m_state == 2 && event == Event::DigestReply)
        onDigestReply(data);
    else if (m_state == 3 && event == Event::WriteReply)
        onWriteReply(data);
}

void DevSeqFirmUpdate::start(const DevSeqData* data)
{
    FirmUpdateDesc desc;
    if (!prepare(data, desc))
        return;
    for (const FirmUpdateDescData& entry : desc.updateFiles()) {
        auto msg = std::make_shared<FirmUpdateMsg>();
        msg->src = entry.src;
        msg->localPath = entry.name.isEmpty() ? QString() : localPath(entry);
        msg->devicePath = entry.dst;
        if (entry.src == QLatin1String("Cpt"))
            msg->devicePath += lastPathPart(entry.name);
        m_files.insert(entry.name, msg);
        m_pending.append(entry.name);
    }
    enterUpdateMode();
}

void DevSeqFirmUpdate::onModeReply(const DevSeqData* data)
{
    if (!acceptModeReply(data))
        return;
    if (!sendDigestRequest()) {
        errorExit(3);
        return;
    }
    m_state = 2;
}

bool DevSeqFirmUpdate::sendDigestRequest()
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    if (!device || m_pending.isEmpty() || m_pending.first().isEmpty())
        return false;
    const auto entry = m_files.constFind(m_pending.first());
    if (entry == m_files.cend())
        return false;
    ParameterDatas list;
    std::unique_ptr<ParameterData> path(new (std::nothrow) ParameterData);
    if (!path || !path->setString((*entry)->devicePath))
        return false;
    list.append(std::move(path));
    const bool sent = device->send(DeviceCommand::Cmd0204, 0, list, 1);
    report(kInProgress, progress(), QStringLiteral("Comparing..."));
    return sent;
}

QString DevSeqFirmUpdate::pendingOfDevicePath(const QString& path) const
{
    for (const QString& name : m_pending) {
        if (devicePathOf(name) == path)
            return name;
    }
    return QString();
}

QString DevSeqFirmUpdate::devicePathOf(const QString& name) const
{
    const std::shared_ptr<FirmUpdateMsg> entry = m_files.value(name);
    return entry ? entry->devicePath : QString();
}

void DevSeqFirmUpdate::onDigestReply(const DevSeqData* data)
{
    if (!checkDigestReply(data)) {
        errorExit(3);
        return;
    }
    const QString path = parameterText(data, 1);
    ProByteArray digest;
    static_cast<const DSDReceiveMsg*>(data)->parameters.at(3)->toBlob(digest);
    // A reply for a file already answered counts as unmatched too: it leaves
    // the same question pending.
    const QString name = pendingOfDevicePath(path);
    if (!name.isEmpty()) {
        m_files.value(name)->deviceDigest =
            hexText(QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.length())));
        m_pending.removeAll(name);
        m_unmatched = 0;
    } else if (!tolerateUnmatched(path, devicePathOf(m_pending.value(0)))) {
        return;
    }
    if (!m_pending.isEmpty()) {
        if (!sendDigestRequest())
            errorExit(3);
        return;
    }
    if (!buildTransferList())
        return;
    if (m_total == 0) {
        completeWithoutTransfer();
        return;
    }
    if (!sendNextFile()) {
        failAndLeave(writeFailureText(4));
        return;
    }
    m_state = 3;
}

bool DevSeqFirmUpdate::buildTransferList()
{
    m_transfer.clear();
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        QString local;
        if (!fileMd5((*it)->localPath, local, false)) {
            qCWarning(lcFiles) << "firmware file" << (*it)->localPath << "cannot be read";
            failAndLeave(QStringLiteral("The firmware file %1 cannot be read.").arg((*it)->localPath));
            return false;
        }
        if (local != (*it)->deviceDigest)
            m_transfer.append(it.key());
    }
    m_total = int(m_transfer.size());
    return true;
}

void DevSeqFirmUpdate::completeWithoutTransfer()
{
    leaveUpdateMode(1);
    report(kCompleted, 100, QStringLiteral("Completed"));
}

bool DevSeqFirmUpdate::sendNextFile()
{
    if (m_transfer.isEmpty())
        return false;
    const QString name = m_transfer.first();
    const auto entry = m_files.constFind(name);
    if (entry == m_files.cend() || !sendFile((*entry)->localPath, (*entry)->devicePath))
        return false;
    report(kInProgress, progress(), QStringLiteral("Updating ") + name);
    return true;
}

void DevSeqFirmUpdate::onWriteReply(const DevSeqData* data)
{
    if (!checkWriteReply(data)) {
        failAndLeave(writeFailureText(4));
        return;
    }
    // Only the file sent is done: a reply naming another would otherwise drop
    // that file unwritten, or send this one again for ever.
    const QString path = parameterText(data, 1);
    const QString sent = devicePathOf(m_transfer.value(0));
    if (!m_transfer.isEmpty() && sent == path) {
        m_transfer.removeFirst();
        m_unmatched = 0;
    } else if (!tolerateUnmatched(path, sent)) {
        return;
    }
    if (!m_transfer.isEmpty()) {
        if (!sendNextFile())
            failAndLeave(writeFailureText(4));
        return;
    }
    // A reboot that could not be sent is a failure, not a completion.
    if (!sendReboot()) {
        errorExit(5);
        return;
    }
    completeWithReboot();
}

bool DevSeqFirmUpdate::tolerateUnmatched(const QString& answered, const QString& asked)
{
    if (++m_unmatched <= kMaxUnmatchedReplies)
        return true;
    qCWarning(lcFiles) << "firmware update: the device keeps answering for" << answered << "instead of" << asked;
    failAndLeave(QStringLiteral("The device answered for %1 instead of %2.").arg(answered, asked));
    return false;
}
