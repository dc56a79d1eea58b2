// The simulator's own reading of the protocol: it must agree with the suite's
// codec on well-formed bytes, and refuse every malformed record or frame that
// the suite's lenient decoder would let pass.

#include <SimWire.h>

#include <PacketBuilder.h>
#include <PrmBuilder.h>
#include <TxCommandData.h>
#include <TxPacketData.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray kDevice = QByteArray::fromHex("0000000001A0");
const QByteArray kSuite = QByteArray::fromHex("554433221102");

// The values contain 0xC0 and 0xDB, the two bytes SLIP must escape, so framing is tested along
// with the record. The first block has a parameter of each of seven types, the second a byte
// string whose size decides how many frames are needed.
SimRecord sampleRecord(qsizetype blobSize = 5)
{
    SimRecord record;
    record.sequence = 0x1234;
    record.command = 0x8000;
    record.commandClass = 0x01;
    record.subClass = 0x10;
    record.blocks = {
        {SimParam::u8(0xC0), SimParam::u16(0xDBDB), SimParam::u32(0x80000001),
         SimParam{0x81, QByteArray(1, char(0xFE))}, SimParam{0x44, QByteArray::fromHex("3F800000")},
         SimParam{0x48, QByteArray::fromHex("3FF0000000000000")}, SimParam{0x00, {}}},
        {SimParam::blob(QByteArray(blobSize, char(0xC0)))},
    };
    return record;
}

// Only the first frame is returned, so the record must be small enough for one; a larger one would
// be cut without notice.
QByteArray frameBytes(const QByteArray& record)
{
    return simEncodeFrames(record, kDevice, kSuite, 7).at(0);
}

// The inner bytes of a SLIP frame, without its END bytes and unescaped, so
// that a test can change a field and escape it again.
QByteArray unescaped(const QByteArray& slip)
{
    // Drops the END byte at either end.
    QByteArray inner = slip.mid(1, slip.size() - 2);
    // This pair must be replaced before the next. Plain DB DC travels as DB DD DC; undoing DB DD
    // first would leave DB DC, which would then wrongly turn into C0.
    inner.replace(QByteArray("\xDB\xDC", 2), QByteArray("\xC0", 1));
    inner.replace(QByteArray("\xDB\xDD", 2), QByteArray("\xDB", 1));
    return inner;
}

QByteArray escaped(const QByteArray& plain)
{
    QByteArray out = plain;
    // DB has to be escaped first. Otherwise the DB brought in for a C0 would be escaped again, and
    // C0 would end up as DB DD DC.
    out.replace(QByteArray("\xDB", 1), QByteArray("\xDB\xDD", 2));
    out.replace(QByteArray("\xC0", 1), QByteArray("\xDB\xDC", 2));
    return out;
}

// Works on unescaped bytes. The sum starts at byte 2, leaving out the length field, and stops
// before the last byte, where it is stored.
void fixChecksum(QByteArray& frame)
{
    frame[frame.size() - 1] = char(simSum(frame, 2, frame.size() - 1));
}

} // namespace

// Both directions through both codecs: the suite's records and frames read
// strictly here, and this side's read by the suite's builders.
TEST(SimWire, AgreesWithTheSuiteCodec)
{
    // A byte string of 9000 bytes makes the record span three frames, so splitting and joining are
    // covered too.
    const SimRecord original = sampleRecord(9000);
    const QByteArray bytes = simEncodeRecord(original);

    PacketBuilder packets;
    PrmBuilder records;
    PacketDatas frames;
    // The loop adds to one list, as the suite's record builder needs the fragments together. The
    // addresses are the other way round than in frameBytes.
    for (const QByteArray& frame : simEncodeFrames(bytes, kSuite, kDevice, original.sequence))
        packets.build(1, frame, frames);
    ASSERT_EQ(frames.size(), 3u);
    CommandDatas commands;
    quint32 fragments = 0;
    records.build(frames, commands, &fragments);
    EXPECT_EQ(fragments, 3u);
    // The suite makes one command out of each block, so the two-block record gives two commands.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]->sequence, 0x1234);
    EXPECT_EQ(commands[0]->parameters.count(), 7);
    // 0xDBDB arrives intact only if both of its bytes were escaped and restored.
    EXPECT_EQ(commands[0]->parameters.at(1)->toUInt16(), 0xDBDB);
    ProByteArray blob;
    commands[1]->parameters.at(0)->toBlob(blob);
    EXPECT_EQ(blob.length(), 9000u);

    ProByteArray suiteBytes;
    suiteBytes.append(bytes.constData(), quint32(bytes.size()));
    const quint8* device = reinterpret_cast<const quint8*>(kDevice.constData());
    const quint8* suite = reinterpret_cast<const quint8*>(kSuite.constData());
    TxPacketDatas sent;
    // Now the other direction: the suite cuts the same record bytes into frames, and this side has
    // to read them.
    ASSERT_TRUE(buildFragments(suiteBytes, device, suite, original.sequence, sent));
    // Reader and assembler live outside the loop because the assembler must remember the earlier
    // fragments until the last one arrives.
    SimFrameReader reader;
    SimRecordAssembler assembler;
    QByteArray joined;
    for (const auto& frame : sent) {
        // A new result per frame lets the checks below demand exactly one frame and no error from
        // each feed.
        SimFrameReader::Result read;
        reader.feed(
            QByteArray(reinterpret_cast<const char*>(frame->bytes().data()), qsizetype(frame->bytes().length())), read);
        ASSERT_EQ(read.errors, QStringList());
        ASSERT_EQ(read.frames.size(), 1);
        QStringList errors;
        assembler.add(read.frames.at(0), joined, errors);
        ASSERT_EQ(errors, QStringList());
    }
    SimRecord parsed;
    QString error;
    ASSERT_TRUE(simParseRecord(joined, parsed, &error)) << error.toStdString();
    // Encoding the parsed record again and comparing bytes checks all its fields at once.
    EXPECT_EQ(simEncodeRecord(parsed), bytes);
}

TEST(SimWire, MalformedRecordsAreRefused)
{
    // The unchanged record must parse first; otherwise the refusals below would prove nothing. Its
    // first block takes 29 bytes from offset 12, so that block's checksum lies at 41.
    const QByteArray good = simEncodeRecord(sampleRecord());
    SimRecord parsed;
    ASSERT_TRUE(simParseRecord(good, parsed, nullptr));
    // Offsets: header 0..11, block 1 from 12 (count, 7 parameters, checksum),
    // block 2 (count, byte string, checksum), record checksum last.
    const qsizetype block1Sum = 12 + 2 + 2 + 3 + 5 + 2 + 5 + 9 + 1;
    // The two flags tell which checksums to repair after the change, so that the parser meets the
    // intended fault and not merely a wrong sum. The two checksum cases leave their own sum
    // broken.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
        bool fixHeader;
        bool fixRecord;
    };
    // Byte 10 is the block count and byte 13 the low byte of the parameter count. Types sit at 14
    // for the u8 and at 19 for the u32, after 2 and 3 bytes of earlier parameters. From the block
    // checksum at 41, two count bytes and a type lead to 45, where the byte string's length
    // starts.
    const Case cases[] = {
        {"header checksum", [](QByteArray& b) { b[11] = char(b[11] + 1); }, false, true},
        {"record checksum", [](QByteArray& b) { b[b.size() - 1] = char(b[b.size() - 1] + 1); }, true, false},
        {"header byte 2", [](QByteArray& b) { b[2] = 2; }, true, true},
        {"no blocks", [](QByteArray& b) { b[10] = 0; }, true, true},
        {"one block too many", [](QByteArray& b) { b[10] = 3; }, true, true},
        {"block checksum", [&](QByteArray& b) { b[block1Sum] = char(b[block1Sum] + 1); }, true, true},
        {"unknown type", [](QByteArray& b) { b[14] = 0x33; }, true, true},
        {"type never sent", [](QByteArray& b) { b[19] = char(0x84); }, true, true},
        {"parameter count one more", [](QByteArray& b) { b[13] = 8; }, true, true},
        {"byte string longer than the record", [&](QByteArray& b) { b[block1Sum + 4] = 0x7F; }, true, true},
        {"trailing byte", [](QByteArray& b) { b.insert(b.size() - 1, '\0'); }, true, true},
        {"cut short", [](QByteArray& b) { b.chop(6); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, so the faults do not add up.
        QByteArray bad = good;
        c.change(bad);
        // The header sum is repaired first because it is itself covered by the record sum, which
        // runs over everything up to the last byte.
        if (c.fixHeader)
            bad[11] = char(simSum(bad, 0, 11));
        if (c.fixRecord)
            bad[bad.size() - 1] = char(simSum(bad, 0, bad.size() - 1));
        QString error;
        EXPECT_FALSE(simParseRecord(bad, parsed, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimWire, MalformedFramesAreRefused)
{
    const QByteArray record = simEncodeRecord(sampleRecord());
    // Fields are changed in unescaped form, where offsets are fixed; in the escaped bytes they
    // would shift with each escape before them.
    const QByteArray plain = unescaped(frameBytes(record));
    SimFrame frame;
    // Shows that the frame is accepted without END bytes and after being unescaped and escaped
    // again, so a refusal below is due to the change made.
    ASSERT_TRUE(simParseFrame(escaped(plain), frame, nullptr));
    struct Case {
        const char* name;
        std::function<QByteArray()> make;
    };
    // The length field in bytes 0 and 1 counts all but itself: 27 bytes give 25. It lies outside
    // the checksum, so the first case needs no repair. Byte 3 announces more fragments, and byte
    // 21 belongs to the total length. The broken escapes are put in after escaped(), which would
    // otherwise turn their DB into a valid pair.
    const Case cases[] = {
        {"length field one more",
         [&] {
             QByteArray f = plain;
             f[1] = char(f[1] + 1);
             return escaped(f);
         }},
        {"checksum",
         [&] {
             QByteArray f = plain;
             f[f.size() - 1] = char(f[f.size() - 1] + 1);
             return escaped(f);
         }},
        {"escape followed by another byte", [&] { return escaped(plain).insert(20, "\xDB\x01"); }},
        {"escape at the end", [&] { return escaped(plain) + "\xDB"; }},
        {"more fragments on the only fragment",
         [&] {
             QByteArray f = plain;
             f[3] = 1;
             fixChecksum(f);
             return escaped(f);
         }},
        {"reaches past the total length",
         [&] {
             QByteArray f = plain;
             f[21] = char(f[21] - 1);
             fixChecksum(f);
             return escaped(f);
         }},
        {"no payload",
         [&] {
             QByteArray f = plain.left(26) + QByteArray(1, '\0');
             f[0] = 0;
             f[1] = 25;
             fixChecksum(f);
             return escaped(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(simParseFrame(c.make(), frame, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimWire, StreamReaderCountsAcknowledgementsAndReportsStrayBytes)
{
    const QByteArray frame = frameBytes(simEncodeRecord(sampleRecord()));
    SimFrameReader reader;
    SimFrameReader::Result read;
    // Two END bytes with nothing between them count as an empty frame. The nine bytes after them
    // are the frame's END and eight more, so the feed stops in mid-frame.
    reader.feed(QByteArray("\xC0\xC0", 2) + frame.left(9), read);
    EXPECT_TRUE(reader.inFrame());
    // The frame must be completed across two feeds. The four stray bytes after it make one error,
    // not four, and must not spoil the empty frame that follows.
    reader.feed(frame.mid(9) + "junk" + QByteArray("\xC0\xC0", 2), read);
    // Both feeds fill the same result, so the count is one empty frame from each.
    EXPECT_EQ(read.emptyFrames, 2);
    EXPECT_EQ(read.frames.size(), 1);
    EXPECT_EQ(read.errors.size(), 1);
}

TEST(SimWire, FragmentsMustFollowEachOther)
{
    const QByteArray record = simEncodeRecord(sampleRecord(9000));
    const QList<QByteArray> encoded = simEncodeFrames(record, kDevice, kSuite, 0x1234);
    // Fatal on purpose: the cases below index fragments 0 to 2.
    ASSERT_EQ(encoded.size(), 3);
    QList<SimFrame> frames;
    for (const QByteArray& bytes : encoded) {
        SimFrame f;
        // The parser takes a frame without its END bytes, so they are cut off here.
        ASSERT_TRUE(simParseFrame(bytes.mid(1, bytes.size() - 2), f, nullptr));
        frames.append(f);
    }
    // The order lists which fragments are handed over, by index and possibly repeated; errors is
    // the total over the whole sequence.
    struct Case {
        const char* name;
        QList<int> order;
        bool complete;
        int errors;
    };
    // With no beginning, both fragments are reported, hence two errors. A second fragment 0 costs
    // one error for the abandoned record, but the new one still completes.
    const Case cases[] = {
        {"in order", {0, 1, 2}, true, 0},
        {"second fragment missing", {0, 2}, false, 1},
        {"no beginning", {1, 2}, false, 2},
        {"restarted: the first record is abandoned", {0, 0, 1, 2}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new assembler per case, since an unfinished record from the case before would count as
        // an extra error.
        SimRecordAssembler assembler;
        QStringList errors;
        QByteArray joined;
        bool complete = false;
        // The flag is overwritten each time, so what counts is whether the last fragment completed
        // the record.
        for (int i : c.order)
            complete = assembler.add(frames.at(i), joined, errors) == SimRecordAssembler::Outcome::Complete;
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(errors.size(), c.errors);
        // The joined bytes are compared only for a completed record; in the restarted case they
        // must hold the first fragment once, not twice.
        if (c.complete) {
            EXPECT_EQ(joined, record);
        }
    }
}
