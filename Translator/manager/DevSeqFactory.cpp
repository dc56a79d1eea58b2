#include "DevSeqFactory.h"

#include "DevSeq.h"

#include <array>
#include <new>

namespace {

std::array<DevSeqFactory::Maker, DevSeqFactory::kEventCount>& makers()
{
    static std::array<DevSeqFactory::Maker, DevSeqFactory::kEventCount> table;
    return table;
}

bool valid(int event)
{
    return event > 0 && event < DevSeqFactory::kEventCount;
}

} // namespace

void DevSeqFactory::setMaker(int event, Maker maker)
{
    if (valid(event))
        makers()[size_t(event)] = std::move(maker);
}

bool DevSeqFactory::hasMaker(int event)
{
    return valid(event) && makers()[size_t(event)] != nullptr;
}

std::unique_ptr<DevSeq> DevSeqFactory::make(int event, DeviceManager* owner, const GUID& requestGuid)
{
    if (!hasMaker(event))
        return nullptr;
    try {
        return makers()[size_t(event)](owner, requestGuid);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
