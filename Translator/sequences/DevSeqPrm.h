#pragma once
// One parameter change carried to a device (request 13, or 53 when its answer
// is to be announced as a notification). An answered change (bit 31 of the
// record's word at offset 144) waits for the value the device then holds and
// posts it to the document; when the answer is missing, refused or for
// another parameter the value is read back, and only a failed read-back
// posts the error result. An unanswered change is sent once, untracked, and
// ends at once.

#include "DevSeqSteps.h"

#include <KXInfo.h>

#include <memory>

class DevSeqPrm final : public DevSeqSteps<DevSeqPrm> {
public:
    DevSeqPrm(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqPrm() override;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

protected:
    // The manager's GUID and the device key of the parameter path.
    [[nodiscard]] QString resultPath() const override;

private:
    friend class DevSeqSteps<DevSeqPrm>;
    enum State { Idle = 0, ChangeSent = 1, ReadBackSent = 2 };

    void start(DevSeqData* data);
    void changeAnswer(DevSeqData* data);
    void readBackAnswer(DevSeqData* data);

    // The address parameters (unit address, id0 to id5, value-type word).
    void addressParams(SeqParams& params, quint16 typeWord) const;
    // The answer is for this parameter and came in time without refusal.
    [[nodiscard]] bool matchParameterReply(const DevSeqData* data) const;
    // Posts the value of a matching answer; the error result when it does
    // not decode.
    void postAnswer(const DevSeqData* data);

    QString m_path;
    std::unique_ptr<KXPrmInfo> m_record;
};
