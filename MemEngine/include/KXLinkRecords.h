#pragma once
// What the link records add to the shared record model between the document and
// the memory engine: the switch and write-mask bits of tagKXLINK's flag word,
// and the range record a link hands to the memories of its members.

#include "KXRecords.h"

#include <cstddef>

namespace KXLinkFlag {
// Switches stored and reported as they are.
constexpr DWORD Switch0 = 0x1;
constexpr DWORD Switch2 = 0x4;
constexpr DWORD Switch4 = 0x10;
// Only links that are on gang their members' values.
constexpr DWORD On = 0x8000;
// In a write request: which parts of the request are to be applied.
constexpr DWORD ApplySwitch0 = 0x10000;
constexpr DWORD ApplyLabel = 0x20000;
constexpr DWORD ApplySwitch2 = 0x40000;
constexpr DWORD ApplySwitch4 = 0x100000;
constexpr DWORD ApplyOn = 0x80000000;
// What lists of same-value links report with every record.
constexpr DWORD SameLinkListMask = ApplyOn | ApplySwitch4 | ApplySwitch2 | ApplySwitch0;
} // namespace KXLinkFlag
static_assert(KXLinkFlag::SameLinkListMask == 0x80150000, "same-value link lists report 0x80150000");

// The combined range of a link's members: the lowest lower limit and the
// highest upper limit. Plain values: a text value's string is not owned here.
struct tagKXLINK_RANGE {
    DWORD id;
    DWORD reserved;
    KXPRM_VAL min;
    KXPRM_VAL max;
};
static_assert(sizeof(tagKXLINK_RANGE) == 40 && offsetof(tagKXLINK_RANGE, max) == 24, "tagKXLINK_RANGE is 40 bytes");
constexpr ULONG kxLinkRangeRecordSize = sizeof(tagKXLINK_RANGE);
