#pragma once
// The window flags the main window's dialogs are made with, given as the old
// toolkit's widget flags (0x1B0, 0x1B1, 0x1D0, 0x40001B2).

#include "WinTypes.h"

#include <Qt>

// Every such dialog has a title bar and a system menu but no minimise or
// maximise box; bit 1 or bit 6 makes it a dialog, bit 26 (modal) is the
// dialog's to set.
[[nodiscard]] inline Qt::WindowFlags frameOf(DWORD flags)
{
    Qt::WindowFlags result =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    result |= (flags & 0x2) || (flags & 0x40) ? Qt::Dialog : Qt::Window;
    return result;
}
