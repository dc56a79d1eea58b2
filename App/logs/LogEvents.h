#pragma once
// The document's notifications of devices and amplifiers coming and going
// that the log windows follow; the changes are in SharedGuids.h.

#include "GuidLiteral.h"

namespace LogEvents {
inline constexpr GUID DeviceInserted = kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}");
inline constexpr GUID DeviceRemoved = kxGuid("{3F774413-EAE2-494C-8101-D59566245022}");
inline constexpr GUID AmpInserted = kxGuid("{42DC447C-D164-4AE0-895D-BC23300114E0}");
inline constexpr GUID AmpRemoved = kxGuid("{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}");
} // namespace LogEvents
