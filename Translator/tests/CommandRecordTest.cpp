/*
 * Checks, byte by byte, how parameters, blocks of parameters, command records and frames are
 * written and read back, and how records cut into fragments are joined again. The plain tests
 * compare the writers with fixed bytes or with a second way of writing the same record. The
 * fixture tests wrap payloads in wire frames, pass these through a packet builder into a record
 * builder and look at the commands that come out. Unfinished records stay in the record builder
 * between two feeds, so within a test the order of the feeds matters. The last tests press on the
 * record builder's limits: how many records may be under way, how long they may be, how much
 * memory is kept and how long fragments are waited for.
 */
#include "CodecTestMacs.h"
#include "CommandData.h"
#include "PacketBuilder.h"
#include "ParameterData.h"
#include "ParameterDatas.h"
#include "PrmBuilder.h"
#include "ProtocolTestUtil.h"
#include "TxCommandData.h"
#include "TxPacketData.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace {

// A second sender, so that tests can tell records apart by source; commands from it carry the key
// 010203040506.
const quint8 kOtherMac[kMacLength] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
// The key a command from kDeviceMac carries: the address bytes in their array order, in upper-case
// hex without separators.
const QString kDeviceKey = QStringLiteral("563412DEA000");

// Runs the setter on a new parameter, so no earlier value can show in the returned hex text.
std::string encodingOf(const std::function<bool(ParameterData&)>& set)
{
    ParameterData parameter;
    EXPECT_TRUE(set(parameter));
    return hexOf(parameter.byteArray());
}

// The first byte is the type and the value follows with its high byte first: 0x1234 becomes 02 12
// 34. Strings, blobs and typed bytes put a four-byte length before their bytes, so "AB" becomes 80
// 00 00 00 02 41 42. A signed 32-bit value is written under the unsigned type 04, and a reader
// cannot tell the two apart.
TEST(ParameterData, SettersWriteTheWireEncoding)
{
    const struct {
        const char* name;
        std::function<bool(ParameterData&)> set;
        const char* bytes;
    } cases[] = {
        {"none", [](ParameterData& p) { return p.setNone(); }, "00"},
        {"uint8", [](ParameterData& p) { return p.setUInt8(0xFE); }, "01 FE"},
        {"uint16", [](ParameterData& p) { return p.setUInt16(0x1234); }, "02 12 34"},
        {"uint32", [](ParameterData& p) { return p.setUInt32(0x01020304); }, "04 01 02 03 04"},
        {"int8", [](ParameterData& p) { return p.setInt8(-2); }, "81 FE"},
        {"int16", [](ParameterData& p) { return p.setInt16(-2); }, "82 FF FE"},
        {"int32 as uint32", [](ParameterData& p) { return p.setInt32(-1); }, "04 FF FF FF FF"},
        {"float", [](ParameterData& p) { return p.setFloat(1.0f); }, "44 3F 80 00 00"},
        {"double", [](ParameterData& p) { return p.setDouble(1.0); }, "48 3F F0 00 00 00 00 00 00"},
        {"string", [](ParameterData& p) { return p.setString(QStringLiteral("AB")); }, "80 00 00 00 02 41 42"},
        {"empty blob", [](ParameterData& p) { return p.setBlob(nullptr, 0); }, "80 00 00 00 00"},
        {"typed", [](ParameterData& p) { return p.setTyped(0x33, "\x7F", 1); }, "33 00 00 00 01 7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodingOf(c.set), c.bytes);
    }

    // A setter replaces the whole encoding.
    ParameterData parameter;
    // The double takes nine bytes and the 8-bit value two; a setter that wrote over the start
    // without shortening the buffer would leave seven stale bytes.
    parameter.setDouble(2.5);
    parameter.setUInt8(7);
    EXPECT_EQ(hexOf(parameter.byteArray()), "01 07");
}

// Readers go by the bytes held rather than by the type: a value with enough bytes is read from its
// front, one with too few gives zero. Text and blobs do depend on the type.
TEST(ParameterData, ReadersTakeTheValueAndGiveZeroWhenTooShort)
{
    ParameterData p;
    p.setInt32(-1);
    EXPECT_EQ(p.type(), 0x04);
    EXPECT_EQ(p.size(), 5u);
    EXPECT_EQ(p.toInt32(), -1);
    EXPECT_EQ(p.toUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(p.toInt16(), -1) << "the first two value bytes";
    EXPECT_EQ(p.toDouble(), 0.0) << "too short for a double";

    p.setFloat(-3.25f);
    EXPECT_EQ(p.toFloat(), -3.25f);
    p.setDouble(-3.25);
    EXPECT_EQ(p.toDouble(), -3.25);
    p.setInt8(-128);
    EXPECT_EQ(p.toInt8(), -128);
    // One value byte is there and two are needed, so the result is 0 and not 0x80 or 0x8000.
    EXPECT_EQ(p.toUInt16(), 0);

    p.setString(QStringLiteral("AB"));
    EXPECT_EQ(p.toString(), QStringLiteral("AB"));
    ProByteArray blob;
    // A byte put in beforehand, which would show as EE 41 42 if toBlob appended.
    blob.appendUInt8(0xEE);
    ASSERT_TRUE(p.toBlob(blob));
    EXPECT_EQ(hexOf(blob), "41 42") << "toBlob empties the buffer first";

    p.setTyped(0x80, "A\0B", 3);
    EXPECT_EQ(p.toString(), QStringLiteral("A")) << "a NUL ends the text";

    // The value bytes are the letters AB, but the type is a number: toBlob still succeeds and
    // leaves the buffer empty, and the text is empty too.
    p.setUInt16(0x4142);
    ASSERT_TRUE(p.toBlob(blob));
    EXPECT_TRUE(blob.isEmpty());
    EXPECT_EQ(p.toString(), QString());

    // A cleared parameter has no bytes at all, unlike one set to none, whose encoding is the
    // single byte 00. Its type reads as 0 in both cases.
    p.clear();
    EXPECT_EQ(p.type(), 0);
    EXPECT_EQ(p.size(), 0u);
    EXPECT_EQ(p.toUInt8(), 0);
}

// setRaw gets no length, so the type alone decides how many bytes are taken from the source; the
// sizes here count the type byte as well. Type 0x48 takes eight value bytes, which is why wire has
// eight. Types 0x00 and 0x33 take none.
TEST(ParameterData, RawValuesTakeTheWidthOfTheirType)
{
    const quint8 wire[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const struct {
        quint8 type;
        quint32 size;
    } cases[] = {{0x01, 2}, {0x81, 2}, {0x02, 3}, {0x82, 3}, {0x04, 5},
                 {0x84, 5}, {0x44, 5}, {0x48, 9}, {0x00, 1}, {0x33, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        ParameterData p;
        ASSERT_TRUE(p.setRaw(c.type, wire));
        EXPECT_EQ(p.type(), c.type);
        EXPECT_EQ(p.size(), c.size);
        // The value bytes are taken over in wire order, without swapping: type 0x02 holds 11 22.
        EXPECT_EQ(hexOf(p.data() + 1, p.size() - 1), hexOf(wire, c.size - 1));
    }
}

// Callers may keep pointers to elements, so an element must stay at its address while the list
// grows, is moved, or mixes elements from its block with separately allocated ones. The pointers
// gathered in made are compared with the list after each move.
TEST(ParameterDatas, ElementsMadeInTheListsBlockMixWithAppendedOnesAndSurviveMoves)
{
    ParameterDatas list;
    ASSERT_TRUE(list.reserveNew(2));
    std::vector<ParameterData*> made;
    // One more than the two reserved, so the third element has to be made outside the reserved
    // room.
    for (int i = 0; i < 3; ++i) {
        ParameterData* p = list.appendNew();
        ASSERT_NE(p, nullptr);
        p->setUInt16(quint16(0x100 + i));
        made.push_back(p);
    }
    // The pointer is noted before ownership goes to the list, since appended is null afterwards.
    auto appended = std::make_unique<ParameterData>();
    appended->setString(QStringLiteral("a text longer than sixteen bytes"));
    made.push_back(appended.get());
    list.append(std::move(appended));
    ASSERT_TRUE(list.reserveNew(5)) << "a list with a block makes the rest alone";
    made.push_back(list.appendNew());
    made.back()->setUInt8(7);

    const auto expectHeld = [&made](const ParameterDatas& held) {
        ASSERT_EQ(held.count(), int(made.size()));
        for (int i = 0; i < held.count(); ++i)
            EXPECT_EQ(held.at(i), made[size_t(i)]) << "element " << i << " stays where it was made";
        EXPECT_EQ(held.at(2)->toUInt16(), 0x102);
        EXPECT_EQ(held.at(3)->toString(), QStringLiteral("a text longer than sixteen bytes"));
        EXPECT_EQ(held.at(4)->toUInt8(), 7);
    };
    ParameterDatas moved(std::move(list));
    EXPECT_EQ(list.count(), 0);
    expectHeld(moved);
    // The target already has a block and an element of its own; the move has to replace both, or
    // the count would be six instead of five.
    ParameterDatas target;
    target.reserveNew(1);
    target.appendNew()->setUInt8(1);
    target = std::move(moved);
    EXPECT_EQ(moved.count(), 0);
    expectHeld(target);

    ProByteArray block;
    ASSERT_TRUE(target.serialize(block));
    // A block starts with its parameter count in two bytes and ends with one byte, the sum of
    // everything before it modulo 256.
    EXPECT_EQ(block.getUInt16(0), 5);
    EXPECT_EQ(block.getUInt8(block.length() - 1), byteSum(block.data(), block.length() - 1));

    target.clear();
    EXPECT_TRUE(target.isEmpty());
    ASSERT_TRUE(target.reserveNew(1)) << "a cleared list takes a new block";
    target.appendNew()->setUInt8(2);
    EXPECT_EQ(target.at(0)->toUInt8(), 2);
}

// Switches one parameter between text too long for the buffer's inner storage and short values, so
// both kinds of storage are entered and left with the old value in place.
TEST(ParameterData, OneParameterRewrittenKeepsOnlyItsLatestValue)
{
    ParameterData p;
    const QString longText = QStringLiteral("long enough to leave the buffer's own bytes");
    ASSERT_TRUE(p.setString(longText));
    ASSERT_TRUE(p.setUInt8(9));
    EXPECT_EQ(hexOf(p.byteArray()), "01 09");
    ASSERT_TRUE(p.setString(longText));
    EXPECT_EQ(p.toString(), longText);
    // Source and destination are the same buffer here: releasing or emptying the destination
    // before the bytes are taken would lose the text.
    ASSERT_TRUE(p.setBytes(p.byteArray())) << "from its own encoding";
    EXPECT_EQ(p.toString(), longText);
    const quint8 wide[] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(p.setRaw(0x48, wide));
    EXPECT_EQ(p.toDouble(), 1.0);
}

// An empty list still makes a block: count 0 and checksum 0, three bytes. With one 16-bit value
// the checksum is 00 + 01 + 02 + 12 + 34 = 49 in hex.
TEST(ParameterDatas, SerializeWritesCountParametersAndBlockChecksum)
{
    ParameterDatas list;
    ProByteArray block;
    ASSERT_TRUE(list.serialize(block));
    EXPECT_EQ(hexOf(block), "00 00 00");

    auto value = std::make_unique<ParameterData>();
    value->setUInt16(0x1234);
    list.append(std::move(value));
    // The buffer still holds the empty block; serialize replaces it, so the result does not begin
    // with those three zero bytes.
    ASSERT_TRUE(list.serialize(block));
    EXPECT_EQ(hexOf(block), "00 01 02 12 34 49");

    ParameterDatas copy;
    ASSERT_TRUE(list.copyTo(copy));
    // Changes the original after the copy; a shared element would make the copy read 1 as well.
    list.at(0)->setUInt8(1);
    ASSERT_EQ(copy.count(), 1);
    EXPECT_EQ(copy.at(0)->toUInt16(), 0x1234) << "the copy is deep";
    EXPECT_EQ(copy.at(1), nullptr);
    EXPECT_EQ(copy.at(-1), nullptr);
}

// A record is a twelve-byte header, the blocks, and a last byte. The header holds sequence, header
// byte, command, class, sub-class and block count, then the sum of those eleven bytes. For
// discovery that is 01 + 80 + 10 + F0 + 02 + 01 = 184 in hex, kept as 84. The last byte sums all
// before it, header checksum included: 84 + 84 = 108, kept as 08.
TEST(CommandRecord, TxCommandDataWritesTheRecordsOfTheProtocol)
{
    ProByteArray emptyBlock;
    ParameterDatas().serialize(emptyBlock);
    ParameterDatas one;
    one.append(std::make_unique<ParameterData>());
    one.at(0)->setUInt16(0x1234);
    ProByteArray oneBlock;
    one.serialize(oneBlock);

    const struct {
        const char* name;
        quint16 sequence, command, commandClass, subClass;
        // Held by reference: the block buffers have to be complete before the table is used and
        // must outlive it.
        const ProByteArray& blocks;
        const char* record;
    } cases[] = {
        {"discovery", 0, 0x8010, 0x00F0, 0x0002, emptyBlock, "00 00 01 80 10 00 F0 00 02 00 01 84 00 00 00 08"},
        {"class 01 sub-class 00, index 2", 0, 0x8000, 0x0001, 0x0000, emptyBlock,
         "00 00 01 80 00 00 01 00 00 00 01 83 00 00 00 06"},
        {"one 16-bit parameter", 5, 0x8000, 0x0001, 0x0000, oneBlock,
         "00 05 01 80 00 00 01 00 00 00 01 88 00 01 02 12 34 49 A2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TxCommandData record;
        ASSERT_TRUE(record.build(c.sequence, 1, c.command, c.commandClass, c.subClass, 1, c.blocks));
        EXPECT_EQ(hexOf(record.record()), c.record);
    }
}

// build takes either blocks already serialized or the lists themselves. Both ways have to give the
// same bytes, as the receiver cannot know which one was used.
TEST(CommandRecord, ListsWrittenIntoTheRecordMatchTheirBlocksWrittenApart)
{
    // Received lists, whose bytes are written through, beside made ones;
    // texts longer than a vector step; and records built again in the same
    // object, longer then shorter.
    const auto received = [](const ParameterDatas& sent) {
        ProByteArray block;
        EXPECT_TRUE(sent.serialize(block));
        ParameterDatas list;
        // Hands over the parameters alone: the two count bytes at the front and the checksum at
        // the end are left off, three bytes in all, and the count is passed separately.
        EXPECT_TRUE(list.setEncoded(block.data() + 2, block.length() - 3, quint16(sent.count())));
        return list;
    };
    const QString longText = QStringLiteral("Left main array, upper cabinet");
    // The cases name these lists by index: 0 is empty, 1 has several kinds of parameter, 2 is list
    // 1 as if received, and 3 is small.
    std::vector<ParameterDatas> lists;
    lists.push_back(parameters({}));
    lists.push_back(parameters({u16(0x1234), text(longText), i8(-5), blob(QByteArray(300, '\xC0')), none()}));
    lists.push_back(received(lists[1]));
    lists.push_back(parameters({u32(0xDBC0DBC0), u8(0xC0)}));
    const struct {
        const char* name;
        std::vector<int> lists;
    } cases[] = {
        {"no block", {}},
        {"one empty block", {0}},
        {"every kind of parameter", {1}},
        {"received parameters", {2}},
        {"several blocks", {1, 3, 0, 2}},
        {"one block again, shorter", {3}},
    };
    // Lives through all cases, so each record is built over the one before; bytes left from a
    // longer record would show in the shorter one that ends the table.
    TxCommandData reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProByteArray blocks;
        for (const int i : c.lists) {
            ProByteArray block;
            ASSERT_TRUE(lists[size_t(i)].serialize(block));
            // Appends, unlike serialize, so the blocks end up one behind the other in the case's
            // order.
            ASSERT_TRUE(block.copyTo(blocks));
        }
        // build wants the lists side by side in an array, so they are copied into place; four is
        // the largest number a case uses.
        ParameterDatas inOrder[4];
        for (size_t k = 0; k < c.lists.size(); ++k)
            ASSERT_TRUE(lists[size_t(c.lists[k])].copyTo(inOrder[k]));
        TxCommandData apart;
        ASSERT_TRUE(apart.build(7, 1, 0x8000, 0x00F0, 0x0005, quint16(c.lists.size()), blocks));
        TxCommandData fresh;
        ASSERT_TRUE(fresh.build(7, 1, 0x8000, 0x00F0, 0x0005, inOrder, quint16(c.lists.size())));
        EXPECT_EQ(hexOf(fresh.record()), hexOf(apart.record()));
        ASSERT_TRUE(reused.build(7, 1, 0x8000, 0x00F0, 0x0005, inOrder, quint16(c.lists.size())));
        EXPECT_EQ(hexOf(reused.record()), hexOf(apart.record()));
        // With s as the last byte, the bytes before it also sum to s, so the whole record sums to
        // 2s modulo 256. A record ending in A2 gives 44.
        EXPECT_EQ(reused.checksum(), quint8(2 * reused.record().data()[reused.record().length() - 1]))
            << "the record's last byte sums everything before it";
    }
    // A block count without lists is refused, and the failed build leaves no half-written record
    // behind.
    TxCommandData refused;
    EXPECT_FALSE(refused.build(1, 1, 0x8000, 0x0001, 0x0000, nullptr, 1));
    EXPECT_TRUE(refused.record().isEmpty());
}

// Frames that have been sent are reused as storage. The records go from long to short and back, so
// that a frame is refilled both with less and with more than it held.
TEST(CommandRecord, FramesBuiltAgainInSentFramesMatchNewOnes)
{
    QByteArray large(9000, '\0');
    // 31 is odd, so any 256 bytes in a row hold every byte value once, among them C0 and DB, which
    // need escaping in a frame.
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 31);
    const QByteArray records[] = {large, hexBytes("01 C0 02 DB"), large.left(5000), hexBytes("03")};
    TxPacketDatas spares;
    for (const QByteArray& bytes : records) {
        SCOPED_TRACE(bytes.size());
        ProByteArray record;
        fill(record, bytes);
        TxPacketDatas fresh;
        ASSERT_TRUE(buildFragments(record, kDeviceMac, kLocalMac, 3, fresh));
        TxPacketDatas reused;
        // Takes frames from spares before it makes new ones, and must leave nothing of their old
        // content in the result.
        ASSERT_TRUE(buildFragments(record, kDeviceMac, kLocalMac, 3, reused, &spares));
        ASSERT_EQ(reused.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(hexOf(reused[i]->bytes()), hexOf(fresh[i]->bytes())) << i;
            EXPECT_EQ(reused[i]->messageId(), 3);
        }
        // Sent: handed back for the next record.
        for (auto& frame : reused)
            spares.push_back(std::move(frame));
    }
    // The four records take 3, 1, 2 and 1 frames. Had the spares not been drawn on, 7 would have
    // gathered here.
    EXPECT_EQ(spares.size(), 3u) << "no more frames than the longest record took";
}

// Sends command records through the frame writer, the frame builder and the
// record builder, as a device and the Translator would.
class RecordBuilder : public ::testing::Test {
protected:
    // The block count is passed apart from the blocks, so that a test can announce a number the
    // body does not hold while both record checksums stay right.
    static QByteArray record(quint16 sequence, quint16 blockCount, const QByteArray& blocks, quint16 command = 0x8001)
    {
        ProByteArray body;
        fill(body, blocks);
        TxCommandData tx;
        EXPECT_TRUE(tx.build(sequence, 1, command, 0x0001, 0x0002, blockCount, body));
        return toQByteArray(tx.record());
    }

    static QByteArray block(std::initializer_list<std::function<bool(ParameterData&)>> setters)
    {
        ProByteArray out;
        parameters(setters).serialize(out);
        return toQByteArray(out);
    }

    // One frame; total length and offset default to a one-fragment record.
    PacketDatas frame(const QByteArray& payload, quint16 messageId, qint64 total = -1, quint32 offset = 0,
                      const quint8* source = kDeviceMac)
    {
        // A negative total stands for the payload's own size; the parameter is wider than the
        // 32-bit field so that -1 cannot be mistaken for a length.
        TxPacketData tx;
        EXPECT_TRUE(tx.build(0, kLocalMac, source, messageId, total < 0 ? quint32(payload.size()) : quint32(total),
                             offset, reinterpret_cast<const quint8*>(payload.constData()), quint32(payload.size())));
        // The frame goes through the real unframing step and has to come out as exactly one
        // packet, so a test that expects no command is not passing because the frame itself was
        // refused.
        PacketDatas frames;
        const ProByteArray& wire = tx.bytes();
        packets.build(1, QByteArrayView(reinterpret_cast<const char*>(wire.data()), wire.length()), frames);
        EXPECT_EQ(frames.size(), 1u);
        return frames;
    }

    // Returns how many commands this call completed. They are appended to records, and the
    // fragment count is added to as well, so tests clear records before they look at index 0
    // again.
    int feed(const PacketDatas& frames) { return builder.build(frames, records, &fragments); }

    PacketBuilder packets;
    // Holds the records under way from one feed to the next, by device and message id.
    PrmBuilder builder;
    CommandDatas records;
    // Counts the frames that belong to records of several fragments, as they come in and not when
    // a record is complete.
    quint32 fragments = 0;
};

TEST_F(RecordBuilder, OneFrameRecordBecomesACommand)
{
    const QByteArray blocks = block({u16(0x1234), text(QStringLiteral("Amp 1")), i8(-5)});
    EXPECT_EQ(feed(frame(record(9, 1, blocks), 9)), 1);
    EXPECT_EQ(fragments, 0u) << "a one-fragment record is not acknowledged";
    ASSERT_EQ(records.size(), 1u);

    const CommandData& c = *records[0];
    EXPECT_EQ(c.key, kDeviceKey);
    EXPECT_EQ(c.timedOut, 0);
    EXPECT_EQ(c.sequence, 9);
    EXPECT_EQ(c.headerByte, 1);
    EXPECT_EQ(c.command, 0x8001);
    EXPECT_EQ(c.commandClass, 0x0001);
    EXPECT_EQ(c.subClass, 0x0002);
    EXPECT_EQ(c.blockCount, 1);
    // The block has been split into parameters, so no raw bytes are left over in the body.
    EXPECT_TRUE(c.body.isEmpty());
    ASSERT_EQ(c.parameters.count(), 3);
    EXPECT_EQ(c.parameters.at(0)->toUInt16(), 0x1234);
    EXPECT_EQ(c.parameters.at(1)->toString(), QStringLiteral("Amp 1"));
    EXPECT_EQ(c.parameters.at(2)->toInt8(), -5);
}

// A record with two blocks gives two commands. Both carry the header's sequence and command, but a
// block count of 1 instead of the 2 that was sent.
TEST_F(RecordBuilder, EachBlockBecomesItsOwnCommand)
{
    const QByteArray blocks = block({u8(1)}) + block({u32(2), none()});
    EXPECT_EQ(feed(frame(record(3, 2, blocks), 3)), 2);
    ASSERT_EQ(records.size(), 2u);
    for (const auto& c : records) {
        EXPECT_EQ(c->blockCount, 1);
        EXPECT_EQ(c->sequence, 3);
        EXPECT_EQ(c->command, 0x8001);
    }
    ASSERT_EQ(records[0]->parameters.count(), 1);
    EXPECT_EQ(records[0]->parameters.at(0)->toUInt8(), 1);
    ASSERT_EQ(records[1]->parameters.count(), 2);
    EXPECT_EQ(records[1]->parameters.at(0)->toUInt32(), 2u);
    EXPECT_EQ(records[1]->parameters.at(1)->type(), 0x00);

    records.clear();
    EXPECT_EQ(feed(frame(record(4, 0, QByteArray()), 4)), 0) << "block count 0 yields nothing";
}

// A received block is kept as its bytes until a parameter is read: every
// use of the list must see the same parameters as a list made by setters.
TEST_F(RecordBuilder, ReceivedParametersReadCopySerializeAndGrowAsMadeOnes)
{
    const QByteArray longBlob(40, '\xC0');
    const auto setters = {u16(0x1234), text(QStringLiteral("Amp 1")), i8(-5), blob(longBlob), none()};
    const QByteArray sent = block(setters);
    // Makes a new received list each time, since reading a parameter changes how the list holds it
    // and the cases below need one that is still unread.
    const auto received = [&]() {
        records.clear();
        EXPECT_EQ(feed(frame(record(1, 1, sent), 1)), 1);
        return std::move(records[0]->parameters);
    };
    const auto expectValues = [&](const ParameterDatas& list, int from) {
        ASSERT_GE(list.count(), from + 5);
        EXPECT_EQ(list.at(from)->toUInt16(), 0x1234);
        EXPECT_EQ(list.at(from + 1)->toString(), QStringLiteral("Amp 1"));
        EXPECT_EQ(list.at(from + 2)->toInt8(), -5);
        ProByteArray bytes;
        ASSERT_TRUE(list.at(from + 3)->toBlob(bytes));
        EXPECT_EQ(toQByteArray(bytes), longBlob);
        EXPECT_EQ(list.at(from + 4)->type(), 0x00);
    };
    const auto serialized = [](const ParameterDatas& list) {
        ProByteArray out;
        EXPECT_TRUE(list.serialize(out));
        return toQByteArray(out);
    };

    {
        SCOPED_TRACE("unread, then read");
        const ParameterDatas list = received();
        EXPECT_EQ(list.count(), 5);
        // Serialized before anything is read, and again after: both must give the bytes that came
        // in, checksum included.
        EXPECT_EQ(serialized(list), sent);
        expectValues(list, 0);
        EXPECT_EQ(list.at(5), nullptr);
        EXPECT_EQ(serialized(list), sent);
    }
    {
        SCOPED_TRACE("copied unread, into an empty list and after a parameter");
        ParameterDatas list = received();
        ParameterDatas empty;
        // Copying adds to the target: the empty list ends with the values from index 0, while the
        // one that held a 9 keeps it and has them from index 1.
        ASSERT_TRUE(list.copyTo(empty));
        ParameterDatas after = parameters({u8(9)});
        ASSERT_TRUE(list.copyTo(after));
        // Emptying the source before the copies are read shows whether they still lean on its
        // bytes.
        list.clear();
        EXPECT_TRUE(list.isEmpty());
        expectValues(empty, 0);
        EXPECT_EQ(after.at(0)->toUInt8(), 9);
        expectValues(after, 1);
    }
    {
        SCOPED_TRACE("moved and grown unread");
        ParameterDatas moved(received());
        ParameterDatas target = parameters({u8(9)});
        // The assignment replaces the 9 held before. The two parameters added next join a list
        // that is still unread: 5 + 2 = 7.
        target = std::move(moved);
        auto extra = std::make_unique<ParameterData>();
        extra->setUInt8(7);
        target.append(std::move(extra));
        target.appendNew()->setUInt16(8);
        ASSERT_EQ(target.count(), 7);
        expectValues(target, 0);
        EXPECT_EQ(target.at(5)->toUInt8(), 7);
        EXPECT_EQ(target.at(6)->toUInt16(), 8);
        EXPECT_EQ(serialized(target),
                  block({u16(0x1234), text(QStringLiteral("Amp 1")), i8(-5), blob(longBlob), none(), u8(7), u16(8)}));
    }
}

TEST_F(RecordBuilder, FragmentsJoinPerDeviceAndAreCounted)
{
    // Chosen for the size of the record: 12 header bytes, 2 for the count, 5 for type and length,
    // 4079 of payload and 2 checksums make 4100. Cut at 4096, four bytes are left for the second
    // fragment.
    const QByteArray payload(4079, 'x');
    const QByteArray full = record(6, 1, block({blob(payload)}));
    ASSERT_EQ(full.size(), 4100);

    // The same message id from another device must not mix in.
    EXPECT_EQ(feed(frame(full.left(4096), 6, 4100, 0)), 0);
    EXPECT_EQ(fragments, 1u);
    EXPECT_EQ(feed(frame(full.left(4096), 6, 4100, 0, kOtherMac)), 0);
    // Completes the first device's record alone; the other device's first fragment, with the same
    // message id and total, stays under way until the end of the test.
    EXPECT_EQ(feed(frame(full.mid(4096), 6, 4100, 4096)), 1);
    EXPECT_EQ(fragments, 3u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->key, kDeviceKey);
    ProByteArray joined;
    records[0]->parameters.at(0)->toBlob(joined);
    EXPECT_EQ(toQByteArray(joined), payload);

    // A new first fragment replaces the record under way.
    EXPECT_EQ(feed(frame(full.left(4096), 6, 4100, 0)), 0);
    EXPECT_EQ(feed(frame(full.left(4096), 6, 4100, 0)), 0);
    EXPECT_EQ(feed(frame(full.mid(4096), 6, 4100, 4096)), 1);

    // The other device's record completes on its own.
    EXPECT_EQ(feed(frame(full.mid(4096), 6, 4100, 4096, kOtherMac)), 1);
    EXPECT_EQ(records.back()->key, QStringLiteral("010203040506"));
}

// Everything a record carries, for comparing two decoders' output.
std::string described(const CommandData& c)
{
    // The parameters are compared in their serialized form, so a difference in type shows as well
    // as one in value.
    ProByteArray parameters;
    EXPECT_TRUE(c.parameters.serialize(parameters));
    return c.key.toStdString() + " " + std::to_string(c.timedOut) + " " + std::to_string(c.sequence) + " "
           + std::to_string(c.headerByte) + " " + std::to_string(c.command) + " " + std::to_string(c.commandClass) + " "
           + std::to_string(c.subClass) + " " + std::to_string(c.blockCount) + " " + std::to_string(c.headerChecksum)
           + " " + std::to_string(c.trailingChecksum) + " [" + hexOf(parameters) + "] [" + hexOf(c.body) + "]";
}

TEST_F(RecordBuilder, FramesDecodedStraightIntoRecordsMatchTheTwoSteps)
{
    // A stream with one-frame records from two devices, a record of two
    // fragments, a record of two blocks, escapes, acknowledgements and
    // broken frames, fed in chunks of every kind. The records of one chunk
    // are handed back before the next, so that each is made again in the
    // memory of one from another device or with other parameters.
    const auto wire = [](const QByteArray& payload, quint16 id, quint32 total, quint32 offset, const quint8* source) {
        TxPacketData tx;
        EXPECT_TRUE(tx.build(0, kLocalMac, source, id, total, offset,
                             reinterpret_cast<const quint8*>(payload.constData()), quint32(payload.size())));
        return toQByteArray(tx.bytes());
    };
    // The value C0DB puts both bytes that need escaping into the frame, so small chunks also cut
    // between an escape and the byte it stands for.
    const QByteArray small = record(1, 1, block({u16(0xC0DB), text(QStringLiteral("Amp 1")), i8(-5)}));
    const QByteArray twoBlocks = record(2, 2, block({u8(1)}) + block({u32(7), blob(QByteArray(40, 'b'))}));
    const QByteArray big = record(3, 1, block({blob(QByteArray(5000, '\xDB'))}));
    // Changes one bit in the byte before the closing one, so the frame is still delimited but its
    // checksum no longer fits.
    QByteArray badChecksum = wire(small, 4, quint32(small.size()), 0, kDeviceMac);
    badChecksum[badChecksum.size() - 2] = char(badChecksum[badChecksum.size() - 2] ^ 1);
    // Between the two fragments of the long record come a broken frame and a whole record from the
    // other device; neither may disturb the record under way.
    const QByteArray stream = wire(small, 1, quint32(small.size()), 0, kDeviceMac) + hexBytes("C0 C0")
                              + wire(twoBlocks, 2, quint32(twoBlocks.size()), 0, kOtherMac)
                              + wire(big.left(4096), 3, quint32(big.size()), 0, kDeviceMac) + badChecksum
                              + wire(small, 5, quint32(small.size()), 0, kOtherMac)
                              + wire(big.mid(4096), 3, quint32(big.size()), 4096, kDeviceMac) + hexBytes("C0 DB 01 C0")
                              + wire(twoBlocks, 6, quint32(twoBlocks.size()), 0, kDeviceMac);

    // From the whole stream at once down to single bytes. Both decoders have to carry a frame
    // begun in one chunk over to the next.
    for (const int chunk : {int(stream.size()), 1, 5, 64, 4096}) {
        SCOPED_TRACE(chunk);
        PacketBuilder twoStepPackets;
        PrmBuilder twoStepRecords;
        PacketBuilder directPackets;
        PrmBuilder directRecords;
        quint32 emptyTwoStep = 0, emptyDirect = 0, fragmentsTwoStep = 0, fragmentsDirect = 0;
        std::vector<std::string> twoStep, direct;
        CommandDatas kept;
        for (int at = 0; at < stream.size(); at += chunk) {
            const QByteArrayView part = QByteArrayView(stream).sliced(at, qMin(chunk, int(stream.size()) - at));
            PacketDatas frames;
            CommandDatas made;
            twoStepPackets.build(1, part, frames, &emptyTwoStep);
            const int appended = twoStepRecords.build(frames, made, &fragmentsTwoStep);
            for (const auto& c : made)
                twoStep.push_back(described(*c));
            // The return value is compared chunk by chunk, so a record that came out one chunk
            // early or late would be noticed even though the final lists agree.
            EXPECT_EQ(directPackets.buildRecords(1, part, directRecords, kept, &emptyDirect, &fragmentsDirect),
                      appended);
            for (const auto& c : kept)
                direct.push_back(described(*c));
            // The records are described as text before this, because their memory is used again
            // for the next chunk. The list comes back empty, which keeps a record from being
            // described twice.
            directRecords.recycle(kept);
            EXPECT_TRUE(kept.empty());
        }
        EXPECT_EQ(direct, twoStep);
        // 1 + 2 + 1 + 1 + 2 in the order of completion; the broken frames add nothing.
        EXPECT_EQ(twoStep.size(), 7u) << "two one-block records, two of two blocks, the long one";
        EXPECT_EQ(emptyDirect, emptyTwoStep);
        EXPECT_EQ(emptyDirect, 1u);
        EXPECT_EQ(fragmentsDirect, fragmentsTwoStep);
        EXPECT_EQ(fragmentsDirect, 2u);
    }
}

TEST_F(RecordBuilder, MalformedRecordsAndFragmentsAreDropped)
{
    const QByteArray good = record(2, 1, block({u8(5)}));
    QByteArray badHeader = good;
    // Byte 11 is the header checksum, the last of the header's twelve bytes.
    badHeader[11] = char(badHeader[11] + 1);
    const QByteArray twoBytesShort = good.left(11);

    const struct {
        const char* name;
        QByteArray payload;
        qint64 total;
        quint32 offset;
    } cases[] = {
        {"wrong header checksum", badHeader, -1, 0},
        {"shorter than a header", twoBytesShort, -1, 0},
        {"later fragment with no first one", good, 4096 + good.size(), 4096},
        {"payload longer than the total length", good, good.size() - 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed(frame(c.payload, 2, c.total, c.offset)), 0);
        EXPECT_TRUE(records.empty());
    }

    // A repeated datagram in place of a lost one adds up to the right length;
    // joining it would splice a wrong record, so the record is dropped.
    const QByteArray three = record(2, 1, block({u32(0x01020304), u8(5), none()}));
    // 12 header bytes, 2 for the count, 5 + 2 + 1 for the parameters and 2 checksums; three
    // fragments of eight bytes fit exactly.
    ASSERT_EQ(three.size(), 24);
    EXPECT_EQ(feed(frame(three.left(8), 2, 24, 0)), 0);
    EXPECT_EQ(feed(frame(three.mid(8, 8), 2, 24, 8)), 0);
    // Now 8 + 8 + 8 = 24 bytes have come, as many as announced, yet bytes 16 to 23 are still
    // absent.
    EXPECT_EQ(feed(frame(three.mid(8, 8), 2, 24, 8)), 0);
    // The real last fragment finds no record to join, so it is ignored like a later fragment that
    // never had a first.
    EXPECT_EQ(feed(frame(three.mid(16), 2, 24, 16)), 0);
    EXPECT_TRUE(records.empty());

    EXPECT_EQ(feed(frame(good, 2)), 1) << "the builder goes on with the next record";
}

TEST_F(RecordBuilder, TruncatedBlocksKeepWhatWasRead)
{
    // Three parameters announced, the third cut off inside its value.
    const QByteArray cut = hexBytes("00 03 01 07 02 12 34 04 AA BB");
    EXPECT_EQ(feed(frame(record(1, 1, cut), 1)), 1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0]->parameters.count(), 2);
    EXPECT_EQ(records[0]->parameters.at(1)->toUInt16(), 0x1234);

    // A byte string whose length reaches past the body ends the block.
    records.clear();
    // The announced length is the largest signed 32-bit number, so adding it to a position in an
    // int would overflow. The parameter before it is kept.
    EXPECT_EQ(feed(frame(record(1, 1, hexBytes("00 02 01 07 80 7F FF FF FF 41")), 1)), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->parameters.count(), 1);

    // More blocks announced than the body holds yields only the blocks there are.
    records.clear();
    const QByteArray oneBlock = block({u8(9)});
    // The loop over blocks has to end with the body: one command comes out, not 65535.
    EXPECT_EQ(feed(frame(record(1, 0xFFFF, oneBlock), 1)), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->parameters.at(0)->toUInt8(), 9);
}

TEST_F(RecordBuilder, ClearForgetsPartialRecords)
{
    const QByteArray full = record(8, 1, block({u8(1)}));
    // Six bytes end inside the header, so nothing of the record can be read until the rest
    // arrives.
    feed(frame(full.left(6), 8, full.size(), 0));
    builder.clearDevice(QStringLiteral("010203040506"));
    EXPECT_EQ(feed(frame(full.mid(6), 8, full.size(), 6)), 1) << "another device's clear";

    records.clear();
    feed(frame(full.left(6), 8, full.size(), 0));
    builder.clearDevice(kDeviceKey);
    // With its first fragment forgotten, the rest is a later fragment on its own and yields
    // nothing.
    EXPECT_EQ(feed(frame(full.mid(6), 8, full.size(), 6)), 0);

    feed(frame(full.left(6), 8, full.size(), 0));
    builder.clear();
    EXPECT_EQ(feed(frame(full.mid(6), 8, full.size(), 6)), 0);
    EXPECT_TRUE(records.empty());
}

// Half-built records per device and message id: caps, length and age.
class RecordLimits : public RecordBuilder {
protected:
    // A record in three fragments (4, 2 and the rest of its bytes).
    const QByteArray full = record(1, 1, block({u8(1)}));
    // Where each fragment starts. The record has 18 bytes, so the last fragment takes 12.
    static constexpr quint32 kCuts[] = {0, 4, 6};

    // An address made of one repeated byte, 01 for device 0, so distinct devices get distinct
    // addresses. The storage is static to keep the returned pointer valid; device must be from 0
    // to 31.
    static const quint8* mac(int device)
    {
        static quint8 macs[32][kMacLength];
        std::fill(std::begin(macs[device]), std::end(macs[device]), quint8(device + 1));
        return macs[device];
    }

    // Feeds fragment part (0 to 2) of message id from device; what it
    // completes goes to records.
    int part(int device, quint16 id, int part)
    {
        // Only the offset and the length differ between the parts; each announces the full 18
        // bytes as the total.
        const quint32 from = kCuts[part];
        const QByteArray bytes = part == 2 ? full.mid(from) : full.mid(from, kCuts[part + 1] - from);
        return feed(frame(bytes, id, full.size(), from, mac(device)));
    }
};

// There is a cap for one device and one for all together. A new record beyond either is accepted,
// and the one whose latest fragment is oldest makes room for it. Which one went is found by
// sending the remaining fragments: a dropped record no longer completes.
TEST_F(RecordLimits, CapsDropTheRecordThatWaitedLongest)
{
    struct Step {
        int device;
        quint16 id;
        int part;
    };
    // First fragments, device by device and with rising ids, so device 0 with id 1 has waited
    // longest.
    auto begins = [](int devices, int ids) {
        std::vector<Step> steps;
        for (int d = 0; d < devices; ++d) {
            for (int id = 1; id <= ids; ++id)
                steps.push_back({d, quint16(id), 0});
        }
        return steps;
    };
    auto with = [](std::vector<Step> steps, std::initializer_list<Step> more) {
        steps.insert(steps.end(), more);
        return steps;
    };
    const int perDevice = PrmBuilder::kMaxPartialsPerDevice;
    // So many devices, each at its own cap, fill the overall cap; the device with this number is
    // then the first one too many.
    const int devices = PrmBuilder::kMaxPartials / perDevice;
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<int, quint16>> dropped;
    } cases[] = {
        {"at the caps, beside a one-fragment record", begins(devices, perDevice), {}},
        {"over the cap of a device", with(begins(1, perDevice), {{0, 99, 0}, {1, 1, 0}}), {{0, 1}}},
        {"over the cap in all", with(begins(devices, perDevice), {{devices, 1, 0}}), {{0, 1}}},
        {"a fragment keeps a record", with(begins(1, perDevice), {{0, 1, 1}, {0, 99, 0}}), {{0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder.clear();
        // Remembers the last part sent for each record, so that the check below goes on with the
        // next one: from part 2 for a record that already had its second fragment.
        std::map<std::pair<int, quint16>, int> fed;
        for (const Step& step : c.steps) {
            EXPECT_EQ(part(step.device, step.id, step.part), 0);
            fed[{step.device, step.id}] = step.part;
        }
        EXPECT_LE(builder.partialCount(), PrmBuilder::kMaxPartials);
        // A complete record from a device that has records under way.
        EXPECT_EQ(feed(frame(full, 7, -1, 0, mac(0))), 1);
        for (const auto& [record, last] : fed) {
            const bool dropped = std::find(c.dropped.begin(), c.dropped.end(), record) != c.dropped.end();
            SCOPED_TRACE(testing::Message() << "device " << record.first << " id " << record.second);
            int completed = 0;
            for (int next = last + 1; next <= 2; ++next)
                completed += part(record.first, record.second, next);
            EXPECT_EQ(completed, dropped ? 0 : 1);
        }
        // The late fragments of dropped records must not have opened new entries.
        EXPECT_EQ(builder.partialCount(), 0);
    }
}

// The limit is inclusive, and it is checked against the announced total when the first fragment
// comes, before memory is spent on the rest.
TEST_F(RecordLimits, LongestRecordCompletesAndLongerIsRefused)
{
    const quint32 longest = PrmBuilder::kMaxRecordLength;
    // Header, block count, the byte string's type and length, block and
    // record checksums.
    const QByteArray payload(qsizetype(longest - kCommandHeaderLength - 2 - 5 - 1 - 1), 'x');
    const QByteArray big = record(3, 1, block({blob(payload)}));
    ASSERT_EQ(quint32(big.size()), longest);
    for (quint32 at = 0; at < longest; at += kMaxFragmentLength)
        feed(frame(big.mid(at, kMaxFragmentLength), 3, longest, at));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->parameters.at(0)->type(), 0x80);

    records.clear();
    const QByteArray head = big.left(kMaxFragmentLength);
    EXPECT_EQ(feed(frame(head, 4, longest + 1, 0)), 0);
    EXPECT_EQ(builder.partialCount(), 0) << "nothing is held for a record longer than any";

    // Every fragment repeats the total length of the first.
    EXPECT_EQ(feed(frame(full.left(4), 5, full.size(), 0)), 0);
    // A total that differs from the first fragment's does more than lose this fragment: the record
    // under way is dropped with it.
    EXPECT_EQ(feed(frame(full.mid(4), 5, full.size() + 1, 4)), 0);
    EXPECT_EQ(builder.partialCount(), 0);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Set inside two nested conditions, because a compiler without __has_feature could not parse a
// single condition that both tests for it and calls it.
#define RECORD_TEST_HOOKS 1
#endif
#endif

#if defined(RECORD_TEST_HOOKS)
// Blocks of at least kLargeBlock bytes allocated while counting: the sizes
// of a frame's own buffers stay below it.
constexpr size_t kLargeBlock = 32 * 1024;
// Atomic because the hook runs on whichever thread allocates. The counter orders no other data, so
// relaxed access is enough.
std::atomic<bool> countingBlocks{false};
std::atomic<int> largeBlocks{0};

// Runs inside the allocator, so it must not allocate anything itself; it does no more than compare
// and count.
void countBlock(const volatile void*, size_t size)
{
    if (countingBlocks.load(std::memory_order_relaxed) && size >= kLargeBlock)
        largeBlocks.fetch_add(1, std::memory_order_relaxed);
}

// Hooks are installed as a pair; releases have no part in the count.
void ignoreFree(const volatile void*) {}
#endif

// A large record read again and again, as a device's file-read replies come,
// is joined and split in the memory of the one before, up to the cap; a
// record beyond it takes its memory anew each time and keeps none.
TEST_F(RecordLimits, LargeRecordsOneAfterAnotherReuseTheirMemoryUpToTheCap)
{
#if !defined(RECORD_TEST_HOOKS)
    GTEST_SKIP() << "counts allocations through the address sanitizer's hooks";
#else
    // Static, so that a repeated run of the test in one process does not install the hooks again
    // and count each block twice.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(countBlock, ignoreFree) != 0;
    ASSERT_TRUE(hooked);
    const struct {
        const char* name;
        quint32 payload;
        bool reused;
    } cases[] = {
        {"64 KiB", 64 * 1024, true},
        {"beyond the cap", PrmBuilder::kKeptRecordBytes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray big = record(3, 1, block({blob(QByteArray(qsizetype(c.payload), 'x'))}));
        // The frames are made before any counting, so their own allocations do not enter the
        // result.
        std::vector<PacketDatas> fragmentsOf;
        for (qsizetype at = 0; at < big.size(); at += kMaxFragmentLength)
            fragmentsOf.push_back(frame(big.mid(at, kMaxFragmentLength), 3, big.size(), quint32(at)));
        // A new builder for each case, with no memory kept from the case before.
        PrmBuilder fresh;
        int large = 0;
        for (int round = 0; round < 3; ++round) {
            largeBlocks = 0;
            // The first round makes what the later ones may reuse.
            countingBlocks = round > 0;
            int made = 0;
            for (const PacketDatas& frames : fragmentsOf)
                made += fresh.build(frames, records);
            // Counting is off during the assertions, which may allocate for reasons of their own.
            countingBlocks = false;
            ASSERT_EQ(made, 1);
            // Reading the parameters makes them apart from the bytes: last.
            if (round == 2) {
                EXPECT_EQ(records[0]->parameters.at(0)->type(), 0x80);
                // The encoding is the payload with its type byte and four-byte length in front.
                EXPECT_EQ(records[0]->parameters.at(0)->byteArray().length(), c.payload + 5);
            }
            // Handing the records back is counted too: it should keep their memory, not copy it
            // into new blocks.
            countingBlocks = round > 0;
            fresh.recycle(records);
            countingBlocks = false;
            large += largeBlocks;
        }
        if (c.reused)
            EXPECT_EQ(large, 0);
        else
            EXPECT_GT(large, 0);
    }
#endif
}

// A record's last fragment counts kTimeoutTicks from when it came.
TEST_F(RecordLimits, UnfinishedRecordsExpireAfterTheTimeOut)
{
    // The builder has no clock: expire tells it the time in ticks, drops what has waited too long,
    // and fragments fed afterwards count from that time.
    const quint64 timeout = PrmBuilder::kTimeoutTicks;
    const struct {
        const char* name;
        quint64 idle; // ticks between the second fragment and the last
        bool completes;
    } cases[] = {
        {"one tick before the time-out", timeout - 1, true},
        {"at the time-out", timeout, false},
        {"long after", 10 * timeout, false},
    };
    // Runs on through all cases, as a tick count does; it is never set back.
    quint64 now = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder.expire(now);
        EXPECT_EQ(part(0, 1, 0), 0);
        // The second fragment restarts the count.
        now += timeout - 1;
        builder.expire(now);
        EXPECT_EQ(part(0, 1, 1), 0);
        now += c.idle;
        builder.expire(now);
        EXPECT_EQ(builder.partialCount(), c.completes ? 1 : 0);
        // After the time-out the last fragment finds nothing to complete, and the check that
        // follows shows that it opens no new record either.
        EXPECT_EQ(part(0, 1, 2), c.completes ? 1 : 0);
        EXPECT_EQ(builder.partialCount(), 0);
    }
}

} // namespace

// The file is compiled in one batch with others.
#undef RECORD_TEST_HOOKS
