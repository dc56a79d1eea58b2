#pragma once

// The request codes with which the manager's own parts and the clients ask a
// device's sequencer for work (kind 0), and the codes of the messages a
// device sends unasked (kind 1).
namespace RequestCode {
constexpr int MeterControl = 3;
constexpr int ResetPeakHold = 10;
constexpr int FirmwareRecovery = 11;
constexpr int FirmwareUpdate = 12;
constexpr int Parameter = 13;
constexpr int Identify = 16;
constexpr int IdentifyRLQ = 17;
constexpr int IdentityRead = 18;
constexpr int Online = 19;
// The RLQ series' own synchronisation, and the current-state one.
constexpr int OnlineRlq = 20;
constexpr int SyncCurrent = 55;
constexpr int ComponentPreset = 21;
constexpr int GetClock = 22;
constexpr int GetBattery = 23;
constexpr int StartCalibration = 27;
constexpr int StopCalibration = 28;
constexpr int Clock = 48;
constexpr int FaultOutput = 50;
constexpr int ChannelLabels = 52;
// A parameter change whose answer the clients are told of.
constexpr int NotifiedParameter = 53;
constexpr int Tick = 56;
// Scene memory, event logs and roles of one device.
constexpr int RecallScene = 4;
constexpr int StoreScene = 5;
constexpr int SetScene = 6;
constexpr int DeleteScene = 7;
constexpr int GetLog = 8;
constexpr int GetLogRLQ = 9;
constexpr int SetRole = 15;
// The device setup requests.
constexpr int DeviceAddress = 1;
constexpr int DeviceAddressRLQ = 2;
constexpr int WordClock = 40;
constexpr int GpiCalibration = 41;
constexpr int Reboot = 42;
constexpr int AddressMode = 44;
constexpr int GetExtPort = 45;
constexpr int SetExtPort = 46;
constexpr int AppPreference = 49;
constexpr int SetDevAmp = 51;
constexpr int GetParameter = 54;
// Library and schedule files.
constexpr int SetLibrary = 29;
constexpr int GetLibrary = 30;
constexpr int SetScheduler = 43;
// The alert setup of a device's amplifiers.
constexpr int SetAlert = 47;
} // namespace RequestCode

namespace MessageCode {
constexpr int Calibration = 27;
constexpr int SenseIdentify = 28;
// An amplifier's identify reply, which starts its existence notification.
constexpr int ExistenceNotification = 29;
constexpr int ParameterChanged = 30;
constexpr int Alert = 31;
constexpr int LibraryRecall = 32;
constexpr int GeneralText = 33;
// A scene recalled, stored, cleared or changed at the device.
constexpr int SceneReport = 26;

// The sequencer's event number of a message of kind 1 with code 26 to 33.
constexpr int eventOf(int code)
{
    return code + 33;
}
} // namespace MessageCode
