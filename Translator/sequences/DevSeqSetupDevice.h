#pragma once
// Setup sequences that talk to the device as a whole: the restart, the read
// of its identify state and the meter streaming request.

#include "DevSeqOneStep.h"
#include "DevSeqSteps.h"

// Restarts the device. A device that restarts need not answer, so the
// transport's time-out counts as success; on success the device's manager
// is dropped, so that the device is found afresh when it comes back.
class DevSeqReboot final : public DevSeqOneStep {
public:
    DevSeqReboot(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
    void succeeded(const DSDReceiveMsg& reply) override;
};

// Reads the identify state once, when the device is first registered, and
// notifies it as the device's own identify message would. It never posts a
// result: a failure or an abort ends it silently.
class DevSeqGetIdentify final : public DevSeqSteps<DevSeqGetIdentify> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

private:
    friend class DevSeqSteps<DevSeqGetIdentify>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
    void end(DevSeqData* data);
};

// Asks the device to stream one meter (duration 0 stops it). The reply,
// whatever it holds, ends it; nothing is ever posted.
class DevSeqMeterCtrl final : public DevSeqSteps<DevSeqMeterCtrl> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

private:
    friend class DevSeqSteps<DevSeqMeterCtrl>;
    void start(DevSeqData* data);
    void end(DevSeqData* data);
};
