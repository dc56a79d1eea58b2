#pragma once
// The device commands that take one request and one reply: battery read,
// peak-hold reset, calibration start and stop, identification (two forms)
// and fault output. They share one shape; each member gives its command, its
// preparation from the request data and its reply check.
//
// States: 0 idle or finished, 1 waiting for the one reply. A second start
// while waiting prepares and sends again.

#include "DevSeqSteps.h"

#include <QString>

class DSDReceiveMsg;

class DevSeqOneStep : public DevSeqSteps<DevSeqOneStep> {
public:
    // Where a member posts its result: under the manager's GUID, or under it
    // followed by the key of the kept device index (0 unless the member sets
    // it).
    enum class ResultAt { Manager, Unit };

    struct Shape {
        int requestCode;
        SendOp send;
        int commandIndex;
        int replyCode;
        GUID resultGuid;
        ResultAt resultAt;
        // A reply event without a received message posts the failure;
        // otherwise the sequence ends without a result.
        bool strayReplyFails;
    };

    DevSeqOneStep(DeviceManager* owner, const GUID& requestGuid, const Shape& shape);
    ~DevSeqOneStep() override;

    [[nodiscard]] int eventOf(int kind, int code) const;
    static const Table& table();

protected:
    enum class Prepared { Ready, Failed, Quiet };

    // Takes what the command needs from the start data and builds its
    // parameters; Quiet ends the sequence without a result.
    virtual Prepared prepare(DevSeqData* data, SeqParams& params) = 0;
    // The reply check of the member; data is a received message.
    [[nodiscard]] virtual bool replyPasses(const DSDReceiveMsg& reply) const = 0;
    // What a reply that passed does; the default posts success.
    virtual void succeeded(const DSDReceiveMsg& reply);

    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

    quint8 m_deviceIndex = 0;

private:
    friend class DevSeqSteps<DevSeqOneStep>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);

    const Shape& m_shape;
};

class DevSeqGetBattery final : public DevSeqOneStep {
public:
    DevSeqGetBattery(DeviceManager* owner, const GUID& requestGuid);

    // The battery state the document is told of, from the device's text
    // "<name>=<state>": "EMPTY" and "LOW" become the texts the user reads,
    // any other state passes as it is. False when the text has no "=".
    [[nodiscard]] static bool batteryText(const QString& reply, QString& out);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
    void succeeded(const DSDReceiveMsg& reply) override;
};

class DevSeqResetPeakHold final : public DevSeqOneStep {
public:
    DevSeqResetPeakHold(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};

class DevSeqStartSCCalib final : public DevSeqOneStep {
public:
    DevSeqStartSCCalib(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};

// The stop is answered with the unit and value it acted on; an answer that
// echoes another unit or value is refused even with a good status.
class DevSeqStopSCCalib final : public DevSeqOneStep {
public:
    DevSeqStopSCCalib(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;

private:
    quint8 m_value = 0;
};

class DevSeqIdentify final : public DevSeqOneStep {
public:
    DevSeqIdentify(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};

// The RLQ series takes a second word, 0xFFFF, and answers with a third
// parameter of its own type. Its result goes under the plain form's GUID, by
// which the main program recognises the end of any identification.
class DevSeqIdentifyRLQ final : public DevSeqOneStep {
public:
    DevSeqIdentifyRLQ(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};

class DevSeqFaultOutput final : public DevSeqOneStep {
public:
    DevSeqFaultOutput(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};
