#pragma once
// How the editor shows a value that the component's own logic holds in the
// current state (KXPrmLogic::Fixed in the attribute word).

#include "KXRecords.h"

// The attribute word with every editable access field made read only, so
// that each control shows the value as a view-only role sees it; a hidden
// field stays hidden and the word's other bits stay as they are.
[[nodiscard]] inline DWORD shownAccessFlags(DWORD flags)
{
    if (!(flags & KXPrmLogic::Fixed))
        return flags;
    for (int shift = 0; shift < 10; shift += 2) {
        if (((flags >> shift) & 3u) == 0)
            flags |= DWORD(1) << shift;
    }
    return flags;
}
