#include "RLQCallbacks.h"

#include "CallbackCells.h"

#include <initializer_list>

namespace RLQ {
namespace {

// The values block: DevInfo (a 16-byte text among its 6 cells), KOBL (4),
// KOBLPatch x16, DantePatch x8 (a 32-byte text among its 10 cells each), then
// SignalProcessing, Impedance, Power, Utility (4) and HPF by channel.
constexpr int kPatchStart = 10;
constexpr int kPatches = 16;
constexpr int kSignalStart = 106;
enum SignalCell { signalAtt, signalDigitalAtt, signalMute, signalPolarity, signalAttPair, signalCells };
constexpr int kPowerAndUtilityCells = 5;
constexpr std::int32_t kHpfOff = 0;
constexpr std::int32_t kHpf80 = 2;
constexpr std::int32_t kLowImpedance = 1;

struct Layout {
    int channels;

    [[nodiscard]] int signal(int channel, int cell) const { return kSignalStart + signalCells * channel + cell; }
    [[nodiscard]] int impedance(int pair) const { return kSignalStart + signalCells * channels + pair; }
    [[nodiscard]] int hpf(int channel) const
    {
        return kSignalStart + signalCells * channels + channels / 2 + kPowerAndUtilityCells + channel;
    }
};

[[nodiscard]] bool knownSize(int n, int m)
{
    const auto channels = static_cast<std::uint16_t>(n);
    return (channels == 4 || channels == 8) && static_cast<std::uint16_t>(m) == 1;
}

std::int32_t attenuatorPairs(std::uint32_t* values, const std::uint32_t* previous, int n, int m, int mode)
{
    if (!knownSize(n, m))
        return kxCallbackError(5);
    const Layout at{static_cast<std::uint16_t>(n)};
    bool handled = false;
    for (int i = 0; i < at.channels; ++i) {
        const int att = at.signal(i, signalAtt);
        const int digitalAtt = at.signal(i, signalDigitalAtt);
        const int pair = at.signal(i, signalAttPair);
        const bool paired = cells::get(values, pair) == 1;
        if (mode == kxModeAll || cells::changed(values, previous, pair)) {
            if (paired)
                values[digitalAtt] = values[att];
            handled = true;
        } else if (paired) {
            // The digital attenuator's edit leads when both moved.
            handled |= cells::mirror(values, previous, digitalAtt, att);
        }
    }
    return handled ? 1 : 0;
}

std::int32_t impedanceFilters(std::uint32_t* values, const std::uint32_t* previous, int n, int m, int mode)
{
    if (!knownSize(n, m))
        return kxCallbackError(5);
    const Layout at{static_cast<std::uint16_t>(n)};
    bool handled = false;
    // A pair in low-impedance mode needs its high-pass filters on.
    for (int j = 0; j < at.channels / 2; ++j) {
        const bool lowImpedance = cells::get(values, at.impedance(j)) == kLowImpedance;
        for (int hpf : {at.hpf(2 * j), at.hpf(2 * j + 1)}) {
            if (mode == kxModeAll) {
                if (!lowImpedance)
                    continue;
                if (cells::get(values, hpf) == kHpfOff)
                    cells::set(values, hpf, kHpf80);
                handled = true;
            } else if (cells::changed(values, previous, at.impedance(j))) {
                cells::set(values, hpf, lowImpedance ? kHpf80 : kHpfOff);
                handled = true;
            } else if (lowImpedance && cells::changed(values, previous, hpf)) {
                if (cells::get(values, hpf) == kHpfOff)
                    cells::set(values, hpf, cells::get(previous, hpf) != kHpfOff ? cells::get(previous, hpf) : kHpf80);
                handled = true;
            }
        }
    }
    return handled ? 1 : 0;
}

} // namespace

std::int32_t uvoInit(std::uint32_t* values, std::uint16_t* flags, int n, int m)
{
    if (!values || !flags || !knownSize(n, m))
        return kxCallbackError(0);
    const int channels = static_cast<std::uint16_t>(n);
    for (int i = 0; i < kPatches; ++i)
        cells::set(values, kPatchStart + i, i < channels ? i + 1 : 0);
    return 1;
}

std::int32_t uvoRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int n, int m, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(2);
    const std::int32_t pairs = attenuatorPairs(values, previousValues, n, m, mode);
    const std::int32_t filters = impedanceFilters(values, previousValues, n, m, mode);
    return pairs < 0 || filters < 0 ? kxCallbackError(2) : pairs | filters;
}

} // namespace RLQ
