#pragma once
#include "HardwareAddress.h"
#include "ProByteArray.h"
#include "ProMemory.h"

#include <QString>
#include <memory>
#include <vector>

// Frame layout between the two SLIP END bytes, all fields big-endian:
//   0 length (bytes after this field, checksum included) | 2 more fragments |
//   4 destination MAC | 10 source MAC | 16 message id | 18 total length |
//   22 fragment offset | 26 payload | length + 1 checksum (sum of bytes 2 .. length)
constexpr quint32 kFramePayloadOffset = 26;
constexpr quint32 kFrameLengthBase = 25; // length field of a frame with an empty payload
constexpr quint32 kMinFrameLength = 27;
constexpr quint32 kMaxFragmentLength = 4096; // payload of one frame on the wire

// One decoded frame: one fragment of a command record.
class PacketData : public ProPooled {
public:
    // Provided, not defaulted (see ProPooled).
    PacketData() {}
    virtual ~PacketData();
    PacketData(const PacketData&) = delete;
    PacketData& operator=(const PacketData&) = delete;

    quint16 length = 0;
    quint16 moreFragments = 0;
    quint8 sourceMac[kMacLength] = {};
    quint8 destinationMac[kMacLength] = {};
    quint16 messageId = 0;
    quint32 totalLength = 0;
    quint32 fragmentOffset = 0;
    ProByteArray payload;
    quint8 checksum = 0;
    QString key; // hardware address text of sourceMac
};

// A frame decoded in place: its fields, and its payload where it lies in the
// decoder's buffer. Valid until the decoder takes its next bytes.
struct PacketView {
    quint16 length = 0;
    quint16 moreFragments = 0;
    const quint8* destinationMac = nullptr;
    const quint8* sourceMac = nullptr;
    quint16 messageId = 0;
    quint32 totalLength = 0;
    quint32 fragmentOffset = 0;
    const quint8* payload = nullptr;
    quint32 payloadLength = 0;
    quint8 checksum = 0;
    const QString* key = nullptr; // hardware address text of sourceMac
};

// Received frames in arrival order; the list owns them. Its storage comes
// from the codec's block caches, as the frames' own does.
using PacketDatas = std::vector<std::unique_ptr<PacketData>, ProAllocator<std::unique_ptr<PacketData>>>;
