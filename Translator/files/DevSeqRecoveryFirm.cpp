#include "DevSeqRecoveryFirm.h"

#include <DeviceManager.h>

namespace {

constexpr quint32 kInProgress = 1;
constexpr quint32 kCompleted = 0;
constexpr quint32 kFailed = 0x80000000;
constexpr quint32 kAborted = 0x80000001;

constexpr int kStartEvent = 0;
constexpr int kAbortEvent = 1;
constexpr int kModeEvent = 2;
constexpr int kWriteEvent = 3;

int eventOf(int kind, int code)
{
    if (kind == 0)
        return code == 0 ? kAbortEvent : code == 11 ? kStartEvent : -1;
    if (kind == 1)
        return code == 6 ? kModeEvent : code == 14 ? kWriteEvent : -1;
    return -1;
}

} // namespace

DevSeqRecoveryFirm::DevSeqRecoveryFirm(DeviceManager *owner, const GUID &requestGuid)
    : FirmSeqBase(owner, requestGuid, kRecoveryFirmGuid)
{
}

DevSeqRecoveryFirm::~DevSeqRecoveryFirm() = default;

int DevSeqRecoveryFirm::handle(int kind, int code, DevSeqData *data)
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
        if (event == kWriteEvent)
            onWriteReply(data);
        break;
    case 3:
        if (event == kModeEvent) {
            Q_UNUSED(checkModeReply(data));
            if (--m_leaveReplies <= 0)
                m_state = 0;
        }
        break;
    default:
        break;
    }
    return m_state;
}

void DevSeqRecoveryFirm::start(const DevSeqData *data)
{
    FirmUpdateDesc desc;
    const Prepared prepared = prepare(data, desc);
    if (prepared != Prepared::Loaded) {
        reportPreparedFailure(prepared);
        return;
    }
    m_program = std::make_unique<RecoveryUpdateMsg>();
    m_program->localPath = desc.prog.name.isEmpty() ? QString() : localPath(desc.prog);
    m_program->devicePath = desc.prog.dst;
    m_name = desc.prog.name;
    report(kInProgress, 0, QStringLiteral("Executing..."));
    if (!sendUpdateMode(1)) {
        reportFailure(0);
        return;
    }
    m_state = 1;
}

// As in the update, an abort takes the device out of its update mode.
void DevSeqRecoveryFirm::abort()
{
    const int state = m_state;
    report(kAborted, 0, QStringLiteral("Abort"));
    m_state = 0;
    if (state == 1 || state == 2)
        leaveUpdateMode(state == 1 ? 2 : 1);
}

void DevSeqRecoveryFirm::leaveUpdateMode(int replies)
{
    m_leaveReplies = replies;
    m_state = sendUpdateMode(0) ? 3 : 0;
}

void DevSeqRecoveryFirm::onModeReply(const DevSeqData *data)
{
    if (!checkModeReply(data)) {
        reportFailure(1);
        m_state = 0;
        return;
    }
    if (!sendProgram()) {
        errorExit(4);
        return;
    }
    m_state = 2;
}

bool DevSeqRecoveryFirm::sendProgram()
{
    if (!m_program || m_name.isEmpty() || !sendFile(m_program->localPath, m_program->devicePath))
        return false;
    report(kInProgress, 0, QStringLiteral("Executing ") + m_name);
    return true;
}

void DevSeqRecoveryFirm::onWriteReply(const DevSeqData *data)
{
    if (!checkWriteReply(data) || !sendReboot()) {
        errorExit(4);
        return;
    }
    report(kCompleted, 100, QStringLiteral("Completed"));
    if (owner())
        owner()->requestRemoval();
    m_state = 0;
}

void DevSeqRecoveryFirm::errorExit(int code)
{
    report(kFailed, 0, internalErrorText(code));
    leaveUpdateMode(1);
}
