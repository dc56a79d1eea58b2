/*
 * Walks a table block's records from header to header, using each record's data size to reach the
 * next one. Headers are copied out before use because the packed tables may be unaligned.
 * tagListOf gives the place where such a walk starts.
 */
#include "TagList.h"

#include <cstdint>

namespace {

constexpr std::size_t kNameLength = sizeof(KXTagHeader::name);

std::uint32_t twoDigits(const char* text)
{
    // Stops at the first non-digit: "1." gives 1, and text without a leading digit gives 0.
    std::uint32_t value = 0;
    for (int i = 0; i < 2 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    return value;
}

} // namespace

std::uint32_t findTag(const unsigned char** data, const void* start, const void* end, const char* name,
                      KXTagHeader* header)
{
    auto position = (reinterpret_cast<std::uintptr_t>(start) + 3) & ~std::uintptr_t(3);
    const auto limit = reinterpret_cast<std::uintptr_t>(end);
    // position < limit must be tested first, or the unsigned subtraction would wrap.
    while (position < limit && limit - position >= sizeof(KXTagHeader)) {
        const auto* record = reinterpret_cast<const unsigned char*>(position);
        const auto current = readTableValue<KXTagHeader>(record);
        // Tested before the name match, so a search for the end tag itself also reports
        // kxTagEndReached.
        if (current.size == 0 && std::strncmp(current.name, kxTagEnd, kNameLength) == 0)
            return kxTagEndReached;
        if (std::strncmp(current.name, name, kNameLength) == 0) {
            if (header)
                *header = current;
            if (data)
                *data = record + sizeof(KXTagHeader);
            return kxTagFound;
        }
        // A damaged size must not carry the search past the bound (or wrap).
        const std::uint64_t dataSize = tagDataSize(current);
        if (dataSize > limit - position - sizeof(KXTagHeader))
            break;
        // Three elements of 5 bytes are padded to 16, so the next header lies 16 bytes after this
        // one's end.
        position += sizeof(KXTagHeader) + dataSize;
    }
    return kxTagBoundReached;
}

std::uint32_t packVersion(const KXTableBlockHeader* block)
{
    if (!block)
        return 0;
    const char* version = block->version;
    // "02.13.05" gives 2, 13 and 5, packed as 0x020D0500; the low byte stays 0.
    return twoDigits(version) << 24 | twoDigits(version + 3) << 16 | twoDigits(version + 6) << 8;
}

const unsigned char* tagListOf(const KXTableBlockHeader* block)
{
    return reinterpret_cast<const unsigned char*>(block) + sizeof(KXTableBlockHeader);
}
