#pragma once
// The scene request types and events the root and the event list route;
// they move to the scene collection when it is built.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID SceneRecall = kxGuid("{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}");
inline constexpr GUID ReceivedRecall = kxGuid("{20483DDE-C747-40F0-B107-0CFA0EFF6B04}");
inline constexpr GUID RecallVariant = kxGuid("{6B107615-97DF-4C14-B3ED-13A66A1F9497}");
inline constexpr GUID Scene = kxGuid("{D9C9CC59-5A39-4563-9AC4-728A55D36687}");
inline constexpr GUID ReceivedScene = kxGuid("{A33F6F9F-AD48-4EC0-B4C7-EA21D00B93BB}");
inline constexpr GUID SceneSet = kxGuid("{F8157331-F262-49FF-ACA5-B9A828984DCD}");
inline constexpr GUID SceneStore = kxGuid("{CAB1894E-F8CE-43FD-98C8-853BF093F42C}");
inline constexpr GUID SceneDeleted = kxGuid("{68C71B2F-0A0C-4B8A-B962-F153EAAC81A8}");
inline constexpr GUID SceneRemoved = kxGuid("{4FDD7AD9-68F0-4F1F-9AD7-9918AE8D0809}");
inline constexpr GUID StoreAllScenes = kxGuid("{0F39C866-A92B-4FDC-BD96-15A9EDBF972B}");
inline constexpr GUID SceneCopy = kxGuid("{B8001422-8DCB-4D36-A362-0A0D6C7AC743}");
inline constexpr GUID ScenePaste = kxGuid("{E13E63D3-5D35-4F02-AC3B-517EB92219BA}");
inline constexpr GUID SceneLinkItem = kxGuid("{72D3D976-FE7E-462D-B25B-84365988DAA0}");
inline constexpr GUID SceneLinkRecall = kxGuid("{2D516FD5-335C-4734-A5BC-6DF36D542065}");
inline constexpr GUID SceneStateCleared = kxGuid("{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}");

} // namespace DocGuid
