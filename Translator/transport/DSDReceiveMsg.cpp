#include "DSDReceiveMsg.h"

#include <new>

DSDReceiveMsg::~DSDReceiveMsg() = default;

bool DSDReceiveMsg::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset();
    auto message = std::unique_ptr<DSDReceiveMsg>(new (std::nothrow) DSDReceiveMsg);
    if (!message || !parameters.copyTo(message->parameters))
        return false;
    message->timedOut = timedOut;
    copy = std::move(message);
    return true;
}
