#pragma once
// The preference groups (single record, list) and the auto-save preferences.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID EditorPreference = kxGuid("{B4AEB63A-B7CC-46BA-A174-EA31DEBE5730}");

} // namespace DocGuid
