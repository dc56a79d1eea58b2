#pragma once
// How many window-system objects the process holds. The window system here
// sets no per-process quota on them, so the count is 0 unless a test sets one
// to see how a caller behaves when objects run short.

#include "WinTypes.h"

constexpr DWORD GR_GDIOBJECTS = 0;
constexpr DWORD GR_USEROBJECTS = 1;

// The count of the kind (GR_GDIOBJECTS or GR_USEROBJECTS) the process holds.
KXPLATFORM_API DWORD guiResourceCount(DWORD flags);
// Tests: the counts guiResourceCount reports from now on.
KXPLATFORM_API void setGuiResourceCounts(DWORD userObjects, DWORD gdiObjects);
// The system's per-process quota of a kind of window objects, the named value
// ("GDIProcessHandleQuota", "USERProcessHandleQuota") of the machine's
// Windows NT key; fallback when the registry holds no such number.
KXPLATFORM_API DWORD guiHandleQuota(const char* name, DWORD fallback);
