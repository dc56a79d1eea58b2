/*
 * Callbacks that leave values and flags untouched and report 0, where the notYetBound ones report
 * -1.
 */
#include "KXTables.h"

std::int32_t emptyComponentFunction(std::uint32_t*, std::uint16_t*, const std::uint32_t*, const std::uint16_t*, int,
                                    int, int)
{
    return 0;
}

std::int32_t emptyElementFunction(std::uint32_t*, std::uint16_t*, const std::uint32_t*, const std::uint16_t*, int)
{
    return 0;
}
