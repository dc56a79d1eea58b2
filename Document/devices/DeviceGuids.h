#pragma once
// The request types and changes of the devices, their amplifiers and scenes.
// Types the core already names keep its names; the aliases say what the
// devices use them for.

#include "CoreGuids.h"
#include "MemoryGuids.h"
#include "PreferenceGuids.h"
#include "SceneGuids.h"
#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID DeviceInserted = kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}");
inline constexpr GUID DeviceRemoved = kxGuid("{3F774413-EAE2-494C-8101-D59566245022}");
inline constexpr GUID UnbindOffline = DeviceValue;
inline constexpr GUID SamplingFrequency = MemoryValue;
inline constexpr GUID SaveData = AmpState;
inline constexpr GUID LoadData = RecallVariant;
inline constexpr GUID SceneMemoryEdited = AmpValue;
inline constexpr GUID SceneEdited = SceneStateCleared;

inline constexpr GUID AmpInserted = kxGuid("{42DC447C-D164-4AE0-895D-BC23300114E0}");
inline constexpr GUID AmpRemoved = kxGuid("{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}");

inline constexpr GUID AllScenes = kxGuid("{7AB57123-AFAF-40C0-9D83-6E642EDF56A2}");
inline constexpr GUID SceneInserted = kxGuid("{65D20CA5-7147-4962-957C-9C785106B235}");
inline constexpr GUID AllScenesRemoved = kxGuid("{4DCDBF88-C1DF-4E78-B4AF-C3CE83289142}");

// The memory engine's stored data: what a get hands out, a set takes back.
inline constexpr GUID EngineCurrentGet = SceneStore;
inline constexpr GUID EngineCurrentSet = SceneRecall;

} // namespace DocGuid
