#pragma once
// What the main program names of the document: its GUIDs are the shared ones
// (SharedGuids.h); beside them, the parts of the current-selection record.

#include "SharedGuids.h"

// Selection flags of the current-selection record.
namespace CurrentPart {
constexpr DWORD Area = 0x01;
constexpr DWORD Device = 0x02;
constexpr DWORD Amplifier = 0x04;
constexpr DWORD User = 0x08;
} // namespace CurrentPart
