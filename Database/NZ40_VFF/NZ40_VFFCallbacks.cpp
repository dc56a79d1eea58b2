#include "NZ40_VFFCallbacks.h"

#include "CallbackCells.h"

namespace NZ40_VFF {
namespace {

// The values block: In (HighFsFormat, DoubleFs, ChPerBundle, SerialChannel),
// Out (HighFsFormat, ChPerBundle, SerialChannel), BundleAssignment x8 (Input,
// Output), Property.
enum Cell { inHighFs = 0, inChPerBundle = 2, outHighFs = 4, outChPerBundle = 5, bundles = 7 };
constexpr int kBundles = 8;
// Only the first four output bundles follow the output's channels per bundle.
constexpr int kFollowingOutputBundles = 4;

[[nodiscard]] int bundleInput(int i)
{
    return bundles + 2 * i;
}

[[nodiscard]] int bundleOutput(int i)
{
    return bundles + 2 * i + 1;
}

// ChPerBundle 0 and 1 ("1", "2") use every bundle, 2 ("4") the first four,
// 3 ("8") the first two.
[[nodiscard]] std::uint16_t bundleFlag(std::uint32_t chPerBundle, int bundle)
{
    switch (chPerBundle) {
    case 0:
    case 1:
        return kxEditable;
    case 2:
        return bundle >= 4 ? kxNotEditable : kxEditable;
    case 3:
        return bundle >= 2 ? kxNotEditable : kxEditable;
    default:
        return kxNotEditable;
    }
}

std::int32_t highFsMirror(std::uint32_t* values, const std::uint32_t* previous, int mode)
{
    if (mode == kxModeAll || cells::changed(values, previous, inHighFs)) {
        values[outHighFs] = values[inHighFs];
        return 1;
    }
    if (cells::changed(values, previous, outHighFs)) {
        values[inHighFs] = values[outHighFs];
        return 1;
    }
    return 0;
}

std::int32_t bundleFlags(const std::uint32_t* values, const std::uint32_t* previous, std::uint16_t* flags,
                         const std::uint16_t* previousFlags, int mode)
{
    const bool all = mode == kxModeAll;
    bool differs = false;
    const auto setFlags = [&](int chPerBundleCell, int count, int (*cellOf)(int)) {
        if (!all && !cells::changed(values, previous, chPerBundleCell))
            return;
        for (int i = 0; i < count; ++i) {
            const int cell = cellOf(i);
            flags[cell] = bundleFlag(values[chPerBundleCell], i);
            differs |= flags[cell] != previousFlags[cell];
        }
    };
    setFlags(inChPerBundle, kBundles, bundleInput);
    setFlags(outChPerBundle, kFollowingOutputBundles, bundleOutput);
    return all || differs ? 1 : 0;
}

} // namespace

std::int32_t vffInit(std::uint32_t* values, std::uint16_t* flags, int, int)
{
    if (!values || !flags)
        return kxCallbackError(0);
    for (int i = kFollowingOutputBundles; i < kBundles; ++i)
        flags[bundleOutput(i)] = kxNotEditable;
    return 1;
}

std::int32_t vffRecalc(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                       const std::uint16_t* previousFlags, int, int, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(0);
    return highFsMirror(values, previousValues, mode) | bundleFlags(values, previousValues, flags, previousFlags, mode);
}

} // namespace NZ40_VFF
