#include "AmplifierCallbacks.h"

#include "AmplifierLinks.h"
#include "CallbackCells.h"

#include <iterator>

namespace {

// The values block of H9y and LM5306Z over the selected elements: Mode, then
// SpeakerOutputVoltage, SpeakerOutputPower and SpeakerOutputImp of both channels.
enum H9yCell { h9yPowerAmpMode = 0, h9yVoltage1 = 3, h9yPower1 = 7, h9yImpedance1 = 12 };

[[nodiscard]] bool anyNull(const void* a, const void* b, const void* c, const void* d)
{
    return !a || !b || !c || !d;
}

} // namespace

std::int32_t orderLimitPair(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                            const std::uint16_t* previousFlags, int mode)
{
    if (anyNull(values, flags, previousValues, previousFlags))
        return kxCallbackError(2);
    if (!kxKnownMode(mode))
        return 0;
    orderLimits(values, previousValues, 0, 1, mode == kxModeAll);
    return 1;
}

std::int32_t h9yRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int, int, int mode)
{
    if (anyNull(values, flags, previousValues, previousFlags))
        return kxCallbackError(2);
    constexpr int channel1Alerts[] = {h9yVoltage1,   h9yVoltage1 + 1,   h9yPower1,        h9yPower1 + 1,
                                      h9yImpedance1, h9yImpedance1 + 1, h9yImpedance1 + 2};
    return bridgeFlags(values, previousValues, flags, h9yPowerAmpMode, channel1Alerts, std::size(channel1Alerts), mode);
}

std::int32_t gr6xInit(std::uint32_t* values, std::uint16_t* flags, int, int)
{
    if (!values || !flags)
        return kxCallbackError(2);
    flags[gr6x::sensitivity1 + gr6x::sensitivity] = kxEditable;
    flags[gr6x::sensitivity1 + gr6x::powerAmpGain] = kxEditable;
    return 1;
}
