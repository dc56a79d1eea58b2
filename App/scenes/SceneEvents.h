#pragma once
// What the scene windows carry in the events they post themselves for the
// document's notifications: the main program's event numbers, the payload
// kinds of the records and the parts of the current-state record a change
// names.

#include "WinTypes.h"

namespace SceneEvent {
constexpr int AreaInserted = 1003;
constexpr int AreaRemoved = 1004;
constexpr int AreaChanged = 1005;
constexpr int DeviceInserted = 1006;
constexpr int DeviceRemoved = 1007;
constexpr int DeviceChanged = 1008;
constexpr int AmpInserted = 1009;
constexpr int AmpRemoved = 1010;
constexpr int AmpChanged = 1011;
constexpr int SceneInserted = 1012;
constexpr int SceneDeleted = 1013;
constexpr int ScenesCleared = 1014;
constexpr int SceneSet = 1015;
constexpr int SceneStored = 1016;
constexpr int SceneRecalled = 1017;
constexpr int SLinkInserted = 1018;
constexpr int SLinkRemoved = 1019;
constexpr int SLinkChanged = 1020;
constexpr int SLinkRecalled = 1021;
constexpr int SLinkItemInserted = 1022;
constexpr int SLinkItemRemoved = 1023;
constexpr int SLinkItemSet = 1024;
constexpr int CurrentChanged = 1044;
constexpr int StateChanged = 1045;
constexpr int Preferences = 1061;
} // namespace SceneEvent

namespace ScenePayload {
constexpr int pathKind = 0;
constexpr int ampKind = 1;
constexpr int areaKind = 3;
constexpr int currentKind = 14;
constexpr int deviceKind = 17;
constexpr int preferencesKind = 34;
constexpr int sceneKind = 42;
constexpr int sLinkKind = 46;
constexpr int sLinkItemKind = 48;
constexpr int valueKind = 51;
} // namespace ScenePayload

namespace SceneCurrentPart {
constexpr DWORD areaPart = 0x01;
constexpr DWORD userPart = 0x08;
constexpr DWORD scenePart = 0x10;
constexpr DWORD rolePart = 0x40;
} // namespace SceneCurrentPart
