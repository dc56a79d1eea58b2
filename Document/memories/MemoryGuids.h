#pragma once
// The request types a memory answers, the changes it announces and the
// memory engine's own request types.

#include "CoreGuids.h"
#include "SharedGuids.h"

namespace DocGuid {

// The component lock record; the preset work of the root uses the same type.
inline constexpr GUID CptLock = PresetWorkItem;
inline constexpr GUID RecallSafeChanged = kxGuid("{5CF6BBDE-7CE3-4B44-A7CC-354E37C71949}");

} // namespace DocGuid
