#include "GuiResources.h"

#include <atomic>

namespace {
std::atomic<DWORD> userCount{0};
std::atomic<DWORD> gdiCount{0};
} // namespace

DWORD guiResourceCount(DWORD flags)
{
    return flags == GR_USEROBJECTS ? userCount.load() : gdiCount.load();
}

void setGuiResourceCounts(DWORD userObjects, DWORD gdiObjects)
{
    userCount = userObjects;
    gdiCount = gdiObjects;
}
