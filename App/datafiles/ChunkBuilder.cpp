/*
 * Builds chunks in memory and reads their parts back. A start method sets the header fields,
 * appendRecord adds bytes and counts them, and finishChunk puts the encoded header in front, after
 * which the builder takes no more records. chunkEnd goes the other way, checking one header
 * against the bytes at hand so that a reader can step to the next chunk. The other functions
 * convert single text and float fields.
 */
#include "ChunkBuilder.h"

#include <cstring>

void ChunkBuilder::startTable(const char* tag, quint32 recordSize)
{
    m_data.clear();
    m_header = ChunkHeader{};
    m_header.tag = QByteArray(tag).left(kChunkTagSize - 1);
    m_header.version = kChunkVersion;
    m_header.format = kChunkFormat;
    m_header.size = recordSize;
    m_finished = false;
}

void ChunkBuilder::startContainer(const char* tag, const QByteArray& payload)
{
    // Must come first, as it empties m_data and would discard the payload.
    startTable(tag, quint32(payload.size()));
    m_data = payload;
    m_header.count = 1;
}

bool ChunkBuilder::appendRecord(const QByteArray& record)
{
    if (m_finished || quint32(record.size()) != m_header.size)
        return false;
    // The bytes, never a shared copy of the caller's array: the caller may go
    // on writing into its own buffer.
    m_data.append(record.constData(), record.size());
    ++m_header.count;
    return true;
}

bool ChunkBuilder::finishChunk()
{
    if (m_finished)
        return false;
    m_data.prepend(chunkHeader(m_header.tag.constData(), m_header.count, m_header.size));
    m_finished = true;
    return true;
}

bool joinChunks(ChunkBuilder& first, ChunkBuilder& second, QByteArray& joined)
{
    const bool finished = first.isFinished() && second.isFinished();
    // Joined before the builders are reset, which would empty their data.
    joined = finished ? first.data() + second.data() : QByteArray();
    first = ChunkBuilder();
    second = ChunkBuilder();
    return finished;
}

qint64 chunkEnd(const char* bytes, qint64 at, qint64 end, ChunkHeader& header)
{
    if (!bytes || at < 0 || at > end || !readChunkHeader(bytes + at, end - at, header))
        return -1;
    // Both factors are below 2^32, so their unsigned product fits 64 bits.
    const quint64 payload = quint64(header.count) * quint64(header.size);
    // Compared before it is added: a product near 2^64 would overflow as a signed offset.
    if (payload > quint64(end - at - kChunkHeaderSize))
        return -1;
    return at + kChunkHeaderSize + qint64(payload);
}

void toFileText(const QString& text, int width, char* field)
{
    if (text.isNull() || width <= 0 || !field)
        return;
    const QByteArray bytes = fixedText(text, width - 1);
    std::memcpy(field, bytes.constData(), size_t(width - 1));
    field[width - 1] = '\0';
}

QString fromFileText(const char* field, int width)
{
    // A field of one byte has room for the closing zero alone.
    if (!field || width <= 1 || field[0] == '\0')
        return QString();
    return readFixedText(field, width - 1);
}

void putBigEndianFloat(char* at, float number)
{
    quint32 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    putBigEndian32(at, bits);
}

float readBigEndianFloat(const char* at)
{
    const quint32 bits = readBigEndian32(at);
    float number = 0;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}
