#pragma once

// The request codes with which the manager's own parts ask a device's
// sequencer for work (kind 0), and the message code under which an
// amplifier's identify reply starts its existence notification (kind 1).
namespace RequestCode {
constexpr int MeterControl = 3;
constexpr int FirmwareRecovery = 11;
constexpr int FirmwareUpdate = 12;
constexpr int Parameter = 13;
constexpr int IdentityRead = 18;
constexpr int Clock = 48;
constexpr int ChannelLabels = 52;
constexpr int Tick = 56;
} // namespace RequestCode

namespace MessageCode {
constexpr int ExistenceNotification = 29;
} // namespace MessageCode
