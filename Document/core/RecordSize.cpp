#include "RecordSize.h"

#include "CCPanels.h"
#include "CoreGuids.h"
#include "DeviceGuids.h"
#include "Grps.h"
#include "GuidLiteral.h"
#include "KXRecords.h"
#include "LinkGuids.h"
#include "MemoryGuids.h"
#include "NotifyData.h"
#include "PreferenceGuids.h"
#include "SharedGuids.h"
#include "Users.h"

namespace {

struct ChangeSize {
    GUID change;
    ULONG size;
};

// Each change names the record its notification carries; the size is always
// that record's constant, so that producers and the sinks that check sizes
// agree on every platform.
constexpr ChangeSize changeSizes[] = {
    // 32-bit values: device status, a memory's value, scene-state reset,
    // identify, flash writing...
    {DocGuid::DeviceStatus, kxDwordRecordSize},
    {DocGuid::MemoryValue, kxDwordRecordSize},
    {DocGuid::GetBattery, kxDwordRecordSize},
    {DocGuid::GetCalibration, kxDwordRecordSize},
    {DocGuid::GetWordClock, kxDwordRecordSize},
    {DocGuid::EventLogWindow, kxDwordRecordSize},
    {DocGuid::ShortTextRecord, kxDwordRecordSize},
    {DocGuid::FlashWriting, kxDwordRecordSize},
    {DocGuid::SceneStateCleared, kxDwordRecordSize},
    {DocGuid::Identify, kxDwordRecordSize},
    // meter items
    {DocGuid::Meters, kxPlain6RecordSize},
    // component lock, recall-safe, scene links, solo state
    {DocGuid::PresetWorkItem, kxCptLockRecordSize},
    {DocGuid::RecallSafeChanged, kxSafeRecordSize},
    {DocGuid::SceneLinkInserted, kxSLinkRecordSize},
    {DocGuid::SceneLinkRecall, kxSLinkRecordSize},
    {DocGuid::SceneLinkChanged, kxSLinkRecordSize},
    {DocGuid::SoloStateSet, kxSoloRecordSize},
    // an 8-byte record of two plain words whose owner names no layout
    {kxGuid("{77015240-AC42-427B-9480-FE4DBF77B784}"), kxSafeRecordSize},
    // areas
    {DocGuid::AreaInserted, kxAreaRecordSize},
    {DocGuid::AreaRenamed, kxAreaRecordSize},
    {DocGuid::AreaRemoved, kxAreaRecordSize},
    // element preset, log setup
    {DocGuid::ElmPreset, kxElmPresetRecordSize},
    {DocGuid::LogSetup, kxLogSetupRecordSize},
    // amplifiers
    {DocGuid::AmpInserted, kxAmpRecordSize},
    {DocGuid::AmpChanged, kxAmpRecordSize},
    {DocGuid::AmpRemoved, kxAmpRecordSize},
    // component preset
    {DocGuid::CptPreset, kxCptPresetRecordSize},
    // scenes: inserted, recalled, stored, set
    {DocGuid::SceneInserted, kxScnRecordSize},
    {DocGuid::SceneRecall, kxScnRecordSize},
    {DocGuid::SceneStore, kxScnRecordSize},
    {DocGuid::SceneSet, kxScnRecordSize},
    // groups
    {Grp::groupInserted, kxGpRecordSize},
    {Grp::groupSet, kxGpRecordSize},
    {Grp::groupRemoved, kxGpRecordSize},
    // custom control panels
    {CCPanels::panelInserted, kxCCPanelRecordSize},
    {CCPanels::panelSet, kxCCPanelRecordSize},
    // users
    {Users::userInserted, kxUserRecordSize},
    {Users::userRemoved, kxUserRecordSize},
    {Users::userSet, kxUserRecordSize},
    // request results of device commands, messages
    {DocGuid::CheckAlert, kxResultRecordSize},
    {DocGuid::GetAlert, kxResultRecordSize},
    {DocGuid::GetLog, kxResultRecordSize},
    {DocGuid::Restoration, kxResultRecordSize},
    {DocGuid::ResetAreas, kxResultRecordSize},
    {DocGuid::SetLibrary, kxResultRecordSize},
    {DocGuid::Message, kxResultRecordSize},
    {DocGuid::RequestResult, kxResultRecordSize},
    {DocGuid::SetRole, kxResultRecordSize},
    // preferences (single and list), log records
    {DocGuid::AppPreference, kxPrefRecordSize},
    {DocGuid::EditorPreference, kxPrefRecordSize},
    {DocGuid::MeterPreference, kxPrefRecordSize},
    {DocGuid::AppPreferences, kxPrefRecordSize},
    {DocGuid::EditorPreferences, kxPrefRecordSize},
    {DocGuid::MeterPreferences, kxPrefRecordSize},
    {DocGuid::AlertRecord, kxLogRecordSize},
    // group members
    {Grp::memberInserted, kxGpItemRecordSize},
    {DocGuid::GroupMemberChanged, kxGpItemRecordSize},
    // clock setup
    {DocGuid::Clock, kxClockRecordSize},
    // components, scene-link members
    {DocGuid::CardCptAdded, kxCptRecordSize},
    {DocGuid::CptRemoved, kxCptRecordSize},
    {DocGuid::SceneLinkItemInserted, kxSLinkItemRecordSize},
    {DocGuid::SceneLinkItemChanged, kxSLinkItemRecordSize},
    // link items
    {DocGuid::LinkItem, kxLinkItemRecordSize},
    {DocGuid::SameMemberAdded, kxLinkItemRecordSize},
    {DocGuid::SameCptAdded, kxLinkItemRecordSize},
    // devices
    {DocGuid::DeviceInserted, kxDevRecordSize},
    {DocGuid::DeviceChanged, kxDevRecordSize},
    {DocGuid::DeviceRemoved, kxDevRecordSize},
    // link records
    {DocGuid::LinkNew, kxLinkRecordSize},
    {DocGuid::LinkChanged, kxLinkRecordSize},
    {DocGuid::LinkEntryRemoved, kxLinkRecordSize},
    {DocGuid::LinkAdded, kxLinkRecordSize},
    {DocGuid::SameLinkChanged, kxLinkRecordSize},
    {DocGuid::LinkNumbered, kxLinkRecordSize},
    {DocGuid::SameCptLinkChanged, kxLinkRecordSize},
    {DocGuid::SameSubLinkChanged, kxLinkRecordSize},
    {DocGuid::LinkCreate, kxLinkRecordSize},
    // parameter records (a list's element size for the changed-values list)
    {DocGuid::ParametersChanged, kxPrmRecordSize},
    {DocGuid::GroupLinkValue, kxPrmRecordSize},
    // current state
    {DocGuid::CurrentState, kxCurRecordSize},
    // window requests between components: a raw block
    {DocGuid::WindowRequest, ULONG(kxNotifyRawSize)},
};

} // namespace

int recordSize(const GUID& change)
{
    for (const ChangeSize& entry : changeSizes) {
        if (entry.change == change)
            return static_cast<int>(entry.size);
    }
    return 0;
}
