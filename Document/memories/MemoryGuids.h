#pragma once
// The request types a memory answers, the changes it announces and the
// memory engine's own request types.

#include "GuidLiteral.h"
#include "CoreGuids.h"

namespace DocGuid {

inline constexpr GUID Memory = kxGuid("{D6F47731-862C-4198-88CD-895C41B1D122}");
inline constexpr GUID Element = kxGuid("{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}");
inline constexpr GUID ComponentSummary = kxGuid("{61224302-BDB0-49F4-90A8-040413AD22E6}");
inline constexpr GUID MemoryState = kxGuid("{08AA4590-AA7A-4214-9247-A41F90964373}");
inline constexpr GUID CptPresetNames = kxGuid("{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}");
inline constexpr GUID PresetCatalogue = kxGuid("{5F8FC91B-8047-4791-A175-41CCDB4AC4F9}");
// The component lock record; the preset work of the root uses the same type.
inline constexpr GUID CptLock = PresetWorkItem;
inline constexpr GUID ElementName = kxGuid("{677817B2-37C9-4CBC-9379-35EC7536AEBE}");
inline constexpr GUID ElementExtension = kxGuid("{385D770B-E79E-4575-A37F-ACA72496E4A9}");
inline constexpr GUID RecallSafeElement = kxGuid("{871F4916-5348-40AD-A8CE-C788C78F90FB}");
inline constexpr GUID RecallSafe = kxGuid("{BA75B0EA-9DFB-4BF6-99FC-07D274A63987}");
inline constexpr GUID InitComponent = kxGuid("{CBDDE170-6EA5-42BD-9E19-FD41C653C24C}");
inline constexpr GUID SampleRate = kxGuid("{2C124000-530B-499E-8755-F7FA2D1697AE}");
inline constexpr GUID RecallSafeChanged = kxGuid("{5CF6BBDE-7CE3-4B44-A7CC-354E37C71949}");
inline constexpr GUID CardCptAdded = kxGuid("{78D2050C-550F-407D-B055-490E396CDCFD}");
inline constexpr GUID CptRemoved = kxGuid("{C8CEE6C2-8923-4442-8C08-EA651B9C6A85}");
inline constexpr GUID EngineMemoryType = kxGuid("{2144A999-C2DA-4217-AAA8-A37BC67AA034}");
inline constexpr GUID EngineParameterNames = kxGuid("{72D3203E-1817-481D-B4A6-3B2D14B60D52}");
inline constexpr GUID EngineParameterMinimums = kxGuid("{99C0D962-C370-4954-BFBE-6321578333B7}");
inline constexpr GUID EngineLinks = kxGuid("{40B54BF2-0BEC-4981-BA9E-B2FB4D7A019D}");
inline constexpr GUID EngineLinkZero = kxGuid("{C45C3363-5DC0-4FA1-8511-59B455EB0443}");
inline constexpr GUID EngineLinkSwitches = kxGuid("{9FC2DC7F-3B39-4898-A1D1-236ECB69A3C3}");

} // namespace DocGuid
