#pragma once
// Changes made at a device reach the document's copy of its memories: a
// parameter changed at the device (message 30) and a library or preset
// recalled into one component (message 32). Each runs without a connection,
// handles its one message in one call and ends; neither answers the device
// nor posts a result. Messages of a unit that is Lost or Offline are
// ignored.

#include "DevSeqBase.h"

class DevSeqNotifyMemAbsmem final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;
};

class DevSeqNotifyMemLibraryRecall final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;
};
