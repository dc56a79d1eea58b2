/*
 * Exercises the IStream over a global memory block: positions, sizes, clones, block ownership and
 * refused arguments. Fixture tests start with an empty stream, and teardown expects its release to
 * drop the last reference, so a leaked one fails the test. The tests outside the fixture create
 * their own stream, because they pass a block of their own or check creation itself.
 */
#include "ComStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LARGE_INTEGER move(LONGLONG n)
{
    LARGE_INTEGER li;
    li.QuadPart = n;
    return li;
}

ULONGLONG statSize(IStream* s)
{
    // Asking for no name means there is no name string to free afterwards.
    STATSTG st;
    EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.type, static_cast<DWORD>(STGTY_STREAM));
    return st.cbSize.QuadPart;
}

struct StreamFixture : ::testing::Test {
    void SetUp() override { ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK); }
    void TearDown() override { EXPECT_EQ(stream->Release(), 0u); }
    IStream* stream = nullptr;
};

TEST_F(StreamFixture, WriteSeekReadRoundTrip)
{
    ULONG n = 0;
    ASSERT_EQ(stream->Write("hello world", 11, &n), S_OK);
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(statSize(stream), 11u);

    ULARGE_INTEGER pos;
    // Five back from the end of 11 bytes is position 6, the "w". The read asks for 16 bytes, gets
    // 5 and still succeeds, so n is what gives the length.
    ASSERT_EQ(stream->Seek(move(-5), STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 6u);
    char buf[16] = {};
    ASSERT_EQ(stream->Read(buf, sizeof buf, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), "world");

    ASSERT_EQ(stream->Seek(move(0), STREAM_SEEK_SET, nullptr), S_OK);
    // From 0, two forward and one back leave position 1, where "ello" begins.
    ASSERT_EQ(stream->Seek(move(2), STREAM_SEEK_CUR, &pos), S_OK);
    ASSERT_EQ(stream->Seek(move(-1), STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 1u);
    ASSERT_EQ(stream->Read(buf, 4, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), "ello");
}

TEST_F(StreamFixture, SeekBeforeStartIsRefusedAndKeepsThePosition)
{
    stream->Write("abc", 3, nullptr);
    ULARGE_INTEGER pos;
    // With 3 bytes written, -4 from the end would be position -1. The zero move below reads the
    // position back and finds it still at 3.
    EXPECT_EQ(stream->Seek(move(-4), STREAM_SEEK_END, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(move(-1), STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(move(0), STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 3u);
    EXPECT_EQ(stream->Seek(move(0), 7, &pos), STG_E_INVALIDFUNCTION);
}

TEST_F(StreamFixture, WritingPastTheEndFillsTheGapWithZeros)
{
    stream->Write("ab", 2, nullptr);
    // Seeking past the end is allowed and adds no bytes; only the write at 5 makes the size 5 + 1
    // = 6.
    stream->Seek(move(5), STREAM_SEEK_SET, nullptr);
    char buf[8];
    ULONG n = 1;
    EXPECT_EQ(stream->Read(buf, 8, &n), S_OK);
    EXPECT_EQ(n, 0u); // nothing past the end yet
    stream->Write("z", 1, nullptr);
    EXPECT_EQ(statSize(stream), 6u);
    stream->Seek(move(0), STREAM_SEEK_SET, nullptr);
    stream->Read(buf, 8, &n);
    // The explicit length keeps the zeros inside the literal, which would otherwise end the string
    // after "ab".
    EXPECT_EQ(std::string(buf, n), std::string("ab\0\0\0z", 6));
}

TEST_F(StreamFixture, SetSizeTruncatesAndGrows)
{
    stream->Write("abcdef", 6, nullptr);
    ULARGE_INTEGER size;
    size.QuadPart = 2;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    EXPECT_EQ(statSize(stream), 2u);
    size.QuadPart = 100;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    EXPECT_EQ(statSize(stream), 100u);
}

TEST_F(StreamFixture, CloneSharesTheBytesButNotThePosition)
{
    stream->Write("abcd", 4, nullptr);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    // The clone goes back to 0 while the original stays at 4, so "e" is appended and the clone
    // reads five bytes, one of them written after it was made.
    clone->Seek(move(0), STREAM_SEEK_SET, nullptr);
    stream->Write("e", 1, nullptr);
    char buf[8];
    ULONG n = 0;
    clone->Read(buf, 8, &n);
    EXPECT_EQ(std::string(buf, n), "abcde");
    EXPECT_EQ(clone->Release(), 0u);
}

TEST(MemoryStream, ExistingBlockStaysWithTheCallerWithoutDeleteOnRelease)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, "wxyz", 4);
    GlobalUnlock(block);

    IStream* s = nullptr;
    // FALSE leaves the block with the caller, who still reads and frees it after the stream is
    // gone.
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
    EXPECT_EQ(statSize(s), 4u);
    HGLOBAL same = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(s, &same), S_OK);
    EXPECT_EQ(same, block);
    s->Seek(move(0), STREAM_SEEK_END, nullptr);
    // This write has to enlarge the 4-byte block. Its memory may move, so the test locks the
    // handle again below instead of using the earlier pointer.
    s->Write("!", 1, nullptr);
    EXPECT_EQ(s->Release(), 0u);

    // The allocator may round a block up, so only a lower bound can be checked.
    ASSERT_GE(GlobalSize(block), 5u);
    EXPECT_EQ(std::string(static_cast<char*>(GlobalLock(block)), 5), "wxyz!");
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryStream, BadArguments)
{
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    EXPECT_EQ(s->Read(nullptr, 4, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(s->Write(nullptr, 4, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(s->Stat(nullptr, 0), STG_E_INVALIDPOINTER);
    IUnknown* unknown = nullptr;
    EXPECT_EQ(s->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
    s->Release();
}

} // namespace
