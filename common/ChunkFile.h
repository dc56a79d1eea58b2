#pragma once
// The chunk layout of the device-side data files (scene list, role list,
// alert data sets): a 40-byte header (24-byte ASCII tag padded with zero
// bytes, then version, format, record count and size as big-endian 32-bit
// numbers) followed by the chunk's data.

#include <QByteArray>
#include <QString>

constexpr int kChunkHeaderSize = 40;
constexpr int kChunkTagSize = 24;
constexpr quint32 kChunkVersion = 1;
constexpr quint32 kChunkFormat = 100;

struct ChunkHeader {
    QByteArray tag; // without its padding
    quint32 version = 0;
    quint32 format = 0;
    quint32 count = 0;
    quint32 size = 0;
};

// A header with version 1 and format 100.
[[nodiscard]] QByteArray chunkHeader(const char* tag, quint32 count, quint32 size);
// Reads the header at data; false when fewer than 40 bytes are available.
bool readChunkHeader(const char* data, qsizetype available, ChunkHeader& out);
// True when the header carries exactly this tag, version 1 and format 100.
[[nodiscard]] bool isChunk(const ChunkHeader& header, const char* tag);

// text in Windows-1252, cut to width bytes and padded with zero bytes: a
// text of exactly width bytes has no terminator.
[[nodiscard]] QByteArray fixedText(const QString& text, int width);
// The text of a fixed-width field: up to its first zero byte, at most width.
[[nodiscard]] QString readFixedText(const char* data, int width);

void putBigEndian16(char* at, quint16 value);
void putBigEndian32(char* at, quint32 value);
[[nodiscard]] quint16 readBigEndian16(const char* at);
[[nodiscard]] quint32 readBigEndian32(const char* at);
