#include "LM7ZCallbacks.h"

#include "AmplifierLinks.h"
#include "CallbackCells.h"

#include <iterator>

namespace LM7Z {
namespace {

// The values block: Mode, Power, Output x2 (Mute, Attenuation, Polarity),
// AnalogInputVoltage x2 (AlertMaxTH, Enable), ThermalMeter x2, Solo x2,
// AttenuationLink (Link, _Offset).
enum Cell {
    powerAmpMode = 0,
    output0Mute = 2,
    output0Attenuation = 3,
    output0Polarity = 4,
    output1Mute = 5,
    output1Attenuation = 6,
    output1Polarity = 7,
    input1AlertMax = 10,
    input1Enable = 11,
    solo0Mute = 14,
    solo1Mute = 15,
    link = 16,
    offset = 17,
};

} // namespace

std::int32_t lm7zRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int n, int m, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(2);
    static constexpr AttenuationLinkCells attenuations{output0Attenuation, output1Attenuation, link, offset};
    static constexpr int channel1[] = {
        output1Mute, output1Attenuation, output1Polarity, input1AlertMax, input1Enable, solo1Mute, link};
    static constexpr int mirrored[][2] = {
        {output0Mute, output1Mute}, {output0Attenuation, output1Attenuation}, {output0Polarity, output1Polarity}};
    static constexpr BridgeMirrorCells bridge{
        powerAmpMode, mirrored, std::size(mirrored), offset, {solo0Mute, solo1Mute}};
    const std::int32_t result =
        attenuationLink(values, previousValues, attenuations, n, m, mode)
        | bridgeFlags(values, previousValues, flags, powerAmpMode, channel1, std::size(channel1), mode)
        | bridgeMirror(values, previousValues, bridge, mode);
    return result < 0 ? kxCallbackError(2) : result;
}

} // namespace LM7Z
