/*
 * Converts between Windows-1252 bytes and UTF-16 text, with one table for the bytes 0x80 to 0x9F
 * and a plain cast for the others. The decoder indexes the table and the encoder searches it, so
 * the round trip relies on its entries being distinct.
 */
#include "Windows1252.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeCharacter(char16_t c)
{
    // U+0080 to U+009F go to the search: U+0081 is found at index 1 and gives byte 0x81, while
    // U+0080 is not in the table and gives "?".
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString decodeWindows1252(const quint8* data, qsizetype length)
{
    QString text;
    if (!data || length <= 0)
        return text;
    text.resize(length);
    QChar* out = text.data();
    for (qsizetype i = 0; i < length; ++i) {
        const quint8 b = data[i];
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one code point in two units, so its low half is skipped. An unpaired
        // half reaches encodeCharacter and also ends as "?".
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            bytes.append('?');
            ++i;
            continue;
        }
        bytes.append(encodeCharacter(c.unicode()));
    }
    return bytes;
}
