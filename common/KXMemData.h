#pragma once
// The owner of a memory list, as KXData.h's list classes own theirs.

#include "KXData.h"

class KXMemData : public KXData<tagKXMEMS, tagKXMEM, KXMemInfo> {
public:
    KXMemData() = default;
    KXMemData(const KXMemData& other) : KXData(other) {}
    ~KXMemData() override { KXRecordOps<tagKXMEM>::freeList(&m_list); }
};
