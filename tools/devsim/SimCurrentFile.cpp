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

// Calls visit(component, head, dataAt, end) for each value of a values
// section, head pointing at its 13 head bytes and [dataAt, end) its value
// bytes, until visit returns true; false when the section is damaged.
template <typename Visit>
bool walkCurrentValues(const QByteArray& section, Visit visit)
{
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
            const qsizetype dataAt = at + kCurrentValueHeadSize;
            at = dataAt;
            if (head[12] == kCurrentTextCode) {
                if (!fits(2))
                    return false;
                at += 2 + qFromLittleEndian<quint16>(bytes + at);
            } else {
                at += 8;
            }
            if (at > size)
                return false;
            if (visit(number, head, dataAt, at))
                return true;
        }
    }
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
    bool replaced = false;
    QByteArray replacement;
    qsizetype from = 0;
    qsizetype to = 0;
    const bool whole =
        walkCurrentValues(section, [&](quint32 number, const uchar* head, qsizetype dataAt, qsizetype end) {
            const bool match = number == component && qFromLittleEndian<quint16>(head) == wanted[0]
                               && qFromLittleEndian<quint16>(head + 2) == wanted[1]
                               && qFromLittleEndian<quint16>(head + 4) == wanted[2]
                               && qFromLittleEndian<quint16>(head + 6) == wanted[3]
                               && qFromLittleEndian<quint32>(head + 8) == index;
            if (!match)
                return false;
            replaced = currentFileValueBytes(typeWord, value, head[12] == kCurrentTextCode, replacement);
            from = dataAt;
            to = end;
            return true;
        });
    if (!whole || !replaced)
        return false;
    section.replace(from, to - from, replacement);
    return true;
}

// The value-type word a change of a value of the file's type code carries,
// and its bytes big-endian as on the wire; false for a code no change carries.
bool currentWireValue(quint8 code, const uchar* data, quint16& typeWord, QByteArray& value)
{
    // Type codes 1 to 12: signed, unsigned, truth widths, float, text, double.
    static constexpr quint16 kWords[] = {0x0001, 0x0002, 0x0004, 0x0101, 0x0102, 0x0104,
                                         0x0201, 0x0202, 0x0204, 0x0404, 0x0301, 0x0404};
    if (code < 1 || code > 12 || code == 3)
        return false;
    typeWord = kWords[code - 1];
    if (code == kCurrentTextCode) {
        const quint16 length = qFromLittleEndian<quint16>(data);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), length);
        value = encodeWindows1252(text) + '\0';
        return true;
    }
    double number = 0;
    const quint64 bits = qFromLittleEndian<quint64>(data);
    std::memcpy(&number, &bits, sizeof number);
    const auto put = [&value](quint64 n, int width) {
        value.clear();
        for (int i = width - 1; i >= 0; --i)
            value.append(char((n >> (8 * i)) & 0xFF));
    };
    if (code == 12) {
        put(bits, 8);
    } else if (code == 10) {
        const float f = float(number);
        quint32 fbits = 0;
        std::memcpy(&fbits, &f, sizeof fbits);
        put(fbits, 4);
    } else {
        put(quint64(qint64(number)), typeWord & 0xFF);
    }
    return true;
}

// The sections of a current-values buffer; false when the file is none or
// is damaged.
bool unpackCurrentFile(const QByteArray& file, QList<MemFile::Part>& parts)
{
    QByteArray payload;
    QString error;
    return MemFile::unwrap(file, MemFile::Kind::CurrentValues, payload, error)
           && MemFile::unpackSections(payload, parts, error);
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
    QList<MemFile::Part> parts;
    if (!unpackCurrentFile(file, parts))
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

QByteArray simWireAddress(quint16 unit, quint32 component, const quint16 (&words)[4], quint32 index)
{
    QByteArray address(kCurrentAddressSize, '\0');
    auto* at = reinterpret_cast<uchar*>(address.data());
    qToBigEndian(unit, at);
    qToBigEndian(component, at + 2);
    for (int i = 0; i < 4; ++i)
        qToBigEndian(words[i], at + 6 + 2 * i);
    qToBigEndian(index, at + 14);
    return address;
}

namespace {

// Every value of a values section, by wire address on the unit; false when
// the section is damaged.
bool collectCurrentValues(const QByteArray& section, quint16 unit, QMap<QByteArray, QPair<quint16, QByteArray>>& values)
{
    const auto* bytes = reinterpret_cast<const uchar*>(section.constData());
    return walkCurrentValues(section, [&](quint32 number, const uchar* head, qsizetype dataAt, qsizetype) {
        quint16 typeWord = 0;
        QByteArray value;
        if (!currentWireValue(head[12], bytes + dataAt, typeWord, value))
            return false;
        const quint16 words[4] = {qFromLittleEndian<quint16>(head), qFromLittleEndian<quint16>(head + 2),
                                  qFromLittleEndian<quint16>(head + 4), qFromLittleEndian<quint16>(head + 6)};
        values.insert(simWireAddress(unit, number, words, qFromLittleEndian<quint32>(head + 8)), {typeWord, value});
        return false;
    });
}

} // namespace

bool simCurrentValues(const QByteArray& file, quint16 unit, QMap<QByteArray, QPair<quint16, QByteArray>>& values)
{
    QList<MemFile::Part> parts;
    if (!unpackCurrentFile(file, parts))
        return false;
    for (const MemFile::Part& part : std::as_const(parts)) {
        if (part.tag == std::uint16_t(MemFile::Section::Values))
            return collectCurrentValues(part.bytes, unit, values);
    }
    return true;
}

bool simPresetValues(const QByteArray& preset, quint16 unit, quint32 component,
                     QMap<QByteArray, QPair<quint16, QByteArray>>& values)
{
    QByteArray payload;
    QString error;
    if (!MemFile::unwrap(preset, MemFile::Kind::ComponentPreset, payload, error))
        return false;
    // The component's name and the preset's, each with its 16-bit length,
    // then the mask; the values after them are laid out as one component
    // block of a values section without its number and name.
    const auto textEnd = [&payload](qsizetype at) -> qsizetype {
        if (at + 2 > payload.size())
            return -1;
        const qsizetype end = at + 2 + qFromLittleEndian<quint16>(payload.constData() + at);
        return end <= payload.size() ? end : -1;
    };
    const qsizetype nameEnd = textEnd(0);
    const qsizetype presetNameEnd = nameEnd < 0 ? -1 : textEnd(nameEnd);
    if (presetNameEnd < 0 || presetNameEnd + 4 > payload.size())
        return false;
    QByteArray section(4, '\0');
    qToLittleEndian(component, section.data());
    section += payload.left(nameEnd) + payload.mid(presetNameEnd + 4);
    return collectCurrentValues(section, unit, values);
}
