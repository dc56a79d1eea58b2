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

QString parameterText(const DevSeqData *data, int index)
{
    const auto *message = static_cast<const DSDReceiveMsg *>(data);
    return message->parameters.at(index)->toString();
}

} // namespace

DevSeqFirmUpdate::DevSeqFirmUpdate(DeviceManager *owner, const GUID &requestGuid)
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

void DevSeqFirmUpdate::step(Event event, const DevSeqData *data)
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

void DevSeqFirmUpdate::start(const DevSeqData *data)
{
    FirmUpdateDesc desc;
    if (!prepare(data, desc))
        return;
    for (const FirmUpdateDescData &entry : desc.updateFiles()) {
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

void DevSeqFirmUpdate::onModeReply(const DevSeqData *data)
{
    if (!acceptModeReply(data))
        return;
    if (!sendDigestRequest()) {
        reportFailure(3);
        m_state = 0;
        return;
    }
    m_state = 2;
}

bool DevSeqFirmUpdate::sendDigestRequest()
{
    DeviceInterface *device = owner() ? owner()->deviceInterface() : nullptr;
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
    const bool sent = device->sendCmd0204(0, list, 1);
    report(kInProgress, progress(), QStringLiteral("Comparing..."));
    return sent;
}

bool DevSeqFirmUpdate::nameOfDevicePath(const QString &path, QString &name) const
{
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if ((*it)->devicePath == path) {
            name = it.key();
            return true;
        }
    }
    return false;
}

void DevSeqFirmUpdate::onDigestReply(const DevSeqData *data)
{
    if (!checkDigestReply(data)) {
        errorExit(3);
        return;
    }
    const QString path = parameterText(data, 1);
    ProByteArray digest;
    static_cast<const DSDReceiveMsg *>(data)->parameters.at(3)->toBlob(digest);
    QString name;
    if (nameOfDevicePath(path, name)) {
        m_files.value(name)->deviceDigest =
            hexText(QByteArray(reinterpret_cast<const char *>(digest.data()), int(digest.length())));
        m_pending.removeAll(name);
        m_unmatched = 0;
    } else if (++m_unmatched > kMaxUnmatchedDigests) {
        // A device that keeps answering for another path would otherwise be
        // asked the same question for ever.
        qCWarning(lcFiles) << "digest replies name no file of the package:" << path;
        errorExit(3);
        return;
    }
    if (!m_pending.isEmpty()) {
        if (!sendDigestRequest())
            errorExit(3);
        return;
    }
    buildTransferList();
    if (m_total == 0) {
        completeWithoutTransfer();
        return;
    }
    if (!sendNextFile()) {
        errorExit(4);
        return;
    }
    m_state = 3;
}

void DevSeqFirmUpdate::buildTransferList()
{
    m_transfer.clear();
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        QString local;
        if (fileMd5((*it)->localPath, local, false) && local != (*it)->deviceDigest)
            m_transfer.append(it.key());
    }
    m_total = int(m_transfer.size());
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

void DevSeqFirmUpdate::onWriteReply(const DevSeqData *data)
{
    if (!checkWriteReply(data)) {
        errorExit(4);
        return;
    }
    QString name;
    if (nameOfDevicePath(parameterText(data, 1), name))
        m_transfer.removeAll(name);
    if (!m_transfer.isEmpty()) {
        if (!sendNextFile())
            errorExit(4);
        return;
    }
    // A reboot that could not be sent is a failure, not a completion.
    if (!sendReboot()) {
        errorExit(5);
        return;
    }
    completeWithReboot();
}

void DevSeqFirmUpdate::errorExit(int code)
{
    const QString text = internalErrorText(code);
    leaveUpdateMode(1);
    report(kFailed, progress(), text);
}
