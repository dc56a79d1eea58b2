#pragma once
// A unit reports alerts unasked (message 31): each 68-byte entry becomes a
// 32-byte log record, goes into the Translator's alert log and is announced
// to the document's clients under the unit's path. Entries of units that are
// Lost or Offline are skipped; a damaged entry ends the report there.

#include "DevSeqBase.h"

class DevSeqNotifyAlertAlertNotify final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;
};
