/*
 * Recomputes, for the matrix mixer, the cell that says whether an input sounds, from the On and
 * Solo cells of its inputs. One pass collects edits and whether a solo is set, and a second writes
 * the results, since a single solo changes the outcome for the other inputs too.
 */
#include "XbarMixCallbacks.h"

#include "CallbackCells.h"

namespace XbarMix {
namespace {

// The "In" instances open the values block: Level, On, Phase, Solo, __SoloResult.
enum InCell { inOn = 1, inSolo = 3, inSoloResult = 4, inCells = 5 };

struct Size {
    int inputs;
    int outputs;
};

// Every mixer component, inputs x outputs.
constexpr Size kSizes[] = {{2, 1},   {2, 2},   {4, 1},   {4, 2},   {4, 4},   {4, 8},   {4, 16},  {8, 1},
                           {8, 2},   {8, 4},   {8, 8},   {8, 16},  {8, 32},  {12, 1},  {12, 2},  {12, 4},
                           {12, 8},  {12, 12}, {16, 1},  {16, 2},  {16, 4},  {16, 8},  {16, 12}, {16, 16},
                           {16, 32}, {16, 64}, {24, 24}, {32, 16}, {32, 32}, {32, 64}, {64, 32}, {64, 64}};

// Only listed pairs pass: 2 x 4 is refused although 2 inputs and 4 outputs both occur in the
// table.
[[nodiscard]] bool knownSize(int inputs, int outputs)
{
    for (const Size& s : kSizes)
        if (s.inputs == inputs && s.outputs == outputs)
            return true;
    return false;
}

} // namespace

std::int32_t xbarRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                        const std::uint16_t* previousFlags, int n, int m, int mode)
{
    const int inputs = static_cast<std::uint16_t>(n);
    if (!values || !flags || !previousValues || !previousFlags || !knownSize(inputs, static_cast<std::uint16_t>(m)))
        return kxCallbackError(1);
    const bool all = mode == kxModeAll;
    bool edited = false;
    bool anySolo = false;
    for (int i = 0; i < inputs; ++i) {
        const int in = inCells * i;
        edited |=
            cells::changed(values, previousValues, in + inSolo) || cells::changed(values, previousValues, in + inOn);
        anySolo |= cells::get(values, in + inSolo) == 1;
    }
    if (!all && !edited)
        return 0;
    bool changed = false;
    for (int i = 0; i < inputs; ++i) {
        const int in = inCells * i;
        const std::int32_t on = cells::get(values, in + inOn);
        // With On 1,1,0,1 and Solo 0,1,1,0 the results are 0,1,0,0: the third input is soloed but
        // off.
        cells::set(values, in + inSoloResult, anySolo ? (cells::get(values, in + inSolo) == 1 && on == 1) : on);
        // Switching on an unsoloed input while another is soloed leaves its result at 0, so that
        // edit alone returns 0.
        changed |= cells::changed(values, previousValues, in + inSoloResult);
    }
    return all || changed ? 1 : 0;
}

} // namespace XbarMix
