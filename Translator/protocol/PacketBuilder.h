#pragma once
#include "CommandData.h"
#include "PacketData.h"
#include "ProByteArray.h"

#include <QByteArrayView>
#include <memory>
#include <unordered_map>

class PrmBuilder;

// Reassembles SLIP frames out of arbitrary chunks of received bytes, one
// partial frame per source, and decodes each complete frame. Bytes from the
// network are untrusted: a malformed frame is dropped with a trace and the
// builder carries on with the next bytes.
//
// Used by one thread at a time; the owner serialises access.
class PacketBuilder {
public:
    // The longest SLIP frame the 16-bit length field can describe: every byte
    // escaped, plus both END bytes. A partial frame that grows past it is junk.
    static constexpr quint32 kMaxEncodedFrame = 2 * (0xFFFF + 2) + 2;

    PacketBuilder() = default;
    virtual ~PacketBuilder();
    PacketBuilder(const PacketBuilder&) = delete;
    PacketBuilder& operator=(const PacketBuilder&) = delete;

    // Drops every partial frame.
    void clear();
    // 8-bit sum of length bytes.
    [[nodiscard]] quint8 checksum(const quint8* data, quint16 length) const;
    // Decodes one SLIP-decoded frame; null when it is shorter than the fixed
    // part, its length field is inconsistent or its checksum is wrong.
    [[nodiscard]] std::unique_ptr<PacketData> parse(const ProByteArray& frame) const;

    // Feeds one chunk received from sourceKey (the peer's IPv4 address in host
    // order) and appends every frame it completes to frames. emptyFrames, when
    // given, is incremented once per empty frame (C0 C0, the acknowledgement of
    // a fragment). Returns the number of frames appended, or 0 when the rest of
    // the chunk was dropped because it did not start a frame; frames appended
    // before that stay in the list.
    int build(quint32 sourceKey, QByteArrayView chunk, PacketDatas& frames, quint32* emptyFrames = nullptr);
    // Feeds one chunk as build does, but hands each frame it completes
    // straight to records, as PrmBuilder::build would take it from a list:
    // no frame object is made and no payload copied. Appends every record
    // completed to commands and returns how many; emptyFrames as for build,
    // fragments as for PrmBuilder::build.
    int buildRecords(quint32 sourceKey, QByteArrayView chunk, PrmBuilder& records, CommandDatas& commands,
                     quint32* emptyFrames = nullptr, quint32* fragments = nullptr);

private:
    // Splits a chunk into frames as build describes, and gives each whole
    // frame, decoded and checked, to sink, which returns how many items it
    // appended.
    template <typename Sink>
    int scan(quint32 sourceKey, QByteArrayView chunk, quint32* emptyFrames, Sink&& sink);
    // Decodes the bytes between a frame's END bytes and checks them; false
    // when the frame is dropped.
    bool decodeFrame(const quint8* escaped, quint32 length, PacketView& view);
    // Checks a SLIP-decoded frame and reads its fields, with the 8-bit sum
    // of all its bytes when known; false when it is dropped.
    bool parseView(const ProByteArray& frame, const quint32* frameSum, PacketView& view) const;
    [[nodiscard]] static std::unique_ptr<PacketData> makePacket(const PacketView& view);

    std::unordered_map<quint32, ProByteArray> m_partials;
    // Reused for every frame, so that decoding allocates only what it hands out.
    ProByteArray m_frame;
    // A device sends frame after frame: its address text is made once.
    mutable quint8 m_keyMac[kMacLength] = {};
    mutable QString m_key;
};
