#pragma once
// Building and walking the chunks of the device-side data files (the schedule,
// the GPI settings, the library image): a chunk is the 40-byte header of
// ChunkFile.h and `count` records of `size` bytes; a container's one record is
// a run of further chunks. Text fields are Windows-1252, zero-filled, and keep
// at least their last byte zero.
//
// Stateless apart from the builder itself; any thread.

#include <ChunkFile.h>

#include <QByteArray>
#include <QString>

// One chunk while it is built: records appended to a table, then finishChunk
// puts the header in front.
class ChunkBuilder {
public:
    // Zeroes the builder: an empty table of records of recordSize bytes.
    void startTable(const char* tag, quint32 recordSize);
    // Zeroes the builder: a container (count 1) around payload, the finished
    // chunks laid end to end.
    void startContainer(const char* tag, const QByteArray& payload);
    // Appends one record; false, nothing appended, unless it has the table's
    // record size or after finishChunk.
    bool appendRecord(const QByteArray& record);
    // The header with the count and size in big-endian order, then the
    // records: the builder now holds the whole chunk. False when it already did.
    bool finishChunk();

    [[nodiscard]] bool isFinished() const { return m_finished; }
    // The records so far, or the whole chunk once finished.
    [[nodiscard]] const QByteArray& data() const { return m_data; }
    // Tag and the numbers in host order.
    [[nodiscard]] const ChunkHeader& header() const { return m_header; }

private:
    QByteArray m_data;
    ChunkHeader m_header;
    bool m_finished = false;
};

// The two finished chunks, first then second; both builders are zeroed, also
// when either was not finished (which gives an empty result and false).
bool joinChunks(ChunkBuilder& first, ChunkBuilder& second, QByteArray& joined);

// Where the chunk at `at` of bytes[0, end) ends: its header must lie there
// whole and its count x size payload too. -1 for a chunk that passes end, so
// that a damaged count can never send a reader past the bytes.
[[nodiscard]] qint64 chunkEnd(const char* bytes, qint64 at, qint64 end, ChunkHeader& header);

// text as a field of width bytes: at most width - 1 bytes of Windows-1252
// text, then zero bytes; a null text leaves the field as it is.
void toFileText(const QString& text, int width, char* field);
// The text of a field of width bytes, its last byte taken as zero; a field
// that starts with a zero byte gives a null text, not an empty one.
[[nodiscard]] QString fromFileText(const char* field, int width);

// A 4-byte IEEE float in big-endian order.
void putBigEndianFloat(char* at, float number);
[[nodiscard]] float readBigEndianFloat(const char* at);

// The biggest device data file any reader takes in: the schedule and GPI
// files hold a few hundred records of about a hundred bytes.
constexpr qint64 kMaxDeviceDataFileSize = qint64(16) * 1024 * 1024;
