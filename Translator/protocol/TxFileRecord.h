#pragma once
#include "ParameterDatas.h"
#include "TxPacketData.h"

#include <QFile>
#include <QString>

// A command record of one block whose last parameter holds a file's bytes,
// cut into frames as they go: each frame's slice of the file is read when
// that frame is built, so that a file of up to 2 GiB is never held in
// memory. The block and record checksums, which follow the file's bytes, are
// summed while the slices are read.
//
// Frames must be taken in order. Not thread-safe: its sender guards it.
class TxFileRecord {
public:
    TxFileRecord() = default;
    virtual ~TxFileRecord();
    TxFileRecord(const TxFileRecord&) = delete;
    TxFileRecord& operator=(const TxFileRecord&) = delete;

    // Writes the record's part before the file's bytes: the header, then the
    // block's count, the leading parameters and the file parameter's type
    // and length. False, with error set, when the file cannot be opened, is
    // empty or makes a record longer than the 32-bit length field holds.
    bool open(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
              const ParameterDatas& leading, const QString& path);

    // Builds the next frame (at most kMaxFragmentLength payload bytes) in
    // frame. False, with error set and no frame, when the file changed size
    // or could not be read; the record is then not continued.
    bool buildNextFrame(TxPacketData& frame, const quint8* destinationMac, const quint8* sourceMac);

    [[nodiscard]] bool atEnd() const { return m_offset >= m_total; }
    [[nodiscard]] quint16 sequence() const { return m_sequence; }
    [[nodiscard]] quint32 totalLength() const { return m_total; }
    // Why the record stopped; empty while nothing went wrong.
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    // Copies the record's bytes [m_offset, m_offset + length) into m_slice.
    bool readSlice(quint32 length);
    bool fail(const QString& text);

    QFile m_file;
    ProByteArray m_head; // the record up to the file's bytes
    ProByteArray m_slice;
    quint64 m_fileSize = 0;
    quint32 m_total = 0;
    quint32 m_offset = 0;
    // Sums of the header's bytes, and of the block's bytes read so far.
    quint32 m_headerSum = 0;
    quint32 m_blockSum = 0;
    quint16 m_sequence = 0;
    QString m_error;
};
