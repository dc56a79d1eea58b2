#pragma once
// Device-wide states the device announces unasked, posted under the
// manager's GUID alone: its general texts "key=value" (message 33), of which
// "FLASH_WRITING", "WC_LOCK" and "LASTFS" are passed on while the device is
// reachable, and its identify indication switched at the device (message
// 28). Neither answers the device.

#include "DevSeqBase.h"

class DevSeqNotifyGeneralStr final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;
};

class DevSeqNotifySenseIdentify final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;
};
