/*
 * Checks a Base64 variant that writes every zero sextet as "=", where standard text has "A", and
 * the document text that CXML produces. Because padding looks the same as zero data, the text does
 * not tell how many bytes went in: one zero byte and three both give "====". The round trip
 * therefore compares only as many bytes as it encoded. Encoded and decoded buffers belong to the
 * caller, who releases them with std::free.
 */
#include "Base64.h"
#include "CXML.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using CText = std::unique_ptr<char, FreeDeleter>;
using CBytes = std::unique_ptr<unsigned char, FreeDeleter>;

std::string encode(const std::vector<unsigned char>& bytes)
{
    const CText text(base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size())));
    return text ? std::string(text.get()) : std::string("<null>");
}

TEST(Base64Variant, EncodesEveryZeroSextetAsEquals)
{
    struct Case {
        std::vector<unsigned char> bytes;
        const char* text;
    };
    // In the last case 0xFB 0xFF splits into the sextets 62, 63 and 60, giving "+/8", and the
    // fourth place is padding.
    const Case cases[] = {
        {{}, ""},
        {{0}, "===="},
        {{0, 0, 0}, "===="},
        {{255}, "/w=="},
        {{'a', 'b', 'c'}, "YWJj"},
        // Zero values inside a group and in a leading position are "=" too.
        {{0x00, 0x10, 0x00}, "=B=="},
        {{'a', 'b', 'c', 0, 0, 1}, "YWJj===B"},
        {{0xFB, 0xFF}, "+/8="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encode(c.bytes), c.text);
    }
}

TEST(Base64Variant, DecodesEqualsAndALikeAsZero)
{
    const CBytes zeros(base64Decode("===="));
    ASSERT_TRUE(zeros);
    // Four characters carry three bytes; the fourth one compared is the zero that follows them in
    // the buffer.
    const unsigned char expectedZeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(zeros.get(), expectedZeros, 4), 0);

    const CBytes abc(base64Decode("YWJj"));
    ASSERT_TRUE(abc);
    EXPECT_STREQ(reinterpret_cast<const char*>(abc.get()), "abc");

    // Standard text with "A" for zero values decodes like the variant's "=".
    const char* pairs[][2] = {{"ABAA", "=B=="}, {"AAAB", "===B"}, {"/wAA", "/w=="}, {"YWJjAAAB", "YWJj===B"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        const CBytes standard(base64Decode(pair[0]));
        const CBytes variant(base64Decode(pair[1]));
        ASSERT_TRUE(standard && variant);
        // Each group of four characters gives three bytes, and one more is compared for the
        // closing zero: eight characters make 7.
        const std::size_t length = std::strlen(pair[0]) / 4 * 3 + 1;
        EXPECT_EQ(std::memcmp(standard.get(), variant.get(), length), 0);
    }
    EXPECT_EQ(base64Decode(nullptr), nullptr);
}

TEST(Base64Variant, OddTextsStayInsideTheirBuffers)
{
    // Not produced by our writers; what matters is that nothing past the
    // terminator is read and the output fits its buffer.
    const char* odd[] = {"", "Q", "QQ", "QUJ", "QUJDR", "@@@@", "Y W J j"};
    for (const char* text : odd) {
        SCOPED_TRACE(text);
        // Even the empty text gives a buffer; only the null pointer in the test above gives null.
        const CBytes bytes(base64Decode(text));
        ASSERT_TRUE(bytes);
    }
    // A last group of two characters still holds a byte: after QUJD for ABC, RA carries the 8 bits
    // of D.
    const CBytes partial(base64Decode("QUJDRA"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(std::memcmp(partial.get(), "ABCD", 4), 0);
}

TEST(Base64Variant, RandomBuffersRoundTrip)
{
    // The fixed seed gives the same bytes on each run.
    QRandomGenerator random(1234);
    for (unsigned int length : {1u, 2u, 3u, 4u, 5u, 63u, 64u, 65u, 1000u}) {
        SCOPED_TRACE(length);
        std::vector<unsigned char> bytes(length);
        // About a quarter of the bytes are forced to zero, so that zero sextets, the variant's
        // special case, turn up often.
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random.bounded(4) == 0 ? 0 : random.bounded(256));
        const CText text(base64Encode(bytes.data(), length));
        ASSERT_TRUE(text);
        // Lengths round up to whole groups: 4 bytes take 8 characters, 1000 take 1336.
        EXPECT_EQ(std::strlen(text.get()), (length + 2) / 3 * 4);
        EXPECT_EQ(std::strchr(text.get(), 'A'), nullptr);
        const CBytes back(base64Decode(text.get()));
        ASSERT_TRUE(back);
        EXPECT_EQ(std::memcmp(back.get(), bytes.data(), length), 0);
    }
}

TEST(CXMLDocument, EmptyNameGivesAnEmptyDocument)
{
    // Braces, since with parentheses this would declare a function.
    const CXML xml{QString()};
    EXPECT_TRUE(xml.toString().isEmpty());
}

TEST(CXMLDocument, NamedDocumentWritesItsDoctypeAndIndentsByOneSpace)
{
    CXML xml(QStringLiteral("TarnelCopyControlManager"));
    QDomElement root = xml.createRootElement(QStringLiteral("CopyControl"));
    QDomElement item = xml.appendElement(root, QStringLiteral("Item"));
    // item shares its node with the tree, so an attribute set after appending still shows in the
    // text.
    item.setAttribute(QStringLiteral("id"), 1);
    xml.appendElement(item, QStringLiteral("Entry"));
    xml.appendElement(root, QStringLiteral("Last"));

    EXPECT_EQ(xml.toString(), QStringLiteral("<!DOCTYPE TarnelCopyControlManager>\n"
                                             "<CopyControl>\n"
                                             " <Item id=\"1\">\n"
                                             "  <Entry/>\n"
                                             " </Item>\n"
                                             " <Last/>\n"
                                             "</CopyControl>\n"));
}

} // namespace
