/*
 * Binds each event number that has a device sequence to a function that builds that sequence, and
 * hands the pairs to DevSeqFactory. Control runs straight through registerDeviceSequences: it
 * fills a local table, then passes each row to the factory with setMaker. No sequence is
 * constructed during registration; that happens when a stored maker is called with an owner and a
 * request GUID. The numbers come from several sources: general request codes, codes that some
 * sequences define themselves, link requests, and device messages converted by eventOf.
 */
#include "DeviceSequences.h"

#include "DevSeqClock.h"
#include "DevSeqCptPreset.h"
#include "DevSeqNotifyAlert.h"
#include "DevSeqNotifyCalib.h"
#include "DevSeqNotifyExist.h"
#include "DevSeqNotifyMem.h"
#include "DevSeqNotifyScene.h"
#include "DevSeqNotifyText.h"
#include "DevSeqOneStep.h"
#include "DevSeqOnline.h"
#include "DevSeqOnlineRLQ.h"
#include "DevSeqSyncCur.h"
#include "DevSeqPrm.h"
#include "DevSeqLog.h"
#include "DevSeqRole.h"
#include "DevSeqScene.h"
#include "DevSeqAlertFile.h"
#include "DevSeqLink.h"
#include "DevSeqSetDevAmp.h"
#include "DevSeqSetupDevice.h"
#include "DevSeqSetupNetwork.h"
#include "DevSeqSetupRead.h"
#include "DevSeqSetupFiles.h"
#include "DevSeqAlertSetup.h"

#include <DevSeqFactory.h>
#include <RequestCodes.h>

#include <memory>

namespace {

// Each instantiation is a plain function whose address serves as a DevSeqFactory::Maker, so no
// sequence class needs a maker of its own. Seq must derive from DevSeq and have a public
// constructor taking the owner and the request GUID; a class lacking either fails to compile.
template <class Seq>
std::unique_ptr<DevSeq> make(DeviceManager* owner, const GUID& requestGuid)
{
    return std::make_unique<Seq>(owner, requestGuid);
}

// One row of the registration table: the number looked for and the function that answers it.
struct Entry {
    int event; // the sequencer's event number (DeviceManagerSequence::eventNumber)
    DevSeqFactory::Maker maker;
};

} // namespace

// A new sequence needs its header above and one row here; an event without a row gets no maker
// from this function.
void registerDeviceSequences()
{
    // Request codes are entered as they stand, while message codes pass through eventOf, which
    // turns a device's own message into an event number. Two events may share a class: Parameter
    // and NotifiedParameter both build DevSeqPrm, so a change to that class affects both.
    const Entry entries[] = {
        {RequestCode::ResetPeakHold, &make<DevSeqResetPeakHold>},
        {RequestCode::Parameter, &make<DevSeqPrm>},
        {RequestCode::Identify, &make<DevSeqIdentify>},
        {RequestCode::IdentifyRLQ, &make<DevSeqIdentifyRLQ>},
        {RequestCode::ComponentPreset, &make<DevSeqCptPreset>},
        {RequestCode::GetClock, &make<DevSeqGetClock>},
        {RequestCode::GetBattery, &make<DevSeqGetBattery>},
        {RequestCode::StartCalibration, &make<DevSeqStartSCCalib>},
        {RequestCode::StopCalibration, &make<DevSeqStopSCCalib>},
        {RequestCode::Clock, &make<DevSeqClock>},
        {RequestCode::FaultOutput, &make<DevSeqFaultOutput>},
        {RequestCode::NotifiedParameter, &make<DevSeqPrm>},
        {MessageCode::eventOf(MessageCode::Calibration), &make<DevSeqNotifySystemCalib>},
        {MessageCode::eventOf(MessageCode::SenseIdentify), &make<DevSeqNotifySenseIdentify>},
        {MessageCode::eventOf(MessageCode::ParameterChanged), &make<DevSeqNotifyMemAbsmem>},
        {MessageCode::eventOf(MessageCode::Alert), &make<DevSeqNotifyAlertAlertNotify>},
        {MessageCode::eventOf(MessageCode::LibraryRecall), &make<DevSeqNotifyMemLibraryRecall>},
        {MessageCode::eventOf(MessageCode::GeneralText), &make<DevSeqNotifyGeneralStr>},
        {RequestCode::RecallScene, &make<DevSeqRecall>},
        {RequestCode::StoreScene, &make<DevSeqStore>},
        {RequestCode::SetScene, &make<DevSeqSetScn>},
        {RequestCode::DeleteScene, &make<DevSeqDelScn>},
        {RequestCode::GetLog, &make<DevSeqGetLog>},
        {RequestCode::GetLogRLQ, &make<DevSeqGetLogRLQ>},
        {RequestCode::SetRole, &make<DevSeqSetRole>},
        {DevSeqCheckAlert::kRequestCode, &make<DevSeqCheckAlert>},
        {DevSeqSetAlertPassword::kRequestCode, &make<DevSeqSetAlertPassword>},
        {DevSeqGetAlert::kRequestCode, &make<DevSeqGetAlert>},
        {LinkRequest::AddCLink, &make<DevSeqAddCLink>},
        {LinkRequest::AddCLinkCpt, &make<DevSeqAddCLinkCpt>},
        {LinkRequest::DelCLinkCpt, &make<DevSeqDelCLinkCpt>},
        {LinkRequest::SetCLink, &make<DevSeqSetCLink>},
        {LinkRequest::AddLLink, &make<DevSeqAddLLink>},
        {LinkRequest::DelLLink, &make<DevSeqDelLLink>},
        {LinkRequest::AddLLinkItem, &make<DevSeqAddLLinkItem>},
        {LinkRequest::DelLLinkItem, &make<DevSeqDelLLinkItem>},
        {LinkRequest::SetLLink, &make<DevSeqSetLLink>},
        {MessageCode::eventOf(MessageCode::ExistenceNotification), &make<DevSeqNotifySenseExist>},
        {MessageCode::eventOf(MessageCode::SceneReport), &make<DevSeqNotifySystemScene>},
        {RequestCode::Online, &make<DevSeqOnline>},
        {RequestCode::OnlineRlq, &make<DevSeqOnlineRLQ>},
        {RequestCode::SyncCurrent, &make<DevSeqSyncCur>},
        {RequestCode::MeterControl, &make<DevSeqMeterCtrl>},
        {RequestCode::IdentityRead, &make<DevSeqGetIdentify>},
        {RequestCode::Reboot, &make<DevSeqReboot>},
        {RequestCode::DeviceAddress, &make<DevSeqIP>},
        {RequestCode::DeviceAddressRLQ, &make<DevSeqIPRLQ>},
        {RequestCode::AddressMode, &make<DevSeqIpMode>},
        {RequestCode::GetExtPort, &make<DevSeqGetExtPort>},
        {RequestCode::SetExtPort, &make<DevSeqSetExtPort>},
        {RequestCode::AppPreference, &make<DevSeqAppPref>},
        {RequestCode::WordClock, &make<DevSeqGetWc>},
        {RequestCode::GpiCalibration, &make<DevSeqGetCalib>},
        {RequestCode::GetParameter, &make<DevSeqGetPrm>},
        {RequestCode::ChannelLabels, &make<DevSeqGetChLabel>},
        {RequestCode::SetDevAmp, &make<DevSeqSetDevAmp>},
        {RequestCode::SetLibrary, &make<DevSeqSetLibrary>},
        {RequestCode::GetLibrary, &make<DevSeqGetLibrary>},
        {RequestCode::SetScheduler, &make<DevSeqSetScheduler>},
        {RequestCode::SetAlert, &make<DevSeqSetAlert>},
    };
    // Rows are handed over in table order, so if two rows had the same event number, the lower one
    // would be registered last.
    for (const Entry& entry : entries)
        DevSeqFactory::setMaker(entry.event, entry.maker);
}
