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
// Used by one thread at a time, beside its PacketBuilder.
class PrmBuilder
{
public:
    PrmBuilder() = default;
    virtual ~PrmBuilder();
    PrmBuilder(const PrmBuilder &) = delete;
    PrmBuilder &operator=(const PrmBuilder &) = delete;

    // Appends a CommandData per parameter block of every record that the
    // frames complete, in frame order, and returns how many it appended.
    // fragments, when given, is incremented for every accepted frame of a
    // record of more than one fragment: the receiver acknowledges those.
    int build(const PacketDatas &frames, CommandDatas &records, quint32 *fragments = nullptr);
    // Drops every partial record.
    void clear();
    // Drops the partial records of one device (hardware address text).
    void clearDevice(const QString &key);

private:
    using Partials = std::map<quint16, ProByteArray>;

    void processPacket(const PacketData &frame, CommandDatas &records, int &appended,
                       quint32 *fragments);
    bool append(Partials &partials, const PacketData &frame, quint32 *fragments);
    void begin(Partials &partials, quint16 messageId);
    void remove(Partials &partials, quint16 messageId);
    [[nodiscard]] std::unique_ptr<CommandData> finish(const ProByteArray &record,
                                                      const QString &key) const;
    [[nodiscard]] bool parseHeader(const ProByteArray &record, CommandData &command) const;
    [[nodiscard]] quint8 checksum(const quint8 *data, quint32 length) const;
    bool split(CommandData &source, CommandData &target) const;

    std::map<QString, Partials> m_devices;
};
