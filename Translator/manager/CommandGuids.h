#pragma once
// The GUIDs of the Translator's commands (IKXTrans slots 3, 4 and 5) and of
// the document notifications whose changes the devices must learn.

#include "SharedGuids.h"
#include <WinTypes.h>

namespace CommandGuid {

// Slot 3 and 4.
inline constexpr GUID DeviceAddress = DocGuid::DeviceAddress;
inline constexpr GUID ComponentRecord = DocGuid::Component;
KX_DEFINE_GUID(SerialNumber, 0x1F2F69A5, 0x36D0, 0x4804, 0xBF, 0xEF, 0x6D, 0xDE, 0x46, 0xB5, 0x02, 0xFA);
inline constexpr GUID ProgramVersion = DocGuid::FirmwareVersion;
KX_DEFINE_GUID(NetworkInterface, 0xE8E32B90, 0xB5C6, 0x4AD9, 0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26);
KX_DEFINE_GUID(StartMeters, 0x4D1A56AD, 0x4BAB, 0x4212, 0x9F, 0x14, 0xE5, 0xD8, 0x5F, 0x9C, 0x74, 0x4E);
KX_DEFINE_GUID(StopMeters, 0x135BE21A, 0xFD32, 0x42F4, 0xAB, 0xE6, 0xBB, 0xFF, 0x46, 0xD3, 0x22, 0xAE);

// Slot 5, one device.
KX_DEFINE_GUID(Discovery, 0x233C27ED, 0xF21E, 0x47B7, 0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62);
inline constexpr GUID RecallScene = DocGuid::SceneRecall;
inline constexpr GUID StoreScene = DocGuid::SceneStore;
inline constexpr GUID SetScene = DocGuid::SceneSet;
inline constexpr GUID DeleteScene = DocGuid::SceneDeleted;
inline constexpr GUID GetLog = DocGuid::GetLog;
inline constexpr GUID SetParameter = DocGuid::Parameter;
inline constexpr GUID SetRole = DocGuid::SetRole;
inline constexpr GUID Identify = DocGuid::Identify;
KX_DEFINE_GUID(IdentifyRLQ, 0x41FF1F5E, 0xD1C7, 0x41B8, 0xA5, 0xF7, 0x41, 0xE8, 0x42, 0x73, 0xB8, 0x1F);
inline constexpr GUID SetComponentPreset = DocGuid::CptPreset;
KX_DEFINE_GUID(GetClock, 0x4B53854E, 0x0ABF, 0x4A3F, 0xA0, 0x2E, 0x97, 0x09, 0x71, 0xF8, 0x56, 0x0D);
inline constexpr GUID GetBattery = DocGuid::GetBattery;
inline constexpr GUID CheckAlert = DocGuid::CheckAlert;
inline constexpr GUID GetAlert = DocGuid::GetAlert;
inline constexpr GUID StartCalibration = DocGuid::StartCalibration;
inline constexpr GUID StopCalibration = DocGuid::StopCalibration;
inline constexpr GUID SetLibrary = DocGuid::SetLibrary;
KX_DEFINE_GUID(GetLibrary, 0xFA8349A6, 0x079D, 0x4AB9, 0xAA, 0xE5, 0x59, 0x9B, 0x62, 0x58, 0xB5, 0x40);
inline constexpr GUID AddCLink = DocGuid::NewLinkEntry;
inline constexpr GUID AddCLinkCpt = DocGuid::LinkCreate;
inline constexpr GUID DelCLinkCpt = DocGuid::LinkEntryRemoved;
inline constexpr GUID SetCLink = DocGuid::LinkZeroChanged;
inline constexpr GUID AddLLink = DocGuid::LinkNew;
inline constexpr GUID DelLLink = DocGuid::LinkRemoved;
inline constexpr GUID AddLLinkItem = DocGuid::LinkItem;
inline constexpr GUID DelLLinkItem = DocGuid::LinkItemRemoved;
inline constexpr GUID SetLLink = DocGuid::LinkChanged;
inline constexpr GUID GetWordClock = DocGuid::GetWordClock;
inline constexpr GUID GetCalibration = DocGuid::GetCalibration;
KX_DEFINE_GUID(Reboot, 0x73B18CFD, 0xE355, 0x44D5, 0x8A, 0x33, 0xDE, 0x6C, 0xFD, 0xFB, 0x1E, 0x95);
KX_DEFINE_GUID(SetScheduler, 0x85748D9F, 0x8728, 0x476A, 0xB3, 0x01, 0xB4, 0x96, 0x3C, 0xB6, 0x73, 0x84);
inline constexpr GUID GetExtPort = DocGuid::GetExtPort;
inline constexpr GUID SetExtPort = DocGuid::SetExtPort;
KX_DEFINE_GUID(FaultOutput, 0x26247E3D, 0xA93C, 0x44AD, 0xA2, 0xFB, 0x83, 0x9E, 0x15, 0xD9, 0xC2, 0xF1);
inline constexpr GUID SendParameter = DocGuid::SendParameter;
inline constexpr GUID GetParameter = DocGuid::GetParameter;

// Slot 5, lists of devices or paths, every device.
KX_DEFINE_GUID(ResetPeakHold, 0xC91528E4, 0xECA0, 0x4387, 0xB3, 0xC2, 0xDE, 0xB7, 0xA0, 0xBD, 0xFE, 0x41);
KX_DEFINE_GUID(RecoverFirmware, 0x50763AAC, 0xBD53, 0x4D46, 0xB8, 0xD5, 0x79, 0x07, 0x7D, 0x8F, 0x4C, 0xE2);
KX_DEFINE_GUID(UpdateFirmware, 0x053A60D0, 0x57A9, 0x46AF, 0x83, 0x5A, 0xAE, 0xFB, 0x46, 0x1F, 0x89, 0xBB);
inline constexpr GUID GoOnline = DocGuid::OnlineDirection;
inline constexpr GUID Restoration = DocGuid::Restoration;
KX_DEFINE_GUID(SyncCurrent, 0x4C56C9FC, 0x6A04, 0x4738, 0xB9, 0x80, 0x6D, 0x55, 0x1F, 0x52, 0x29, 0xB5);
KX_DEFINE_GUID(SetAlertPassword, 0xC9AC5537, 0xFDFB, 0x4E86, 0x9B, 0xA0, 0x39, 0xA3, 0x19, 0x15, 0xD1, 0xA0);
KX_DEFINE_GUID(SetAlert, 0xB8A4F14F, 0x726B, 0x4179, 0x8C, 0xCF, 0x06, 0xAA, 0xEE, 0xB9, 0xB3, 0x00);
KX_DEFINE_GUID(SetIpMode, 0x92974A59, 0xFC0D, 0x4AFA, 0x8D, 0xCB, 0x4E, 0x37, 0xDD, 0x3A, 0xFF, 0xA6);
KX_DEFINE_GUID(AbortRequest, 0x24DBE5C8, 0x8318, 0x4B1C, 0x9C, 0xBE, 0xCB, 0x20, 0x9D, 0xDC, 0x57, 0xEC);

// Notifications of the document.
inline constexpr GUID ClockSetup = DocGuid::Clock;
inline constexpr GUID Preference = DocGuid::AppPreference;
inline constexpr GUID Preferences = DocGuid::AppPreferences;
inline constexpr GUID DeviceChanged = DocGuid::DeviceChanged;
inline constexpr GUID AmpChanged = DocGuid::AmpChanged;

// The preference kind the devices learn.
inline constexpr GUID LanguagePreference = DocGuid::LanguagePreference;

} // namespace CommandGuid
