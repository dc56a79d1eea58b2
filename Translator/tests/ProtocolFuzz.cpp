// libFuzzer target: random bytes through the receive side of the codec, the
// way a socket delivers them, and through every reader of a decoded record.
#include "CommandData.h"
#include "PacketBuilder.h"
#include "ParameterData.h"
#include "PrmBuilder.h"
#include "ProByteArray.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace {

// Touches every value of a received command as a device sequence would.
void readCommand(const CommandData& command)
{
    volatile quint64 sink = command.sequence + command.command + command.blockCount;
    for (int i = 0; i < command.parameters.count(); ++i) {
        const ParameterData* p = command.parameters.at(i);
        sink = sink + p->type() + p->toUInt8() + p->toUInt16() + p->toUInt32() + quint32(p->toInt8())
               + quint32(p->toInt16()) + quint32(p->toInt32()) + quint64(p->toFloat() != 0.0f)
               + quint64(p->toDouble() != 0.0) + quint64(p->toString().size());
        ProByteArray blob;
        p->toBlob(blob);
        sink = sink + blob.length();
    }
    (void)sink;
}

// Whether two decoders gave the same record, field by field and byte by byte.
bool sameCommand(const CommandData& a, const CommandData& b)
{
    ProByteArray left;
    ProByteArray right;
    if (!a.parameters.serialize(left) || !b.parameters.serialize(right))
        return false;
    return a.key == b.key && a.timedOut == b.timedOut && a.sequence == b.sequence && a.headerByte == b.headerByte
           && a.command == b.command && a.commandClass == b.commandClass && a.subClass == b.subClass
           && a.blockCount == b.blockCount && a.headerChecksum == b.headerChecksum
           && a.trailingChecksum == b.trailingChecksum && left.length() == right.length()
           && std::memcmp(left.data(), right.data(), left.length()) == 0;
}

} // namespace

// Input: one control byte, then the byte stream. The control byte picks the
// chunk size and whether chunks alternate between two senders, so that
// frames spanning chunks and interleaved senders are explored too. With its
// top bit set a second control byte follows: the number of senders taking
// turns (1 to 8) and the transport ticks that pass after each chunk, so that
// the record builder's caps and time-out are driven as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunkSize = size_t(data[0] & 0x3F) * 64 + 1;
    quint32 senders = data[0] & 0x40 ? 2 : 1;
    quint64 ticksPerChunk = 0;
    const bool ticking = data[0] & 0x80;
    ++data;
    --size;
    if (ticking) {
        if (size == 0)
            return 0;
        senders = quint32(data[0] & 0x07) + 1;
        ticksPerChunk = quint64(data[0] >> 3) * 10;
        ++data;
        --size;
    }

    PacketBuilder packets;
    PrmBuilder records;
    quint32 emptyFrames = 0;
    quint32 fragments = 0;
    // The transport's own path beside it, frames straight into records that
    // are handed back and made again; it must give the very same records.
    PacketBuilder directPackets;
    PrmBuilder directRecords;
    CommandDatas direct;
    quint32 directEmptyFrames = 0;
    quint32 directFragments = 0;
    quint64 now = 0;
    quint32 sender = 0;
    for (size_t at = 0; at < size; at += chunkSize) {
        const size_t n = size - at < chunkSize ? size - at : chunkSize;
        const QByteArrayView chunk(reinterpret_cast<const char*>(data + at), qsizetype(n));
        PacketDatas frames;
        packets.build(0x0A000001 + sender, chunk, frames, &emptyFrames);
        CommandDatas commands;
        records.build(frames, commands, &fragments);
        directPackets.buildRecords(0x0A000001 + sender, chunk, directRecords, direct, &directEmptyFrames,
                                   &directFragments);
        if (direct.size() != commands.size() || directEmptyFrames != emptyFrames || directFragments != fragments)
            std::abort();
        for (size_t i = 0; i < commands.size(); ++i) {
            if (!sameCommand(*commands[i], *direct[i]))
                std::abort();
        }
        directRecords.recycle(direct);
        for (const auto& command : commands)
            readCommand(*command);
        if (records.partialCount() > PrmBuilder::kMaxPartials)
            std::abort();
        sender = (sender + 1) % senders;
        if (ticksPerChunk > 0) {
            now += ticksPerChunk;
            records.expire(now);
            directRecords.expire(now);
        }
    }

    // The buffer's own readers on the raw bytes.
    ProByteArray raw;
    raw.append(data, quint32(size));
    volatile quint64 sink = raw.getUInt32(size / 2) + quint64(raw.getString(size / 3).size());
    (void)sink;
    raw.slipDecode();
    return 0;
}
