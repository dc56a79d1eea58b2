#pragma once
// Reading the tag lists of a database's table block (see KXTables.h).

#include "KXTables.h"

#include <cstring>

// Searches the tag list from start (rounded up to a multiple of 4) towards end
// for the record called name, comparing at most 24 characters. kxTagFound with
// *data at the record's data and *header a copy of its header;
// kxTagEndReached when an "END TAG" record comes first; kxTagBoundReached when
// end comes first (a record must fit before end to be read). data and header
// may be null.
[[nodiscard]] std::uint32_t findTag(const unsigned char** data, const void* start, const void* end, const char* name,
                                    KXTagHeader* header);

// The bytes of a record's data: its elements padded to a multiple of 4.
[[nodiscard]] inline std::uint64_t tagDataSize(const KXTagHeader& header)
{
    return (std::uint64_t(header.elements) * header.size + 3) & ~std::uint64_t(3);
}

// The table block's version text packed as first << 24 | second << 16 |
// third << 8, each number read from two characters at fixed positions up to
// the first non-digit ("1.01.00" and "01.01.00" both give 0x01010000); 0 for
// no block.
[[nodiscard]] std::uint32_t packVersion(const KXTableBlockHeader* block);

// Where a table block's tag list starts.
[[nodiscard]] const unsigned char* tagListOf(const KXTableBlockHeader* block);

// A copy of the value at base + offset; the tables are packed, so nothing in
// them may be read through a typed pointer to an unaligned field.
template <class T>
[[nodiscard]] T readTableValue(const void* base, std::size_t offset = 0)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

// Up to size characters of a fixed-width text field that need not end in a
// terminator.
[[nodiscard]] inline std::size_t fixedTextLength(const char* text, std::size_t size)
{
    const void* terminator = std::memchr(text, 0, size);
    return terminator ? static_cast<std::size_t>(static_cast<const char*>(terminator) - text) : size;
}
