#include "PrmBuilder.h"

#include "ProtocolLog.h"

#include <QtEndian>

#include <iterator>

PrmBuilder::~PrmBuilder() = default;

void PrmBuilder::clear()
{
    m_devices.clear();
}

void PrmBuilder::clearDevice(const QString& key)
{
    m_devices.erase(key);
}

int PrmBuilder::build(const PacketDatas& frames, CommandDatas& records, quint32* fragments)
{
    int appended = 0;
    for (const auto& frame : frames) {
        if (!frame)
            continue;
        PacketView view;
        view.length = frame->length;
        view.moreFragments = frame->moreFragments;
        view.destinationMac = frame->destinationMac;
        view.sourceMac = frame->sourceMac;
        view.messageId = frame->messageId;
        view.totalLength = frame->totalLength;
        view.fragmentOffset = frame->fragmentOffset;
        view.payload = frame->payload.data();
        view.payloadLength = frame->payload.length();
        view.checksum = frame->checksum;
        view.key = &frame->key;
        appended += take(view, records, fragments);
    }
    return appended;
}

void PrmBuilder::recycle(CommandDatas& records)
{
    bool largeKept = false;
    for (size_t i = 0; i < m_spareCount; ++i)
        largeKept = largeKept || m_spares[i]->parameters.encodedCapacity() > ParameterDatas::kKeptBytes;
    for (auto& record : records) {
        if (!record || m_spareCount == kSpareRecords)
            continue;
        const bool large = !largeKept && record->parameters.encodedCapacity() > ParameterDatas::kKeptBytes;
        record->parameters.clearKeeping(large ? kKeptRecordBytes : ParameterDatas::kKeptBytes);
        largeKept = largeKept || record->parameters.encodedCapacity() > ParameterDatas::kKeptBytes;
        record->body.clear();
        m_spares[m_spareCount++] = std::move(record);
    }
    records.clear();
}

std::unique_ptr<CommandData> PrmBuilder::spareFor(quint32 length) const
{
    const bool large = length > ParameterDatas::kKeptBytes;
    size_t chosen = m_spareCount;
    for (size_t i = m_spareCount; i-- > 0;) {
        const quint32 held = m_spares[i]->parameters.encodedCapacity();
        if (large ? chosen == m_spareCount || held > m_spares[chosen]->parameters.encodedCapacity()
                  : held <= ParameterDatas::kKeptBytes) {
            chosen = i;
            if (!large)
                break;
        }
    }
    if (chosen == m_spareCount)
        return std::make_unique<CommandData>();
    std::unique_ptr<CommandData> spare = std::move(m_spares[chosen]);
    for (size_t i = chosen + 1; i < m_spareCount; ++i)
        m_spares[i - 1] = std::move(m_spares[i]);
    --m_spareCount;
    return spare;
}

void PrmBuilder::keepBytes(ProByteArray& bytes)
{
    if (bytes.capacity() > kKeptRecordBytes || bytes.capacity() <= m_spareBytes.capacity())
        return;
    bytes.reset();
    m_spareBytes = std::move(bytes);
}

void PrmBuilder::expire(quint64 now)
{
    m_now = qMax(m_now, now);
    for (auto device = m_devices.begin(); device != m_devices.end();) {
        Partials& partials = device->second;
        for (auto it = partials.begin(); it != partials.end();) {
            if (m_now - it->second.lastTick >= kTimeoutTicks) {
                qCDebug(lcProtocol) << "dropped unfinished message" << it->first << "from" << device->first << "after"
                                    << it->second.bytes.length() << "of" << it->second.totalLength
                                    << "bytes: timed out";
                it = partials.erase(it);
            } else {
                ++it;
            }
        }
        device = partials.empty() ? m_devices.erase(device) : std::next(device);
    }
}

int PrmBuilder::partialCount() const
{
    size_t count = 0;
    for (const auto& device : m_devices)
        count += device.second.size();
    return int(count);
}

int PrmBuilder::take(const PacketView& frame, CommandDatas& records, quint32* fragments)
{
    const QString& key = *frame.key;
    if (frame.fragmentOffset == 0 && frame.totalLength == frame.payloadLength) {
        // A one-fragment record never waits, so it takes no slot and pushes
        // no other record out; it still replaces one under way under its id.
        if (!m_devices.empty())
            clearMessage(key, frame.messageId);
        return finish(frame.payload, frame.payloadLength, key, records);
    }
    int appended = 0;
    auto device = m_devices.find(key);
    if (device == m_devices.end())
        device = m_devices.emplace(key, Partials()).first;
    Partials& partials = device->second;
    if (append(partials, frame, fragments)) {
        const auto done = partials.find(frame.messageId);
        ProByteArray& record = done->second.bytes;
        appended = finish(record.data(), record.length(), key, records);
        keepBytes(record);
        partials.erase(done);
    }
    if (partials.empty())
        m_devices.erase(device);
    return appended;
}

bool PrmBuilder::append(Partials& partials, const PacketView& frame, quint32* fragments)
{
    if (frame.fragmentOffset == 0 && !begin(*frame.key, partials, frame))
        return false;
    auto it = partials.find(frame.messageId);
    if (it == partials.end()) {
        qCDebug(lcProtocol) << "dropped fragment at" << frame.fragmentOffset << "of message" << frame.messageId
                            << "from" << *frame.key << ": no record under way";
        return false;
    }
    Partial& partial = it->second;
    ProByteArray& buffer = partial.bytes;
    // Fragments must continue the record where it stands and stay inside the
    // total length its first fragment gave; a lost or repeated datagram would
    // otherwise splice a wrong record together or let the buffer grow.
    const quint32 have = buffer.length();
    if (frame.fragmentOffset != have || frame.totalLength != partial.totalLength
        || frame.payloadLength > frame.totalLength - have) {
        qCDebug(lcProtocol) << "dropped malformed frame: fragment at" << frame.fragmentOffset << "of"
                            << frame.totalLength << "after" << have << "bytes of message" << frame.messageId << "from"
                            << *frame.key;
        remove(partials, frame.messageId);
        return false;
    }
    if (!buffer.append(frame.payload, frame.payloadLength)) {
        remove(partials, frame.messageId);
        return false;
    }
    partial.lastTick = m_now;
    partial.lastUse = ++m_uses;
    const bool complete = buffer.length() == frame.totalLength;
    if (fragments)
        ++*fragments;
    return complete;
}

bool PrmBuilder::begin(const QString& key, Partials& partials, const PacketView& frame)
{
    partials.erase(frame.messageId);
    if (frame.totalLength > kMaxRecordLength) {
        qCDebug(lcProtocol) << "dropped message" << frame.messageId << "from" << key << "of" << frame.totalLength
                            << "bytes: longer than any record";
        return false;
    }
    // When a cap is reached the record that has waited longest for its next
    // fragment goes: it is the likeliest to be abandoned, whereas refusing
    // the new one would let stale or forged records shut out a device's fresh
    // replies until they time out.
    if (partials.size() >= size_t(kMaxPartialsPerDevice))
        evictOldest(key, true);
    if (partialCount() >= kMaxPartials)
        evictOldest(key, false);
    Partial& partial = partials[frame.messageId];
    partial.bytes = std::move(m_spareBytes);
    partial.totalLength = frame.totalLength;
    partial.lastTick = m_now;
    partial.lastUse = ++m_uses;
    return true;
}

void PrmBuilder::evictOldest(const QString& key, bool onlyKey)
{
    auto oldestDevice = m_devices.end();
    Partials::iterator oldest;
    for (auto device = m_devices.begin(); device != m_devices.end(); ++device) {
        if (onlyKey && device->first != key)
            continue;
        for (auto it = device->second.begin(); it != device->second.end(); ++it) {
            if (oldestDevice == m_devices.end() || it->second.lastUse < oldest->second.lastUse) {
                oldestDevice = device;
                oldest = it;
            }
        }
    }
    if (oldestDevice == m_devices.end())
        return;
    qCDebug(lcProtocol) << "dropped unfinished message" << oldest->first << "from" << oldestDevice->first
                        << ": too many records under way";
    oldestDevice->second.erase(oldest);
    // The key's own entry stays: the caller holds it and is about to add to it.
    if (oldestDevice->second.empty() && oldestDevice->first != key)
        m_devices.erase(oldestDevice);
}

void PrmBuilder::clearMessage(const QString& key, quint16 messageId)
{
    const auto device = m_devices.find(key);
    if (device == m_devices.end())
        return;
    device->second.erase(messageId);
    if (device->second.empty())
        m_devices.erase(device);
}

void PrmBuilder::remove(Partials& partials, quint16 messageId)
{
    partials.erase(messageId);
}

bool PrmBuilder::parseHeader(const quint8* record, quint32 length, CommandHeader& command) const
{
    if (length < kCommandHeaderLength)
        return false;
    // Bytes 0 to 10 as two overlapping words, byte 7 masked out of the
    // second: eleven bytes one by one cost more than the rest of the header.
    static_assert(kCommandHeaderLength == 12);
    const auto wordSum = [](quint64 w) {
        const quint64 pairs = (w & 0x00FF00FF00FF00FFULL) + ((w >> 8) & 0x00FF00FF00FF00FFULL);
        return quint32((pairs * 0x0001000100010001ULL) >> 48);
    };
    const quint8 sum = quint8(wordSum(qFromLittleEndian<quint64>(record))
                              + wordSum(qFromLittleEndian<quint32>(record + 7) & 0xFFFFFF00u));
    if (sum != record[11])
        return false;
    command.sequence = qFromBigEndian<quint16>(record);
    command.headerByte = record[2];
    command.command = qFromBigEndian<quint16>(record + 3);
    command.commandClass = qFromBigEndian<quint16>(record + 5);
    command.subClass = qFromBigEndian<quint16>(record + 7);
    command.blockCount = qFromBigEndian<quint16>(record + 9);
    command.headerChecksum = sum;
    return true;
}

int PrmBuilder::finish(const quint8* record, quint32 length, const QString& key, CommandDatas& records) const
{
    CommandHeader header;
    if (!parseHeader(record, length, header)) {
        qCDebug(lcProtocol) << "dropped malformed record of" << length << "bytes from" << key << ": bad header";
        return 0;
    }
    // The blocks lie between the header and the trailing checksum byte; a
    // record of the bare header has neither. They are read where they lie.
    const quint32 end = length > kCommandHeaderLength ? length - 1 : kCommandHeaderLength;
    header.trailingChecksum = record[length - 1];

    // A block needs at least its count: a block count beyond what the body
    // holds must not turn one small frame into thousands of empty commands.
    int appended = 0;
    quint32 begin = kCommandHeaderLength;
    for (quint16 block = 0; block < header.blockCount && begin < end; ++block) {
        std::unique_ptr<CommandData> command = spareFor(length);
        if (!split(record, begin, end, key, header, *command))
            break;
        records.push_back(std::move(command));
        ++appended;
    }
    return appended;
}

bool PrmBuilder::split(const quint8* record, quint32& begin, quint32 end, const QString& key,
                       const CommandHeader& source, CommandData& target) const
{
    // A record made again for the same device already holds its text.
    if (!isSameText(target.key, key))
        target.key = key;
    target.timedOut = 0;
    static_cast<CommandHeader&>(target) = source;
    target.blockCount = 1;
    target.body.clear();

    // Positions are relative to the block's start; nothing is read at or
    // past end, the record's trailing checksum.
    const quint32 length = end - begin;
    const auto inside = [length](quint32 position, quint32 count) {
        return position <= length && count <= length - position;
    };
    const quint16 count = inside(0, 2) ? qFromBigEndian<quint16>(record + begin) : 0;
    // A parameter that would reach past the end of the body ends the block;
    // those before it stay. They are made when first read.
    const quint8* const block = record + begin;
    quint32 p = 2;
    quint16 whole = 0;
    for (; whole < count && p < length; ++whole) {
        const quint32 encoded = ParameterDatas::encodedLength(block + p, length - p);
        if (encoded == 0)
            break;
        p += encoded;
    }
    if (!target.parameters.setEncoded(block + 2, whole ? p - 2 : 0, whole))
        return false;

    // Skip the block checksum (not verified); the next block follows it.
    begin = p < length ? begin + p + 1 : end;
    return true;
}
