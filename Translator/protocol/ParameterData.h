#pragma once
#include "ProByteArray.h"
#include "ProMemory.h"

#include <QString>

// Type bytes of a parameter on the wire.
enum class ParameterType : quint8 {
    None = 0x00,
    UInt8 = 0x01,
    UInt16 = 0x02,
    UInt32 = 0x04,
    Int8 = 0x81,
    Int16 = 0x82,
    Int32 = 0x84, // read as a 4-byte type, never written: setInt32 writes UInt32
    Float = 0x44,
    Double = 0x48,
    Bytes = 0x80, // 32-bit length, then that many bytes
};

// Width of the value after each type byte, as ParameterData::rawValueLength
// gives it: a table, since a received block looks up every parameter's.
inline constexpr auto kRawValueLengths = [] {
    struct Table {
        quint8 widths[256] = {};
        constexpr quint8 operator[](quint8 type) const { return widths[type]; }
    } table;
    table.widths[quint8(ParameterType::UInt8)] = 1;
    table.widths[quint8(ParameterType::Int8)] = 1;
    table.widths[quint8(ParameterType::UInt16)] = 2;
    table.widths[quint8(ParameterType::Int16)] = 2;
    table.widths[quint8(ParameterType::UInt32)] = 4;
    table.widths[quint8(ParameterType::Int32)] = 4;
    table.widths[quint8(ParameterType::Float)] = 4;
    table.widths[quint8(ParameterType::Double)] = 8;
    return table;
}();

// Whether a type byte is one of the fixed-width types, whose low four bits
// are then its width: 01, 02 and 04, signed or not (high bits 0 or 8), 44
// and 48. Worked out rather than looked up where a block is walked.
constexpr bool isFixedWidthType(quint8 type)
{
    return ((type & 0x70u) == 0 && ((0x16u >> (type & 0x0Fu)) & 1u) != 0) || type == 0x44 || type == 0x48;
}
static_assert(
    [] {
        for (int type = 0; type < 256; ++type) {
            if ((isFixedWidthType(quint8(type)) ? quint8(type & 0x0F) : 0) != kRawValueLengths[quint8(type)])
                return false;
        }
        return true;
    }(),
    "the worked-out widths are the table's");

// One typed parameter held in its wire encoding: the type byte, then the
// value exactly as on the wire. Every setter replaces the whole encoding and
// returns false only when memory runs out. The readers take the value from
// byte 1 and give 0 when the encoding is too short for it.
class ParameterData : public ProPooled {
public:
    // Provided, not defaulted (see ProPooled).
    ParameterData() {}
    virtual ~ParameterData();
    ParameterData(const ParameterData&) = delete;
    ParameterData& operator=(const ParameterData&) = delete;

    bool copyTo(ParameterData& target) const;
    [[nodiscard]] const ProByteArray& byteArray() const { return m_encoding; }
    bool setBytes(const ProByteArray& buffer);
    void clear();

    [[nodiscard]] quint8 type() const;
    // Length of the encoding, type byte included.
    [[nodiscard]] quint32 size() const { return m_encoding.length(); }
    [[nodiscard]] const quint8* data() const { return m_encoding.data(); }

    [[nodiscard]] quint8 toUInt8() const;
    [[nodiscard]] quint16 toUInt16() const;
    [[nodiscard]] quint32 toUInt32() const;
    [[nodiscard]] qint8 toInt8() const;
    [[nodiscard]] qint16 toInt16() const;
    [[nodiscard]] qint32 toInt32() const;
    [[nodiscard]] float toFloat() const;
    [[nodiscard]] double toDouble() const;
    // Empties buffer, then appends the bytes after the type byte and the
    // 32-bit length; buffer stays empty when the encoding is shorter than that.
    bool toBlob(ProByteArray& buffer) const;
    // The Windows-1252 text after the length, up to the first NUL.
    [[nodiscard]] QString toString() const;

    bool setNone();
    bool setUInt8(quint8 value);
    bool setUInt16(quint16 value);
    bool setUInt32(quint32 value);
    bool setInt8(qint8 value);
    bool setInt16(qint16 value);
    bool setInt32(qint32 value);
    bool setFloat(float value);
    bool setDouble(double value);
    bool setBlob(const void* bytes, quint32 length);
    bool setString(const QString& text);
    // The type byte, then rawValueLength(type) bytes copied unchanged from value.
    // Inline: a decoded reply makes one per parameter.
    bool setRaw(quint8 type, const quint8* value)
    {
        const quint32 width = rawValueLength(type);
        if (width > 0 && !value)
            return false;
        return m_encoding.assign(&type, 1, value, width);
    }
    // The encoding as a whole, as a block carries it (see
    // ParameterDatas::encodedLength).
    bool setEncoding(const void* encoding, quint32 length) { return m_encoding.assign(encoding, length); }
    // The type byte, the length as 32 bits, the bytes.
    bool setTyped(quint8 type, const void* bytes, quint32 length);

    // Width of the value that follows a fixed-size type byte (0 for the byte
    // string type, whose length travels with it, and for unknown types).
    [[nodiscard]] static quint32 rawValueLength(quint8 type) { return kRawValueLengths[type]; }

private:
    bool setFixed(ParameterType type, quint64 value, quint32 width);

    ProByteArray m_encoding;
};
