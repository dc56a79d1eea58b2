/*
 * Gives the commands and notifications their own names for GUIDs that are defined once in DocGuid.
 * Each constant copies the DocGuid value, so a comparison under either name gives the same result,
 * and a changed value there reaches both. As inline constexpr variables they can be included in
 * many sources without a separate definition.
 */
#pragma once
// The GUIDs of the Translator's commands (IKXTrans slots 3, 4 and 5) and of
// the document notifications whose changes the devices must learn.

#include "SharedGuids.h"
#include <WinTypes.h>

namespace CommandGuid {

// Slot 3 and 4.
inline constexpr GUID DeviceAddress = DocGuid::DeviceAddress;
inline constexpr GUID ComponentRecord = DocGuid::Component;
inline constexpr GUID SerialNumber = DocGuid::SerialNumber;
// The command says program where the document says firmware; both names carry one value.
inline constexpr GUID ProgramVersion = DocGuid::FirmwareVersion;
inline constexpr GUID NetworkInterface = DocGuid::NetworkInterface;
inline constexpr GUID StartMeters = DocGuid::StartMeters;
inline constexpr GUID StopMeters = DocGuid::StopMeters;

// Slot 5, one device.
inline constexpr GUID Discovery = DocGuid::Discovery;
// The four scene commands share their GUIDs with the document's scene entries, so a GUID alone
// does not tell a command from a notification.
inline constexpr GUID RecallScene = DocGuid::SceneRecall;
inline constexpr GUID StoreScene = DocGuid::SceneStore;
inline constexpr GUID SetScene = DocGuid::SceneSet;
inline constexpr GUID DeleteScene = DocGuid::SceneDeleted;
inline constexpr GUID GetLog = DocGuid::GetLog;
// Takes the document's plain Parameter entry; SendParameter and GetParameter below come from
// entries of their own.
inline constexpr GUID SetParameter = DocGuid::Parameter;
inline constexpr GUID SetRole = DocGuid::SetRole;
inline constexpr GUID Identify = DocGuid::Identify;
inline constexpr GUID IdentifyRLQ = DocGuid::IdentifyRLQ;
inline constexpr GUID SetComponentPreset = DocGuid::CptPreset;
inline constexpr GUID GetClock = DocGuid::GetClock;
inline constexpr GUID GetBattery = DocGuid::GetBattery;
inline constexpr GUID CheckAlert = DocGuid::CheckAlert;
inline constexpr GUID GetAlert = DocGuid::GetAlert;
inline constexpr GUID StartCalibration = DocGuid::StartCalibration;
inline constexpr GUID StopCalibration = DocGuid::StopCalibration;
inline constexpr GUID SetLibrary = DocGuid::SetLibrary;
inline constexpr GUID GetLibrary = DocGuid::GetLibrary;
// The link names do not match word for word: AddCLink is NewLinkEntry, while AddCLinkCpt is
// LinkCreate. Go by the right-hand side when following a GUID into the document's code.
inline constexpr GUID AddCLink = DocGuid::NewLinkEntry;
inline constexpr GUID AddCLinkCpt = DocGuid::LinkCreate;
inline constexpr GUID DelCLinkCpt = DocGuid::LinkEntryRemoved;
// Paired with LinkZeroChanged, whereas SetLLink takes LinkChanged; swapping the two would route a
// change to the other kind of link.
inline constexpr GUID SetCLink = DocGuid::LinkZeroChanged;
inline constexpr GUID AddLLink = DocGuid::LinkNew;
inline constexpr GUID DelLLink = DocGuid::LinkRemoved;
inline constexpr GUID AddLLinkItem = DocGuid::LinkItem;
inline constexpr GUID DelLLinkItem = DocGuid::LinkItemRemoved;
inline constexpr GUID SetLLink = DocGuid::LinkChanged;
inline constexpr GUID GetWordClock = DocGuid::GetWordClock;
inline constexpr GUID GetCalibration = DocGuid::GetCalibration;
inline constexpr GUID Reboot = DocGuid::Reboot;
inline constexpr GUID SetScheduler = DocGuid::SetScheduler;
inline constexpr GUID GetExtPort = DocGuid::GetExtPort;
inline constexpr GUID SetExtPort = DocGuid::SetExtPort;
inline constexpr GUID FaultOutput = DocGuid::FaultOutput;
inline constexpr GUID SendParameter = DocGuid::SendParameter;
inline constexpr GUID GetParameter = DocGuid::GetParameter;

// Slot 5, lists of devices or paths, every device.
inline constexpr GUID ResetPeakHold = DocGuid::ResetPeakHold;
inline constexpr GUID RecoverFirmware = DocGuid::RecoverFirmware;
inline constexpr GUID UpdateFirmware = DocGuid::UpdateFirmware;
// The GUID names only the request; the direction travels as the first part of the command path.
inline constexpr GUID GoOnline = DocGuid::OnlineDirection;
inline constexpr GUID Restoration = DocGuid::Restoration;
inline constexpr GUID SyncCurrent = DocGuid::SyncCurrent;
inline constexpr GUID SetAlertPassword = DocGuid::SetAlertPassword;
inline constexpr GUID SetAlert = DocGuid::SetAlert;
inline constexpr GUID SetIpMode = DocGuid::SetIpMode;
inline constexpr GUID AbortRequest = DocGuid::AbortRequest;

// Notifications of the document.
inline constexpr GUID ClockSetup = DocGuid::Clock;
// Differs from the next name by one letter, but each has its own DocGuid entry.
inline constexpr GUID Preference = DocGuid::AppPreference;
inline constexpr GUID Preferences = DocGuid::AppPreferences;
inline constexpr GUID DeviceChanged = DocGuid::DeviceChanged;
inline constexpr GUID AmpChanged = DocGuid::AmpChanged;

// The preference kind the devices learn.
inline constexpr GUID LanguagePreference = DocGuid::LanguagePreference;

} // namespace CommandGuid
