// findTag and packVersion over hand-built tag lists.

#include "TagList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A tag list in 4-byte aligned storage, built record by record.
class TagListBuilder {
public:
    // Leaves `bytes` bytes before the first record (to test start rounding).
    explicit TagListBuilder(std::size_t bytes = 0) { m_bytes.resize(bytes); }

    // Appends a header and its data, and returns the builder so that calls can be chained. Leaving
    // dataBytes at its default of -1 computes the padded length from elements and size; passing a
    // number lets the header claim a length that the data does not have.
    TagListBuilder& record(const std::string& name, std::uint32_t elements, std::uint32_t size,
                           std::size_t dataBytes = std::size_t(-1))
    {
        // Zeroing the header pads short names with zeros. A name of 24 characters or more fills
        // the field and leaves no terminator.
        KXTagHeader header{};
        std::memcpy(header.name, name.data(), std::min(name.size(), sizeof header.name));
        header.hasValue = size ? 1 : 0;
        header.elements = elements;
        header.size = size;
        append(&header, sizeof header);
        // Rounds up to a multiple of four: 1 element of 5 bytes gives (5 + 3) & ~3 = 8.
        if (dataBytes == std::size_t(-1))
            dataBytes = (std::size_t(elements) * size + 3) & ~std::size_t(3);
        // The data is filled with a nonzero byte, so it cannot pass for an empty header.
        m_bytes.resize(m_bytes.size() + dataBytes, 0xAB);
        return *this;
    }
    TagListBuilder& end() { return record(kxTagEnd, 0, 0); }

    // Offsets into the list, valid once building is done.
    [[nodiscard]] const unsigned char* at(std::size_t offset)
    {
        // Copies the bytes into 32-bit words, because a byte vector does not promise 4-byte
        // alignment. Each call refills the storage and may move it, so finish building first and
        // do not keep a pointer across another call.
        m_storage.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_storage.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<const unsigned char*>(m_storage.data()) + offset;
    }
    // Bytes built so far, without the rounding that at() adds.
    [[nodiscard]] std::size_t size() const { return m_bytes.size(); }

private:
    void append(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    std::vector<unsigned char> m_bytes;
    std::vector<std::uint32_t> m_storage;
};

TEST(TagList, FindsARecordAndHandsOutItsDataAndHeader)
{
    TagListBuilder list;
    list.record("PLG", 1, 8).record("ASSIGN", 1, 8).record("RESOURCE", 1, 8).end();
    const unsigned char* base = list.at(0);
    const unsigned char* data = nullptr;
    KXTagHeader header{};
    ASSERT_EQ(findTag(&data, base, base + kxTagSearchBound, "RESOURCE", &header), kxTagFound);
    // Each of the two records before it takes a 40-byte header and 8 bytes of data, so the third
    // header starts at 96 and its data at 136.
    EXPECT_EQ(data, base + 2 * (40 + 8) + 40);
    EXPECT_STREQ(header.name, "RESOURCE");
    EXPECT_EQ(header.size, 8u);
    // Both outputs are optional; the result alone tells whether the record exists.
    EXPECT_EQ(findTag(nullptr, base, base + kxTagSearchBound, "ASSIGN", nullptr), kxTagFound);
}

TEST(TagList, SearchOutcomes)
{
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWX"; // fills all 24 name bytes, no terminator
    struct Case {
        const char* what;
        const char* sought;
        std::uint32_t expected;
        std::size_t expectedDataOffset; // when found
    };
    // Records: "RES" (5 bytes of data, padded to 8), the 24-character name,
    // "END TAG", then "RESOURCE" after the end.
    TagListBuilder list;
    // The first record takes 40 + 8 bytes, so the long name's header starts at 48 and its data at
    // 88. The last record is there to be missed.
    list.record("RES", 1, 5).record(longName, 1, 4).end().record("RESOURCE", 1, 4);
    const unsigned char* base = list.at(0);
    const Case cases[] = {
        // The first record's 5 data bytes are padded to 8.
        {"a longer sought name matches on its first 24 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", kxTagFound, 48 + 40},
        {"a record name that is only a prefix does not match, and END TAG hides what follows", "RESOURCE",
         kxTagEndReached, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned char* data = nullptr;
        EXPECT_EQ(findTag(&data, base, base + kxTagSearchBound, c.sought, nullptr), c.expected);
        // The offset means something only for a hit, so the other outcome is judged by its result
        // code alone.
        if (c.expected == kxTagFound) {
            EXPECT_EQ(data, base + c.expectedDataOffset);
        }
    }
}

TEST(TagList, StopsAtTheBound)
{
    TagListBuilder list;
    list.record("PLG", 1, 8).record("RESOURCE", 1, 8).end();
    const unsigned char* base = list.at(0);
    // The second record starts at 48 and would end its header at 88.
    EXPECT_EQ(findTag(nullptr, base, base + 48, "RESOURCE", nullptr), kxTagBoundReached);
    // One byte short of a complete header is already out of bounds.
    EXPECT_EQ(findTag(nullptr, base, base + 87, "RESOURCE", nullptr), kxTagBoundReached);
    // At 88 the header just fits and the record is found, although its 8 data bytes lie past the
    // bound: the bound limits headers, not data.
    EXPECT_EQ(findTag(nullptr, base, base + 88, "RESOURCE", nullptr), kxTagFound);
    // An empty range reports the bound even though a matching record starts right there.
    EXPECT_EQ(findTag(nullptr, base, base, "PLG", nullptr), kxTagBoundReached);
}

TEST(TagList, ADamagedSizeEndsTheSearchInsteadOfRunningAway)
{
    TagListBuilder list;
    // The header claims far more data than exists, and the explicit 0 keeps the builder from
    // allocating it. The product of the two fields would wrap to 1 in 32 bits. RESOURCE follows
    // directly but must not be found.
    list.record("BROKEN", 0xFFFFFFFFu, 0xFFFFFFFFu, 0).record("RESOURCE", 1, 4).end();
    const unsigned char* base = list.at(0);
    EXPECT_EQ(findTag(nullptr, base, base + list.size(), "RESOURCE", nullptr), kxTagBoundReached);
}

TEST(TagList, StartIsRoundedUpToFourBytes)
{
    // The four leading bytes put the first record at offset 4. Starting at offset 1 rounds up to
    // it, so the data lies at 4 + 40 = 44.
    TagListBuilder list(4);
    list.record("PLG", 1, 8).end();
    const unsigned char* base = list.at(0);
    const unsigned char* data = nullptr;
    ASSERT_EQ(findTag(&data, base + 1, base + kxTagSearchBound, "PLG", nullptr), kxTagFound);
    EXPECT_EQ(data, base + 4 + 40);
}

TEST(TagList, PackVersionReadsThreeTwoCharacterNumbers)
{
    struct Case {
        const char* text; // up to 8 characters
        std::uint32_t packed;
    };
    // A number ends at the first character that is no digit: "3x" reads 3, "1." reads 1 and "ab"
    // reads 0. Malformed text therefore gives zeros and not an error.
    const Case cases[] = {
        {"30.00.01", 0x1E000100u}, {"10.00.00", 0x0A000000u}, {"10.00.01", 0x0A000100u}, {"1.01.00", 0x01010000u},
        {"01.01.00", 0x01010000u}, {"3x.00.00", 0x03000000u}, {"ab.cd.ef", 0u},          {"", 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KXTableBlockHeader block{};
        // Copied without its terminator, as eight characters fill the field; shorter texts are
        // followed by the zeros of the cleared block.
        std::memcpy(block.version, c.text, std::strlen(c.text));
        EXPECT_EQ(packVersion(&block), c.packed);
    }
    EXPECT_EQ(packVersion(nullptr), 0u);
}

} // namespace
