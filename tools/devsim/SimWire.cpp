/*
 * Turns command records into SLIP frames and back. Sending runs from simEncodeRecord to
 * simEncodeFrames, which cuts the record into fragments and escapes them. Receiving runs from
 * SimFrameReader::feed through simParseFrame to SimRecordAssembler::add, whose completed bytes
 * suit simParseRecord. The reader and the assembler keep state between calls, so streams from
 * different peers must not share one. Numbers are big-endian, and checksums are byte sums modulo
 * 256.
 */
#include "SimWire.h"

#include <QRegularExpression>

namespace {

// kEnd marks both ends of a frame. Inside one, a 0xC0 travels as DB DC and a 0xDB as DB DD, so a
// bare 0xC0 is a frame boundary wherever it appears.
constexpr char kEnd = char(0xC0);
constexpr char kEsc = char(0xDB);
constexpr char kEscEnd = char(0xDC);
constexpr char kEscEsc = char(0xDD);

// Sequence 2, header byte 1, command, class, subclass and block count 2 each, checksum 1: 2 + 1 +
// 8 + 1 = 12.
constexpr int kRecordHeaderLength = 12;
constexpr int kFrameFixedLength = 26; // fields before the payload
// The length field leaves out its own two bytes but counts the checksum: 26 - 2 + 1 = 25. A
// payload of 100 bytes gives 125 in a frame of 127 bytes.
constexpr int kFrameLengthBase = 25;  // length field of an empty payload

void putU16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void putU32(QByteArray& out, quint32 v)
{
    putU16(out, quint16(v >> 16));
    putU16(out, quint16(v & 0xFFFF));
}

// Does no range check, so the caller must know that width bytes exist from at on. Widths up to 4
// fit the result. The bytes 12 34 give 0x1234, and the quint8 cast keeps a byte such as 0xFF from
// being sign-extended.
quint32 getBig(const QByteArray& bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Width of the value after a fixed-size type byte; -1 for a type a device
// does not know, 0 for the byte string (its length travels with it).
int valueWidth(quint8 type)
{
    switch (type) {
    case 0x00:
        return 0;
    case 0x01:
    case 0x81:
        return 1;
    case 0x02:
    case 0x82:
        return 2;
    case 0x04:
    case 0x84:
    case 0x44:
        return 4;
    case 0x48:
        return 8;
    case 0x80:
        return 0;
    default:
        return -1;
    }
}

// The bytes 01 C0 DB become C0 01 DB DC DB DD C0. The eight spare bytes reserved cover the two END
// bytes and six escapes; with more, the array grows.
QByteArray slipEncode(const QByteArray& plain)
{
    QByteArray out;
    out.reserve(plain.size() + 8);
    out.append(kEnd);
    for (char c : plain) {
        if (c == kEnd) {
            out.append(kEsc);
            out.append(kEscEnd);
        } else if (c == kEsc) {
            out.append(kEsc);
            out.append(kEscEsc);
        } else {
            out.append(c);
        }
    }
    out.append(kEnd);
    return out;
}

// What a strict reader reports: the reason, when the caller asked for one.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

SimParam SimParam::u8(quint8 v)
{
    return {0x01, QByteArray(1, char(v))};
}

SimParam SimParam::u16(quint16 v)
{
    QByteArray b;
    putU16(b, v);
    return {0x02, b};
}

SimParam SimParam::u32(quint32 v)
{
    QByteArray b;
    putU32(b, v);
    return {0x04, b};
}

SimParam SimParam::blob(const QByteArray& bytes)
{
    return {0x80, bytes};
}

// No closing NUL is added, and toText needs none.
SimParam SimParam::text(const QString& text)
{
    return blob(text.toLatin1());
}

// Looks at the size and not at the type: 01 02 gives 258, an empty value or one longer than four
// bytes gives 0. A caller that must tell a real 0 from these has to check the type first, as
// simParamTypes allows.
quint32 SimParam::toU32() const
{
    return value.size() <= 4 ? getBig(value, 0, int(value.size())) : 0;
}

QString SimParam::toText() const
{
    const qsizetype nul = value.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? value : value.left(nul));
}

// Colons are dropped wherever they stand, and what remains must be twelve hexadecimal digits. The
// pairs are then taken from the last to the first: "02:11:22:33:44:55" becomes 55 44 33 22 11 02.
QByteArray simMacToWire(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (!hex.match(digits).hasMatch())
        return {};
    QByteArray wire;
    for (int i = 5; i >= 0; --i)
        wire.append(char(digits.mid(i * 2, 2).toUInt(nullptr, 16)));
    return wire;
}

QByteArray simBroadcastMac()
{
    return QByteArray(kSimMacLength, char(0xFF));
}

QString simDottedAddress(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// Sums from up to but not including to; a negative to means the end of the array. The sum wraps at
// 256, so FF 02 gives 01.
quint8 simSum(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    if (to < 0)
        to = bytes.size();
    quint8 sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum = quint8(sum + quint8(bytes.at(i)));
    return sum;
}

QByteArray simEncodeRecord(const SimRecord& record)
{
    // Sized once: the header, then per block its count, checksum and values.
    qsizetype size = 12;
    for (const SimBlock& block : record.blocks) {
        // Two bytes for the parameter count and one for the block checksum.
        size += 3;
        for (const SimParam& p : block)
            size += 1 + (p.type == 0x80 ? 4 : 0) + p.value.size();
    }
    QByteArray out;
    out.reserve(size + 1);
    putU16(out, record.sequence);
    out.append(char(record.headerByte));
    putU16(out, record.command);
    putU16(out, record.commandClass);
    putU16(out, record.subClass);
    putU16(out, quint16(record.blocks.size()));
    // Covers the 11 header bytes written so far, and so must come before the blocks. For sequence
    // 1, header byte 1, command 0x8010, class 1, subclass 0 and one block it is 0x94.
    out.append(char(simSum(out)));
    for (const SimBlock& block : record.blocks) {
        // Written in place; the block's checksum covers its own bytes only.
        const qsizetype start = out.size();
        putU16(out, quint16(block.size()));
        for (const SimParam& p : block) {
            out.append(char(p.type));
            // Only a byte string carries its length. For the other types the reader takes the
            // width from the type byte, so the value must already have that size.
            if (p.type == 0x80)
                putU32(out, quint32(p.value.size()));
            out.append(p.value);
        }
        out.append(char(simSum(out, start, out.size())));
    }
    // Covers everything before it, the header and block checksums included, and therefore comes
    // last.
    out.append(char(simSum(out)));
    return out;
}

// Checks sizes and outer checksums before it touches record, then fills record as it goes. After a
// later failure record holds only part of the data, so use it only when the result is true.
bool simParseRecord(const QByteArray& bytes, SimRecord& record, QString* error)
{
    const qsizetype size = bytes.size();
    // At least 13 bytes here keep the fixed header offsets below in range.
    if (size < kRecordHeaderLength + 1)
        return fail(error, QStringLiteral("record of %1 bytes is shorter than header and checksum").arg(size));
    if (simSum(bytes, 0, 11) != quint8(bytes.at(11)))
        return fail(error, QStringLiteral("bad header checksum"));
    if (simSum(bytes, 0, size - 1) != quint8(bytes.at(size - 1)))
        return fail(error, QStringLiteral("bad record checksum"));
    // Blocks are appended, so without this reset those of an earlier parse would remain.
    record = SimRecord();
    record.sequence = quint16(getBig(bytes, 0, 2));
    record.headerByte = quint8(bytes.at(2));
    record.command = quint16(getBig(bytes, 3, 2));
    record.commandClass = quint16(getBig(bytes, 5, 2));
    record.subClass = quint16(getBig(bytes, 7, 2));
    const quint16 blockCount = quint16(getBig(bytes, 9, 2));
    if (record.headerByte != 1)
        return fail(error, QStringLiteral("header byte %1, not 1").arg(record.headerByte));
    if (blockCount == 0)
        return fail(error, QStringLiteral("no parameter block"));
    // Leaving the record checksum outside end keeps a block from taking it as its own data.
    const qsizetype end = size - 1; // the record checksum
    qsizetype p = kRecordHeaderLength;
    for (quint16 b = 0; b < blockCount; ++b) {
        const qsizetype blockStart = p;
        if (p + 2 > end)
            return fail(error, QStringLiteral("block %1 of %2 missing").arg(b + 1).arg(blockCount));
        const quint16 count = quint16(getBig(bytes, p, 2));
        p += 2;
        SimBlock block;
        // Sized once; a parameter takes at least two bytes, so a count that
        // overstates what the record holds reserves no more than the record.
        block.reserve(qMin<qsizetype>(count, (end - p) / 2));
        for (quint16 i = 0; i < count; ++i) {
            if (p + 1 > end)
                return fail(error,
                            QStringLiteral("block %1: parameter %2 of %3 missing").arg(b + 1).arg(i + 1).arg(count));
            const quint8 type = quint8(bytes.at(p));
            const int width = valueWidth(type);
            // Type 0x84 has a width in valueWidth but is refused here all the same.
            if (width < 0 || type == 0x84)
                return fail(error, QStringLiteral("block %1: parameter %2 has type 0x%3")
                                       .arg(b + 1)
                                       .arg(i + 1)
                                       .arg(type, 2, 16, QLatin1Char('0')));
            qsizetype length = width;
            qsizetype at = p + 1;
            if (type == 0x80) {
                if (at + 4 > end)
                    return fail(error,
                                QStringLiteral("block %1: byte string %2 cut in its length").arg(b + 1).arg(i + 1));
                length = qsizetype(getBig(bytes, at, 4));
                at += 4;
            }
            // The length is compared with the room left, not added to the position first. The
            // checks above keep at from passing end, so the room is never negative; a length equal
            // to it passes here, but then no block checksum is left.
            if (length > end - at)
                return fail(error,
                            QStringLiteral("block %1: parameter %2 reaches past the record").arg(b + 1).arg(i + 1));
            block.append(SimParam{type, bytes.mid(at, length)});
            p = at + length;
        }
        if (p + 1 > end)
            return fail(error, QStringLiteral("block %1 has no checksum").arg(b + 1));
        // Covers the block from its count to its last value, the same span simEncodeRecord sums.
        if (simSum(bytes, blockStart, p) != quint8(bytes.at(p)))
            return fail(error, QStringLiteral("block %1: bad checksum").arg(b + 1));
        ++p;
        record.blocks.append(block);
    }
    if (p != end)
        return fail(error, QStringLiteral("%1 bytes after the last block").arg(end - p));
    return true;
}

// A record of 5000 bytes gives two frames: 4096 bytes at offset 0 with more-fragments 1, and 904
// bytes at offset 4096 with 0. Both carry the same message id and total, by which
// SimRecordAssembler joins them. An empty record gives no frames. Both addresses must hold six
// bytes in wire order, since a shorter one would shift the fields after it.
QList<QByteArray> simEncodeFrames(const QByteArray& record, const QByteArray& destination, const QByteArray& source,
                                  quint16 messageId)
{
    QList<QByteArray> frames;
    const qsizetype total = record.size();
    for (qsizetype offset = 0; offset < total; offset += kSimFragmentLength) {
        const qsizetype size = qMin<qsizetype>(kSimFragmentLength, total - offset);
        // Appended from the sources' own bytes: no copy of a part first.
        QByteArray frame;
        frame.reserve(size + 2 * kSimMacLength + 17);
        putU16(frame, quint16(size + kFrameLengthBase));
        putU16(frame, offset + size < total ? 1 : 0);
        frame.append(destination.constData(), qMin<qsizetype>(destination.size(), kSimMacLength));
        frame.append(source.constData(), qMin<qsizetype>(source.size(), kSimMacLength));
        putU16(frame, messageId);
        putU32(frame, quint32(total));
        putU32(frame, quint32(offset));
        frame.append(record.constData() + offset, size);
        // Starts at 2 because the checksum leaves out the length field. It is taken before
        // escaping, so the reader must unescape first.
        frame.append(char(simSum(frame, 2)));
        frames.append(slipEncode(frame));
    }
    return frames;
}

// Expects the bytes between the two END bytes, still escaped. The fields are filled before the
// last checks, so frame is valid only when the result is true.
bool simParseFrame(const QByteArray& inner, SimFrame& frame, QString* error)
{
    QByteArray decoded;
    decoded.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner.at(i);
        if (c != kEsc) {
            decoded.append(c);
            continue;
        }
        if (i + 1 >= inner.size())
            return fail(error, QStringLiteral("escape byte at the end of a frame"));
        const char next = inner.at(++i);
        if (next == kEscEnd)
            decoded.append(kEnd);
        else if (next == kEscEsc)
            decoded.append(kEsc);
        else
            return fail(error,
                        QStringLiteral("escape byte followed by 0x%1").arg(quint8(next), 2, 16, QLatin1Char('0')));
    }
    const qsizetype size = decoded.size();
    // A frame of exactly 27 bytes passes here and is refused further down for its empty payload.
    if (size < kFrameFixedLength + 1)
        return fail(error, QStringLiteral("frame of %1 bytes").arg(size));
    const quint32 length = getBig(decoded, 0, 2);
    if (qsizetype(length) + 2 != size)
        return fail(error, QStringLiteral("length field %1 for a frame of %2 bytes").arg(length).arg(size));
    if (simSum(decoded, 2, size - 1) != quint8(decoded.at(size - 1)))
        return fail(error, QStringLiteral("bad frame checksum"));
    frame = SimFrame();
    frame.moreFragments = quint16(getBig(decoded, 2, 2));
    frame.destination = decoded.mid(4, kSimMacLength);
    frame.source = decoded.mid(10, kSimMacLength);
    frame.messageId = quint16(getBig(decoded, 16, 2));
    frame.totalLength = getBig(decoded, 18, 4);
    frame.fragmentOffset = getBig(decoded, 22, 4);
    frame.payload = decoded.mid(kFrameFixedLength, size - kFrameFixedLength - 1);
    frame.decoded = decoded;
    if (frame.payload.isEmpty())
        return fail(error, QStringLiteral("frame without payload"));
    if (frame.payload.size() > kSimFragmentLength)
        return fail(error, QStringLiteral("fragment of %1 bytes").arg(frame.payload.size()));
    // Added in 64 bits, so that an offset near 0xFFFFFFFF cannot wrap round to a small sum and
    // pass the check.
    const quint64 reach = quint64(frame.fragmentOffset) + quint64(frame.payload.size());
    if (reach > frame.totalLength)
        return fail(error, QStringLiteral("fragment at %1 reaches past the record's %2 bytes")
                               .arg(frame.fragmentOffset)
                               .arg(frame.totalLength));
    const bool last = reach == frame.totalLength;
    // With a total of 5000, the fragment at 0 reaches 4096 and must say 1, and the one at 4096
    // reaches 5000 and must say 0.
    if (frame.moreFragments != (last ? 0 : 1))
        return fail(error, QStringLiteral("more-fragments %1 on the fragment at %2 of %3 bytes")
                               .arg(frame.moreFragments)
                               .arg(frame.fragmentOffset)
                               .arg(frame.totalLength));
    if (!last && frame.payload.size() != kSimFragmentLength)
        return fail(error, QStringLiteral("a fragment before the last one holds %1 bytes").arg(frame.payload.size()));
    return true;
}

// A chunk may end anywhere: m_inFrame and m_partial carry an open frame over to the next call.
// Findings are added to result, which is not cleared here. Each frame needs an END of its own at
// both ends, as a closing END does not open the next frame.
void SimFrameReader::feed(const QByteArray& chunk, Result& result)
{
    qsizetype i = 0;
    while (i < chunk.size()) {
        const char c = chunk.at(i);
        if (!m_inFrame) {
            // Skips to the next END or the end of the chunk with one error for the run. A run
            // split over two chunks is reported once for each part.
            if (c != kEnd) {
                const qsizetype next = chunk.indexOf(kEnd, i);
                const qsizetype junk = (next < 0 ? chunk.size() : next) - i;
                result.errors.append(QStringLiteral("%1 bytes outside a frame").arg(junk));
                i += junk;
                continue;
            }
            m_inFrame = true;
            m_partial.resize(0); // keeps the room for the next frame
            ++i;
            continue;
        }
        const qsizetype end = chunk.indexOf(kEnd, i);
        if (end < 0) {
            // Kept escaped until the closing END arrives, so an escape pair split between chunks,
            // DB in one and DC in the next, is still decoded whole.
            m_partial.append(chunk.constData() + i, chunk.size() - i);
            return;
        }
        m_partial.append(chunk.constData() + i, end - i);
        i = end + 1;
        m_inFrame = false;
        // Two END bytes in a row are counted and not parsed, as simParseFrame would report them as
        // an error.
        if (m_partial.isEmpty()) {
            ++result.emptyFrames;
            continue;
        }
        SimFrame frame;
        QString error;
        // A bad frame costs one error, and reading goes on after its closing END.
        if (simParseFrame(m_partial, frame, &error))
            result.frames.append(frame);
        else
            result.errors.append(error);
        m_partial.resize(0);
    }
}

// A fragment at offset 0 starts a record, and each later one must continue it exactly where the
// bytes so far end. Frames should have passed simParseFrame, which keeps a fragment from reaching
// past its total. The output record is written only on Complete.
SimRecordAssembler::Outcome SimRecordAssembler::add(const SimFrame& frame, QByteArray& record, QStringList& errors)
{
    if (frame.fragmentOffset == 0) {
        // The unfinished record is reported and given up, but the new fragment is kept as the
        // start of its own record.
        if (m_underWay) {
            errors.append(QStringLiteral("record %1 abandoned after %2 of %3 bytes")
                              .arg(m_messageId)
                              .arg(m_record.size())
                              .arg(m_totalLength));
        }
        m_underWay = true;
        m_messageId = frame.messageId;
        m_totalLength = frame.totalLength;
        m_record.clear();
    } else if (!m_underWay) {
        errors.append(QStringLiteral("fragment at %1 of record %2 without its beginning")
                          .arg(frame.fragmentOffset)
                          .arg(frame.messageId));
        return Outcome::Dropped;
    } else if (frame.messageId != m_messageId || frame.totalLength != m_totalLength
               || frame.fragmentOffset != quint32(m_record.size())) {
        errors.append(QStringLiteral("fragment at %1 of record %2 (%3 bytes) does not continue "
                                     "record %4 at %5 of %6 bytes")
                          .arg(frame.fragmentOffset)
                          .arg(frame.messageId)
                          .arg(frame.totalLength)
                          .arg(m_messageId)
                          .arg(m_record.size())
                          .arg(m_totalLength));
        // One fragment out of place ends the whole record. Its remaining fragments are then
        // dropped as lacking a beginning, until one at offset 0 arrives.
        m_underWay = false;
        m_record.clear();
        return Outcome::Dropped;
    }
    m_record.append(frame.payload);
    // The continuation check and the reach check in simParseFrame let the size arrive at the total
    // but not pass it. A record that fits one fragment is complete on the first call.
    if (quint32(m_record.size()) < m_totalLength)
        return Outcome::Incomplete;
    record = m_record;
    m_record.clear();
    m_underWay = false;
    return Outcome::Complete;
}

// Lets a caller check the number, order and types of the parameters in one comparison: two u8
// parameters give 01 01, an empty block gives an empty array.
QByteArray simParamTypes(const SimBlock& block)
{
    QByteArray out;
    for (const SimParam& p : block)
        out.append(char(p.type));
    return out;
}
