#pragma once
// The request types, events and client-service keys of the document's own
// objects (the root, the event list and the client services) that only the
// document names; those its clients name too are in SharedGuids.h.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID LinkOfParameter = kxGuid("{8382C6EB-1E4F-4F8D-8206-86AF498DDF5E}");
inline constexpr GUID ReceivedParameter = kxGuid("{ACCA8868-DA52-483B-ADA3-EADAD8D6DE5C}");
inline constexpr GUID ReceivedCptPreset = kxGuid("{52C86236-E0CE-4987-B2C4-8D3E99FCD60D}");
inline constexpr GUID ReceivedElmPreset = kxGuid("{0EC8EBBA-9E3A-4279-BA22-1E21D3DA50A8}");
inline constexpr GUID AreaReset = kxGuid("{E7DB7E89-76D0-466E-98FE-9832ECE46835}");
inline constexpr GUID AmpValue = kxGuid("{C413A720-5C0F-4FB8-919F-560BDB2FFD13}");
// The command that resets the areas; its result is a request result.
inline constexpr GUID ResetAreas = kxGuid("{10026104-FCDF-4E26-B82B-6039353518D9}");
// A link part the root routes to the devices, down to the memories.
inline constexpr GUID EngineLinkPart = kxGuid("{67CFCF85-5D03-4D9F-A3ED-F9DAD1B03D19}");

} // namespace DocGuid
