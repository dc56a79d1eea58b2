/*
 * Checks how blocks are rounded, kept and reused by proMemory, first directly and then through the
 * buffers, frames and records built on it. The last test passes decoded records between threads,
 * so blocks are freed on other threads than the one that took them. Its threads run one after
 * another: each is joined before the main thread touches the shared lists again, which is why
 * these need no lock.
 */
#include "CodecTestMacs.h"
#include "CommandData.h"
#include "PacketBuilder.h"
#include "PrmBuilder.h"
#include "ProMemory.h"
#include "ProtocolTestUtil.h"
#include "TxCommandData.h"
#include "TxPacketData.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(BlockCache, SizesRoundUpAndAFreedBlockIsTheNextOfItsSize)
{
    // Sizes round up to a power of two from 32 to 8192, and zero still gets 32. Above that the
    // size stays as asked: 8193 gives 8193.
    const struct {
        std::size_t asked;
        std::size_t given;
    } sizes[] = {{0, 32},      {1, 32},      {32, 32},     {33, 64},     {100, 128},
                 {4096, 4096}, {4097, 8192}, {8192, 8192}, {8193, 8193}, {70000, 70000}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.asked);
        EXPECT_EQ(proMemory::blockSize(s.asked), s.given);
    }

    // 100 and 120 both round up to 128, so they share a class. Release is told the size as well,
    // and it must fall in the class that was allocated.
    void* first = proMemory::allocate(100);
    ASSERT_NE(first, nullptr);
    proMemory::release(first, 100);
    // Any size of the same class takes the block just kept.
    void* again = proMemory::allocate(120);
    EXPECT_EQ(again, first);
    proMemory::release(again, 120);
    // Releasing null is allowed and does nothing.
    proMemory::release(nullptr, 100);
}

TEST(BlockCache, BuffersKeepTheirBytesWhileGrowingThroughEverySize)
{
    ProByteArray buffer;
    QByteArray expected;
    // Inline, every cached size, then past the largest into system blocks.
    for (int i = 0; i < 20000; ++i) {
        // The pattern repeats only every 256 bytes, so bytes lost or moved in a change of block
        // show up.
        const quint8 byte = quint8(i * 7);
        ASSERT_TRUE(buffer.appendUInt8(byte));
        expected.append(char(byte));
    }
    EXPECT_EQ(toQByteArray(buffer), expected);
    ProByteArray copy;
    ASSERT_TRUE(buffer.copyTo(copy));
    // Cleared before the copy is read, so a copy that shared the block would be caught.
    buffer.clear();
    EXPECT_EQ(toQByteArray(copy), expected);
}

// Frames and records are decoded on a transport thread and freed on the GUI
// thread; the decoding thread may end before they are freed.
TEST(BlockCache, ObjectsMadeOnOneThreadAreFreedOnAnother)
{
    ParameterDatas list = parameters({[](ParameterData& p) { return p.setUInt16(0x0101); },
                                      [](ParameterData& p) { return p.setString(QStringLiteral("Main L")); },
                                      [](ParameterData& p) { return p.setDouble(-2.5); }});
    ProByteArray block;
    TxCommandData record;
    TxPacketDatas frames;
    ASSERT_TRUE(list.serialize(block));
    ASSERT_TRUE(record.build(9, 1, 0x8001, 0x0001, 0, 1, block));
    ASSERT_TRUE(buildFragments(record.record(), kLocalMac, kDeviceMac, 9, frames));
    // The record fits in one frame, so the front frame is the whole wire image.
    ASSERT_EQ(frames.size(), 1u);
    const QByteArray wire = toQByteArray(frames.front()->bytes());

    constexpr int kRounds = 300;
    CommandDatas received;
    std::thread decoder([&] {
        // Both builders live and die on the decoding thread, while the records they made stay in
        // received and outlive them.
        PacketBuilder packets;
        PrmBuilder records;
        for (int i = 0; i < kRounds; ++i) {
            PacketDatas decoded;
            packets.build(0x0A000001, wire, decoded);
            records.build(decoded, received);
        }
    });
    // The join must come before received is read, as it makes the thread's writes visible here.
    decoder.join();
    ASSERT_EQ(received.size(), size_t(kRounds));

    // Freed here, then made again here and on a second thread from what this
    // thread kept.
    received.resize(kRounds / 2);
    // Half of the records were freed on this thread just now; the rest must be unharmed by that.
    for (const auto& command : received) {
        ASSERT_EQ(command->parameters.count(), 3);
        EXPECT_EQ(command->parameters.at(1)->toString(), QStringLiteral("Main L"));
        EXPECT_EQ(command->parameters.at(2)->toDouble(), -2.5);
    }
    std::thread sender([&] {
        TxPacketDatas again;
        for (int i = 0; i < kRounds; ++i)
            ASSERT_TRUE(buildFragments(record.record(), kLocalMac, kDeviceMac, 9, again));
        // Frees the other half on a third thread, which neither made the records nor freed the
        // first half.
        received.clear();
        // The same record, addresses and sequence number must give the same bytes, even in reused
        // blocks.
        EXPECT_EQ(toQByteArray(again.back()->bytes()), wire);
    });
    sender.join();
    TxPacketDatas here;
    ASSERT_TRUE(buildFragments(record.record(), kLocalMac, kDeviceMac, 9, here));
    EXPECT_EQ(toQByteArray(here.front()->bytes()), wire);
}

} // namespace
