#include "DeviceSequences.h"

#include "DevSeqNotifyMem.h"
#include "DevSeqPrm.h"

#include <DevSeqFactory.h>

#include <memory>

namespace {

template <class Seq>
std::unique_ptr<DevSeq> make(DeviceManager *owner, const GUID &requestGuid)
{
    return std::make_unique<Seq>(owner, requestGuid);
}

struct Entry
{
    int event; // the sequencer's event number (DeviceManagerSequence::eventNumber)
    DevSeqFactory::Maker maker;
};

} // namespace

void registerDeviceSequences()
{
    const Entry entries[] = {
        {13, &make<DevSeqPrm>},
        {53, &make<DevSeqPrm>},
        {63, &make<DevSeqNotifyMemAbsmem>},
        {65, &make<DevSeqNotifyMemLibraryRecall>},
    };
    for (const Entry &entry : entries) {
        if (entry.maker)
            DevSeqFactory::setMaker(entry.event, entry.maker);
    }
}
