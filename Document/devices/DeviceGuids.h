#pragma once
// The request types and changes of the devices, their amplifiers and scenes.
// Types the core already names keep its names; the aliases say what the
// devices use them for.

#include "CoreGuids.h"
#include "GuidLiteral.h"
#include "MemoryGuids.h"
#include "SceneGuids.h"

namespace DocGuid {

inline constexpr GUID DeviceInserted = kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}");
inline constexpr GUID DeviceRemoved = kxGuid("{3F774413-EAE2-494C-8101-D59566245022}");
inline constexpr GUID DeviceChanged = kxGuid("{6B5551F5-C6FF-4064-9F54-33F02C26B083}");
inline constexpr GUID DeviceWord = kxGuid("{027D465E-C10E-4DB6-AE09-8CB9F1115FE1}");
inline constexpr GUID UnbindOffline = DeviceValue;
inline constexpr GUID SamplingFrequency = MemoryValue;
inline constexpr GUID SaveData = AmpState;
inline constexpr GUID LoadData = RecallVariant;
inline constexpr GUID SceneMemoryEdited = AmpValue;
inline constexpr GUID SceneEdited = SceneStateCleared;

inline constexpr GUID AmpInserted = kxGuid("{42DC447C-D164-4AE0-895D-BC23300114E0}");
inline constexpr GUID AmpRemoved = kxGuid("{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}");
inline constexpr GUID AmpChanged = kxGuid("{9D1BDAA5-83B8-4019-9891-2E7D89B59C4F}");

inline constexpr GUID SceneItem = kxGuid("{B75AD26D-BC0D-4893-80D4-72A0153CB6EF}");
inline constexpr GUID AllScenes = kxGuid("{7AB57123-AFAF-40C0-9D83-6E642EDF56A2}");
inline constexpr GUID SceneInserted = kxGuid("{65D20CA5-7147-4962-957C-9C785106B235}");
inline constexpr GUID AllScenesRemoved = kxGuid("{4DCDBF88-C1DF-4E78-B4AF-C3CE83289142}");

// The device-matching preference: non-zero keeps a device's binding when it
// goes offline.
inline constexpr GUID KeepBindingOffline = kxGuid("{CD0B2D26-2072-4361-BC60-B44F6929767E}");

// The memory engine's stored data: what a get hands out, a set takes back.
inline constexpr GUID EngineCurrentGet = SceneStore;
inline constexpr GUID EngineCurrentSet = SceneRecall;
inline constexpr GUID EngineExBitGet = kxGuid("{0C42303D-DE4F-4824-A382-BB4884AE7F15}");
inline constexpr GUID EngineExBitSet = kxGuid("{311EE89D-0654-4A9E-91AA-81A0C52DFC7E}");

} // namespace DocGuid
