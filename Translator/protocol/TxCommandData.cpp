#include "TxCommandData.h"

#include <QtEndian>

TxCommandData::~TxCommandData() = default;

quint8 TxCommandData::headerChecksum() const
{
    if (m_record.length() < kCommandHeaderLength - 1)
        return 0;
    return byteSum(m_record.data(), kCommandHeaderLength - 1);
}

quint8 TxCommandData::checksum() const
{
    return byteSum(m_record.data(), m_record.length());
}

namespace {

// The header's checksum from the values rather than from the bytes written;
// its bytes and the checksum byte then add up to twice it.
quint8 headerSum(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
                 quint16 blockCount)
{
    const auto pairSum = [](quint16 v) { return quint32(v >> 8) + (v & 0xFF); };
    return quint8(pairSum(sequence) + headerByte + pairSum(command) + pairSum(commandClass) + pairSum(subClass)
                  + pairSum(blockCount));
}

} // namespace

bool TxCommandData::writeHeader(quint64 blocksLength, quint16 sequence, quint8 headerByte, quint16 command,
                                quint16 commandClass, quint16 subClass, quint16 blockCount, quint8& sum)
{
    // A record built again in the same object reuses its memory.
    m_record.reset();
    const quint8 header = headerSum(sequence, headerByte, command, commandClass, subClass, blockCount);
    sum = quint8(2 * header);
    if (!m_record.reserve(quint64(kCommandHeaderLength) + blocksLength + 1))
        return false;
    quint8* to = m_record.appendRoom(kCommandHeaderLength);
    qToBigEndian(sequence, to);
    to[2] = headerByte;
    qToBigEndian(command, to + 3);
    qToBigEndian(commandClass, to + 5);
    qToBigEndian(subClass, to + 7);
    qToBigEndian(blockCount, to + 9);
    to[11] = header;
    return true;
}

bool TxCommandData::build(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
                          quint16 blockCount, const ProByteArray& blocks)
{
    // The blocks are summed while they are copied.
    quint8 sum = 0;
    const bool written =
        writeHeader(blocks.length(), sequence, headerByte, command, commandClass, subClass, blockCount, sum)
        && m_record.appendSummed(blocks.data(), blocks.length(), sum) && m_record.appendUInt8(sum);
    if (!written)
        m_record.clear();
    return written;
}

bool TxCommandData::build(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
                          const ParameterDatas* lists, quint16 count)
{
    if (count > 0 && !lists) {
        m_record.clear();
        return false;
    }
    // Each block claims its own room; a record built again in the same
    // object already has it.
    quint8 sum = 0;
    bool written = writeHeader(0, sequence, headerByte, command, commandClass, subClass, count, sum);
    for (quint16 i = 0; i < count && written; ++i) {
        quint8 block = 0;
        written = lists[i].appendSerialized(m_record, block);
        sum = quint8(sum + 2 * block);
    }
    written = written && m_record.appendUInt8(sum);
    if (!written)
        m_record.clear();
    return written;
}
