#include "DevSeqFirmUpdate.h"

#include "FilesLog.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <FileDigest.h>
#include <GuidPath.h>

#include <new>

namespace {

constexpr quint32 kInProgress = 1;
constexpr quint32 kCompleted = 0;
constexpr quint32 kFailed = 0x80000000;
constexpr quint32 kAborted = 0x80000001;

constexpr int kStartEvent = 0;
constexpr int kAbortEvent = 1;
constexpr int kModeEvent = 2;
constexpr int kDigestEvent = 3;
constexpr int kWriteEvent = 4;

int eventOf(int kind, int code)
{
    if (kind == 0)
        return code == 0 ? kAbortEvent : code == 12 ? kStartEvent : -1;
    if (kind == 1)
        return code == 6 ? kModeEvent : code == 12 ? kDigestEvent : code == 14 ? kWriteEvent : -1;
    return -1;
}

QString parameterText(const DevSeqData *data, int index)
{
    const auto *message = static_cast<const DSDReceiveMsg *>(data);
    return message->parameters.at(index)->toString();
}

} // namespace

DevSeqFirmUpdate::DevSeqFirmUpdate(DeviceManager *owner, const GUID &requestGuid)
    : FirmSeqBase(owner, requestGuid, kFirmUpdateGuid)
{
}

DevSeqFirmUpdate::~DevSeqFirmUpdate() = default;

int DevSeqFirmUpdate::progress() const
{
    if (m_total == 0)
        return 0;
    return int(double(m_total - m_transfer.size()) * 100.0 / double(m_total));
}

int DevSeqFirmUpdate::handle(int kind, int code, DevSeqData *data)
{
    const int event = eventOf(kind, code);
    if (event == kAbortEvent) {
        abort();
        return m_state;
    }
    switch (m_state) {
    case 0:
        if (event == kStartEvent)
            start(data);
        break;
    case 1:
        if (event == kModeEvent)
            onModeReply(data);
        break;
    case 2:
        if (event == kDigestEvent)
            onDigestReply(data);
        break;
    case 3:
        if (event == kWriteEvent)
            onWriteReply(data);
        break;
    case 4:
        if (event == kModeEvent)
            onLeaveReply(data);
        break;
    default:
        break;
    }
    return m_state;
}

void DevSeqFirmUpdate::start(const DevSeqData *data)
{
    FirmUpdateDesc desc;
    const Prepared prepared = prepare(data, desc);
    if (prepared != Prepared::Loaded) {
        reportPreparedFailure(prepared);
        return;
    }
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
    report(kInProgress, progress(), QStringLiteral("Executing..."));
    if (!sendUpdateMode(1)) {
        reportFailure(0);
        return;
    }
    m_state = 1;
}

// Leaving the update mode here, unlike the device's first firmware, keeps an
// aborted device usable: it would otherwise stay in update mode until rebooted.
void DevSeqFirmUpdate::abort()
{
    const int state = m_state;
    report(kAborted, progress(), QStringLiteral("Abort"));
    m_state = 0;
    if (state >= 1 && state <= 3)
        leaveUpdateMode(state == 1 ? 2 : 1);
}

void DevSeqFirmUpdate::leaveUpdateMode(int replies)
{
    m_leaveReplies = replies;
    m_state = sendUpdateMode(0) ? 4 : 0;
}

void DevSeqFirmUpdate::onModeReply(const DevSeqData *data)
{
    if (!checkModeReply(data)) {
        reportFailure(1);
        m_state = 0;
        return;
    }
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

FirmUpdateMsg *DevSeqFirmUpdate::entryOfDevicePath(const QString &path)
{
    for (const auto &msg : std::as_const(m_files)) {
        if (msg->devicePath == path)
            return msg.get();
    }
    return nullptr;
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
    if (FirmUpdateMsg *msg = entryOfDevicePath(path)) {
        msg->deviceDigest = hexText(QByteArray(reinterpret_cast<const char *>(digest.data()),
                                               int(digest.length())));
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
            if (it->get() == msg)
                m_pending.removeAll(it.key());
        }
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
    m_leaveReplies = 1;
    m_state = sendUpdateMode(0) ? 4 : 0;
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
    const QString path = parameterText(data, 1);
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if ((*it)->devicePath == path) {
            m_transfer.removeAll(it.key());
            break;
        }
    }
    if (!m_transfer.isEmpty()) {
        if (!sendNextFile())
            errorExit(4);
        return;
    }
    if (!sendReboot()) {
        errorExit(5);
        return;
    }
    report(kCompleted, progress(), QStringLiteral("Completed"));
    if (owner())
        owner()->requestRemoval();
    m_state = 0;
}

void DevSeqFirmUpdate::onLeaveReply(const DevSeqData *data)
{
    Q_UNUSED(checkModeReply(data));
    if (--m_leaveReplies <= 0)
        m_state = 0;
}

void DevSeqFirmUpdate::errorExit(int code)
{
    const QString text = internalErrorText(code);
    leaveUpdateMode(1);
    report(kFailed, progress(), text);
}
