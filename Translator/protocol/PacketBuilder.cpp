#include "PacketBuilder.h"

#include "ProtocolLog.h"

#include <cstring>

PacketBuilder::~PacketBuilder() = default;

void PacketBuilder::clear()
{
    m_partials.clear();
}

quint8 PacketBuilder::checksum(const quint8 *data, quint16 length) const
{
    return byteSum(data, length);
}

std::unique_ptr<PacketData> PacketBuilder::parse(const ProByteArray &frame) const
{
    const quint32 size = frame.length();
    if (size < kMinFrameLength) {
        qCDebug(lcProtocol) << "dropped malformed frame: only" << size << "bytes";
        return nullptr;
    }
    const quint16 length = frame.getUInt16(0);
    if (length < kFrameLengthBase || quint32(length) + 2 > size) {
        qCDebug(lcProtocol) << "dropped malformed frame: length field" << length << "for" << size
                            << "bytes";
        return nullptr;
    }
    const quint8 sum = checksum(frame.data() + 2, quint16(length - 1));
    if (sum != frame.getUInt8(quint32(length) + 1)) {
        qCDebug(lcProtocol) << "dropped malformed frame: bad checksum";
        return nullptr;
    }
    auto packet = std::make_unique<PacketData>();
    packet->length = length;
    packet->moreFragments = frame.getUInt16(2);
    frame.getBytes(packet->destinationMac, kMacLength, 4, false);
    frame.getBytes(packet->sourceMac, kMacLength, 10, false);
    packet->messageId = frame.getUInt16(16);
    packet->totalLength = frame.getUInt32(18);
    packet->fragmentOffset = frame.getUInt32(22);
    if (!frame.copyRange(packet->payload, length - kFrameLengthBase, kFramePayloadOffset))
        return nullptr;
    packet->checksum = sum;
    if (m_key.isNull() || std::memcmp(m_keyMac, packet->sourceMac, kMacLength) != 0) {
        std::memcpy(m_keyMac, packet->sourceMac, kMacLength);
        m_key = sharedHardwareAddressText(packet->sourceMac);
    }
    packet->key = m_key;
    return packet;
}

std::unique_ptr<PacketData> PacketBuilder::decodeFrame(const quint8 *escaped, quint32 length)
{
    // A broken escape is left to the frame checksum to reject.
    m_frame.reset();
    m_frame.appendSlipDecoded(escaped, length);
    return parse(m_frame);
}

int PacketBuilder::build(quint32 sourceKey, QByteArrayView chunk, PacketDatas &frames,
                         quint32 *emptyFrames)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(chunk.data());
    const qsizetype size = chunk.size();
    auto found = m_partials.find(sourceKey);
    if (found == m_partials.end()) {
        if (size == 0)
            return 0;
        // Noise from a sender with no frame under way costs no map entry.
        if (bytes[0] != kSlipEnd) {
            qCDebug(lcProtocol) << "dropped" << size << "bytes from" << ipv4AddressText(sourceKey)
                                << "outside a frame";
            return 0;
        }
    }
    // The partial frame is made only when a frame does not end in the chunk
    // that began it; whole frames are decoded straight out of the chunk.
    ProByteArray *partial = found == m_partials.end() ? nullptr : &found->second;
    int appended = 0;
    qsizetype i = 0;
    while (i < size) {
        if (!partial || partial->isEmpty()) {
            if (bytes[i] != kSlipEnd) {
                qCDebug(lcProtocol) << "dropped" << size - i << "bytes from"
                                    << ipv4AddressText(sourceKey) << "outside a frame";
                appended = 0;
                break;
            }
            const void *end = std::memchr(bytes + i + 1, kSlipEnd, size_t(size - i - 1));
            if (end) {
                const qsizetype frameEnd = static_cast<const quint8 *>(end) - bytes;
                if (quint64(frameEnd - i + 1) > kMaxEncodedFrame) {
                    qCDebug(lcProtocol) << "dropped malformed frame from" << ipv4AddressText(sourceKey)
                                        << ": longer than any frame";
                    appended = 0;
                    break;
                }
                if (frameEnd == i + 1) {
                    if (emptyFrames)
                        ++*emptyFrames;
                } else if (std::unique_ptr<PacketData> packet =
                               decodeFrame(bytes + i + 1, quint32(frameEnd - i - 1))) {
                    frames.push_back(std::move(packet));
                    ++appended;
                }
                i = frameEnd + 1;
                continue;
            }
            if (!partial) {
                found = m_partials.emplace(sourceKey, ProByteArray()).first;
                partial = &found->second;
            }
            if (!partial->appendUInt8(kSlipEnd))
                break;
            ++i;
            continue;
        }
        // Inside a frame: take everything up to the next END byte in one go.
        const void *end = std::memchr(bytes + i, kSlipEnd, size_t(size - i));
        const qsizetype runEnd = end ? static_cast<const quint8 *>(end) - bytes : size;
        const qsizetype run = runEnd - i;
        if (quint64(partial->length()) + quint64(run) + (end ? 1 : 0) > kMaxEncodedFrame) {
            qCDebug(lcProtocol) << "dropped malformed frame from" << ipv4AddressText(sourceKey)
                                << ": longer than any frame";
            partial->clear();
            appended = 0;
            break;
        }
        if (!partial->append(bytes + i, quint32(run))) {
            partial->clear();
            break;
        }
        i = runEnd;
        if (!end)
            break;
        ++i;
        if (partial->length() == 1) {
            partial->clear();
            if (emptyFrames)
                ++*emptyFrames;
            continue;
        }
        std::unique_ptr<PacketData> packet = decodeFrame(partial->data() + 1, partial->length() - 1);
        partial->clear();
        if (packet) {
            frames.push_back(std::move(packet));
            ++appended;
        }
    }
    if (partial && partial->isEmpty())
        m_partials.erase(found);
    return appended;
}
