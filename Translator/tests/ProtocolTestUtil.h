/*
 * Converts between bytes and readable hex, and builds parameter lists, so that tests can state
 * input and expected output as literals. The setter factories change nothing themselves: each
 * returns a function that parameters() later applies to a fresh ParameterData.
 */
#pragma once
#include "ParameterDatas.h"
#include "ProByteArray.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Bytes written as spaced hex ("C0 DB 01"), as a protocol trace shows them.
inline QByteArray hexBytes(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// Upper-case pairs with a space between, a form hexBytes reads back: bytes C0 and 0A give "C0 0A".
inline std::string hexOf(const quint8* data, quint32 length)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)).toHex(' ').toUpper().toStdString();
}

inline std::string hexOf(const ProByteArray& buffer)
{
    return hexOf(buffer.data(), buffer.length());
}

inline std::string hexOf(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

// SLIP as RFC 1055 writes it, one byte at a time.
inline QByteArray slipReference(const QByteArray& bytes)
{
    // A frame opens as well as closes with C0, so C0 01 DB comes out as C0 DB DC 01 DB DD C0.
    QByteArray out("\xC0");
    for (const char c : bytes) {
        // Where char is signed, byte C0 reads as -64 and would never equal 0xC0, hence the cast.
        if (quint8(c) == 0xC0)
            out += "\xDB\xDC";
        else if (quint8(c) == 0xDB)
            out += "\xDB\xDD";
        else
            out += c;
    }
    return out + "\xC0";
}

inline void fill(ProByteArray& buffer, const QByteArray& bytes)
{
    // Emptied first, so that a reused buffer holds just the new bytes.
    buffer.clear();
    buffer.append(bytes.constData(), quint32(bytes.size()));
}

inline QByteArray toQByteArray(const ProByteArray& buffer)
{
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.length()));
}

// Parameter lists in one line.
inline ParameterDatas parameters(std::initializer_list<std::function<bool(ParameterData&)>> setters)
{
    ParameterDatas list;
    for (const auto& set : setters) {
        auto p = std::make_unique<ParameterData>();
        set(*p);
        // Appended whatever the setter returned, so the list has one entry per setter, in argument
        // order.
        list.append(std::move(p));
    }
    return list;
}

inline std::function<bool(ParameterData&)> none()
{
    return [](ParameterData& p) { return p.setNone(); };
}

inline std::function<bool(ParameterData&)> i8(qint8 v)
{
    return [v](ParameterData& p) { return p.setInt8(v); };
}

inline std::function<bool(ParameterData&)> u8(quint8 v)
{
    return [v](ParameterData& p) { return p.setUInt8(v); };
}

inline std::function<bool(ParameterData&)> u16(quint16 v)
{
    return [v](ParameterData& p) { return p.setUInt16(v); };
}

inline std::function<bool(ParameterData&)> u32(quint32 v)
{
    return [v](ParameterData& p) { return p.setUInt32(v); };
}

inline std::function<bool(ParameterData&)> blob(const QByteArray& bytes)
{
    // The bytes are captured by value because the setter runs later and may outlive the argument.
    return [bytes](ParameterData& p) { return p.setBlob(bytes.constData(), quint32(bytes.size())); };
}

inline std::function<bool(ParameterData&)> text(const QString& value)
{
    return [value](ParameterData& p) { return p.setString(value); };
}
