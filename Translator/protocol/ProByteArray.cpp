#include "ProByteArray.h"

#include "Windows1252.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr quint8 kSlipEnd = 0xC0;
constexpr quint8 kSlipEsc = 0xDB;
constexpr quint8 kSlipEscEnd = 0xDC;
constexpr quint8 kSlipEscEsc = 0xDD;
constexpr quint64 kMaxLength = std::numeric_limits<quint32>::max();

} // namespace

quint8 byteSum(const quint8 *data, quint32 length)
{
    quint32 sum = 0;
    for (quint32 i = 0; i < length; ++i)
        sum += data[i];
    return static_cast<quint8>(sum);
}

ProByteArray::~ProByteArray()
{
    std::free(m_data);
}

ProByteArray::ProByteArray(ProByteArray &&other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity)
{
    other.m_data = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
}

ProByteArray &ProByteArray::operator=(ProByteArray &&other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = other.m_data;
        m_length = other.m_length;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_length = 0;
        other.m_capacity = 0;
    }
    return *this;
}

void ProByteArray::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}

bool ProByteArray::copyTo(ProByteArray &destination) const
{
    return destination.append(m_data, m_length);
}

bool ProByteArray::contains(quint32 position, quint32 length) const
{
    return position <= m_length && length <= m_length - position;
}

quint64 ProByteArray::readBigEndian(quint32 position, quint32 width) const
{
    if (!contains(position, width))
        return 0;
    quint64 value = 0;
    for (quint32 i = 0; i < width; ++i)
        value = (value << 8) | m_data[position + i];
    return value;
}

quint8 ProByteArray::getUInt8(quint32 position) const
{
    return static_cast<quint8>(readBigEndian(position, 1));
}

quint16 ProByteArray::getUInt16(quint32 position) const
{
    return static_cast<quint16>(readBigEndian(position, 2));
}

quint32 ProByteArray::getUInt32(quint32 position) const
{
    return static_cast<quint32>(readBigEndian(position, 4));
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
    const quint64 bits = readBigEndian(position, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ProByteArray::getBytes(void *destination, quint32 length, quint32 position, bool reverse) const
{
    if (!contains(position, length) || (length > 0 && !destination))
        return false;
    auto *out = static_cast<quint8 *>(destination);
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
    const quint8 *start = m_data + position;
    const quint32 available = m_length - position;
    const void *nul = std::memchr(start, 0, available);
    const quint32 count = nul ? quint32(static_cast<const quint8 *>(nul) - start) : available;
    return decodeWindows1252(start, count);
}

bool ProByteArray::reserve(quint64 total)
{
    if (total <= m_capacity)
        return true;
    if (total > kMaxLength)
        return false;
    // Spare room keeps building a frame byte by byte linear; the contents and
    // results stay those of an exact-size buffer.
    const quint64 wanted = std::min<quint64>(std::max<quint64>({total, quint64(m_capacity) * 2, 32}),
                                             kMaxLength);
    void *grown = std::realloc(m_data, static_cast<size_t>(wanted));
    quint64 capacity = wanted;
    if (!grown && wanted > total) {
        grown = std::realloc(m_data, static_cast<size_t>(total));
        capacity = total;
    }
    if (!grown)
        return false;
    m_data = static_cast<quint8 *>(grown);
    m_capacity = static_cast<quint32>(capacity);
    return true;
}

bool ProByteArray::append(const void *source, quint32 length, bool reverse)
{
    if (length == 0)
        return true;
    if (!source)
        return false;
    auto *from = static_cast<const quint8 *>(source);
    // The source may lie inside this very buffer (copyTo onto itself), and
    // growing the block would move it.
    const bool inside = m_data && from >= m_data && from < m_data + m_capacity;
    const size_t offset = inside ? size_t(from - m_data) : 0;
    if (!reserve(quint64(m_length) + length))
        return false;
    if (inside)
        from = m_data + offset;
    quint8 *to = m_data + m_length;
    if (reverse) {
        for (quint32 i = 0; i < length; ++i)
            to[i] = from[length - 1 - i];
    } else {
        std::memmove(to, from, length);
    }
    m_length += length;
    return true;
}

bool ProByteArray::appendUInt8(quint8 value)
{
    return append(&value, 1);
}

bool ProByteArray::appendUInt16(quint16 value)
{
    const quint8 bytes[2] = {quint8(value >> 8), quint8(value)};
    return append(bytes, sizeof bytes);
}

bool ProByteArray::appendUInt32(quint32 value)
{
    const quint8 bytes[4] = {quint8(value >> 24), quint8(value >> 16), quint8(value >> 8),
                             quint8(value)};
    return append(bytes, sizeof bytes);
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

bool ProByteArray::appendString(const QString &text)
{
    if (text.isEmpty())
        return true;
    const QByteArray bytes = encodeWindows1252(text);
    return append(bytes.constData(), quint32(bytes.size()));
}

bool ProByteArray::copyRange(ProByteArray &destination, quint32 length, quint32 position) const
{
    if (!contains(position, length))
        return false;
    return destination.append(m_data + position, length);
}

bool ProByteArray::slipEncode()
{
    quint64 size = quint64(m_length) + 2;
    for (quint32 i = 0; i < m_length; ++i) {
        if (m_data[i] == kSlipEnd || m_data[i] == kSlipEsc)
            ++size;
    }
    if (size > kMaxLength)
        return false;
    ProByteArray encoded;
    if (!encoded.reserve(size))
        return false;
    quint8 *out = encoded.m_data;
    quint32 n = 0;
    out[n++] = kSlipEnd;
    for (quint32 i = 0; i < m_length; ++i) {
        const quint8 b = m_data[i];
        if (b == kSlipEnd) {
            out[n++] = kSlipEsc;
            out[n++] = kSlipEscEnd;
        } else if (b == kSlipEsc) {
            out[n++] = kSlipEsc;
            out[n++] = kSlipEscEsc;
        } else {
            out[n++] = b;
        }
    }
    out[n++] = kSlipEnd;
    encoded.m_length = n;
    *this = std::move(encoded);
    return true;
}

bool ProByteArray::slipDecode()
{
    if (m_length <= 2) {
        clear();
        return true;
    }
    ProByteArray decoded;
    if (!decoded.reserve(m_length - 2))
        return false;
    quint8 *out = decoded.m_data;
    quint32 n = 0;
    const quint32 last = m_length - 1;
    bool ok = true;
    for (quint32 i = 1; i < last; ++i) {
        const quint8 b = m_data[i];
        if (b != kSlipEsc) {
            out[n++] = b;
            continue;
        }
        const quint8 next = i + 1 < last ? m_data[i + 1] : 0;
        if (i + 1 < last && next == kSlipEscEnd) {
            out[n++] = kSlipEnd;
        } else if (i + 1 < last && next == kSlipEscEsc) {
            out[n++] = kSlipEsc;
        } else {
            ok = false;
            break;
        }
        ++i;
    }
    decoded.m_length = n;
    *this = std::move(decoded);
    return ok;
}
