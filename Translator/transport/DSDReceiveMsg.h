#pragma once
#include "DevSeqData.h"

#include <ParameterDatas.h>

// One message from a device as its sequence sees it: a reply, an unasked
// message, or the reply made up when a request went unanswered (timedOut 1,
// one 32-bit parameter holding 0x80000000).
class DSDReceiveMsg : public DevSeqData {
public:
    DSDReceiveMsg() = default;
    ~DSDReceiveMsg() override;

    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    quint8 timedOut = 0;
    ParameterDatas parameters;
};
