#pragma once
#include "FirmSeqBase.h"

#include <memory>

// The program file of a recovery: where it lies in the package and where it
// goes on the device.
class RecoveryUpdateMsg {
public:
    virtual ~RecoveryUpdateMsg() = default;
    QString localPath;
    QString devicePath;
};

// The firmware recovery: the device goes into its update mode, receives the
// package's program file unconditionally and reboots. States: 0 idle or
// ended, 1 update mode asked, 2 program sent, 3 leaving the update mode.
class DevSeqRecoveryFirm : public FirmSeqBase {
public:
    DevSeqRecoveryFirm(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqRecoveryFirm() override;

private:
    void step(Event event, const DevSeqData* data) override;
    void start(const DevSeqData* data);
    void onModeReply(const DevSeqData* data);
    void onWriteReply(const DevSeqData* data);
    bool sendProgram();

    QString m_name;
    std::unique_ptr<RecoveryUpdateMsg> m_program;
};
