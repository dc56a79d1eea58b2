#include "PrmBuilder.h"

#include "ProtocolLog.h"

PrmBuilder::~PrmBuilder() = default;

void PrmBuilder::clear()
{
    m_devices.clear();
}

void PrmBuilder::clearDevice(const QString &key)
{
    m_devices.erase(key);
}

quint8 PrmBuilder::checksum(const quint8 *data, quint32 length) const
{
    return byteSum(data, length);
}

int PrmBuilder::build(const PacketDatas &frames, CommandDatas &records, quint32 *fragments)
{
    int appended = 0;
    for (const auto &frame : frames) {
        if (frame)
            processPacket(*frame, records, appended, fragments);
    }
    return appended;
}

void PrmBuilder::processPacket(const PacketData &frame, CommandDatas &records, int &appended,
                               quint32 *fragments)
{
    auto device = m_devices.find(frame.key);
    if (device == m_devices.end())
        device = m_devices.emplace(frame.key, Partials()).first;
    Partials &partials = device->second;

    const bool complete = append(partials, frame, fragments);
    std::unique_ptr<CommandData> record;
    if (complete) {
        record = finish(partials[frame.messageId], frame.key);
        remove(partials, frame.messageId);
    }
    if (partials.empty())
        m_devices.erase(device);
    if (!record)
        return;

    // A block needs at least its count: a block count beyond what the body
    // holds must not turn one small frame into thousands of empty commands.
    for (quint16 block = 0; block < record->blockCount && !record->body.isEmpty(); ++block) {
        auto command = std::make_unique<CommandData>();
        if (!split(*record, *command))
            break;
        records.push_back(std::move(command));
        ++appended;
    }
}

bool PrmBuilder::append(Partials &partials, const PacketData &frame, quint32 *fragments)
{
    if (frame.fragmentOffset == 0)
        begin(partials, frame.messageId);
    auto it = partials.find(frame.messageId);
    if (it == partials.end()) {
        qCDebug(lcProtocol) << "dropped fragment at" << frame.fragmentOffset << "of message"
                            << frame.messageId << "from" << frame.key << ": no record under way";
        return false;
    }
    ProByteArray &buffer = it->second;
    // Fragments must continue the record where it stands and stay inside its
    // total length; a lost or repeated datagram would otherwise splice a
    // wrong record together or let the buffer grow without end.
    const quint32 have = buffer.length();
    if (frame.fragmentOffset != have || frame.totalLength < have
        || frame.payload.length() > frame.totalLength - have) {
        qCDebug(lcProtocol) << "dropped malformed frame: fragment at" << frame.fragmentOffset
                            << "of" << frame.totalLength << "after" << have << "bytes of message"
                            << frame.messageId << "from" << frame.key;
        remove(partials, frame.messageId);
        return false;
    }
    if (!frame.payload.copyTo(buffer)) {
        remove(partials, frame.messageId);
        return false;
    }
    const bool complete = buffer.length() == frame.totalLength;
    if (fragments && !(frame.fragmentOffset == 0 && complete))
        ++*fragments;
    return complete;
}

void PrmBuilder::begin(Partials &partials, quint16 messageId)
{
    partials[messageId] = ProByteArray();
}

void PrmBuilder::remove(Partials &partials, quint16 messageId)
{
    partials.erase(messageId);
}

bool PrmBuilder::parseHeader(const ProByteArray &record, CommandData &command) const
{
    if (record.length() < kCommandHeaderLength)
        return false;
    const quint8 sum = checksum(record.data(), kCommandHeaderLength - 1);
    if (sum != record.getUInt8(11))
        return false;
    command.sequence = record.getUInt16(0);
    command.headerByte = record.getUInt8(2);
    command.command = record.getUInt16(3);
    command.commandClass = record.getUInt16(5);
    command.subClass = record.getUInt16(7);
    command.blockCount = record.getUInt16(9);
    command.headerChecksum = sum;
    return true;
}

std::unique_ptr<CommandData> PrmBuilder::finish(const ProByteArray &record,
                                                const QString &key) const
{
    auto command = std::make_unique<CommandData>();
    if (!parseHeader(record, *command)) {
        qCDebug(lcProtocol) << "dropped malformed record of" << record.length() << "bytes from"
                            << key << ": bad header";
        return nullptr;
    }
    // The blocks lie between the header and the trailing checksum byte; a
    // record of the bare header has neither.
    const quint32 length = record.length();
    const quint32 bodyLength = length > kCommandHeaderLength ? length - kCommandHeaderLength - 1 : 0;
    if (!record.copyRange(command->body, bodyLength, kCommandHeaderLength))
        return nullptr;
    command->trailingChecksum = record.getUInt8(length - 1);
    command->key = key;
    return command;
}

bool PrmBuilder::split(CommandData &source, CommandData &target) const
{
    target.key = source.key;
    target.timedOut = source.timedOut;
    target.sequence = source.sequence;
    target.headerByte = source.headerByte;
    target.command = source.command;
    target.commandClass = source.commandClass;
    target.subClass = source.subClass;
    target.headerChecksum = source.headerChecksum;
    target.trailingChecksum = source.trailingChecksum;
    target.blockCount = 1;
    target.parameters.clear();
    target.body.clear();

    const ProByteArray &body = source.body;
    const quint32 length = body.length();
    const quint16 count = body.getUInt16(0);
    quint32 p = 2;
    for (quint16 i = 0; i < count; ++i) {
        // A parameter that would reach past the end of the body ends the
        // block; what was read so far stays.
        if (!body.contains(p, 1))
            break;
        const quint8 type = body.getUInt8(p);
        auto parameter = std::make_unique<ParameterData>();
        bool made;
        if (type == quint8(ParameterType::Bytes)) {
            if (!body.contains(p + 1, 4))
                break;
            const quint32 valueLength = body.getUInt32(p + 1);
            if (!body.contains(p + 5, valueLength))
                break;
            made = parameter->setTyped(type, body.data() + p + 5, valueLength);
        } else {
            if (!body.contains(p + 1, ParameterData::rawValueLength(type)))
                break;
            made = parameter->setRaw(type, body.data() + p + 1);
        }
        if (!made)
            return false;
        p += parameter->size();
        target.parameters.append(std::move(parameter));
    }

    // Skip the block checksum (not verified) and keep the rest for the next block.
    ProByteArray rest;
    if (p < length && !body.copyRange(rest, length - p - 1, p + 1))
        return false;
    source.body = std::move(rest);
    return true;
}
