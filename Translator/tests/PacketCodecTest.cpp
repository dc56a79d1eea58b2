/*
 * Checks how a record becomes wire bytes and is read back. buildFragments cuts the record into
 * frames, TxPacketData lays out, sums and SLIP-escapes each one, and PacketBuilder finds the
 * frames in a byte stream, unescapes them and parses them into PacketData. The Frame tests mostly
 * fix the byte layout, the cutting and the reasons for rejection. The Reassembly tests feed a
 * builder in chunks, where a partial frame is carried from one call to the next for each source
 * and completed frames are added to the caller's list.
 */
#include "CodecTestMacs.h"
#include "HardwareAddress.h"
#include "PacketBuilder.h"
#include "PacketData.h"
#include "ProtocolTestUtil.h"
#include "TxPacketData.h"

#include <gtest/gtest.h>

namespace {

const quint8 kBroadcast[kMacLength] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr quint32 kDeviceAddress = 0xC0A8000A; // 192.168.0.10

// The discovery record, as the Translator broadcasts it.
const char* const kDiscoveryRecord = "00 00 01 80 10 00 F0 00 02 00 01 84 00 00 00 08";

// A frame from the device carrying payload, as SLIP bytes on the wire.
QByteArray deviceFrame(const QByteArray& payload, quint16 messageId = 7)
{
    // The device is the source and the local side the destination. The total length equals the
    // payload and the offset is 0, so the frame stands for a whole unfragmented record.
    TxPacketData frame;
    EXPECT_TRUE(frame.build(0, kLocalMac, kDeviceMac, messageId, quint32(payload.size()), 0,
                            reinterpret_cast<const quint8*>(payload.constData()), quint32(payload.size())));
    return toQByteArray(frame.bytes());
}

TEST(Frame, DiscoveryBroadcastFrameIsByteExact)
{
    quint8 source[kMacLength];
    ASSERT_TRUE(macTextToWire(QStringLiteral("021122334455"), source));
    const QByteArray record = hexBytes(kDiscoveryRecord);

    TxPacketData frame;
    ASSERT_TRUE(frame.build(0, kBroadcast, source, 0, quint32(record.size()), 0,
                            reinterpret_cast<const quint8*>(record.constData()), quint32(record.size())));
    EXPECT_EQ(frame.messageId(), 0);
    // The 16-byte record gives the length field 0x29, which is 16 + 25. The bytes after that field
    // add up to 2331, and 2331 mod 256 is 27, the checksum 0x1B. No byte between the outer C0
    // marks is C0 or DB, so nothing is escaped here.
    EXPECT_EQ(hexOf(frame.bytes()), "C0 00 29 00 00 FF FF FF FF FF FF 55 44 33 22 11 02 00 00 00 00 00 10 00 00 00 00 "
                                    "00 00 01 80 10 00 F0 00 02 00 01 84 00 00 00 08 1B C0");
}

TEST(Frame, ParseTakesEveryFieldAndKeysBySourceMacInWireOrder)
{
    const QByteArray payload = hexBytes("C0 DB 00 01 02"); // survives SLIP escaping
    TxPacketData sent;
    ASSERT_TRUE(sent.build(1, kLocalMac, kDeviceMac, 0xBEEF, 9000, 4096,
                           reinterpret_cast<const quint8*>(payload.constData()), 5));
    // Decoding works in place, so it is done on a copy. It also removes the END marks, which puts
    // the length field at index 0.
    ProByteArray bytes;
    sent.bytes().copyTo(bytes);
    ASSERT_TRUE(bytes.slipDecode());

    PacketBuilder builder;
    const std::unique_ptr<PacketData> frame = builder.parse(bytes);
    ASSERT_TRUE(frame);
    // Counts the 5 payload bytes plus 25, before escaping: the two bytes that double on the wire
    // do not enter into it.
    EXPECT_EQ(frame->length, 30);
    EXPECT_EQ(frame->moreFragments, 1);
    EXPECT_EQ(hexOf(frame->destinationMac, kMacLength), "55 44 33 22 11 02");
    EXPECT_EQ(hexOf(frame->sourceMac, kMacLength), "56 34 12 DE A0 00");
    EXPECT_EQ(frame->messageId, 0xBEEF);
    EXPECT_EQ(frame->totalLength, 9000u);
    EXPECT_EQ(frame->fragmentOffset, 4096u);
    EXPECT_EQ(hexOf(frame->payload), "C0 DB 00 01 02");
    // The fixed fields take 26 bytes and the payload 5, so the checksum is at index 31, the last
    // of 32 bytes.
    EXPECT_EQ(frame->checksum, bytes.getUInt8(31));
    EXPECT_EQ(frame->key, QStringLiteral("563412DEA000"));
}

// A frame as the wire layout gives it, before escaping, its checksum
// brought to wantedSum by the last payload byte when one is asked for.
QByteArray plainFrame(quint16 more, const quint8* destination, const quint8* source, quint16 id, quint32 total,
                      quint32 offset, QByteArray payload, int wantedSum = -1)
{
    // Big-endian bytes of value, highest first; the cast to char keeps the low eight bits of each
    // shift.
    const auto be = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i)
            out += char(value >> (8 * i));
        return out;
    };
    const auto build = [&]() {
        // The 25 is what follows the length field besides the payload: flag 2, two addresses 12,
        // id 2, total 4, offset 4 and checksum 1. The length field does not count its own two
        // bytes.
        QByteArray frame = be(quint32(payload.size() + 25), 2) + be(more, 2)
                           + QByteArray(reinterpret_cast<const char*>(destination), kMacLength)
                           + QByteArray(reinterpret_cast<const char*>(source), kMacLength) + be(id, 2) + be(total, 4)
                           + be(offset, 4) + payload;
        // The sum starts at index 2, so the length field is not covered by it.
        return frame + char(byteSum(reinterpret_cast<const quint8*>(frame.constData()) + 2, quint32(frame.size() - 2)));
    };
    // Building once with the last byte at 0 gives the sum of everything else; the difference
    // modulo 256 is the byte still needed. With the addresses, id 7, total 5 and payload 01 02 03
    // 04 00 used below, that sum is 0x31, so a wanted 0xC0 makes the last byte 0x8F. The payload
    // must hold at least one byte. It is passed by value, so the caller's copy stays as it was.
    if (wantedSum >= 0) {
        payload.back() = 0;
        payload.back() = char(wantedSum - quint8(build().back()));
    }
    return build();
}

TEST(Frame, EscapesFallInEveryFixedFieldAndTheChecksum)
{
    const quint8 endAndEsc[kMacLength] = {0xC0, 0x01, 0xDB, 0x02, 0xC0, 0xDB};
    const QByteArray five = hexBytes("01 02 03 04 05");
    // Each case puts an END (C0) or ESC (DB) byte into a different part of the frame. The long
    // payloads are there for the length field: 167 + 25 is 192, or 0xC0, and 194 + 25 is 219, or
    // 0xDB.
    const struct {
        const char* name;
        quint16 more;
        const quint8 *destination, *source;
        quint16 id;
        quint32 total, offset;
        QByteArray payload;
        int wantedSum;
    } cases[] = {
        {"none", 1, kLocalMac, kDeviceMac, 7, 9000, 4096, five, -1},
        {"destination", 0, endAndEsc, kDeviceMac, 7, 5, 0, five, -1},
        {"source", 0, kLocalMac, endAndEsc, 7, 5, 0, five, -1},
        {"flag, id, total and offset", 0xC0DB, kLocalMac, kDeviceMac, 0xDBC0, 0xC0DBC0DB, 0xDB0000C0, five, -1},
        {"length an END", 0, kLocalMac, kDeviceMac, 7, 167, 0, QByteArray(167, 'x'), -1},
        {"length an ESC", 0, kLocalMac, kDeviceMac, 7, 194, 0, QByteArray(194, 'x'), -1},
        {"checksum an END", 0, kLocalMac, kDeviceMac, 7, 5, 0, five, 0xC0},
        {"checksum an ESC", 0, kLocalMac, kDeviceMac, 7, 5, 0, five, 0xDB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray plain =
            plainFrame(c.more, c.destination, c.source, c.id, c.total, c.offset, c.payload, c.wantedSum);
        // Taken from the finished frame because plainFrame may have replaced the last payload byte
        // in its own copy; the frame under test has to carry the same bytes.
        const QByteArray payload = plain.mid(kFramePayloadOffset, c.payload.size());
        TxPacketData sent;
        ASSERT_TRUE(sent.build(c.more, c.destination, c.source, c.id, c.total, c.offset,
                               reinterpret_cast<const quint8*>(payload.constData()), quint32(payload.size())));
        EXPECT_EQ(hexOf(sent.bytes()), hexOf(slipReference(plain)));
        if (c.wantedSum >= 0) {
            // Confirms that the checksum really came out as the special byte; otherwise the case
            // would pass without escaping a checksum at all.
            EXPECT_EQ(quint8(plain.back()), c.wantedSum);
        }
    }
}

TEST(Frame, ParseDropsMalformedFrames)
{
    // A valid 27-byte frame with an empty payload, decoded.
    QByteArray empty = deviceFrame(QByteArray());
    // Cutting off the two END marks is enough to decode this frame, since none of its bytes,
    // checksum 0x22 included, needed an escape.
    empty = empty.mid(1, empty.size() - 2);
    ASSERT_EQ(empty.size(), 27);

    QByteArray badSum = empty;
    badSum[26] = char(badSum[26] + 1);
    // The padding takes the frame above the 27-byte minimum, so it is the claimed length that gets
    // it refused and not its size.
    QByteArray lengthPastEnd = empty + QByteArray(3, '\0');
    lengthPastEnd[1] = 40; // 30 bytes present, 42 claimed
    QByteArray lengthBelowFixedPart = empty;
    // A length of 24 leaves no room for the checksum after the fixed fields; 25, with an empty
    // payload, is the least that does.
    lengthBelowFixedPart[1] = 24;
    // The length field still says 25, so the checksum must be found through that field and not
    // taken from the end of the buffer.
    const QByteArray trailing = empty + hexBytes("AA BB");

    const struct {
        const char* name;
        QByteArray frame;
        bool valid;
    } cases[] = {
        {"empty payload", empty, true},
        {"bytes after the checksum ignored", trailing, true},
        {"bad checksum", badSum, false},
        {"shorter than 27 bytes", empty.left(26), false},
        {"length field past the end", lengthPastEnd, false},
        {"length field below the fixed part", lengthBelowFixedPart, false},
    };
    PacketBuilder builder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProByteArray bytes;
        fill(bytes, c.frame);
        const std::unique_ptr<PacketData> frame = builder.parse(bytes);
        ASSERT_EQ(bool(frame), c.valid);
        if (frame) {
            EXPECT_TRUE(frame->payload.isEmpty());
        }
    }
}

TEST(Frame, RecordsAreCutIntoFourKilobyteFragments)
{
    // Frames are sized before they are escaped: records of nothing but
    // escapes, short and long, need room beyond that.
    const struct {
        quint32 recordLength;
        std::vector<quint32> payloads;
        bool allEscapes;
    } cases[] = {
        {1, {1}, false},
        {4096, {4096}, false},
        {4097, {4096, 1}, false},
        {8192, {4096, 4096}, false},
        {10000, {4096, 4096, 1808}, false},
        {300, {300}, true},
        {5000, {4096, 904}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordLength);
        ProByteArray record;
        // In the escape cases every third byte, from the first on, is DB and the others are C0, so
        // each takes two bytes on the wire: a full 4096-byte payload becomes 8192.
        for (quint32 i = 0; i < c.recordLength; ++i)
            record.appendUInt8(c.allEscapes ? (i % 3 ? 0xC0 : 0xDB) : quint8(i * 7));
        TxPacketDatas sent;
        ASSERT_TRUE(buildFragments(record, kLocalMac, kDeviceMac, 42, sent));
        ASSERT_EQ(sent.size(), c.payloads.size());

        PacketBuilder builder;
        PacketDatas frames;
        for (const auto& frame : sent) {
            const ProByteArray& wire = frame->bytes();
            builder.build(kDeviceAddress, QByteArrayView(reinterpret_cast<const char*>(wire.data()), wire.length()),
                          frames);
        }
        ASSERT_EQ(frames.size(), c.payloads.size());
        ProByteArray joined;
        for (size_t i = 0; i < frames.size(); ++i) {
            const PacketData& frame = *frames[i];
            EXPECT_EQ(frame.payload.length(), c.payloads[i]);
            // The flag is 1 on every fragment but the last, while each one carries the full record
            // length and its own offset. A record of 10000 bytes gives offsets 0, 4096 and 8192,
            // the last with 1808 bytes.
            EXPECT_EQ(frame.moreFragments, i + 1 < frames.size() ? 1 : 0);
            EXPECT_EQ(frame.fragmentOffset, 4096 * i);
            EXPECT_EQ(frame.totalLength, c.recordLength);
            EXPECT_EQ(frame.messageId, 42);
            frame.payload.copyTo(joined);
        }
        EXPECT_EQ(toQByteArray(joined), toQByteArray(record));
    }

    ProByteArray none;
    TxPacketDatas sent;
    // A record without bytes yields no frame at all, not one frame with an empty payload.
    EXPECT_FALSE(buildFragments(none, kLocalMac, kDeviceMac, 0, sent));
    EXPECT_TRUE(sent.empty());
}

TEST(Frame, MacTextIsWrittenLastOctetFirst)
{
    quint8 mac[kMacLength] = {};
    ASSERT_TRUE(macTextToWire(QStringLiteral("0011aaBBccDD"), mac));
    EXPECT_EQ(hexOf(mac, kMacLength), "DD CC BB AA 11 00");
    // The text is written in the order the bytes are stored, so going from text to wire and back
    // reverses the octets instead of restoring the input.
    EXPECT_EQ(hardwareAddressText(mac), QStringLiteral("DDCCBBAA1100"));

    // The last two have the right length, but their first pair holds a sign or a space, which
    // number parsers such as strtoul accept. Each character has to be a hex digit.
    for (const char* bad : {"", "0011AABBCCD", "0011AABBCCDDE", "0011AABBCCDG", "+011AABBCCDD", " 011AABBCCDD"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(macTextToWire(QString::fromLatin1(bad), mac));
    }
    // The refused texts left the address from the first conversion untouched.
    EXPECT_EQ(hexOf(mac, kMacLength), "DD CC BB AA 11 00");
}

// Feeds chunks to one builder as a socket would.
TEST(Frame, EverySourceKeepsItsOwnKeyBeyondTheSharedTexts)
{
    // More sources than the texts kept for the life of the process, each
    // sending twice, through two builders.
    PacketBuilder first;
    PacketBuilder second;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1100; ++i) {
            // The counter is split over two bytes, so the 1100 addresses all differ: 300, for
            // example, gives 01 2C.
            const quint8 source[kMacLength] = {0x00, 0x0A, 0x35, quint8(i >> 8), quint8(i), 0x01};
            TxPacketData tx;
            ASSERT_TRUE(tx.build(0, kLocalMac, source, 1, 0, 0, nullptr, 0));
            const QByteArrayView wire(reinterpret_cast<const char*>(tx.bytes().data()), tx.bytes().length());
            PacketDatas frames;
            // Odd sources go to one builder and even ones to the other, the same in both rounds,
            // so each builder meets its sources a second time. The address argument is 1
            // throughout: the key has to come from the MAC inside the frame.
            ASSERT_EQ((i % 2 ? first : second).build(1, wire, frames), 1);
            ASSERT_EQ(frames[0]->key, hardwareAddressText(source)) << i;
        }
    }
}

class Reassembly : public ::testing::Test {
protected:
    int feed(const QByteArray& chunk, quint32 source = kDeviceAddress)
    {
        // Completed frames are added to the list and the empty ones to the counter; neither is
        // cleared between calls, so the tests check running totals.
        return builder.build(source, chunk, frames, &emptyFrames);
    }

    PacketBuilder builder;
    PacketDatas frames;
    quint32 emptyFrames = 0;
};

TEST_F(Reassembly, EmptyFramesAreCountedNotDelivered)
{
    EXPECT_EQ(feed(hexBytes("C0 C0")), 0);
    EXPECT_EQ(feed(hexBytes("C0 C0 C0")), 0);
    EXPECT_EQ(feed(hexBytes("C0")), 0);
    // The six END bytes pair up across the calls. The third one of the second chunk opens a frame,
    // which the lone END of the last chunk closes.
    EXPECT_EQ(emptyFrames, 3u);
    EXPECT_TRUE(frames.empty());

    PacketDatas ignored;
    EXPECT_EQ(builder.build(kDeviceAddress, hexBytes("C0 C0"), ignored), 0) << "no counter given";
}

TEST_F(Reassembly, FrameSpansChunksAndChunksHoldSeveralFrames)
{
    const QByteArray one = deviceFrame(hexBytes("01 02 03"), 1);
    EXPECT_EQ(feed(one.left(1)), 0);
    EXPECT_EQ(feed(one.mid(1, one.size() - 2)), 0);
    EXPECT_EQ(feed(one.right(1)), 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(hexOf(frames[0]->payload), "01 02 03");

    const QByteArray two = deviceFrame(hexBytes("04"), 2);
    EXPECT_EQ(feed(one + two), 2);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2]->messageId, 2);
    // The END that closes one frame and the END that opens the next stand side by side, and this
    // must not count as an empty frame.
    EXPECT_EQ(emptyFrames, 0u);
}

TEST_F(Reassembly, BadFramesAreDroppedAndTheStreamGoesOn)
{
    const QByteArray good = deviceFrame(hexBytes("AA"), 3);
    QByteArray damaged = good;
    // The byte before the closing END is the checksum, here 0xC9. Flipping its lowest bit gives
    // 0xC8, which is neither END nor ESC, so the framing stays intact and just the sum is wrong.
    damaged[damaged.size() - 2] = char(damaged[damaged.size() - 2] ^ 0x01);

    EXPECT_EQ(feed(damaged + good), 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->messageId, 3);

    // A broken escape fails the checksum like any other damage.
    QByteArray escape = good;
    // Index 5 is the first destination byte, 0x55, so the inserted ESC is followed by neither DC
    // nor DD and forms no valid escape.
    escape.insert(5, char(0xDB));
    EXPECT_EQ(feed(escape), 0);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(Reassembly, BytesOutsideAFrameDropTheRestOfTheChunk)
{
    const QByteArray good = deviceFrame(hexBytes("AA"));
    EXPECT_EQ(feed(hexBytes("41") + good), 0);
    EXPECT_TRUE(frames.empty());

    // Frames completed before the garbage stay; the result says the chunk was cut.
    EXPECT_EQ(feed(good + hexBytes("41") + good), 0);
    // The call returned 0 although it delivered a frame, so a result of 0 does not mean that the
    // list is unchanged.
    EXPECT_EQ(frames.size(), 1u);

    // The next chunk starts afresh.
    EXPECT_EQ(feed(good), 1);
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(Reassembly, EachSourceHasItsOwnPartialFrame)
{
    const QByteArray a = deviceFrame(hexBytes("0A"), 10);
    const QByteArray b = deviceFrame(hexBytes("0B"), 11);
    feed(a.left(8), 1);
    feed(b.left(5), 2);
    feed(a.mid(8), 1);
    feed(b.mid(5), 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->messageId, 10);
    EXPECT_EQ(frames[1]->messageId, 11);

    // clear() forgets a frame under way.
    feed(a.left(8), 1);
    builder.clear();
    // With its beginning forgotten, the rest of the frame starts with a byte outside any frame and
    // is dropped. Its closing END goes with it and does not open a new one.
    EXPECT_EQ(feed(a.mid(8), 1), 0);
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(Reassembly, FrameThatNeverEndsIsCappedAndDropped)
{
    // The bytes hold no END, so the frame never closes. A 16-bit length describes at most 65537
    // decoded bytes, or 131074 if each is escaped. Two of these chunks make 131072, and the third
    // goes well past that limit.
    const QByteArray junk(64 * 1024, '\x11');
    feed(hexBytes("C0"));
    feed(junk);
    feed(junk);
    EXPECT_EQ(feed(junk), 0); // past any frame the length field can describe

    // The next chunk that starts a frame is read normally.
    EXPECT_EQ(feed(deviceFrame(hexBytes("01"))), 1);
}

TEST_F(Reassembly, FramesOfEverySizeDecodeAlikeWholeOrInAnyChunks)
{
    // Sizes up and down, so that buffers kept from a longer frame serve a
    // shorter one; escapes at both ends of a payload and runs of them.
    QByteArray mixed(4000, '\0');
    // Because 31 is odd, every stretch of 256 bytes takes on all 256 values, END and ESC among
    // them.
    for (int i = 0; i < mixed.size(); ++i)
        mixed[i] = char(i * 31);
    const QByteArray payloads[] = {
        mixed,
        hexBytes("C0"),
        QByteArray(300, char(0xDB)),
        hexBytes("DB 01 02 C0"),
        hexBytes("C0 DB C0 DB DC DD"),
        mixed.left(17),
    };
    // The two END bytes after each frame form an empty frame, so the count of empty frames must
    // equal the number of payloads for every chunk size.
    QByteArray wire;
    for (int i = 0; i < int(std::size(payloads)); ++i)
        wire += deviceFrame(payloads[i], quint16(i)) + hexBytes("C0 C0");

    for (const int chunk : {int(wire.size()), 1, 7, 1000, 4096}) {
        SCOPED_TRACE(chunk);
        // A new builder for each chunk size keeps a partial frame from an earlier pass from
        // affecting this one.
        PacketBuilder fresh;
        PacketDatas got;
        quint32 empty = 0;
        for (int at = 0; at < wire.size(); at += chunk)
            fresh.build(kDeviceAddress, QByteArrayView(wire).sliced(at, qMin(chunk, int(wire.size()) - at)), got,
                        &empty);
        ASSERT_EQ(got.size(), std::size(payloads));
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]->messageId, i);
            EXPECT_EQ(toQByteArray(got[i]->payload), payloads[i]);
        }
        EXPECT_EQ(empty, std::size(payloads));
    }
}

TEST_F(Reassembly, WholeFrameTooLongForTheLengthFieldIsDroppedWithItsChunk)
{
    const QByteArray good = deviceFrame(hexBytes("01"));
    // The content alone fills kMaxEncodedFrame and the two END marks come on top. Unlike the frame
    // that never ends, this one arrives complete in a single chunk, so the limit must hold there
    // as well.
    const QByteArray huge = hexBytes("C0") + QByteArray(int(PacketBuilder::kMaxEncodedFrame), '\x11') + hexBytes("C0");
    EXPECT_EQ(feed(good + huge + good), 0);
    EXPECT_EQ(frames.size(), 1u) << "the frame before it stays";
    // The good frame behind the oversized one was lost with its chunk, but the builder is ready
    // for a new frame in the next call.
    EXPECT_EQ(feed(good), 1);
}

} // namespace
