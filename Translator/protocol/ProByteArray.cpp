#include "ProByteArray.h"

#include "ProMemory.h"
#include "Windows1252.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ProVector.h"

namespace {

constexpr quint64 kMaxLength = std::numeric_limits<quint32>::max();

bool isSlipSpecial(quint8 b)
{
    return b == kSlipEnd || b == kSlipEsc;
}

#if defined(__SSE2__)
// 0xFF in each byte of v that SLIP escapes.
inline __m128i slipSpecials(__m128i v)
{
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(kSlipEnd))),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(char(kSlipEsc))));
}

using proVector::laneTotal;
using proVector::leadingBytes;
#endif

// The bytes SLIP escapes among data; with sum given, their byte sum is added
// to it in the same pass, since a frame needs both of its payload.
quint64 countSlipSpecials(const quint8* data, quint32 length, quint32* sum)
{
    quint64 count = 0;
    quint32 total = 0;
    const quint8* p = data;
    const quint8* const end = data + length;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const quint8* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i sums = zero;
    while (end - p >= 32) {
        // Byte lanes count up to 255 matches (two per step) before they are
        // added up.
        const quint8* const stop = p + 32 * std::min<qptrdiff>((end - p) / 32, 127);
        __m128i lanes = zero;
        for (; p < stop; p += 32) {
            const __m128i low = load(p);
            const __m128i high = load(p + 16);
            lanes = _mm_sub_epi8(_mm_sub_epi8(lanes, slipSpecials(low)), slipSpecials(high));
            if (sum)
                sums = _mm_add_epi64(sums, _mm_add_epi64(_mm_sad_epu8(low, zero), _mm_sad_epu8(high, zero)));
        }
        count += laneTotal(_mm_sad_epu8(lanes, zero));
    }
    total = laneTotal(sums);
#endif
    for (; p < end; ++p) {
        count += isSlipSpecial(*p) ? 1 : 0;
        total += *p;
    }
    if (sum)
        *sum += total;
    return count;
}

// Decodes in[0, length) to out, which may be in itself (the output is never
// longer than the input, so it never overtakes what is still to be read).
// written gets the decoded length, up to a broken escape when there is one.
bool decodeSlip(const quint8* in, quint32 length, quint8* out, quint32& written)
{
    const quint8* from = in;
    const quint8* const end = in + length;
    quint8* to = out;
    bool ok = true;
    while (from < end) {
        const auto* esc = static_cast<const quint8*>(std::memchr(from, kSlipEsc, size_t(end - from)));
        const quint8* runEnd = esc ? esc : end;
        if (to != from)
            std::memmove(to, from, size_t(runEnd - from));
        to += runEnd - from;
        if (!esc)
            break;
        if (esc + 1 < end && esc[1] == kSlipEscEnd) {
            *to++ = kSlipEnd;
        } else if (esc + 1 < end && esc[1] == kSlipEscEsc) {
            *to++ = kSlipEsc;
        } else {
            ok = false;
            break;
        }
        from = esc + 2;
    }
    written = quint32(to - out);
    return ok;
}

// decodeSlip into a buffer apart from the input, summing the bytes written
// as it writes them.
bool decodeSlipSummed(const quint8* in, quint32 length, quint8* out, quint32& written, quint32& sum)
{
    const quint8* from = in;
    const quint8* const end = in + length;
    quint8* to = out;
    bool ok = true;
#if defined(__SSE2__)
    // Sixteen bytes at a time, looked for an escape in, copied and summed in
    // one pass; escapes are rare, so the output mostly moves on by sixteen.
    // Each sixteen are stored whole: the output never runs ahead of the
    // input, so they land inside the length bytes the caller made room for.
    const __m128i zero = _mm_setzero_si128();
    const __m128i escape = _mm_set1_epi8(char(kSlipEsc));
    __m128i lanes = zero;
    while (end - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        const int escapes = _mm_movemask_epi8(_mm_cmpeq_epi8(v, escape));
        if (escapes == 0) {
            lanes = _mm_add_epi64(lanes, _mm_sad_epu8(v, zero));
            from += 16;
            to += 16;
            continue;
        }
        const int before = __builtin_ctz(unsigned(escapes));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_and_si128(v, proVector::leadingBytes(quint32(before))), zero));
        from += before;
        to += before;
        // The escape itself, its second byte possibly past these sixteen.
        quint8 decoded = 0;
        if (end - from >= 2 && from[1] == kSlipEscEnd) {
            decoded = kSlipEnd;
        } else if (end - from >= 2 && from[1] == kSlipEscEsc) {
            decoded = kSlipEsc;
        } else {
            ok = false;
            break;
        }
        *to++ = decoded;
        sum += decoded;
        from += 2;
    }
    // The last few bytes as the sixteen that end the input, when nothing
    // was escaped before them (the output is then the input, byte for
    // byte) and none of them is an escape.
    if (ok && from < end && length >= 16 && to - out == from - in) {
        const quint32 tail = quint32(end - from);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(v, escape)) >> (16 - tail)) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + tail - 16), v);
            lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_and_si128(v, proVector::trailingBytes(tail)), zero));
            to += tail;
            from = end;
        }
    }
    sum += proVector::laneTotal(lanes);
    if (!ok) {
        written = quint32(to - out);
        return false;
    }
#endif
    while (from < end) {
        const auto* esc = static_cast<const quint8*>(std::memchr(from, kSlipEsc, size_t(end - from)));
        const quint8* runEnd = esc ? esc : end;
        sum += copyAndByteSum(to, from, quint32(runEnd - from));
        to += runEnd - from;
        if (!esc)
            break;
        quint8 decoded = 0;
        if (esc + 1 < end && esc[1] == kSlipEscEnd) {
            decoded = kSlipEnd;
        } else if (esc + 1 < end && esc[1] == kSlipEscEsc) {
            decoded = kSlipEsc;
        } else {
            ok = false;
            break;
        }
        *to++ = decoded;
        sum += decoded;
        from = esc + 2;
    }
    written = quint32(to - out);
    return ok;
}

} // namespace

quint8 byteSum(const quint8* data, quint32 length)
{
    quint32 sum = 0;
    const quint8* p = data;
    const quint8* const end = data + length;
#if defined(__SSE2__)
    // Sums of absolute differences from zero add sixteen bytes per step; only
    // the low byte of the total matters.
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const quint8* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i even = zero;
    __m128i odd = zero;
    for (; end - p >= 64; p += 64) {
        even = _mm_add_epi64(even, _mm_sad_epu8(load(p), zero));
        odd = _mm_add_epi64(odd, _mm_sad_epu8(load(p + 16), zero));
        even = _mm_add_epi64(even, _mm_sad_epu8(load(p + 32), zero));
        odd = _mm_add_epi64(odd, _mm_sad_epu8(load(p + 48), zero));
    }
    for (; end - p >= 16; p += 16)
        even = _mm_add_epi64(even, _mm_sad_epu8(load(p), zero));
    const __m128i lanes = _mm_add_epi64(even, odd);
    sum = laneTotal(lanes);
#endif
    for (; p < end; ++p)
        sum += *p;
    return static_cast<quint8>(sum);
}

quint32 copyAndByteSum(quint8* out, const quint8* data, quint32 length)
{
    quint32 sum = 0;
    const quint8* p = data;
    const quint8* const end = data + length;
#if defined(__SSE2__)
    if (length >= 16) {
        const auto load = [](const quint8* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const auto store = [](quint8* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); };
        const __m128i zero = _mm_setzero_si128();
        __m128i lanes = zero;
        for (; end - p >= 32; p += 32, out += 32) {
            const __m128i a = load(p);
            const __m128i b = load(p + 16);
            store(out, a);
            store(out + 16, b);
            lanes = _mm_add_epi64(lanes, _mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
        }
        for (; end - p >= 16; p += 16, out += 16) {
            const __m128i a = load(p);
            store(out, a);
            lanes = _mm_add_epi64(lanes, _mm_sad_epu8(a, zero));
        }
        // The rest as the sixteen bytes that end the range, copied again
        // whole and summed without those already counted.
        const qptrdiff tail = end - p;
        if (tail > 0) {
            const __m128i a = load(end - 16);
            store(out + tail - 16, a);
            lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_and_si128(a, proVector::trailingBytes(quint32(tail))), zero));
        }
        return laneTotal(lanes);
    }
#endif
    for (; p < end; ++p, ++out) {
        *out = *p;
        sum += *p;
    }
    return sum;
}

ProByteArray::ProByteArray(ProByteArray&& other) noexcept
{
    take(other);
}

ProByteArray& ProByteArray::operator=(ProByteArray&& other) noexcept
{
    if (this != &other) {
        release();
        take(other);
    }
    return *this;
}

void ProByteArray::release()
{
    if (!isInline())
        proMemory::release(m_data, m_capacity);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}

void ProByteArray::take(ProByteArray& other)
{
    if (other.isInline()) {
        std::memcpy(m_inline, other.m_inline, other.m_length);
        m_data = m_inline;
    } else {
        m_data = other.m_data;
    }
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    other.m_data = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
}

bool ProByteArray::copyTo(ProByteArray& destination) const
{
    return destination.append(m_data, m_length);
}

qint8 ProByteArray::getInt8(quint32 position) const
{
    return static_cast<qint8>(getUInt8(position));
}

qint16 ProByteArray::getInt16(quint32 position) const
{
    return static_cast<qint16>(getUInt16(position));
}

qint32 ProByteArray::getInt32(quint32 position) const
{
    return static_cast<qint32>(getUInt32(position));
}

float ProByteArray::getFloat(quint32 position) const
{
    if (!contains(position, 4))
        return 0.0f;
    const quint32 bits = getUInt32(position);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ProByteArray::getDouble(quint32 position) const
{
    if (!contains(position, 8))
        return 0.0;
    const quint64 bits = (quint64(getUInt32(position)) << 32) | getUInt32(position + 4);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ProByteArray::getBytes(void* destination, quint32 length, quint32 position, bool reverse) const
{
    if (!contains(position, length) || (length > 0 && !destination))
        return false;
    auto* out = static_cast<quint8*>(destination);
    if (reverse) {
        for (quint32 i = 0; i < length; ++i)
            out[i] = m_data[position + length - 1 - i];
    } else if (length > 0) {
        std::memcpy(out, m_data + position, length);
    }
    return true;
}

QString ProByteArray::getString(quint32 position) const
{
    if (position >= m_length)
        return QString();
    const quint8* start = m_data + position;
    const quint32 available = m_length - position;
    const void* nul = std::memchr(start, 0, available);
    const quint32 count = nul ? quint32(static_cast<const quint8*>(nul) - start) : available;
    return decodeWindows1252(start, count);
}

bool ProByteArray::reserve(quint64 total)
{
    if (total <= m_capacity)
        return true;
    if (total > kMaxLength)
        return false;
    if (!m_data && total <= kInlineCapacity) {
        m_data = m_inline;
        m_capacity = kInlineCapacity;
        return true;
    }
    if (!m_data && total <= proMemory::kMaxCachedBlock) {
        // The usual case, a buffer's first block: no contents to move, and
        // the block size the minimum below would give.
        const size_t capacity = proMemory::blockSize(size_t(total));
        m_data = static_cast<quint8*>(proMemory::allocate(capacity));
        if (!m_data)
            return false;
        m_capacity = quint32(capacity);
        return true;
    }
    // Spare room keeps building a frame byte by byte linear; the contents and
    // results stay those of an exact-size buffer.
    const quint64 wanted = std::min<quint64>(std::max<quint64>({total, quint64(m_capacity) * 2, 32}), kMaxLength);
    const bool wasInline = isInline();
    const auto grow = [&](quint64 size) -> void* {
        // Large blocks come from the system on both sides and can grow where
        // they are; every other move goes through a fresh block.
        if (!wasInline && m_capacity > proMemory::kMaxCachedBlock && size > proMemory::kMaxCachedBlock)
            return std::realloc(m_data, static_cast<size_t>(size));
        void* block = proMemory::allocate(static_cast<size_t>(size));
        if (block && m_length > 0)
            std::memcpy(block, m_data, m_length);
        if (block && !wasInline)
            proMemory::release(m_data, m_capacity);
        return block;
    };
    quint64 capacity = proMemory::blockSize(static_cast<size_t>(wanted));
    void* grown = grow(capacity);
    if (!grown && wanted > total) {
        capacity = proMemory::blockSize(static_cast<size_t>(total));
        grown = grow(capacity);
    }
    if (!grown)
        return false;
    m_data = static_cast<quint8*>(grown);
    m_capacity = static_cast<quint32>(capacity);
    return true;
}

bool ProByteArray::appendBytes(const void* source, quint32 length, bool reverse)
{
    if (length == 0)
        return true;
    if (!source)
        return false;
    auto* from = static_cast<const quint8*>(source);
    // The source may lie inside this very buffer (copyTo onto itself), and
    // growing the block would move it.
    const bool inside = holds(from);
    const size_t offset = inside ? size_t(from - m_data) : 0;
    if (!reserve(quint64(m_length) + length))
        return false;
    if (inside)
        from = m_data + offset;
    quint8* to = m_data + m_length;
    if (reverse) {
        for (quint32 i = 0; i < length; ++i)
            to[i] = from[length - 1 - i];
    } else {
        std::memmove(to, from, length);
    }
    m_length += length;
    return true;
}

bool ProByteArray::appendSummed(const void* source, quint32 length, quint8& sum)
{
    if (length == 0)
        return true;
    if (!source)
        return false;
    if (length < 16 || holds(source) || !reserve(quint64(m_length) + length)) {
        // A parameter's few bytes, bytes from inside this buffer, or no room:
        // the plain way, which copes.
        if (!append(source, length))
            return false;
        quint32 total = 0;
        for (const quint8* p = m_data + m_length - length; p < m_data + m_length; ++p)
            total += *p;
        sum = quint8(sum + total);
        return true;
    }
    sum = quint8(sum + copyAndByteSum(m_data + m_length, static_cast<const quint8*>(source), length));
    m_length += length;
    return true;
}

bool ProByteArray::assignBytes(const void* head, quint32 headLength, const void* body, quint32 bodyLength)
{
    if ((headLength > 0 && !head) || (bodyLength > 0 && !body))
        return false;
    const quint64 total = quint64(headLength) + bodyLength;
    if (!m_data) {
        // Nothing to keep and nothing to alias: grown in place, which a
        // failure leaves empty.
        if (!reserve(total))
            return false;
    } else if (total > m_capacity || holds(head) || holds(body)) {
        // Built apart, so that a failure or a source inside this buffer
        // leaves the contents as they were.
        ProByteArray built;
        if (!built.reserve(total) || !built.append(head, headLength) || !built.append(body, bodyLength))
            return false;
        *this = std::move(built);
        return true;
    }
    moveBytes(m_data, head, headLength);
    moveBytes(m_data + headLength, body, bodyLength);
    m_length = quint32(total);
    return true;
}

bool ProByteArray::appendDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    quint8 bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = quint8(bits >> (56 - 8 * i));
    return append(bytes, sizeof bytes);
}

bool ProByteArray::appendString(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QByteArray bytes = encodeWindows1252(text);
    return append(bytes.constData(), quint32(bytes.size()));
}

bool ProByteArray::copyRange(ProByteArray& destination, quint32 length, quint32 position) const
{
    if (!contains(position, length))
        return false;
    return destination.append(m_data + position, length);
}

quint64 ProByteArray::slipEncodedLength(const void* source, quint32 length, quint8* sum)
{
    if (length == 0 || !source)
        return 0;
    quint32 total = 0;
    const quint64 escaped =
        quint64(length) + countSlipSpecials(static_cast<const quint8*>(source), length, sum ? &total : nullptr);
    if (sum)
        *sum = quint8(*sum + total);
    return escaped;
}

bool ProByteArray::holds(const void* source) const
{
    const auto* from = static_cast<const quint8*>(source);
    return m_data && from >= m_data && from < m_data + m_capacity;
}

template <typename Appender>
std::optional<bool> ProByteArray::screened(const void* source, quint32 length, Appender appender)
{
    if (length == 0)
        return true;
    if (!source)
        return false;
    if (!holds(source))
        return std::nullopt;
    // Growing would move the bytes being read: they are read from a copy.
    ProByteArray copy;
    return copy.append(source, length) && appender(copy.data());
}

bool ProByteArray::appendSlipEncoded(const void* source, quint32 length, quint8* sum)
{
    const auto again = [&](const void* copy) { return appendSlipEncoded(copy, length, sum); };
    if (const std::optional<bool> done = screened(source, length, again))
        return *done;
    const auto* from = static_cast<const quint8*>(source);
    const quint8* const end = from + length;
    quint32 total = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time in one pass that looks for the special bytes,
    // copies and sums: each sixteen are stored whole, and the output moves on
    // only by the bytes before the first special one, which is escaped next.
    // Payloads escape a byte in a hundred or so, so runs are short and a
    // separate search, copy and sum per run would cost more than the bytes.
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    // Where the output last stopped matching the source byte for byte: at
    // the start, and after each escape.
    quint32 matched = m_length;
    while (end - from >= 16) {
        // Room for the sixteen stored and an escape.
        if (m_capacity - m_length < 18 && !reserve(quint64(m_length) + 18 + quint64(end - from)))
            return false;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m_data + m_length), v);
        const int mask = _mm_movemask_epi8(slipSpecials(v));
        if (!mask) {
            sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
            from += 16;
            m_length += 16;
            continue;
        }
        const int before = __builtin_ctz(unsigned(mask));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(v, leadingBytes(quint32(before))), zero));
        from += before;
        m_length += quint32(before);
        total += *from;
        m_data[m_length++] = kSlipEsc;
        m_data[m_length++] = *from == kSlipEnd ? kSlipEscEnd : kSlipEscEsc;
        matched = m_length;
        ++from;
    }
    // The tail of a longer source as the sixteen bytes that end it, when it
    // has nothing to escape and the output's last bytes are the source's own
    // (storing them again changes nothing): a frame's fields and records
    // rarely come in multiples of sixteen.
    const quint32 tail = quint32(end - from);
    if (tail > 0 && length >= 16 && m_length - matched >= 16 - tail
        && (m_capacity - m_length >= tail || reserve(quint64(m_length) + tail))) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if (!(_mm_movemask_epi8(slipSpecials(v)) >> (16 - tail))) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_data + m_length - (16 - tail)), v);
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_andnot_si128(leadingBytes(16 - tail), v), zero));
            m_length += tail;
            from = end;
        }
    }
    total += laneTotal(sums);
#endif
    // The tail, under sixteen bytes with SSE2, a byte at a time into room
    // for every byte escaped: a search and a copy per run cost more on so
    // few bytes. Without SSE2 everything goes this way, in slices, so that
    // the room asked for stays small.
    while (from < end) {
        const quint8* const stop = from + std::min<qptrdiff>(end - from, 4096);
        const quint64 room = 2 * quint64(stop - from);
        if (m_capacity - m_length < room && !reserve(quint64(m_length) + room))
            return false;
        quint8* to = m_data + m_length;
        for (; from < stop; ++from) {
            const quint8 b = *from;
            total += b;
            if (isSlipSpecial(b)) {
                *to++ = kSlipEsc;
                *to++ = b == kSlipEnd ? kSlipEscEnd : kSlipEscEsc;
            } else {
                *to++ = b;
            }
        }
        m_length = quint32(to - m_data);
    }
    if (sum)
        *sum = quint8(*sum + total);
    return true;
}

bool ProByteArray::appendSlipDecoded(const void* source, quint32 length)
{
    quint32 sum = 0;
    return appendSlipDecoded(source, length, sum);
}

bool ProByteArray::appendSlipDecoded(const void* source, quint32 length, quint32& sum)
{
    const auto again = [&](const void* copy) { return appendSlipDecoded(copy, length, sum); };
    if (const std::optional<bool> done = screened(source, length, again))
        return *done;
    if (!reserve(quint64(m_length) + length))
        return false;
    quint32 written = 0;
    const bool ok = decodeSlipSummed(static_cast<const quint8*>(source), length, m_data + m_length, written, sum);
    m_length += written;
    return ok;
}

bool ProByteArray::slipEncode()
{
    const quint64 size = slipEncodedLength(m_data, m_length) + 2;
    if (size > kMaxLength)
        return false;
    if (size == quint64(m_length) + 2) {
        // Nothing to escape: the bytes only move up by one, in place.
        if (!reserve(size))
            return false;
        if (m_length > 0)
            std::memmove(m_data + 1, m_data, m_length);
        m_data[0] = kSlipEnd;
        m_data[m_length + 1] = kSlipEnd;
        m_length += 2;
        return true;
    }
    ProByteArray encoded;
    if (!encoded.reserve(size) || !encoded.appendUInt8(kSlipEnd) || !encoded.appendSlipEncoded(m_data, m_length)
        || !encoded.appendUInt8(kSlipEnd)) {
        return false;
    }
    *this = std::move(encoded);
    return true;
}

bool ProByteArray::slipDecode()
{
    if (m_length <= 2) {
        clear();
        return true;
    }
    quint32 written = 0;
    const bool ok = decodeSlip(m_data + 1, m_length - 2, m_data, written);
    m_length = written;
    return ok;
}
