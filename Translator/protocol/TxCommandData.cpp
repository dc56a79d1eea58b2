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
    m_record.clear();
    const bool written = m_record.appendUInt16(sequence)
        && m_record.appendUInt8(headerByte)
        && m_record.appendUInt16(command)
        && m_record.appendUInt16(commandClass)
        && m_record.appendUInt16(subClass)
        && m_record.appendUInt16(blockCount)
        && m_record.appendUInt8(headerChecksum())
        && blocks.copyTo(m_record)
        && m_record.appendUInt8(checksum());
    if (!written)
        m_record.clear();
    return written;
}
