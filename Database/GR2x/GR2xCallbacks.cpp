/*
 * Binds this database's gain figures to the shared amplifier calculations, so each callback only
 * forwards its arguments with the constants added. The normal and bridged links differ in nothing
 * but the sum they pass.
 */
#include "GR2xCallbacks.h"

#include "AmplifierLinks.h"

namespace GR2x {
namespace {

// Sensitivity + PowerAmpGain in 1/10 dB (bridged: 6 dB more gain) and the
// input headroom above the sensitivity.
constexpr SensitivityGains kGains{412, 472, 26};

} // namespace

std::int32_t gr6xRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int, int, int mode)
{
    // Receives the whole set of gains, while the two link callbacks pass one sum and the headroom.
    return gr6xRecalcWith(kGains, values, flags, previousValues, previousFlags, mode);
}

std::int32_t linkSensitivityGain(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                 const std::uint16_t* previousFlags, int mode)
{
    return linkSensitivityGainWith(kGains.normalSum, kGains.headroom, values, flags, previousValues, previousFlags,
                                   mode);
}

std::int32_t linkSensitivityGainBridged(std::uint32_t* values, std::uint16_t* flags,
                                        const std::uint32_t* previousValues, const std::uint16_t* previousFlags,
                                        int mode)
{
    // The bridged sum is 60 higher, which is 6.0 dB: 472 - 380 leaves the same 92 as 412 - 320.
    return linkSensitivityGainWith(kGains.bridgedSum, kGains.headroom, values, flags, previousValues, previousFlags,
                                   mode);
}

} // namespace GR2x
