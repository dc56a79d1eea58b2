#include "SimCurrentFile.h"

#include <MemFile.h>
#include <Windows1252.h>

#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

// The wire address: unit word, component (32 bits), element, x, y,
// parameter (16 bits each) and index (32 bits), big-endian.
constexpr int kCurrentAddressSize = 18;
// A value in the file: element, x, y, parameter (16 bits), index (32 bits),
// then its type code; all little-endian.
constexpr int kCurrentValueHeadSize = 13;
constexpr quint8 kCurrentTextCode = 11;

quint32 currentWireNumber(const QByteArray& bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The number a change carries, as the memory keeps it; none for text and
// for a type a device does not take.
std::optional<double> currentWireValueNumber(quint16 typeWord, const QByteArray& value)
{
    const auto raw = [&](int width) { return currentWireNumber(value, 0, width); };
    switch (typeWord) {
    case 0x0001:
        return value.size() == 1 ? std::optional<double>(qint8(raw(1))) : std::nullopt;
    case 0x0002:
        return value.size() == 2 ? std::optional<double>(qint16(raw(2))) : std::nullopt;
    case 0x0101:
    case 0x0201:
    case 0x0102:
    case 0x0202:
    case 0x0104:
    case 0x0204: {
        const int width = typeWord & 0xFF;
        return value.size() == width ? std::optional<double>(raw(width)) : std::nullopt;
    }
    case 0x0404:
        if (value.size() == 4) {
            const quint32 bits = raw(4);
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        if (value.size() == 8) {
            const quint64 bits = (quint64(currentWireNumber(value, 0, 4)) << 32) | currentWireNumber(value, 4, 4);
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The value's bytes in the file's form: the double, or the text's length
// and UTF-8.
bool currentFileValueBytes(quint16 typeWord, const QByteArray& value, bool text, QByteArray& out)
{
    if (text) {
        if (typeWord != 0x0301)
            return false;
        const qsizetype end = value.indexOf('\0');
        const QByteArray bytes = end < 0 ? value : value.left(end);
        const QByteArray utf8 =
            decodeWindows1252(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size()).toUtf8();
        if (utf8.size() > 0xFFFF)
            return false;
        out.resize(2);
        qToLittleEndian(quint16(utf8.size()), out.data());
        out.append(utf8);
        return true;
    }
    const std::optional<double> number = currentWireValueNumber(typeWord, value);
    if (!number)
        return false;
    quint64 bits = 0;
    std::memcpy(&bits, &*number, sizeof bits);
    out.resize(8);
    qToLittleEndian(bits, out.data());
    return true;
}

// Replaces the value at the address in a values section; false when the
// section is damaged or holds no such value.
bool replaceCurrentValue(QByteArray& section, const QByteArray& address, quint16 typeWord, const QByteArray& value)
{
    const quint32 component = currentWireNumber(address, 2, 4);
    const auto word = [&](int at) { return quint16(currentWireNumber(address, at, 2)); };
    const quint16 wanted[4] = {word(6), word(8), word(10), word(12)};
    const quint32 index = currentWireNumber(address, 14, 4);
    const auto* bytes = reinterpret_cast<const uchar*>(section.constData());
    const qsizetype size = section.size();
    qsizetype at = 0;
    const auto fits = [&](qsizetype n) { return n >= 0 && at + n <= size; };
    while (at < size) {
        if (!fits(6))
            return false;
        const quint32 number = qFromLittleEndian<quint32>(bytes + at);
        const quint16 nameLength = qFromLittleEndian<quint16>(bytes + at + 4);
        at += 6;
        if (!fits(nameLength + 4))
            return false;
        at += nameLength;
        const quint32 count = qFromLittleEndian<quint32>(bytes + at);
        at += 4;
        for (quint32 v = 0; v < count; ++v) {
            if (!fits(kCurrentValueHeadSize))
                return false;
            const uchar* head = bytes + at;
            const quint8 code = head[12];
            const qsizetype dataAt = at + kCurrentValueHeadSize;
            at = dataAt;
            if (code == kCurrentTextCode) {
                if (!fits(2))
                    return false;
                at += 2 + qFromLittleEndian<quint16>(bytes + at);
            } else {
                at += 8;
            }
            if (at > size)
                return false;
            const bool match = number == component && qFromLittleEndian<quint16>(head) == wanted[0]
                               && qFromLittleEndian<quint16>(head + 2) == wanted[1]
                               && qFromLittleEndian<quint16>(head + 4) == wanted[2]
                               && qFromLittleEndian<quint16>(head + 6) == wanted[3]
                               && qFromLittleEndian<quint32>(head + 8) == index;
            if (!match)
                continue;
            QByteArray replacement;
            if (!currentFileValueBytes(typeWord, value, code == kCurrentTextCode, replacement))
                return false;
            section.replace(dataAt, at - dataAt, replacement);
            return true;
        }
    }
    return false;
}

} // namespace

QString simCurrentFilePath(const QByteArray& address)
{
    const quint16 unit = address.size() >= 2 ? quint16(currentWireNumber(address, 0, 2)) : 0;
    return QStringLiteral("CURRENT:\\%1\\CURRENT.PST")
        .arg(QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

bool simSetCurrentValue(QByteArray& file, const QByteArray& address, quint16 typeWord, const QByteArray& value)
{
    if (address.size() != kCurrentAddressSize)
        return false;
    QByteArray payload;
    QList<MemFile::Part> parts;
    QString error;
    if (!MemFile::unwrap(file, MemFile::Kind::CurrentValues, payload, error)
        || !MemFile::unpackSections(payload, parts, error))
        return false;
    for (MemFile::Part& part : parts) {
        if (part.tag != std::uint16_t(MemFile::Section::Values))
            continue;
        if (!replaceCurrentValue(part.bytes, address, typeWord, value))
            return false;
        file = MemFile::wrapSections(MemFile::Kind::CurrentValues, parts);
        return true;
    }
    return false;
}
