#pragma once
// The main window's own event numbers. They mean something only to the main
// window: other windows and servers use the same numbers for other things.

namespace MainEvent {
constexpr int AreaInserted = 1003;
constexpr int AreaRemoved = 1004;
constexpr int AreaChanged = 1005;
constexpr int SceneLinkInserted = 1018;
constexpr int SceneLinkRemoved = 1019;
constexpr int SceneLinkChanged = 1020;
constexpr int SceneLinkRecalled = 1021;
constexpr int SoloChanged = 1035;
constexpr int CurrentChanged = 1044;
constexpr int DeviceState = 1045;
constexpr int OpenWindow = 1051;
constexpr int AutoSavePreference = 1060;
constexpr int PreferenceList = 1061;
constexpr int FlashWriting = 1063;
constexpr int Message = 1064;
constexpr int ShowDevice = 1066;
constexpr int SyncDir = 1074;
constexpr int AskSyncDir = 1075;
constexpr int RestartAddressServer = 1077;
constexpr int AccelKey = 1078;
constexpr int ProjectPath = 1079;
} // namespace MainEvent
