#pragma once
// The Translator commands the main program's document side names; the
// document's request types it names are in SharedGuids.h.

#include "SharedGuids.h"

namespace AppGuid {

// Translator command: identify a device; its request results carry this GUID.
inline constexpr GUID Identify = kxGuid("{4A091BF7-3BEA-4DD6-8380-1363D4DB6B03}");
// Translator command: a device's firmware version, a task-memory wide string.
inline constexpr GUID FirmwareVersion = kxGuid("{253C4BB3-2399-4051-9DDD-433A16214149}");

} // namespace AppGuid

// Selection flags of the current-selection record.
namespace CurrentPart {
constexpr DWORD Area = 0x01;
constexpr DWORD User = 0x08;
} // namespace CurrentPart
