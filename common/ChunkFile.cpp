/*
 * Packs and unpacks chunk headers and fixed-width text fields, with the header's numbers going
 * through the big-endian helpers at the end. Reading takes two steps: readChunkHeader checks only
 * the length, and isChunk then judges tag, version and format.
 */
#include "ChunkFile.h"

#include <Windows1252.h>

#include <QtEndian>
#include <cstring>

QByteArray chunkHeader(const char* tag, quint32 count, quint32 size)
{
    QByteArray header(kChunkHeaderSize, '\0');
    // A longer tag is cut to 24 bytes; a shorter one keeps the zero fill behind it as padding.
    const int tagLength = qMin(int(std::strlen(tag)), kChunkTagSize);
    std::memcpy(header.data(), tag, size_t(tagLength));
    putBigEndian32(header.data() + 24, kChunkVersion);
    putBigEndian32(header.data() + 28, kChunkFormat);
    putBigEndian32(header.data() + 32, count);
    putBigEndian32(header.data() + 36, size);
    return header;
}

bool readChunkHeader(const char* data, qsizetype available, ChunkHeader& out)
{
    if (!data || available < kChunkHeaderSize)
        return false;
    // The bound matters for a full 24-byte tag, which has no zero before the version number.
    out.tag = QByteArray(data, int(qstrnlen(data, kChunkTagSize)));
    out.version = readBigEndian32(data + 24);
    out.format = readBigEndian32(data + 28);
    out.count = readBigEndian32(data + 32);
    out.size = readBigEndian32(data + 36);
    return true;
}

bool isChunk(const ChunkHeader& header, const char* tag)
{
    return header.tag == QByteArray(tag) && header.version == kChunkVersion && header.format == kChunkFormat;
}

QByteArray fixedText(const QString& text, int width)
{
    // The cut comes after encoding, so width counts bytes: "AB" at width 4 gives two letters and
    // two zeros.
    QByteArray bytes = encodeWindows1252(text).left(width);
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    return bytes;
}

QString readFixedText(const char* data, int width)
{
    return decodeWindows1252(reinterpret_cast<const quint8*>(data), qstrnlen(data, size_t(width)));
}

void putBigEndian16(char* at, quint16 value)
{
    qToBigEndian(value, at);
}

void putBigEndian32(char* at, quint32 value)
{
    qToBigEndian(value, at);
}

quint16 readBigEndian16(const char* at)
{
    return qFromBigEndian<quint16>(at);
}

quint32 readBigEndian32(const char* at)
{
    return qFromBigEndian<quint32>(at);
}
