#pragma once
// The project preference whose unit mode (0 volts, 1 and 2 dBu) the voltage
// thresholds of the DW, FJ and QN dialogs show: the speaker output meter
// point of their series group.

#include "SharedGuids.h"

[[nodiscard]] inline const GUID& outputAlertUnitKey()
{
    return DocGuid::SpeakerOutMeterPoint[2];
}
