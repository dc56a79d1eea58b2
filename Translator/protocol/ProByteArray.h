#pragma once
#include "ProMemory.h"

#include <QString>
#include <QtGlobal>

#include <cstring>
#include <optional>

// The SLIP byte that opens and closes every frame on the wire, and the
// escape that stands for it (ESC, ESC_END) or for an ESC (ESC, ESC_ESC).
constexpr quint8 kSlipEnd = 0xC0;
constexpr quint8 kSlipEsc = 0xDB;
constexpr quint8 kSlipEscEnd = 0xDC;
constexpr quint8 kSlipEscEsc = 0xDD;

// The growable byte buffer in which every device frame, command record and
// parameter value is built and read. Multi-byte values are big-endian; floats
// are IEEE 754, also most significant byte first.
//
// Reads are bounds-checked and never fail loudly: a typed read whose range
// does not lie wholly inside the buffer gives 0, the other reads report false
// or an empty text. Appenders report false when memory cannot be grown, the
// buffer then keeping its earlier contents.
//
// Positions and lengths are byte counts from the start of the buffer. A buffer
// is used by one thread at a time. Copies are always deep and explicit
// (copyTo, copyRange); the buffer can be moved but not copied implicitly.
class ProByteArray {
public:
    ProByteArray() = default;
    // Inline, as is clear: a decoded frame ends a dozen buffers, most of them
    // empty or in their own bytes.
    ~ProByteArray()
    {
        if (m_data && !isInline())
            proMemory::release(m_data, m_capacity);
    }
    ProByteArray(ProByteArray&& other) noexcept;
    ProByteArray& operator=(ProByteArray&& other) noexcept;
    ProByteArray(const ProByteArray&) = delete;
    ProByteArray& operator=(const ProByteArray&) = delete;

    // Frees the memory too.
    void clear()
    {
        if (m_data)
            release();
    }
    // Empties the buffer but keeps its memory, so that the next frame built or
    // decoded in it costs no allocation.
    void reset() { m_length = 0; }
    // Makes room for total bytes in all, so that appends up to that length
    // allocate nothing; false when memory cannot be grown.
    bool reserve(quint64 total);
    // Appends all bytes of this buffer to the destination (which may be this buffer).
    bool copyTo(ProByteArray& destination) const;

    [[nodiscard]] const quint8* data() const { return m_data; }
    [[nodiscard]] quint32 length() const { return m_length; }
    [[nodiscard]] bool isEmpty() const { return m_length == 0; }
    // Bytes readable from data(): the contents, then room not yet written.
    [[nodiscard]] quint32 capacity() const { return m_capacity; }

    // The decoders read every field through these: inline, so that a frame's
    // fields cost a bounds check and a load each.
    [[nodiscard]] quint8 getUInt8(quint32 position) const { return position < m_length ? m_data[position] : 0; }
    [[nodiscard]] quint16 getUInt16(quint32 position) const
    {
        if (!contains(position, 2))
            return 0;
        return quint16((m_data[position] << 8) | m_data[position + 1]);
    }
    [[nodiscard]] quint32 getUInt32(quint32 position) const
    {
        if (!contains(position, 4))
            return 0;
        const quint8* at = m_data + position;
        return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | at[3];
    }
    [[nodiscard]] qint8 getInt8(quint32 position) const;
    [[nodiscard]] qint16 getInt16(quint32 position) const;
    [[nodiscard]] qint32 getInt32(quint32 position) const;
    [[nodiscard]] float getFloat(quint32 position) const;
    [[nodiscard]] double getDouble(quint32 position) const;
    // With reverse set the destination receives the range's last byte first,
    // which turns a big-endian field into a little-endian host value.
    bool getBytes(void* destination, quint32 length, quint32 position, bool reverse) const;
    // The Windows-1252 text from the position up to the first NUL or the end.
    [[nodiscard]] QString getString(quint32 position) const;

    // The appenders write straight into the room a reserve made; only a
    // buffer that has to grow, or a reversed copy, takes the long way.
    bool append(const void* source, quint32 length, bool reverse = false)
    {
        if (reverse || length == 0 || !source || m_capacity - m_length < length)
            return appendBytes(source, length, reverse);
        // No growth: a source inside this buffer stays where it is.
        moveBytes(m_data + m_length, source, length);
        m_length += length;
        return true;
    }
    bool appendUInt8(quint8 value)
    {
        if (m_length == m_capacity)
            return appendBytes(&value, 1, false);
        m_data[m_length++] = value;
        return true;
    }
    // Room for length more bytes, counted as appended, for the caller to
    // fill at once; null, nothing appended, when memory cannot be grown.
    quint8* appendRoom(quint32 length)
    {
        if (m_capacity - m_length < length && !reserve(quint64(m_length) + length))
            return nullptr;
        quint8* room = m_data + m_length;
        m_length += length;
        return room;
    }
    bool appendUInt16(quint16 value)
    {
        const quint8 bytes[2] = {quint8(value >> 8), quint8(value)};
        return append(bytes, sizeof bytes);
    }
    bool appendUInt32(quint32 value)
    {
        const quint8 bytes[4] = {quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value)};
        return append(bytes, sizeof bytes);
    }
    // append, adding the 8-bit sum of the appended bytes to sum in the same
    // pass: a record's checksums then cost no second read of its blocks.
    bool appendSummed(const void* source, quint32 length, quint8& sum);
    // Replaces the contents with head then body (either may be empty), in the
    // memory the buffer already has when it is large enough; false, the
    // contents unchanged, when memory cannot be grown.
    bool assign(const void* head, quint32 headLength, const void* body = nullptr, quint32 bodyLength = 0)
    {
        // A fresh buffer, the usual target (a parameter being made): its own
        // bytes hold a fixed-width value.
        if (!m_data && quint64(headLength) + bodyLength <= kInlineCapacity && (head || headLength == 0)
            && (body || bodyLength == 0)) {
            moveBytes(m_inline, head, headLength);
            moveBytes(m_inline + headLength, body, bodyLength);
            m_data = m_inline;
            m_capacity = kInlineCapacity;
            m_length = headLength + bodyLength;
            return true;
        }
        return assignBytes(head, headLength, body, bodyLength);
    }
    bool appendDouble(double value);
    // The text's Windows-1252 bytes, without a terminating NUL.
    bool appendString(const QString& text);
    // Appends length bytes from the position to the destination; false, the
    // destination untouched, when the range is not wholly inside this buffer.
    bool copyRange(ProByteArray& destination, quint32 length, quint32 position) const;

    // SLIP (RFC 1055) with an END byte at both ends of the frame.
    bool slipEncode();
    // Takes the first and last byte as the END markers without looking at them.
    // False on a broken escape, the buffer then holding what was decoded so far.
    bool slipDecode();
    // The SLIP escapes of length bytes, without END bytes, appended; with
    // slipEncodedLength reserved first, this allocates nothing. With sum
    // given, the 8-bit sum of the source bytes is added to it in the same pass.
    bool appendSlipEncoded(const void* source, quint32 length, quint8* sum = nullptr);
    // The bytes length source bytes take once SLIP-escaped; with sum given,
    // their 8-bit sum is added to it in the same pass.
    [[nodiscard]] static quint64 slipEncodedLength(const void* source, quint32 length, quint8* sum = nullptr);
    // The SLIP-decoded bytes of an escaped range (no END bytes) appended. False
    // on a broken escape or when memory runs out, what was decoded up to the
    // broken escape then being appended.
    bool appendSlipDecoded(const void* source, quint32 length);
    // The same, adding the 8-bit sum of the decoded bytes appended to sum in
    // the same pass: a frame's checksum then costs no second read.
    bool appendSlipDecoded(const void* source, quint32 length, quint32& sum);

    // Whether [position, position + length) lies inside the buffer.
    [[nodiscard]] bool contains(quint32 position, quint32 length) const
    {
        return position <= m_length && length <= m_length - position;
    }

private:
    // A fixed-width parameter (type byte and up to eight value bytes) fits in
    // the buffer itself: the parameters of a frame then cost no allocation.
    static constexpr quint32 kInlineCapacity = 16;

    // memmove, without a library call for the few bytes of a parameter
    // value: both ends are read before either is written, so the ranges may
    // overlap.
    static void moveBytes(quint8* to, const void* source, quint32 length)
    {
        const auto* from = static_cast<const quint8*>(source);
        const auto pair = [&](auto word) {
            decltype(word) head;
            decltype(word) tail;
            std::memcpy(&head, from, sizeof word);
            std::memcpy(&tail, from + length - sizeof word, sizeof word);
            std::memcpy(to, &head, sizeof word);
            std::memcpy(to + length - sizeof word, &tail, sizeof word);
        };
        if (length > 16)
            std::memmove(to, from, length);
        else if (length >= 8)
            pair(quint64());
        else if (length >= 4)
            pair(quint32());
        else if (length >= 2)
            pair(quint16());
        else if (length == 1)
            *to = *from;
    }
    bool appendBytes(const void* source, quint32 length, bool reverse);
    bool assignBytes(const void* head, quint32 headLength, const void* body, quint32 bodyLength);
    [[nodiscard]] bool isInline() const { return m_data == m_inline; }
    // Whether source points into this buffer's memory.
    [[nodiscard]] bool holds(const void* source) const;
    // The result of an append that needs no work of its own (no bytes, no
    // source) or that runs from a copy (source inside this buffer); empty
    // when the appender is to go ahead itself.
    template <typename Appender>
    std::optional<bool> screened(const void* source, quint32 length, Appender appender);
    // Frees the block, if it is one of its own, and empties the buffer.
    void release();
    // Takes other's contents and memory; other is left empty.
    void take(ProByteArray& other);

    quint8* m_data = nullptr;
    quint32 m_length = 0;
    quint32 m_capacity = 0;
    quint8 m_inline[kInlineCapacity];
};

// 8-bit sum modulo 256: every checksum of the device protocol.
[[nodiscard]] quint8 byteSum(const quint8* data, quint32 length);
// Copies length bytes to out (which does not overlap them) and gives their
// sum, reading each byte once; only the low byte matters to a checksum.
quint32 copyAndByteSum(quint8* out, const quint8* data, quint32 length);
