#include "DevSeqRecoveryFirm.h"

#include <RequestCodes.h>

DevSeqRecoveryFirm::DevSeqRecoveryFirm(DeviceManager* owner, const GUID& requestGuid)
    : FirmSeqBase(owner, requestGuid, kRecoveryFirmGuid, RequestCode::FirmwareRecovery, 3)
{
}

DevSeqRecoveryFirm::~DevSeqRecoveryFirm() = default;

void DevSeqRecoveryFirm::step(Event event, const DevSeqData* data)
{
    if (m_state == 0 && event == Event::Start)
        start(data);
    else if (m_state == 1 && event == Event::ModeReply)
        onModeReply(data);
    else if (m_state == 2 && event == Event::WriteReply)
        onWriteReply(data);
}

void DevSeqRecoveryFirm::start(const DevSeqData* data)
{
    FirmUpdateDesc desc;
    if (!prepare(data, desc))
        return;
    m_program = std::make_unique<RecoveryUpdateMsg>();
    m_program->localPath = desc.prog.name.isEmpty() ? QString() : localPath(desc.prog);
    m_program->devicePath = desc.prog.dst;
    m_name = desc.prog.name;
    enterUpdateMode();
}

void DevSeqRecoveryFirm::onModeReply(const DevSeqData* data)
{
    if (!acceptModeReply(data))
        return;
    if (!sendProgram()) {
        failAndLeave(writeFailureText(4));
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

// A reboot that could not be sent is a failure, not a completion.
void DevSeqRecoveryFirm::onWriteReply(const DevSeqData* data)
{
    if (!checkWriteReply(data))
        failAndLeave(writeFailureText(4));
    else if (!sendReboot())
        errorExit(4);
    else
        completeWithReboot();
}
