#pragma once
// The Translator commands the main program's document side names; the
// document's request types it names are in SharedGuids.h.

#include "SharedGuids.h"

namespace AppGuid {

// Translator command: identify a device; its request results carry this GUID.
inline constexpr GUID Identify = DocGuid::Identify;
// Translator command: a device's firmware version, a task-memory wide string.
inline constexpr GUID FirmwareVersion = DocGuid::FirmwareVersion;
// Translator command: a device's IPv4 address, first octet in the most
// significant byte.
inline constexpr GUID DeviceAddress = kxGuid("{58AE26F9-F1D5-4C84-BBCE-02DEFBAA15B7}");
// Translator commands: the firmware update and the recovery update of the
// devices of a tagKXDEVS; their request results carry these GUIDs.
inline constexpr GUID UpdateFirmware = kxGuid("{053A60D0-57A9-46AF-835A-AEFB461F89BB}");
inline constexpr GUID RecoverFirmware = kxGuid("{50763AAC-BD53-4D46-B8D5-79077D8F4CE2}");

} // namespace AppGuid

// Selection flags of the current-selection record.
namespace CurrentPart {
constexpr DWORD Area = 0x01;
constexpr DWORD Device = 0x02;
constexpr DWORD Amplifier = 0x04;
constexpr DWORD User = 0x08;
} // namespace CurrentPart
