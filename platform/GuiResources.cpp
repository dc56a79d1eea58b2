/*
 * Holds two process-wide counters that tests set and callers read, and looks quotas up in the
 * registry.
 */
#include "GuiResources.h"

#include "Registry.h"

#include <atomic>

namespace {
std::atomic<DWORD> userCount{0};
std::atomic<DWORD> gdiCount{0};
} // namespace

DWORD guiResourceCount(DWORD flags)
{
    // Whatever is not GR_USEROBJECTS gets the GDI count, unknown flags included.
    return flags == GR_USEROBJECTS ? userCount.load() : gdiCount.load();
}

void setGuiResourceCounts(DWORD userObjects, DWORD gdiObjects)
{
    userCount = userObjects;
    gdiCount = gdiObjects;
}

DWORD guiHandleQuota(const char* name, DWORD fallback)
{
    DWORD quota = fallback;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                      KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return quota;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Data longer than four bytes fails the query and another type fails the check; both leave the
    // fallback.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS
        && type == REG_DWORD)
        quota = value;
    RegCloseKey(key);
    return quota;
}
