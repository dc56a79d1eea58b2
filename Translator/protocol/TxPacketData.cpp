#include "TxPacketData.h"

#include <QtEndian>

#include <cstring>

namespace {

// Payloads up to this size get a buffer for the worst case.
constexpr quint32 kWorstCaseFrame = 512;

// Whether any byte of word is one that SLIP escapes.
bool hasSlipSpecial(quint64 word)
{
    const auto holds = [word](quint8 byte) {
        constexpr quint64 kOnes = 0x0101010101010101ULL;
        const quint64 x = word ^ (kOnes * byte);
        return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
    };
    return holds(kSlipEnd) || holds(kSlipEsc);
}

} // namespace

TxPacketData::~TxPacketData() = default;

bool TxPacketData::build(quint16 moreFragments, const quint8* destinationMac, const quint8* sourceMac,
                         quint16 messageId, quint32 totalLength, quint32 fragmentOffset, const quint8* payload,
                         quint32 payloadLength)
{
    m_bytes.reset();
    m_messageId = messageId;
    if (!destinationMac || !sourceMac || (payloadLength > 0 && !payload) || payloadLength > 0xFFFF - kFrameLengthBase) {
        m_bytes.clear();
        return false;
    }
    // The frame is escaped straight into its own buffer, summed as it is
    // escaped, so that the payload is read once. The buffer is sized once: a
    // small payload gets room for every byte escaped, a large one a
    // sixteenth more for its escapes, and only a frame with more than that
    // grows.
    const quint16 length = quint16(payloadLength + kFrameLengthBase);
    const quint64 payloadRoom =
        payloadLength <= kWorstCaseFrame ? 2 * quint64(payloadLength) : payloadLength + payloadLength / 16;
    const quint64 size = 2 + 2 * quint64(kFramePayloadOffset) + payloadRoom + 2;
    if (!m_bytes.reserve(size) || !m_bytes.appendUInt8(kSlipEnd)) {
        m_bytes.clear();
        return false;
    }
    // The fixed part as words in wire order (read as little-endian), made
    // from the values and stored whole when none of its bytes needs an
    // escape, as is usual. Bytes stored one at a time and read back sixteen
    // at a time to be escaped would wait for each of those stores.
    const auto swapped = [](quint16 v) { return quint64(qbswap(v)); };
    const quint64 words[] = {
        swapped(length) | swapped(moreFragments) << 16 | quint64(qFromLittleEndian<quint32>(destinationMac)) << 32,
        quint64(qFromLittleEndian<quint16>(destinationMac + 4)) | quint64(qFromLittleEndian<quint32>(sourceMac)) << 16
            | quint64(qFromLittleEndian<quint16>(sourceMac + 4)) << 48,
        swapped(messageId) | quint64(qbswap(totalLength)) << 16 | swapped(quint16(fragmentOffset >> 16)) << 48,
        swapped(quint16(fragmentOffset)),
    };
    static_assert(kFramePayloadOffset == 3 * 8 + 2);
    bool written = true;
    if (!hasSlipSpecial(words[0]) && !hasSlipSpecial(words[1]) && !hasSlipSpecial(words[2])
        && !hasSlipSpecial(words[3])) {
        quint8* to = m_bytes.appendRoom(kFramePayloadOffset);
        qToLittleEndian(words[0], to);
        qToLittleEndian(words[1], to + 8);
        qToLittleEndian(words[2], to + 16);
        qToLittleEndian(quint16(words[3]), to + 24);
    } else {
        quint8 head[4 * 8];
        for (int i = 0; i < 4; ++i)
            qToLittleEndian(words[i], head + 8 * i);
        written = m_bytes.appendSlipEncoded(head, kFramePayloadOffset);
    }
    // Summed from the values too, for the same reason.
    const auto fieldSum = [](quint32 v) { return (v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF) + (v >> 24); };
    quint32 headSum = fieldSum(moreFragments) + fieldSum(messageId) + fieldSum(totalLength) + fieldSum(fragmentOffset);
    for (int i = 0; i < kMacLength; ++i)
        headSum += quint32(destinationMac[i]) + sourceMac[i];
    quint8 sum = quint8(headSum);
    written = written && m_bytes.appendSlipEncoded(payload, payloadLength, &sum);
    // The checksum, escaped, and the closing END.
    const bool escaped = sum == kSlipEnd || sum == kSlipEsc;
    quint8* to = written ? m_bytes.appendRoom(escaped ? 3 : 2) : nullptr;
    written = to != nullptr;
    if (written && escaped) {
        to[0] = kSlipEsc;
        to[1] = sum == kSlipEnd ? kSlipEscEnd : kSlipEscEsc;
        to[2] = kSlipEnd;
    } else if (written) {
        to[0] = sum;
        to[1] = kSlipEnd;
    }
    if (!written) {
        m_bytes.clear();
        return false;
    }
    return true;
}

bool buildFragments(const ProByteArray& record, const quint8* destinationMac, const quint8* sourceMac,
                    quint16 messageId, TxPacketDatas& frames, TxPacketDatas* spares)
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
        std::unique_ptr<TxPacketData> frame;
        if (spares && !spares->empty()) {
            frame = std::move(spares->back());
            spares->pop_back();
        }
        if (!frame)
            frame = std::make_unique<TxPacketData>();
        if (!frame->build(more ? 1 : 0, destinationMac, sourceMac, messageId, total, quint32(offset),
                          record.data() + offset, size)) {
            frames.resize(before);
            return false;
        }
        frames.push_back(std::move(frame));
    }
    return true;
}
