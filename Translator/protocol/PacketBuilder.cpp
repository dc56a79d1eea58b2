#include "PacketBuilder.h"

#include "PrmBuilder.h"
#include "ProtocolLog.h"

#include <cstring>

PacketBuilder::~PacketBuilder() = default;

void PacketBuilder::clear()
{
    m_partials.clear();
}

quint8 PacketBuilder::checksum(const quint8* data, quint16 length) const
{
    return byteSum(data, length);
}

std::unique_ptr<PacketData> PacketBuilder::parse(const ProByteArray& frame) const
{
    PacketView view;
    return parseView(frame, nullptr, view) ? makePacket(view) : nullptr;
}

bool PacketBuilder::parseView(const ProByteArray& frame, const quint32* frameSum, PacketView& view) const
{
    const quint32 size = frame.length();
    if (size < kMinFrameLength) {
        qCDebug(lcProtocol) << "dropped malformed frame: only" << size << "bytes";
        return false;
    }
    const quint16 length = frame.getUInt16(0);
    if (length < kFrameLengthBase || quint32(length) + 2 > size) {
        qCDebug(lcProtocol) << "dropped malformed frame: length field" << length << "for" << size << "bytes";
        return false;
    }
    // The checksum covers the bytes after the length field up to itself; a
    // frame that ends with it takes it from the sum of the whole frame.
    const quint8 sum =
        frameSum && quint32(length) + 2 == size
            ? quint8(*frameSum - frame.getUInt8(0) - frame.getUInt8(1) - frame.getUInt8(quint32(length) + 1))
            : checksum(frame.data() + 2, quint16(length - 1));
    if (sum != frame.getUInt8(quint32(length) + 1)) {
        qCDebug(lcProtocol) << "dropped malformed frame: bad checksum";
        return false;
    }
    const quint8* const bytes = frame.data();
    view.length = length;
    view.moreFragments = frame.getUInt16(2);
    view.destinationMac = bytes + 4;
    view.sourceMac = bytes + 10;
    view.messageId = frame.getUInt16(16);
    view.totalLength = frame.getUInt32(18);
    view.fragmentOffset = frame.getUInt32(22);
    view.payload = bytes + kFramePayloadOffset;
    view.payloadLength = length - kFrameLengthBase;
    view.checksum = sum;
    if (m_key.isNull() || std::memcmp(m_keyMac, view.sourceMac, kMacLength) != 0) {
        std::memcpy(m_keyMac, view.sourceMac, kMacLength);
        m_key = sharedHardwareAddressText(view.sourceMac);
    }
    view.key = &m_key;
    return true;
}

std::unique_ptr<PacketData> PacketBuilder::makePacket(const PacketView& view)
{
    auto packet = std::make_unique<PacketData>();
    packet->length = view.length;
    packet->moreFragments = view.moreFragments;
    std::memcpy(packet->destinationMac, view.destinationMac, kMacLength);
    std::memcpy(packet->sourceMac, view.sourceMac, kMacLength);
    packet->messageId = view.messageId;
    packet->totalLength = view.totalLength;
    packet->fragmentOffset = view.fragmentOffset;
    if (!packet->payload.assign(view.payload, view.payloadLength))
        return nullptr;
    packet->checksum = view.checksum;
    packet->key = *view.key;
    return packet;
}

bool PacketBuilder::decodeFrame(const quint8* escaped, quint32 length, PacketView& view)
{
    // A broken escape is left to the frame checksum to reject.
    m_frame.reset();
    quint32 sum = 0;
    m_frame.appendSlipDecoded(escaped, length, sum);
    return parseView(m_frame, &sum, view);
}

template <typename Sink>
int PacketBuilder::scan(quint32 sourceKey, QByteArrayView chunk, quint32* emptyFrames, Sink&& sink)
{
    const auto* bytes = reinterpret_cast<const quint8*>(chunk.data());
    const qsizetype size = chunk.size();
    auto found = m_partials.find(sourceKey);
    if (found == m_partials.end()) {
        if (size == 0)
            return 0;
        // Noise from a sender with no frame under way costs no map entry.
        if (bytes[0] != kSlipEnd) {
            qCDebug(lcProtocol) << "dropped" << size << "bytes from" << ipv4AddressText(sourceKey) << "outside a frame";
            return 0;
        }
    }
    // The partial frame is made only when a frame does not end in the chunk
    // that began it; whole frames are decoded straight out of the chunk.
    ProByteArray* partial = found == m_partials.end() ? nullptr : &found->second;
    int appended = 0;
    qsizetype i = 0;
    while (i < size) {
        if (!partial || partial->isEmpty()) {
            if (bytes[i] != kSlipEnd) {
                qCDebug(lcProtocol) << "dropped" << size - i << "bytes from" << ipv4AddressText(sourceKey)
                                    << "outside a frame";
                appended = 0;
                break;
            }
            const void* end = std::memchr(bytes + i + 1, kSlipEnd, size_t(size - i - 1));
            if (end) {
                const qsizetype frameEnd = static_cast<const quint8*>(end) - bytes;
                if (quint64(frameEnd - i + 1) > kMaxEncodedFrame) {
                    qCDebug(lcProtocol) << "dropped malformed frame from" << ipv4AddressText(sourceKey)
                                        << ": longer than any frame";
                    appended = 0;
                    break;
                }
                if (frameEnd == i + 1) {
                    if (emptyFrames)
                        ++*emptyFrames;
                } else {
                    PacketView view;
                    if (decodeFrame(bytes + i + 1, quint32(frameEnd - i - 1), view))
                        appended += sink(view);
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
        const void* end = std::memchr(bytes + i, kSlipEnd, size_t(size - i));
        const qsizetype runEnd = end ? static_cast<const quint8*>(end) - bytes : size;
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
        // Decoded into the builder's own buffer, so the partial can go first.
        PacketView view;
        const bool decoded = decodeFrame(partial->data() + 1, partial->length() - 1, view);
        partial->clear();
        if (decoded)
            appended += sink(view);
    }
    if (partial && partial->isEmpty())
        m_partials.erase(found);
    return appended;
}

int PacketBuilder::build(quint32 sourceKey, QByteArrayView chunk, PacketDatas& frames, quint32* emptyFrames)
{
    return scan(sourceKey, chunk, emptyFrames, [&frames](const PacketView& view) {
        std::unique_ptr<PacketData> packet = makePacket(view);
        if (!packet)
            return 0;
        frames.push_back(std::move(packet));
        return 1;
    });
}

int PacketBuilder::buildRecords(quint32 sourceKey, QByteArrayView chunk, PrmBuilder& records, CommandDatas& commands,
                                quint32* emptyFrames, quint32* fragments)
{
    return scan(sourceKey, chunk, emptyFrames,
                [&](const PacketView& view) { return records.take(view, commands, fragments); });
}
