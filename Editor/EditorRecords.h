#pragma once
// Records of the editor server that cross component boundaries, with their
// size constants (producers and checkers use the same ones).

#include "KXRecords.h"

// A request to open, raise or close the editor window of a document item.
struct tagKXOPENWND {
    GUID kind;
    BYTE reserved16[8];
    LONG word24;
    // Bit 0 set: open the window or raise the open one; clear: close it.
    DWORD flags;
    // The item record of the kind, zero-filled to the end of the area.
    KXRecordArea item;
};
static_assert(offsetof(tagKXOPENWND, flags) == 28 && offsetof(tagKXOPENWND, item) == 32,
              "flag word at 28, item record at 32");

constexpr ULONG kxOpenWndRecordSize = sizeof(tagKXOPENWND);
