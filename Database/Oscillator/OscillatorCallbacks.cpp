#include "OscillatorCallbacks.h"

#include "CallbackCells.h"

namespace Oscillator {
namespace {

// Level, On, VariFrequency, Waveform, ___PairOn, ___PairMoveType.
constexpr int kOscillatorCells = 6;
constexpr int kMonoOutputs = 2;

} // namespace

std::int32_t oscillatorInit(std::uint32_t* values, std::uint16_t* flags, int n, int m)
{
    if (!values || !flags)
        return kxCallbackError(0);
    if (static_cast<std::uint16_t>(n) != kMonoOutputs)
        return 1;
    if (static_cast<std::uint16_t>(m) != 1)
        return kxCallbackError(1);
    for (int i = kOscillatorCells; i < 2 * kOscillatorCells; ++i)
        flags[i] = kxNotEditable;
    return 1;
}

} // namespace Oscillator
