/*
 * Checks ProByteArray against bytes written out by hand or built by simple reference code. The
 * first tests cover typed reads and appends, strings, copies and moves; the Slip tests cover the
 * escaping, whole in place and piecewise onto the end of a buffer; the last ones cover summed
 * appends, assign and byteSum. Two rules run through them: a range past the end is refused without
 * changing the destination, and a source may be the buffer's own bytes. byteSum supplies the
 * expected checksums in several tests and is itself held against a plain loop in the last one.
 */
#include "ProByteArray.h"
#include "ProtocolTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The largest position makes a 32-bit sum of position and width wrap: kFar + 2 is 1, which would
// pass a bounds check made by adding.
constexpr quint32 kFar = std::numeric_limits<quint32>::max();

TEST(ProtocolBuffer, TypedReadsAreBigEndianAndZeroOutsideTheBuffer)
{
    ProByteArray buffer;
    // Set high bits at the start let the same bytes tell signed reads from unsigned ones: FF FE is
    // -2 or 0xFFFE.
    fill(buffer, hexBytes("FF FE 12 34 56 78"));

    EXPECT_EQ(buffer.getUInt8(0), 255);
    EXPECT_EQ(buffer.getInt8(0), -1);
    EXPECT_EQ(buffer.getInt16(0), -2);
    EXPECT_EQ(buffer.getUInt16(0), 0xFFFE);
    EXPECT_EQ(buffer.getUInt32(2), 0x12345678u);
    EXPECT_EQ(buffer.getInt32(0), qint32(0xFFFE1234));
    EXPECT_EQ(buffer.getUInt16(4), 0x5678) << "the last two bytes";

    struct Case {
        const char* read;
        quint32 position;
    };
    // Each low position is the first where the read no longer fits in six bytes: a UInt32 at 3
    // would need bytes 3 to 6, and byte 6 does not exist. The two far ones wrap, as kFar - 1 + 4
    // comes to 2.
    const Case outside[] = {
        {"UInt8", 6}, {"UInt16", 5}, {"UInt32", 3},    {"Int8", 6},
        {"Int16", 5}, {"Int32", 3},  {"UInt16", kFar}, {"UInt32", kFar - 1},
    };
    for (const Case& c : outside) {
        SCOPED_TRACE(std::string(c.read) + " at " + std::to_string(c.position));
        const QByteArray read(c.read);
        // Starts at 1, so a name that matches none of the branches fails the check instead of
        // passing as a zero read.
        qint64 value = 1;
        if (read == "UInt8")
            value = buffer.getUInt8(c.position);
        if (read == "UInt16")
            value = buffer.getUInt16(c.position);
        if (read == "UInt32")
            value = buffer.getUInt32(c.position);
        if (read == "Int8")
            value = buffer.getInt8(c.position);
        if (read == "Int16")
            value = buffer.getInt16(c.position);
        if (read == "Int32")
            value = buffer.getInt32(c.position);
        EXPECT_EQ(value, 0);
    }
    // The float lacks one byte here, and the double would need eight where the buffer holds six.
    EXPECT_EQ(buffer.getFloat(3), 0.0f);
    EXPECT_EQ(buffer.getDouble(0), 0.0);
}

TEST(ProtocolBuffer, AppendersWriteBigEndianAndFloatsRoundTrip)
{
    ProByteArray buffer;
    ASSERT_TRUE(buffer.appendUInt8(0xAB));
    ASSERT_TRUE(buffer.appendUInt16(0x1234));
    ASSERT_TRUE(buffer.appendUInt32(0xDEADBEEF));
    ASSERT_TRUE(buffer.appendDouble(1.0));
    EXPECT_EQ(hexOf(buffer), "AB 12 34 DE AD BE EF 3F F0 00 00 00 00 00 00");

    const quint8 word[] = {0x01, 0x02, 0x03};
    buffer.clear();
    // The last argument reverses the bytes, which turns a little-endian value in memory into wire
    // order.
    ASSERT_TRUE(buffer.append(word, 3, true));
    EXPECT_EQ(hexOf(buffer), "03 02 01");

    // Floats travel as the bit pattern of appendUInt32.
    buffer.clear();
    const float f = -1234.5f;
    quint32 bits;
    // Copying the bytes is the defined way to get at the bit pattern; reading the float through an
    // integer pointer would break the aliasing rules.
    std::memcpy(&bits, &f, sizeof bits);
    ASSERT_TRUE(buffer.appendUInt32(bits));
    ASSERT_TRUE(buffer.appendDouble(-0.1));
    // Exact comparison is meant: the bits must come back unchanged, even for -0.1, which has no
    // exact binary form. The double starts at 4, right behind the float.
    EXPECT_EQ(buffer.getFloat(0), f);
    EXPECT_EQ(buffer.getDouble(4), -0.1);
}

TEST(ProtocolBuffer, GetBytesCopiesReversedAndRefusesRangesPastTheEnd)
{
    ProByteArray buffer;
    fill(buffer, hexBytes("12 34 56 78"));

    quint8 out[4] = {};
    ASSERT_TRUE(buffer.getBytes(out, 4, 0, true));
    EXPECT_EQ(hexOf(out, 4), "78 56 34 12");
    // A range that ends exactly at the end of the buffer is still allowed: two bytes from position
    // 2 of four.
    ASSERT_TRUE(buffer.getBytes(out, 2, 2, false));
    EXPECT_EQ(hexOf(out, 2), "56 78");

    quint8 untouched[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // Two bytes from 3 miss the end by one. In the next two calls position plus count wraps in 32
    // bits, to 1 and to 0, so the check must not rely on that sum.
    EXPECT_FALSE(buffer.getBytes(untouched, 2, 3, false));
    EXPECT_FALSE(buffer.getBytes(untouched, 2, kFar, false));
    EXPECT_FALSE(buffer.getBytes(untouched, kFar, 1, true));
    EXPECT_EQ(hexOf(untouched, 4), "AA AA AA AA");
}

TEST(ProtocolBuffer, StringsStopAtNulAndUseWindows1252)
{
    ProByteArray buffer;
    fill(buffer, hexBytes("41 42 00 43"));
    // Position 2 is the NUL itself and gives an empty string. Position 3 has no NUL behind it, so
    // the string ends with the buffer. Position 4 is the length and already outside.
    const struct {
        quint32 position;
        QString expected;
    } cases[] = {{0, "AB"}, {2, ""}, {3, "C"}, {4, ""}, {kFar, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(buffer.getString(c.position), c.expected);
    }

    // One byte per character, whatever the locale: the devices count bytes.
    const QString text = QStringLiteral("Z\u00FCrich \u20AC\u2019 \u4E2D");
    buffer.clear();
    // Eleven characters give eleven bytes, where UTF-8 would take more. The euro sign becomes 80
    // and the curly quote 92; the last character has no code in Windows-1252 and becomes 3F, a
    // question mark.
    ASSERT_TRUE(buffer.appendString(text));
    EXPECT_EQ(hexOf(buffer), "5A FC 72 69 63 68 20 80 92 20 3F");
    EXPECT_EQ(buffer.getString(0), QStringLiteral("Z\u00FCrich \u20AC\u2019 ?"));

    // A null string succeeds and adds nothing, not even a terminator.
    ASSERT_TRUE(buffer.appendString(QString()));
    EXPECT_EQ(buffer.length(), 11u);
}

TEST(ProtocolBuffer, CopiesAreDeepAndSafeOntoThemselves)
{
    ProByteArray source;
    fill(source, hexBytes("01 02 03 04"));
    ProByteArray target;
    fill(target, hexBytes("FF"));

    // The count comes before the position: two bytes from 3 would need a fifth byte, and one byte
    // from kFar wraps to 0.
    EXPECT_FALSE(source.copyRange(target, 2, 3));
    EXPECT_FALSE(source.copyRange(target, 1, kFar));
    EXPECT_EQ(hexOf(target), "FF") << "a refused range leaves the destination untouched";
    // Takes 02 03, and copyTo then adds all four bytes behind them; both append to the target
    // rather than replace its FF.
    ASSERT_TRUE(source.copyRange(target, 2, 1));
    ASSERT_TRUE(source.copyTo(target));
    EXPECT_EQ(hexOf(target), "FF 02 03 01 02 03 04");

    // Appending a buffer to itself grows the block it reads from.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(source.copyTo(source));
    // Six doublings of four bytes make 256. The last group starts at 4 * 63 = 252 and shows that
    // the final copy read intact bytes.
    EXPECT_EQ(source.length(), 4u * 64);
    EXPECT_EQ(source.getUInt32(4 * 63), 0x01020304u);
}

TEST(ProtocolBuffer, MovesCarryShortAndLongContentsAndLeaveTheSourceEmpty)
{
    // Contents held inside the object have to be copied by a move, while a block can change hands,
    // so the sizes lie on both sides of sixteen and well beyond.
    for (const int size : {1, 16, 17, 300}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i + 1);
        ProByteArray source;
        fill(source, bytes);
        ProByteArray moved(std::move(source));
        // The standard library leaves moved-from objects unspecified, but this class promises an
        // empty one, and code may rely on it.
        EXPECT_TRUE(source.isEmpty());
        EXPECT_EQ(toQByteArray(moved), bytes);

        ProByteArray assigned;
        // The target already holds 40 bytes, so the assignment has to replace them, whether the
        // new contents are shorter or longer.
        fill(assigned, QByteArray(40, 'x'));
        assigned = std::move(moved);
        EXPECT_TRUE(moved.isEmpty());
        EXPECT_EQ(toQByteArray(assigned), bytes);

        // Both stay usable: the emptied one grows afresh, the other on from where it stands.
        ASSERT_TRUE(moved.appendUInt16(0xABCD));
        EXPECT_EQ(hexOf(moved), "AB CD");
        ASSERT_TRUE(assigned.copyTo(assigned));
        EXPECT_EQ(toQByteArray(assigned), bytes + bytes);
    }
}

TEST(Slip, EncodesAndDecodesTheEscapes)
{
    ProByteArray buffer;
    fill(buffer, hexBytes("C0 DB 01"));
    ASSERT_TRUE(buffer.slipEncode());
    // C0 becomes DB DC and DB becomes DB DD, so between the two C0 markers no bare C0 can appear.
    EXPECT_EQ(hexOf(buffer), "C0 DB DC DB DD 01 C0");
    ASSERT_TRUE(buffer.slipDecode());
    EXPECT_EQ(hexOf(buffer), "C0 DB 01");

    buffer.clear();
    ASSERT_TRUE(buffer.slipEncode());
    // An empty payload still gets both markers.
    EXPECT_EQ(hexOf(buffer), "C0 C0");

    QByteArray all;
    for (int i = 0; i < 512; ++i)
        all.append(char(i));
    fill(buffer, all);
    ASSERT_TRUE(buffer.slipEncode());
    // 512 bytes hold every value twice, so two C0 and two DB add four bytes, and the markers two
    // more: 518.
    EXPECT_EQ(buffer.length(), 512u + 4 + 2);
    ASSERT_TRUE(buffer.slipDecode());
    EXPECT_EQ(toQByteArray(buffer), all);
}

TEST(Slip, DecodeStopsAtABrokenEscape)
{
    // A refused frame still leaves the payload decoded before the broken escape. The first and
    // last bytes are dropped whatever they are, so a single byte decodes to nothing and counts as
    // success.
    const struct {
        const char* frame;
        bool ok;
        const char* payload;
    } cases[] = {
        {"C0 DB 41 C0", false, ""},
        {"C0 41 42 DB C0", false, "41 42"}, // escape standing last in the range
        {"C0 41 DB DD 42 C0", true, "41 DB 42"},
        {"C0 C0", true, ""},
        {"41", true, ""},
        {"41 42 41", true, "42"}, // the END markers are not examined
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ProByteArray buffer;
        fill(buffer, hexBytes(c.frame));
        EXPECT_EQ(buffer.slipDecode(), c.ok);
        EXPECT_EQ(hexOf(buffer), c.payload);
    }
}

TEST(Slip, EveryLayoutOfEscapesMatchesTheByteByByteForm)
{
    // 31 is odd, so i * 31 runs through all 256 values in every 256 steps: 10240 bytes with forty
    // C0 and forty DB scattered among them.
    QByteArray everyValue;
    for (int i = 0; i < 40 * 256; ++i)
        everyValue += char(i * 31);
    QByteArray plain(50, 'x');
    // The layouts aim at the edges of block-wise scanning: an escape at index 15, the last of
    // sixteen; 10000 escapes in a row, which double the length; and 33 bytes of DB C0 pairs ending
    // in a lone DB, where no byte is copied as it stands.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"one END", hexBytes("C0")},
        {"one ESC", hexBytes("DB")},
        {"escapes at both ends", hexBytes("C0") + plain + hexBytes("DB")},
        {"escape last of a sixteen-byte step", plain.left(15) + hexBytes("C0") + plain.left(16)},
        {"run of END longer than a counting round", QByteArray(10000, char(0xC0))},
        {"alternating", QByteArray(33, char(0xDB)).replace(QByteArray(2, char(0xDB)), hexBytes("DB C0"))},
        {"every byte value", everyValue},
        {"no escape", plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray expected = slipReference(c.bytes);
        const auto* raw = reinterpret_cast<const quint8*>(c.bytes.constData());
        // The length leaves out the two markers that the reference form carries.
        EXPECT_EQ(ProByteArray::slipEncodedLength(raw, quint32(c.bytes.size())) + 2, quint64(expected.size()));
        // Starting from 5 shows that the function adds to the caller's sum and does not overwrite
        // it; the sum wraps at 256.
        quint8 sum = 5;
        EXPECT_EQ(ProByteArray::slipEncodedLength(raw, quint32(c.bytes.size()), &sum) + 2, quint64(expected.size()));
        EXPECT_EQ(sum, quint8(5 + byteSum(raw, quint32(c.bytes.size())))) << "the sum is added on the way";

        ProByteArray buffer;
        fill(buffer, c.bytes);
        ASSERT_TRUE(buffer.slipEncode());
        EXPECT_EQ(toQByteArray(buffer), expected);
        ASSERT_TRUE(buffer.slipDecode());
        EXPECT_EQ(toQByteArray(buffer), c.bytes);

        // The appenders add to what the buffer holds and reuse its memory.
        ProByteArray appended;
        fill(appended, hexBytes("AA"));
        ASSERT_TRUE(appended.appendSlipEncoded(raw, quint32(c.bytes.size())));
        // Unlike slipEncode, the appender writes no markers, so the first and last bytes of the
        // reference are cut off.
        EXPECT_EQ(toQByteArray(appended), "\xAA" + expected.mid(1, expected.size() - 2));
        ProByteArray decoded;
        fill(decoded, hexBytes("BB"));
        // Skips the AA that stood in the buffer before the escaped bytes.
        ASSERT_TRUE(decoded.appendSlipDecoded(appended.data() + 1, appended.length() - 1));
        EXPECT_EQ(toQByteArray(decoded), "\xBB" + c.bytes);
        // After the reset neither BB nor the first decode may show, so the same input now gives
        // the plain bytes alone.
        decoded.reset();
        ASSERT_TRUE(decoded.appendSlipDecoded(appended.data() + 1, appended.length() - 1));
        EXPECT_EQ(toQByteArray(decoded), c.bytes);

        // Summed while escaped, in a buffer too small to hold the result.
        ProByteArray summed;
        quint8 escapedSum = 9;
        ASSERT_TRUE(summed.appendSlipEncoded(raw, quint32(c.bytes.size()), &escapedSum));
        EXPECT_EQ(toQByteArray(summed), expected.mid(1, expected.size() - 2));
        EXPECT_EQ(escapedSum, quint8(9 + byteSum(raw, quint32(c.bytes.size()))));
    }

    // A buffer may escape or unescape its own bytes onto its end.
    ProByteArray own;
    fill(own, hexBytes("C0 01 DB"));
    // The source lies in the buffer that grows, so its address may go stale during the call; the
    // appender has to allow for that.
    ASSERT_TRUE(own.appendSlipEncoded(own.data(), own.length()));
    EXPECT_EQ(hexOf(own), "C0 01 DB DB DC 01 DB DD");
    // The five escaped bytes start at 3, behind the original three, and decode to those three
    // again.
    ASSERT_TRUE(own.appendSlipDecoded(own.data() + 3, 5));
    EXPECT_EQ(hexOf(own), "C0 01 DB DB DC 01 DB DD C0 01 DB");

    // A broken escape at the end of the range keeps what came before it.
    ProByteArray decoded;
    fill(decoded, hexBytes("BB"));
    const QByteArray broken = hexBytes("41 DB DC DB");
    // 41 is kept, DB DC becomes C0, and the last DB has no partner, so the call fails with BB 41
    // C0 in the buffer.
    EXPECT_FALSE(decoded.appendSlipDecoded(broken.constData(), quint32(broken.size())));
    EXPECT_EQ(hexOf(decoded), "BB 41 C0");
}

// Bytes of every value in a fixed order, for checks at every length.
QByteArray descendingPattern(int size)
{
    // Steps of seven repeat only after 256 bytes, so a shifted or swapped copy shows. Escapes turn
    // up too: index 9 is 255 - 63 = C0.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0xFF - i * 7);
    return bytes;
}

TEST(Slip, EscapesAreFoundAtEveryPlaceOfShortRanges)
{
    // Ranges end in steps of sixteen and less: every place of one escape,
    // then of a second one after it, in every length up to forty.
    for (int length = 1; length <= 40; ++length) {
        for (int first = 0; first < length; ++first) {
            // The second escape starts on the first and moves on by seven, which varies the
            // distance between them without trying every pair.
            for (int second = first; second < length; second += 7) {
                QByteArray bytes(length, 'x');
                bytes[first] = char(0xC0);
                // Written after the C0, so where both places coincide a single DB remains; that is
                // the case of one escape.
                bytes[second] = char(0xDB);
                SCOPED_TRACE(hexOf(bytes));
                const auto* raw = reinterpret_cast<const quint8*>(bytes.constData());
                ProByteArray escaped;
                quint8 sum = 0;
                ASSERT_TRUE(escaped.appendSlipEncoded(raw, quint32(length), &sum));
                const QByteArray expected = slipReference(bytes);
                ASSERT_EQ(toQByteArray(escaped), expected.mid(1, expected.size() - 2));
                // The sum covers the bytes before escaping, not the longer escaped form.
                ASSERT_EQ(sum, byteSum(raw, quint32(length)));
                // And back, summed as it is decoded.
                ProByteArray decoded;
                quint32 decodedSum = 7;
                ASSERT_TRUE(decoded.appendSlipDecoded(escaped.data(), escaped.length(), decodedSum));
                ASSERT_EQ(toQByteArray(decoded), bytes);
                // The decoding sum is held in 32 bits, but only its low eight are compared. It
                // counts decoded bytes, so it must match the sum made while escaping.
                ASSERT_EQ(quint8(decodedSum), quint8(7 + sum));
            }
        }
        // Without any escape, and with a broken one last or next to last.
        const QByteArray plain = descendingPattern(length).replace(char(0xDB), 'y').replace(char(0xC0), 'z');
        // A lone DB lacks its second byte, while DB 41 has a wrong one. Both must fail, yet keep
        // everything before the DB.
        for (const QByteArray& bytes : {plain, plain + hexBytes("DB"), plain + hexBytes("DB 41")}) {
            SCOPED_TRACE(hexOf(bytes));
            ProByteArray decoded;
            quint32 decodedSum = 0;
            EXPECT_EQ(decoded.appendSlipDecoded(bytes.constData(), quint32(bytes.size()), decodedSum),
                      bytes.size() == plain.size());
            ASSERT_EQ(toQByteArray(decoded), plain);
            // After a failure the sum must cover just the bytes kept, without the broken escape.
            ASSERT_EQ(quint8(decodedSum), byteSum(decoded.data(), decoded.length()));
        }
    }
}

TEST(ProtocolBuffer, SummedAppendsCopyAndSumAtEveryLength)
{
    const QByteArray bytes = descendingPattern(300);
    const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
    // Shifting the start by one and two bytes moves the source off its alignment; the lengths up
    // to 100 leave every remainder of a sixteen-byte step.
    for (quint32 offset = 0; offset < 3; ++offset) {
        for (quint32 length = 0; length <= 100; ++length) {
            SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(length));
            ProByteArray buffer;
            fill(buffer, hexBytes("01 02"));
            quint8 sum = 3;
            ASSERT_TRUE(buffer.appendSummed(data + offset, length, sum));
            // The 01 02 already in the buffer do not count, and a length of zero leaves the sum at
            // 3.
            EXPECT_EQ(sum, quint8(3 + byteSum(data + offset, length)));
            EXPECT_EQ(toQByteArray(buffer), hexBytes("01 02") + bytes.mid(offset, length));
        }
    }
    // From the buffer's own bytes, which growing moves.
    ProByteArray own;
    fill(own, bytes.left(40));
    quint8 sum = 0;
    // Copies bytes 4 to 39 onto the end of the same buffer; both the copy and the sum must come
    // from the bytes as they were before the call.
    ASSERT_TRUE(own.appendSummed(own.data() + 4, 36, sum));
    EXPECT_EQ(toQByteArray(own), bytes.left(40) + bytes.mid(4, 36));
    EXPECT_EQ(sum, byteSum(data + 4, 36));
}

TEST(ProtocolBuffer, AssignReplacesTheContentsAtEverySizeAndFromItself)
{
    QByteArray bytes(100, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i + 1);
    // One buffer through growing and shrinking contents, short values kept
    // in the buffer itself and long ones in a block.
    ProByteArray buffer;
    for (const int length : {0, 1, 5, 16, 17, 9, 64, 3, 0, 40}) {
        SCOPED_TRACE(length);
        for (const int head : {0, 1, 5}) {
            // assign joins two pieces, and either may be empty. Length 17 with head 5 takes 5
            // bytes from the start and 12 from offset 20; length 1 with head 5 takes one byte and
            // an empty body.
            const int body = std::max(0, length - head);
            ASSERT_TRUE(buffer.assign(bytes.constData(), quint32(std::min(head, length)), bytes.constData() + 20,
                                      quint32(body)));
            EXPECT_EQ(toQByteArray(buffer), bytes.left(std::min(head, length)) + bytes.mid(20, body));
        }
    }
    // The source may be the buffer's own bytes, overlapping where they go.
    for (const int length : {10, 40}) {
        fill(buffer, bytes.left(length));
        // Turns the contents round by two. Writing the first piece to the front overwrites the two
        // bytes that the second piece still needs, so a plain copy in order would lose them.
        ASSERT_TRUE(buffer.assign(buffer.data() + 2, quint32(length - 2), buffer.data(), 2));
        EXPECT_EQ(toQByteArray(buffer), bytes.mid(2, length - 2) + bytes.left(2));
    }
    // A null source with a length above zero is refused, and the 40 turned bytes of the last round
    // must still be there.
    EXPECT_FALSE(buffer.assign(nullptr, 3));
    EXPECT_EQ(toQByteArray(buffer), bytes.mid(2, 38) + bytes.left(2)) << "a refusal changes nothing";
}

TEST(ProtocolBuffer, ByteSumIsThePlainSumAtEveryLengthAndAlignment)
{
    const QByteArray bytes = descendingPattern(300);
    const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
    // Sixteen starts cover every alignment to a sixteen-byte boundary. The bound of 280 keeps the
    // read of the next byte within the 300.
    for (quint32 offset = 0; offset < 16; ++offset) {
        quint32 sum = 0;
        for (quint32 length = 0; offset + length <= 280; ++length) {
            // Compared before the next byte is added, so sum holds exactly the first length bytes,
            // beginning with none.
            ASSERT_EQ(byteSum(data + offset, length), quint8(sum)) << offset << " " << length;
            sum += data[offset + length];
        }
    }
}

} // namespace
