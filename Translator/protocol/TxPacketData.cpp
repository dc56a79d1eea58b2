#include "TxPacketData.h"

TxPacketData::~TxPacketData() = default;

quint8 TxPacketData::checksum() const
{
    if (m_bytes.length() <= 2)
        return 0;
    return byteSum(m_bytes.data() + 2, m_bytes.length() - 2);
}

bool TxPacketData::build(quint16 moreFragments, const quint8 *destinationMac,
                         const quint8 *sourceMac, quint16 messageId, quint32 totalLength,
                         quint32 fragmentOffset, const quint8 *payload, quint32 payloadLength)
{
    m_bytes.clear();
    m_messageId = messageId;
    if (!destinationMac || !sourceMac || (payloadLength > 0 && !payload)
        || payloadLength > 0xFFFF - kFrameLengthBase) {
        return false;
    }
    const bool written = m_bytes.appendUInt16(quint16(payloadLength + kFrameLengthBase))
        && m_bytes.appendUInt16(moreFragments)
        && m_bytes.append(destinationMac, kMacLength)
        && m_bytes.append(sourceMac, kMacLength)
        && m_bytes.appendUInt16(messageId)
        && m_bytes.appendUInt32(totalLength)
        && m_bytes.appendUInt32(fragmentOffset)
        && m_bytes.append(payload, payloadLength)
        && m_bytes.appendUInt8(checksum());
    if (!written || !m_bytes.slipEncode()) {
        m_bytes.clear();
        return false;
    }
    return true;
}

bool buildFragments(const ProByteArray &record, const quint8 *destinationMac,
                    const quint8 *sourceMac, quint16 messageId, TxPacketDatas &frames)
{
    const quint32 total = record.length();
    if (total == 0)
        return false;
    TxPacketDatas built;
    for (quint64 offset = 0; offset < total; offset += kMaxFragmentLength) {
        const quint32 size = quint32(qMin<quint64>(kMaxFragmentLength, total - offset));
        const bool more = offset + size < total;
        auto frame = std::make_unique<TxPacketData>();
        if (!frame->build(more ? 1 : 0, destinationMac, sourceMac, messageId, total, quint32(offset),
                          record.data() + offset, size)) {
            return false;
        }
        built.push_back(std::move(frame));
    }
    for (auto &frame : built)
        frames.push_back(std::move(frame));
    return true;
}
