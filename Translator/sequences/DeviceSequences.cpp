#include "DeviceSequences.h"

#include "DevSeqClock.h"
#include "DevSeqCptPreset.h"
#include "DevSeqNotifyAlert.h"
#include "DevSeqNotifyCalib.h"
#include "DevSeqNotifyMem.h"
#include "DevSeqNotifyText.h"
#include "DevSeqOneStep.h"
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
        {10, &make<DevSeqResetPeakHold>},
        {13, &make<DevSeqPrm>},
        {16, &make<DevSeqIdentify>},
        {17, &make<DevSeqIdentifyRLQ>},
        {21, &make<DevSeqCptPreset>},
        {22, &make<DevSeqGetClock>},
        {23, &make<DevSeqGetBattery>},
        {27, &make<DevSeqStartSCCalib>},
        {28, &make<DevSeqStopSCCalib>},
        {48, &make<DevSeqClock>},
        {50, &make<DevSeqFaultOutput>},
        {53, &make<DevSeqPrm>},
        {60, &make<DevSeqNotifySystemCalib>},
        {61, &make<DevSeqNotifySenseIdentify>},
        {63, &make<DevSeqNotifyMemAbsmem>},
        {64, &make<DevSeqNotifyAlertAlertNotify>},
        {65, &make<DevSeqNotifyMemLibraryRecall>},
        {66, &make<DevSeqNotifyGeneralStr>},
    };
    for (const Entry &entry : entries) {
        if (entry.maker)
            DevSeqFactory::setMaker(entry.event, entry.maker);
    }
}
