#include "TxPacketData.h"

#include <cstring>

namespace {

// Payloads up to this size get a buffer for the worst case.
constexpr quint32 kWorstCaseFrame = 512;

} // namespace

TxPacketData::~TxPacketData() = default;

bool TxPacketData::build(quint16 moreFragments, const quint8 *destinationMac,
                         const quint8 *sourceMac, quint16 messageId, quint32 totalLength,
                         quint32 fragmentOffset, const quint8 *payload, quint32 payloadLength)
{
    m_bytes.reset();
    m_messageId = messageId;
    if (!destinationMac || !sourceMac || (payloadLength > 0 && !payload)
        || payloadLength > 0xFFFF - kFrameLengthBase) {
        m_bytes.clear();
        return false;
    }
    // The fixed part is written on the stack and the frame escaped straight
    // into its own buffer, summed as it is escaped, so that the payload is
    // read once. The buffer is sized once: a small payload gets room for
    // every byte escaped, a large one a sixteenth more for its escapes, and
    // only a frame with more than that grows.
    quint8 head[kFramePayloadOffset];
    const quint16 length = quint16(payloadLength + kFrameLengthBase);
    head[0] = quint8(length >> 8);
    head[1] = quint8(length);
    head[2] = quint8(moreFragments >> 8);
    head[3] = quint8(moreFragments);
    std::memcpy(head + 4, destinationMac, kMacLength);
    std::memcpy(head + 10, sourceMac, kMacLength);
    head[16] = quint8(messageId >> 8);
    head[17] = quint8(messageId);
    for (int i = 0; i < 4; ++i) {
        head[18 + i] = quint8(totalLength >> (24 - 8 * i));
        head[22 + i] = quint8(fragmentOffset >> (24 - 8 * i));
    }
    // Summed from the fields rather than from head: reading the bytes just
    // written, sixteen at a time, would wait for each of those stores.
    const auto fieldSum = [](quint32 v) {
        return (v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF) + (v >> 24);
    };
    quint32 headSum = fieldSum(moreFragments) + fieldSum(messageId) + fieldSum(totalLength)
        + fieldSum(fragmentOffset);
    for (int i = 0; i < kMacLength; ++i)
        headSum += quint32(destinationMac[i]) + sourceMac[i];
    quint8 sum = quint8(headSum);
    const quint64 payloadRoom =
        payloadLength <= kWorstCaseFrame ? 2 * quint64(payloadLength) : payloadLength + payloadLength / 16;
    const quint64 size = 2 + 2 * quint64(kFramePayloadOffset) + payloadRoom + 2;
    const bool written = m_bytes.reserve(size)
        && m_bytes.appendUInt8(kSlipEnd)
        && m_bytes.appendSlipEncoded(head, kFramePayloadOffset)
        && m_bytes.appendSlipEncoded(payload, payloadLength, &sum)
        && m_bytes.appendSlipEncoded(&sum, 1)
        && m_bytes.appendUInt8(kSlipEnd);
    if (!written) {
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
    // Built straight into the caller's list and taken out again on a failure,
    // which leaves it as it was.
    const size_t before = frames.size();
    frames.reserve(before + (total + kMaxFragmentLength - 1) / kMaxFragmentLength);
    for (quint64 offset = 0; offset < total; offset += kMaxFragmentLength) {
        const quint32 size = quint32(qMin<quint64>(kMaxFragmentLength, total - offset));
        const bool more = offset + size < total;
        auto frame = std::make_unique<TxPacketData>();
        if (!frame->build(more ? 1 : 0, destinationMac, sourceMac, messageId, total, quint32(offset),
                          record.data() + offset, size)) {
            frames.resize(before);
            return false;
        }
        frames.push_back(std::move(frame));
    }
    return true;
}
