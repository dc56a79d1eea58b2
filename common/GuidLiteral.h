#pragma once
// GUIDs written in their registry text, turned into values at compile time, and
// a membership test over a list of them.

#include "WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace docguid_detail {

constexpr unsigned hexDigit(char c)
{
    return (c >= '0' && c <= '9')   ? unsigned(c - '0')
           : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
           : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                                    : throw "not a hexadecimal digit";
}

constexpr unsigned long long hexAt(const char* text, int position, int digits)
{
    unsigned long long value = 0;
    for (int i = 0; i < digits; ++i)
        value = (value << 4) | hexDigit(text[position + i]);
    return value;
}

} // namespace docguid_detail

// A GUID from its registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", at
// compile time, so that tables can be written in the form the GUIDs are known by.
constexpr GUID kxGuid(const char (&t)[39])
{
    using docguid_detail::hexAt;
    return GUID{DWORD(hexAt(t, 1, 8)),
                WORD(hexAt(t, 10, 4)),
                WORD(hexAt(t, 15, 4)),
                {BYTE(hexAt(t, 20, 2)), BYTE(hexAt(t, 22, 2)), BYTE(hexAt(t, 25, 2)), BYTE(hexAt(t, 27, 2)),
                 BYTE(hexAt(t, 29, 2)), BYTE(hexAt(t, 31, 2)), BYTE(hexAt(t, 33, 2)), BYTE(hexAt(t, 35, 2))}};
}

// Whether the GUID is one of the given ones.
inline bool isOneOf(const GUID& guid, std::initializer_list<GUID> guids)
{
    return std::find(guids.begin(), guids.end(), guid) != guids.end();
}
template <std::size_t N>
bool isOneOf(const GUID& guid, const GUID (&guids)[N])
{
    return std::find(std::begin(guids), std::end(guids), guid) != std::end(guids);
}
