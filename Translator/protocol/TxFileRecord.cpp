#include "TxFileRecord.h"

#include "CommandData.h"
#include "PacketData.h"
#include "TxCommandData.h"

#include <QFileInfo>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The block checksum and the record checksum that follow the file's bytes.
constexpr quint32 kTrailerLength = 2;

} // namespace

TxFileRecord::~TxFileRecord() = default;

bool TxFileRecord::fail(const QString& text)
{
    m_error = text;
    m_file.close();
    return false;
}

bool TxFileRecord::open(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
                        const ParameterDatas& leading, const QString& path)
{
    m_error.clear();
    m_offset = 0;
    m_total = 0;
    m_sequence = sequence;
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The file %1 cannot be read.").arg(path));
    m_fileSize = quint64(m_file.size());
    // The record is written whole to a serialized list with an empty file
    // parameter, whose length is then set: the bytes before the file's are
    // those of any other record.
    ParameterDatas list;
    std::unique_ptr<ParameterData> file(new (std::nothrow) ParameterData);
    TxCommandData record;
    if (!file || !leading.copyTo(list) || !file->setBlob("", 0))
        return fail(QStringLiteral("Out of memory."));
    list.append(std::move(file));
    if (!record.build(sequence, headerByte, command, commandClass, subClass, &list, 1))
        return fail(QStringLiteral("Out of memory."));
    const quint32 headLength = record.record().length() - kTrailerLength;
    const quint64 total = quint64(headLength) + m_fileSize + kTrailerLength;
    if (m_fileSize == 0 || total > std::numeric_limits<quint32>::max())
        return fail(QStringLiteral("The file %1 is empty or too large.").arg(path));
    // The file parameter's length (its last four bytes) becomes the file's.
    m_head.reset();
    if (!m_head.append(record.record().data(), headLength - 4) || !m_head.appendUInt32(quint32(m_fileSize)))
        return fail(QStringLiteral("Out of memory."));
    m_headerSum = byteSum(m_head.data(), kCommandHeaderLength);
    m_blockSum = 0;
    for (quint32 i = kCommandHeaderLength; i < headLength; ++i)
        m_blockSum += m_head.data()[i];
    m_total = quint32(total);
    return true;
}

bool TxFileRecord::readSlice(quint32 length)
{
    m_slice.reset();
    quint8* to = m_slice.appendRoom(length);
    if (!to)
        return fail(QStringLiteral("Out of memory."));
    const quint32 headLength = m_head.length();
    const quint64 fileEnd = headLength + m_fileSize;
    quint32 done = 0;
    if (m_offset < headLength) {
        done = qMin(length, headLength - m_offset);
        std::memcpy(to, m_head.data() + m_offset, done);
    }
    const quint64 at = quint64(m_offset) + done;
    if (done < length && at < fileEnd) {
        // The file is checked on every slice: one that changed size since
        // the record began would no longer match the length it announced.
        if (QFileInfo(m_file.fileName()).size() != qint64(m_fileSize))
            return fail(QStringLiteral("The file %1 changed size while it was sent.").arg(m_file.fileName()));
        const quint32 want = quint32(qMin<quint64>(length - done, fileEnd - at));
        if (m_file.pos() != qint64(at - headLength) || m_file.read(reinterpret_cast<char*>(to + done), want) != want)
            return fail(QStringLiteral("The file %1 could not be read while it was sent.").arg(m_file.fileName()));
        for (quint32 i = 0; i < want; ++i)
            m_blockSum += to[done + i];
        done += want;
    }
    for (; done < length; ++done) {
        // The trailer: the block's checksum, then the record's, which sums
        // the header and the block with its checksum.
        const quint8 blockChecksum = quint8(m_blockSum);
        to[done] =
            quint64(m_offset) + done == fileEnd ? blockChecksum : quint8(m_headerSum + m_blockSum + blockChecksum);
    }
    return true;
}

bool TxFileRecord::buildNextFrame(TxPacketData& frame, const quint8* destinationMac, const quint8* sourceMac)
{
    if (atEnd() || !m_error.isEmpty())
        return false;
    const quint32 size = qMin(kMaxFragmentLength, m_total - m_offset);
    if (!readSlice(size))
        return false;
    const bool more = m_offset + size < m_total;
    if (!frame.build(more ? 1 : 0, destinationMac, sourceMac, m_sequence, m_total, m_offset, m_slice.data(), size))
        return fail(QStringLiteral("Out of memory."));
    m_offset += size;
    if (atEnd())
        m_file.close();
    return true;
}
