#include "DevSeqData.h"

DevSeqData::~DevSeqData() = default;

bool DevSeqData::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset();
    return true;
}
