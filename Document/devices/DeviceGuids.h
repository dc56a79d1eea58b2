#pragma once
// The request types of the devices, their amplifiers and scenes; their coming
// and going, which the clients follow, is in SharedGuids.h. Types the core
// already names keep its names; the aliases say what the
// devices use them for.

#include "CoreGuids.h"
#include "MemoryGuids.h"
#include "PreferenceGuids.h"
#include "SceneGuids.h"
#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID UnbindOffline = DeviceValue;
inline constexpr GUID SamplingFrequency = MemoryValue;
inline constexpr GUID SaveData = AmpState;
inline constexpr GUID LoadData = RecallVariant;
inline constexpr GUID SceneMemoryEdited = AmpValue;
inline constexpr GUID SceneEdited = SceneStateCleared;

inline constexpr GUID AllScenes = kxGuid("{7AB57123-AFAF-40C0-9D83-6E642EDF56A2}");

// The memory engine's stored data: what a get hands out, a set takes back.
inline constexpr GUID EngineCurrentGet = SceneStore;
inline constexpr GUID EngineCurrentSet = SceneRecall;

} // namespace DocGuid
