#pragma once
// The Translator commands the main program's document side names; the
// document's request types it names are in SharedGuids.h.

#include "SharedGuids.h"

namespace AppGuid {

// Translator command: identify a device; its request results carry this GUID.
inline constexpr GUID Identify = DocGuid::Identify;
// Translator command: a device's firmware version, a task-memory wide string.
inline constexpr GUID FirmwareVersion = DocGuid::FirmwareVersion;

} // namespace AppGuid

// Selection flags of the current-selection record.
namespace CurrentPart {
constexpr DWORD Area = 0x01;
constexpr DWORD Device = 0x02;
constexpr DWORD Amplifier = 0x04;
constexpr DWORD User = 0x08;
} // namespace CurrentPart
