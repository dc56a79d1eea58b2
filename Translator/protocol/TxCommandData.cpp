#include "TxCommandData.h"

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

bool TxCommandData::build(quint16 sequence, quint8 headerByte, quint16 command,
                          quint16 commandClass, quint16 subClass, quint16 blockCount,
                          const ProByteArray &blocks)
{
    // A record built again in the same object reuses its memory.
    m_record.reset();
    bool written = m_record.reserve(quint64(kCommandHeaderLength) + blocks.length() + 1)
        && m_record.appendUInt16(sequence)
        && m_record.appendUInt8(headerByte)
        && m_record.appendUInt16(command)
        && m_record.appendUInt16(commandClass)
        && m_record.appendUInt16(subClass)
        && m_record.appendUInt16(blockCount);
    // The header's checksum from the values rather than from the bytes just
    // written; its bytes and the checksum byte then add up to twice it, and
    // the blocks are summed while they are copied.
    const auto pairSum = [](quint16 v) { return quint32(v >> 8) + (v & 0xFF); };
    const quint8 header = quint8(pairSum(sequence) + headerByte + pairSum(command) + pairSum(commandClass)
                                 + pairSum(subClass) + pairSum(blockCount));
    quint8 sum = quint8(2 * header);
    written = written && m_record.appendUInt8(header)
        && m_record.appendSummed(blocks.data(), blocks.length(), sum) && m_record.appendUInt8(sum);
    if (!written)
        m_record.clear();
    return written;
}
