#pragma once
#include "PacketData.h"
#include "ProByteArray.h"
#include "ProMemory.h"

#include <memory>
#include <vector>

// One frame being sent, already SLIP-encoded.
class TxPacketData : public ProPooled {
public:
    // Provided, not defaulted (see ProPooled).
    TxPacketData() {}
    virtual ~TxPacketData();
    TxPacketData(const TxPacketData&) = delete;
    TxPacketData& operator=(const TxPacketData&) = delete;

    // Writes one frame carrying payloadLength bytes of a command record and
    // SLIP-encodes it. The MAC fields are copied as given: the caller passes
    // them in wire order (see macTextToWire). False when the payload does not
    // fit the 16-bit length field or memory runs out.
    bool build(quint16 moreFragments, const quint8* destinationMac, const quint8* sourceMac, quint16 messageId,
               quint32 totalLength, quint32 fragmentOffset, const quint8* payload, quint32 payloadLength);

    [[nodiscard]] quint16 messageId() const { return m_messageId; }
    [[nodiscard]] const ProByteArray& bytes() const { return m_bytes; }

private:
    quint16 m_messageId = 0;
    ProByteArray m_bytes;
};

using TxPacketDatas = std::vector<std::unique_ptr<TxPacketData>, ProAllocator<std::unique_ptr<TxPacketData>>>;

// Cuts a command record into frames of at most 4096 payload bytes, in order,
// each with the record's length as total length, its own offset and the
// more-fragments flag on all but the last, and appends them to frames. An
// empty record or a memory failure appends nothing and gives false.
//
// spares, when given, holds frames already sent: they are built again in
// their own memory before any new one is made, so that a sender that hands
// its sent frames back sends without allocating.
bool buildFragments(const ProByteArray& record, const quint8* destinationMac, const quint8* sourceMac,
                    quint16 messageId, TxPacketDatas& frames, TxPacketDatas* spares = nullptr);
