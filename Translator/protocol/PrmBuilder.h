#pragma once
#include "CommandData.h"
#include "PacketData.h"
#include "ProByteArray.h"

#include <QString>
#include <map>
#include <memory>

// Joins the fragments of command records per device and message id, and
// splits each complete record into one CommandData per parameter block.
// Fragments and records come from the network: anything inconsistent is
// dropped with a trace, never read past its end.
//
// The key and message id come from the frame itself, so any host can open
// half-built records at will: their number, their length and their life are
// bounded. Time is the caller's: the owner calls expire with its tick count,
// so the codec keeps no timer.
//
// Used by one thread at a time, beside its PacketBuilder.
class PrmBuilder {
public:
    // The frame's total-length field is 32 bits wide, so the wire alone would
    // let a sender announce 4 GiB. The largest records a device sends are its
    // file-read replies, each one whole file of its data folders (event logs
    // of 44-byte entries, scene and alert tables); 1024 fragments of 4096
    // bytes (4 MiB) leave them ample room.
    static constexpr quint32 kMaxRecordLength = 1024 * kMaxFragmentLength;
    // A device sends one record at a time (its sender drops the rest of a
    // record when it starts the next), so a few per device are slack enough;
    // the UDP decoders, which see every device, only ever get one-fragment
    // answers there. With the record cap this bounds a builder's buffers to
    // kMaxPartials * kMaxRecordLength (64 MiB).
    static constexpr int kMaxPartialsPerDevice = 4;
    static constexpr int kMaxPartials = 16;
    // Ticks of the transport's 200 ms housekeeping tick without a fragment
    // after which a half-built record goes: 30 s, as long as the keep-alive
    // check lets a device stay silent. A device sends the next fragment as
    // soon as the previous one is acknowledged, so a record idle that long
    // is abandoned.
    static constexpr quint64 kTimeoutTicks = 150;
    // The memory of one large record a builder keeps between records, for
    // its reassembly and for the parameter bytes of one record given back:
    // a device's file-read replies come one after another, and a block handed
    // back to the system after each came back a page fault per 4 KiB with the
    // next. A record whose buffer grew past this is freed as it is done with.
    static constexpr quint32 kKeptRecordBytes = 128 * 1024;

    PrmBuilder() = default;
    virtual ~PrmBuilder();
    PrmBuilder(const PrmBuilder&) = delete;
    PrmBuilder& operator=(const PrmBuilder&) = delete;

    // Appends a CommandData per parameter block of every record that the
    // frames complete, in frame order, and returns how many it appended.
    // fragments, when given, is incremented for every accepted frame of a
    // record of more than one fragment: the receiver acknowledges those.
    int build(const PacketDatas& frames, CommandDatas& records, quint32* fragments = nullptr);
    // Takes one decoded frame as build takes each of its frames, and returns
    // how many CommandData it appended.
    int take(const PacketView& frame, CommandDatas& records, quint32* fragments = nullptr);
    // Takes back records the caller is done with and empties the list; the
    // next records split are made in their memory. A few are kept, each
    // holding no more than a frame's worth of bytes, but for one that may
    // hold up to kKeptRecordBytes.
    void recycle(CommandDatas& records);
    // Drops every partial record.
    void clear();
    // Drops the partial records of one device (hardware address text).
    void clearDevice(const QString& key);
    // now: the owner's tick count, never decreasing. Drops every partial
    // record that got no fragment for kTimeoutTicks or more ticks; records
    // begun or continued after this call count from now.
    void expire(quint64 now);
    // Half-built records held, over all devices.
    [[nodiscard]] int partialCount() const;

private:
    struct Partial {
        ProByteArray bytes;
        quint32 totalLength = 0;
        quint64 lastTick = 0; // tick of the last accepted fragment
        quint64 lastUse = 0;  // order of the last accepted fragment, for eviction
    };
    using Partials = std::map<quint16, Partial>;

    bool append(Partials& partials, const PacketView& frame, quint32* fragments);
    bool begin(const QString& key, Partials& partials, const PacketView& frame);
    // Drops the record that waited longest for a fragment, of key's device
    // only or of any device.
    void evictOldest(const QString& key, bool onlyKey);
    void clearMessage(const QString& key, quint16 messageId);
    void remove(Partials& partials, quint16 messageId);
    // Keeps a finished record's reassembly buffer for the next, within the cap.
    void keepBytes(ProByteArray& bytes);
    // A record given back, or a new one, for a record of length bytes: a
    // large record gets the spare with the most memory, a small one a spare
    // that holds no large block, so that no record handed out keeps one.
    [[nodiscard]] std::unique_ptr<CommandData> spareFor(quint32 length) const;
    // Appends a CommandData per parameter block of a complete record and
    // returns how many it appended.
    int finish(const quint8* record, quint32 length, const QString& key, CommandDatas& records) const;
    [[nodiscard]] bool parseHeader(const quint8* record, quint32 length, CommandHeader& header) const;
    // Reads the block at begin (before end) of the record into target, with
    // source's header fields and the device's key, and moves begin past it.
    bool split(const quint8* record, quint32& begin, quint32 end, const QString& key, const CommandHeader& source,
               CommandData& target) const;

    // Records given back, for finish to fill again.
    static constexpr size_t kSpareRecords = 4;
    mutable std::unique_ptr<CommandData> m_spares[kSpareRecords];
    mutable size_t m_spareCount = 0;
    // The reassembly buffer of the last record of many fragments, emptied.
    ProByteArray m_spareBytes;

    std::map<QString, Partials> m_devices;
    quint64 m_now = 0;
    quint64 m_uses = 0;
};
