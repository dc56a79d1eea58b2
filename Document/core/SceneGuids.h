#pragma once
// The scene request types and events only the document names; those its
// clients name too are in SharedGuids.h. The root and the event list route
// them; they move to the scene collection when it is built.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID ReceivedRecall = kxGuid("{20483DDE-C747-40F0-B107-0CFA0EFF6B04}");
inline constexpr GUID ReceivedScene = kxGuid("{A33F6F9F-AD48-4EC0-B4C7-EA21D00B93BB}");
inline constexpr GUID SceneRemoved = kxGuid("{4FDD7AD9-68F0-4F1F-9AD7-9918AE8D0809}");
inline constexpr GUID StoreAllScenes = kxGuid("{0F39C866-A92B-4FDC-BD96-15A9EDBF972B}");

} // namespace DocGuid
