#pragma once
#include "ProByteArray.h"

#include <QByteArray>
#include <QString>
#include <ostream>
#include <string>

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Bytes written as spaced hex ("C0 DB 01"), as a protocol trace shows them.
inline QByteArray hexBytes(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

inline std::string hexOf(const quint8 *data, quint32 length)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length))
        .toHex(' ')
        .toUpper()
        .toStdString();
}

inline std::string hexOf(const ProByteArray &buffer)
{
    return hexOf(buffer.data(), buffer.length());
}

inline std::string hexOf(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

inline void fill(ProByteArray &buffer, const QByteArray &bytes)
{
    buffer.clear();
    buffer.append(bytes.constData(), quint32(bytes.size()));
}

inline QByteArray toQByteArray(const ProByteArray &buffer)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.length()));
}
