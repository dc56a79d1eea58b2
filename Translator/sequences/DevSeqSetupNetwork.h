#pragma once
// Setup sequences that write the device's own settings: the language
// preference, its fixed network address, its address mode and its external
// control port (read and write).

#include "DevSeqOneStep.h"
#include "DevSeqSetup.h"

// Writes the language preference as "devSetupLanguage" of device index 0.
class DevSeqAppPref final : public DevSeqOneStep {
public:
    DevSeqAppPref(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    // The reply must echo the address written.
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;

private:
    SetupFrame::PrmPlace m_place;
};

// Gives the device a fixed address: DHCP off and the four octets, and for
// the RLQ series the mask 255.255.255.0 too, in one command of five or nine
// sets. Every set is answered on its own; the result waits for all of them
// and fails when any was refused or missing, so that no answer of this
// command reaches the sequence that runs next.
class DevSeqIPWrite : public DevSeqSteps<DevSeqIPWrite> {
public:
    [[nodiscard]] int eventOf(int kind, int code) const;
    [[nodiscard]] static const Table& table();

protected:
    DevSeqIPWrite(DeviceManager* owner, const GUID& requestGuid, bool rlq);
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqIPWrite>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
    // One set of the parameter: field 6 replaced when given, then the value.
    bool addSet(const QString& model, const QString& name, int field6, const QByteArray& value);

    const bool m_rlq;
    std::vector<std::unique_ptr<SeqParams>> m_sets;
    int m_awaited = 0;
    bool m_refused = false;
};

class DevSeqIP final : public DevSeqIPWrite {
public:
    DevSeqIP(DeviceManager* owner, const GUID& requestGuid) : DevSeqIPWrite(owner, requestGuid, false) {}
};

class DevSeqIPRLQ final : public DevSeqIPWrite {
public:
    DevSeqIPRLQ(DeviceManager* owner, const GUID& requestGuid) : DevSeqIPWrite(owner, requestGuid, true) {}
};

// Switches the device's DHCP client on or off. A device that changes its
// addressing may not answer: the time-out counts as success.
class DevSeqIpMode final : public DevSeqOneStep {
public:
    DevSeqIpMode(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};

// Reads the external control port and notifies it (no result on success).
class DevSeqGetExtPort final : public DevSeqOneStep {
public:
    DevSeqGetExtPort(DeviceManager* owner, const GUID& requestGuid);

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
    void succeeded(const DSDReceiveMsg& reply) override;
};

// Writes the external control port. A port outside 1 to 65535 is refused
// with a message before anything is sent: the device takes 16 bits, and a
// larger number would silently become another port. A device that stops
// answering after its port changed is counted as having taken it.
class DevSeqSetExtPort final : public DevSeqOneStep {
public:
    DevSeqSetExtPort(DeviceManager* owner, const GUID& requestGuid);

    static constexpr quint32 kHighestPort = 65535;
    static const char kPortOutOfRange[];

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
};
