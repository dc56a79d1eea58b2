#include "ParameterData.h"

#include "Windows1252.h"

#include <cstring>

namespace {

constexpr quint32 kValueOffset = 1;
constexpr quint32 kBlobOffset = 5;

} // namespace

ParameterData::~ParameterData() = default;

bool ParameterData::copyTo(ParameterData& target) const
{
    return target.setBytes(m_encoding);
}

bool ParameterData::setBytes(const ProByteArray& buffer)
{
    return m_encoding.assign(buffer.data(), buffer.length());
}

void ParameterData::clear()
{
    m_encoding.clear();
}

quint8 ParameterData::type() const
{
    return m_encoding.getUInt8(0);
}

quint8 ParameterData::toUInt8() const
{
    return m_encoding.getUInt8(kValueOffset);
}

quint16 ParameterData::toUInt16() const
{
    return m_encoding.getUInt16(kValueOffset);
}

quint32 ParameterData::toUInt32() const
{
    return m_encoding.getUInt32(kValueOffset);
}

qint8 ParameterData::toInt8() const
{
    return m_encoding.getInt8(kValueOffset);
}

qint16 ParameterData::toInt16() const
{
    return m_encoding.getInt16(kValueOffset);
}

qint32 ParameterData::toInt32() const
{
    return m_encoding.getInt32(kValueOffset);
}

float ParameterData::toFloat() const
{
    return m_encoding.getFloat(kValueOffset);
}

double ParameterData::toDouble() const
{
    return m_encoding.getDouble(kValueOffset);
}

bool ParameterData::toBlob(ProByteArray& buffer) const
{
    buffer.clear();
    if (m_encoding.length() < kBlobOffset)
        return true;
    return m_encoding.copyRange(buffer, m_encoding.length() - kBlobOffset, kBlobOffset);
}

QString ParameterData::toString() const
{
    return m_encoding.getString(kBlobOffset);
}

bool ParameterData::setFixed(ParameterType type, quint64 value, quint32 width)
{
    quint8 bytes[9];
    bytes[0] = quint8(type);
    for (quint32 i = 0; i < width; ++i)
        bytes[1 + i] = quint8(value >> (8 * (width - 1 - i)));
    return m_encoding.assign(bytes, 1 + width);
}

bool ParameterData::setNone()
{
    return setFixed(ParameterType::None, 0, 0);
}

bool ParameterData::setUInt8(quint8 value)
{
    return setFixed(ParameterType::UInt8, value, 1);
}

bool ParameterData::setUInt16(quint16 value)
{
    return setFixed(ParameterType::UInt16, value, 2);
}

bool ParameterData::setUInt32(quint32 value)
{
    return setFixed(ParameterType::UInt32, value, 4);
}

bool ParameterData::setInt8(qint8 value)
{
    return setFixed(ParameterType::Int8, quint8(value), 1);
}

bool ParameterData::setInt16(qint16 value)
{
    return setFixed(ParameterType::Int16, quint16(value), 2);
}

bool ParameterData::setInt32(qint32 value)
{
    // The devices take signed 32-bit values under the unsigned type byte.
    return setFixed(ParameterType::UInt32, quint32(value), 4);
}

bool ParameterData::setFloat(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return setFixed(ParameterType::Float, bits, 4);
}

bool ParameterData::setDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return setFixed(ParameterType::Double, bits, 8);
}

bool ParameterData::setBlob(const void* bytes, quint32 length)
{
    return setTyped(quint8(ParameterType::Bytes), bytes, length);
}

bool ParameterData::setString(const QString& text)
{
    const QByteArray bytes = encodeWindows1252(text);
    return setBlob(bytes.constData(), quint32(bytes.size()));
}

bool ParameterData::setTyped(quint8 type, const void* bytes, quint32 length)
{
    if (length > 0 && !bytes)
        return false;
    const quint8 head[5] = {type, quint8(length >> 24), quint8(length >> 16), quint8(length >> 8), quint8(length)};
    return m_encoding.assign(head, sizeof head, bytes, length);
}
