#pragma once
// The RLQ series' channel setting: a parameter change that expects no answer
// and carries the value in place of the value-type word and block: [u16 unit,
// u32 1, u16 11, u16 channel, u16 0, u16 0, u16 0, u16 value]. An RLQ device
// (its "DNAME" names the series) takes it as a change of the channel's
// parameter 1/11/<channel>/0/0/0 and stays silent; any other device, or
// another parameter in this shape, is a deviation.

#include "SimWire.h"

#include <QStringList>

class SimDevice;
struct SimDeviceProfile;

// Whether the device plays the RLQ series: its "DNAME" names it.
[[nodiscard]] bool simIsRlqModel(const SimDeviceProfile& profile);

// Whether request has the channel setting's shape (class 0x01, 0x00, command
// code 0x0000, one block of the eight parameters above).
[[nodiscard]] bool simIsRlqChannelSetting(const SimRecord& request);
// Applies it to device's parameter values, which then hold the value with
// the value-type word 0x0002; what an RLQ device would not take goes to
// deviations (after origin) and changes nothing.
void simApplyRlqChannelSetting(SimDevice& device, const SimRecord& request, const QString& origin,
                               QStringList& deviations);
