#include "NZ24_RB18Callbacks.h"

#include "CallbackCells.h"

namespace NZ24_RB18 {

std::int32_t mirrorHighFs(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                          const std::uint16_t* previousFlags, int mode)
{
    if (!values || !flags || !previousValues || !previousFlags)
        return kxCallbackError(1);
    if (mode == kxModeEdit) {
        enum Cell { highFsFormat = 0, doubleFs = 1 };
        cells::mirror(values, previousValues, highFsFormat, doubleFs);
    }
    return kxKnownMode(mode) ? 1 : 0;
}

} // namespace NZ24_RB18
