#pragma once
// What the link records add to the shared record model inside the document:
// the switch and write-mask bits of tagKXLINK's flag word, the range record a
// link hands to the memories of its members, and the text forms of a member.

#include "KXRecords.h"

#include <QString>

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

// The six numbers of the address in decimal: "cpt/elm/x/y/prm/index".
QString prmIdToString(const KXPRM_ID& id);
// The member path of a link member, nine parts: device and amplifier GUID
// texts (upper case, as guidToString gives them), the memory number and the
// six numbers of the address.
QString linkItemToPath(const tagKXLINK_ITEM& item);
