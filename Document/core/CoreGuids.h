#pragma once
// The request types, events and client-service keys of the document's own
// objects (the root, the event list and the client services) that only the
// document names; those its clients name too are in SharedGuids.h.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID AutoLogin = kxGuid("{B8726789-BD6A-4C2B-925E-D3704BFA1888}");
inline constexpr GUID LinkOfParameter = kxGuid("{8382C6EB-1E4F-4F8D-8206-86AF498DDF5E}");
inline constexpr GUID ClipboardModel = kxGuid("{1EA666A1-F7C4-40A9-8B7C-9FD2F4F31B5F}");
inline constexpr GUID AreaOffset = kxGuid("{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}");
inline constexpr GUID ReceivedParameter = kxGuid("{ACCA8868-DA52-483B-ADA3-EADAD8D6DE5C}");
inline constexpr GUID ReceivedCptPreset = kxGuid("{52C86236-E0CE-4987-B2C4-8D3E99FCD60D}");
inline constexpr GUID ElmPreset = kxGuid("{0042C7A4-2666-4631-AB50-E4861A42D8A9}");
inline constexpr GUID ReceivedElmPreset = kxGuid("{0EC8EBBA-9E3A-4279-BA22-1E21D3DA50A8}");
inline constexpr GUID PresetWorkItem = kxGuid("{999DAEB2-CC85-4B98-9FA7-9D5BAC03DF88}");
inline constexpr GUID AreaReset = kxGuid("{E7DB7E89-76D0-466E-98FE-9832ECE46835}");
inline constexpr GUID PresetHeader = kxGuid("{2753196D-0BA7-4708-A021-3E73C73E996B}");
inline constexpr GUID AmpValue = kxGuid("{C413A720-5C0F-4FB8-919F-560BDB2FFD13}");
inline constexpr GUID DeviceValue = kxGuid("{D9527884-CE13-4023-9622-2FADB4C43608}");
inline constexpr GUID AmpState = kxGuid("{C4902005-E63A-46EF-A7B0-E4B70297A9C8}");
inline constexpr GUID SaveProject = kxGuid("{E3A651EB-F22E-4C5F-BE63-294EEBA55148}");
inline constexpr GUID DeviceDescription = kxGuid("{2E7E0B57-8EAC-4EAA-A9B1-D040716BD8A8}");

} // namespace DocGuid
