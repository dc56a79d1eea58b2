#include "DeviceInterface.h"

#include "ActiveSenseManager.h"
#include "DSDReceiveMsg.h"
#include "DevTcpc.h"
#include "DeviceInterfaceOwner.h"
#include "DeviceMessageCodes.h"
#include "TransportLog.h"

#include <CommandData.h>
#include <ParameterDatas.h>
#include <TxCommandData.h>

#include <iterator>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr quint8 kHeaderByte = 1;
constexpr quint16 kFileClass = 0x02;
constexpr quint16 kFixedCommand = 0x8000;
constexpr quint8 kEmptyFrame[] = {0xC0, 0xC0};
// What a sender keeps between records: a record of a frame's payload, and a
// couple of frames of that size escaped.
constexpr quint32 kKeptRecordBytes = kMaxFragmentLength;
constexpr size_t kSpareFrames = 2;
constexpr quint32 kSpareFrameBytes = 2 * (kMaxFragmentLength + kFramePayloadOffset + 2);

} // namespace

DeviceInterface::DeviceInterface(DeviceInterfaceOwner* owner, TickSource* keepAliveTicks) : m_owner(owner)
{
    m_keepAlive = std::make_unique<ActiveSenseManager>(owner, this, keepAliveTicks);
}

DeviceInterface::~DeviceInterface()
{
    // The keep-alive thread sends through this object: it ends first. The
    // connection's thread still restarts the keep-alive counts until the
    // connection closes, so the manager itself goes last.
    m_keepAlive->stop();
    closeTcp();
    m_keepAlive.reset();
    {
        QMutexLocker lock(&m_queueLock);
        m_sendQueue.clear();
        m_postedRecords.clear();
        m_fileRecord.reset();
    }
    QMutexLocker lock(&m_timeoutLock);
    m_timeouts.clear();
}

bool DeviceInterface::open(const QString& localMac, quint32 localAddress, const QString& deviceMac,
                           quint32 deviceAddress)
{
    {
        QMutexLocker lock(&m_sendLock);
        quint8 local[kMacLength];
        quint8 device[kMacLength];
        if (!macTextToWire(localMac, local) || !macTextToWire(deviceMac, device)) {
            qCWarning(lcTransport) << "refused hardware address" << localMac << "or" << deviceMac;
            return false;
        }
        std::copy(std::begin(local), std::end(local), m_localMac);
        std::copy(std::begin(device), std::end(device), m_deviceMac);
        m_localAddress = localAddress;
        m_deviceAddress.store(deviceAddress);
    }
    return connectTcp();
}

bool DeviceInterface::connectTcp()
{
    // Under the send lock, so that no send operation uses the connection
    // while it is replaced. The old connection's thread is stopped before the
    // object goes.
    QMutexLocker lock(&m_sendLock);
    endConnection();
    m_tcp = std::make_unique<DevTcpc>(this);
    if (!m_tcp->open(m_deviceAddress.load(), m_devicePort)) {
        m_tcp.reset();
        return false;
    }
    return true;
}

bool DeviceInterface::closeTcp()
{
    QMutexLocker lock(&m_sendLock);
    endConnection();
    return true;
}

void DeviceInterface::endConnection()
{
    if (!m_tcp)
        return;
    m_tcp->close();
    m_tcp.reset();
    // What the connection's thread had not sent yet belonged to it.
    QMutexLocker lock(&m_queueLock);
    while (!m_postedRecords.empty())
        dropPostedRecord();
    dropQueued();
}

quint32 DeviceInterface::deviceAddress() const
{
    return m_deviceAddress.load();
}

void DeviceInterface::resetCheckCounter()
{
    m_keepAlive->resetCheck();
}

// ---- Sending ---------------------------------------------------------------

bool DeviceInterface::sendRecord(quint16 command, quint16 commandClass, quint16 subClass, const ParameterDatas* lists,
                                 int count, quint32 tracked, int transport, bool onlyIfIdle)
{
    QMutexLocker lock(&m_sendLock);
    // Checked under the send lock: a new record would empty the queue and cut
    // the record under way short.
    if (onlyIfIdle && hasQueuedFrames())
        return true;
    const quint16 sequence = m_sequence;
    const bool built = count >= 0 && count <= 0xFFFF
                       && m_record.build(sequence, kHeaderByte, command, commandClass, subClass, lists, quint16(count));
    // Registered before the first frame leaves: a fast device's reply must
    // find its entry, or it would be dropped and the request time out.
    registerTimeout(sequence, commandClass, subClass, tracked, count);
    const bool sent = built && sendBytes(transport, m_record.record());
    // A large record (a file written to the device) is not held on to.
    if (m_record.record().length() > kKeptRecordBytes)
        m_record.release();
    nextSequence();
    return sent;
}

struct DeviceInterface::CommandRow {
    quint16 commandClass;
    quint16 subClass;
    int transport;
    // The fixed command code instead of the index's.
    bool fixedCommand;
    bool onlyIfIdle;
};

const DeviceInterface::CommandRow& DeviceInterface::commandRow(Command command)
{
    constexpr int tcp = kTransportTcp;
    static const CommandRow rows[] = {
        {0x00, 0x00, tcp, false, false},           // Cmd0000
        {0x00, 0x00, kTransportUdp, false, false}, // Cmd0000Udp
        {0x00, 0x01, tcp, true, false},            // Cmd0001
        {0x00, 0x02, tcp, true, false},            // Cmd0002
        {0x00, 0x03, tcp, false, false},           // Cmd0003
        {0x00, 0x04, tcp, false, false},           // Cmd0004
        {0x00, 0x05, tcp, false, false},           // Cmd0005
        {0x00, 0x06, tcp, false, false},           // Cmd0006
        {0x00, 0x07, tcp, false, false},           // Cmd0007
        {0x01, 0x00, tcp, false, false},           // Cmd0100
        {0x01, 0x10, tcp, false, false},           // Cmd0110
        {0x01, 0x11, tcp, false, false},           // Cmd0111
        {0x01, 0x12, tcp, false, false},           // Cmd0112
        {0x01, 0x18, tcp, false, false},           // Cmd0118
        {0x01, 0x19, tcp, false, false},           // Cmd0119
        {0x01, 0x1A, tcp, false, false},           // Cmd011A
        {0x01, 0x20, tcp, false, false},           // Cmd0120
        {0x02, 0x00, tcp, false, false},           // Cmd0200
        {0x02, 0x01, tcp, false, false},           // Cmd0201
        {0x02, 0x02, tcp, false, false},           // Cmd0202
        {0x02, 0x04, tcp, false, false},           // Cmd0204
        {0x03, 0x00, tcp, false, false},           // Cmd0300
        {0xE0, 0x20, tcp, false, false},           // CmdE020
        {0xF0, 0x01, tcp, false, false},           // CmdF001
        {0xF0, 0x04, tcp, false, false},           // CmdF004
        {0xF0, 0x05, tcp, false, false},           // CmdF005
        {0xF0, 0x05, tcp, false, true},            // CmdF005IfIdle
        {0xF1, 0x00, tcp, false, false},           // CmdF100
    };
    static_assert(std::size(rows) == size_t(Command::CmdF100) + 1, "one row per command");
    return rows[size_t(command)];
}

bool DeviceInterface::send(Command command, int index, const ParameterDatas* lists, int count, quint32 tracked)
{
    const CommandRow& row = commandRow(command);
    const int code = row.fixedCommand ? kFixedCommand : commandCode(index);
    if (code < 0 || count < 1 || !lists) {
        qCWarning(lcTransport) << "refused request" << Qt::hex << row.commandClass << row.subClass
                               << "with command index" << Qt::dec << index << "and" << count << "parameter lists";
        return false;
    }
    return sendRecord(quint16(code), row.commandClass, row.subClass, lists, count, tracked, row.transport,
                      row.onlyIfIdle);
}

bool DeviceInterface::sendFileCmd0201(int index, const ParameterDatas& leading, const QString& path, quint32 tracked)
{
    const int command = commandCode(index);
    if (command < 0) {
        qCWarning(lcTransport) << "refused file write with command index" << index;
        return false;
    }
    const CommandRow& file = commandRow(Command::Cmd0201);
    QMutexLocker lock(&m_sendLock);
    const quint16 sequence = m_sequence;
    auto record = std::unique_ptr<TxFileRecord>(new (std::nothrow) TxFileRecord);
    const bool opened =
        record
        && record->open(sequence, kHeaderByte, quint16(command), file.commandClass, file.subClass, leading, path);
    {
        QMutexLocker queue(&m_queueLock);
        m_fileError = opened ? QString() : record ? record->error() : QStringLiteral("Out of memory.");
        if (opened && m_tcp)
            m_postedRecords.push_back(PostedRecord{TxPacketDatas(), std::move(record)});
    }
    registerTimeout(sequence, file.commandClass, file.subClass, tracked, 1);
    // Like every record, the file's frames leave from the connection's thread.
    bool sent = opened && m_tcp && m_tcp->post([this] { startNextRecord(); });
    if (opened && m_tcp && !sent) {
        QMutexLocker queue(&m_queueLock);
        dropPostedRecord();
    }
    nextSequence();
    return sent;
}

QString DeviceInterface::fileWriteError() const
{
    QMutexLocker lock(&m_queueLock);
    return m_fileError;
}

std::unique_ptr<TxPacketData> DeviceInterface::nextFileFrame(int& failedSequence)
{
    failedSequence = -1;
    if (!m_fileRecord)
        return nullptr;
    std::unique_ptr<TxPacketData> frame;
    if (!m_spareFrames.empty()) {
        frame = std::move(m_spareFrames.back());
        m_spareFrames.pop_back();
    } else {
        frame.reset(new (std::nothrow) TxPacketData);
    }
    if (!frame || !m_fileRecord->buildNextFrame(*frame, m_deviceMac, m_localMac)) {
        failedSequence = m_fileRecord->sequence();
        m_fileError = frame ? m_fileRecord->error() : QStringLiteral("Out of memory.");
        m_fileRecord.reset();
        keepSpareFrame(std::move(frame));
        return nullptr;
    }
    if (m_fileRecord->atEnd())
        m_fileRecord.reset();
    return frame;
}

void DeviceInterface::endFileRecord(quint32 sequence)
{
    qCWarning(lcTransport) << "file write" << sequence << "stopped:" << fileWriteError();
    std::unique_ptr<CommandData> reply;
    {
        QMutexLocker lock(&m_timeoutLock);
        reply = onTimeout(sequence);
    }
    if (reply)
        deliver(*reply, true);
}

bool DeviceInterface::sendBytes(int transport, const ProByteArray& record)
{
    if (transport != kTransportTcp)
        return sendDatagrams(record);
    // A record for an idle connection starts here: handed to the
    // connection's thread, it would wait for a wake of that thread on top of
    // the one its answer brings. Any other starts on that thread, which cuts
    // the record under way short and sends each next frame when the device
    // acknowledges the one before; the wire lock keeps a late
    // acknowledgement from putting a new record's frames out of order.
    if (!m_tcp || !queueFragments(record))
        return false;
    if (startRecordHere() || m_tcp->post([this] { startNextRecord(); }))
        return true;
    QMutexLocker lock(&m_queueLock);
    dropPostedRecord();
    return false;
}

bool DeviceInterface::queueFragments(const ProByteArray& record)
{
    QMutexLocker lock(&m_queueLock);
    TxPacketDatas frames;
    if (!buildFragments(record, m_deviceMac, m_localMac, m_sequence, frames, &m_spareFrames))
        return false;
    m_postedRecords.push_back(PostedRecord{std::move(frames), nullptr});
    return true;
}

void DeviceInterface::dropQueued()
{
    // The rest of a record cut short is built again in its memory.
    while (!m_sendQueue.empty()) {
        keepSpareFrame(std::move(m_sendQueue.back()));
        m_sendQueue.pop_back();
    }
    m_fileRecord.reset();
}

void DeviceInterface::dropPostedRecord()
{
    if (m_postedRecords.empty())
        return;
    for (auto& frame : m_postedRecords.back().frames)
        keepSpareFrame(std::move(frame));
    m_postedRecords.pop_back();
}

void DeviceInterface::takeNextRecord()
{
    dropQueued();
    PostedRecord& next = m_postedRecords.front();
    for (auto& frame : next.frames)
        m_sendQueue.push_back(std::move(frame));
    m_fileRecord = std::move(next.file);
    m_postedRecords.pop_front();
}

void DeviceInterface::startNextRecord()
{
    const QMutexLocker wire(&m_wireLock);
    {
        QMutexLocker lock(&m_queueLock);
        if (m_postedRecords.empty())
            return;
        takeNextRecord();
    }
    // The request's time-out counts from its registration: ticks that pass
    // before this thread gets to it count too.
    sendNextQueued(false, true);
}

bool DeviceInterface::startRecordHere()
{
    // Busy means the connection's thread is sending: the record waits for it.
    std::unique_lock<QMutex> wire(m_wireLock, std::try_to_lock);
    if (!wire.owns_lock())
        return false;
    {
        QMutexLocker lock(&m_queueLock);
        // The send lock, which the caller holds, keeps other records out:
        // one posted record is the caller's own.
        if (m_postedRecords.size() != 1 || !m_sendQueue.empty() || m_fileRecord)
            return false;
        takeNextRecord();
    }
    sendNextQueued(false, true);
    return true;
}

bool DeviceInterface::sendDatagrams(const ProByteArray& record)
{
    // Over UDP nothing is acknowledged: the record's frames go at once, from
    // the caller's thread, and the connection's queue is left alone.
    TxPacketDatas frames;
    {
        QMutexLocker lock(&m_queueLock);
        if (!buildFragments(record, m_deviceMac, m_localMac, m_sequence, frames, &m_spareFrames))
            return false;
    }
    m_keepAlive->resetKeepAlive();
    bool sent = m_owner != nullptr;
    for (const auto& frame : frames) {
        restartTimeout(frame->messageId());
        const ProByteArray& bytes = frame->bytes();
        sent = sent && m_owner->sendDatagram(m_deviceAddress.load(), m_devicePort, bytes.data(), int(bytes.length()));
    }
    QMutexLocker lock(&m_queueLock);
    for (auto& frame : frames)
        keepSpareFrame(std::move(frame));
    return sent;
}

void DeviceInterface::keepSpareFrame(std::unique_ptr<TxPacketData> frame)
{
    // A couple of small frames are what a device's requests take; a file's
    // frames are let go.
    if (frame && m_spareFrames.size() < kSpareFrames && frame->bytes().capacity() <= kSpareFrameBytes)
        m_spareFrames.push_back(std::move(frame));
}

bool DeviceInterface::hasQueuedFrames() const
{
    QMutexLocker lock(&m_queueLock);
    return !m_sendQueue.empty() || m_fileRecord || !m_postedRecords.empty();
}

bool DeviceInterface::sendNextQueued(bool restart, bool locked)
{
    std::unique_lock<QMutex> wire(m_wireLock, std::defer_lock);
    if (!locked)
        wire.lock();
    m_keepAlive->resetKeepAlive();
    std::unique_ptr<TxPacketData> frame;
    int failedSequence = -1;
    {
        QMutexLocker lock(&m_queueLock);
        if (!m_sendQueue.empty()) {
            frame = std::move(m_sendQueue.front());
            m_sendQueue.pop_front();
        } else {
            frame = nextFileFrame(failedSequence);
        }
    }
    if (failedSequence >= 0)
        endFileRecord(quint32(failedSequence));
    if (!frame)
        return false;
    if (restart)
        restartTimeout(frame->messageId());
    const ProByteArray& bytes = frame->bytes();
    // The socket copies the bytes before it returns.
    const bool sent = m_tcp && m_tcp->send(bytes.data(), int(bytes.length()));
    QMutexLocker lock(&m_queueLock);
    keepSpareFrame(std::move(frame));
    return sent;
}

bool DeviceInterface::sendEmptyFrame()
{
    const QMutexLocker wire(&m_wireLock);
    return m_tcp && m_tcp->send(kEmptyFrame, int(sizeof kEmptyFrame));
}

void DeviceInterface::nextSequence()
{
    m_sequence = quint16(m_sequence + 1);
}

// ---- Time-outs -------------------------------------------------------------

void DeviceInterface::registerTimeout(quint32 sequence, quint16 commandClass, quint16 subClass, quint32 tracked,
                                      qint32 expected)
{
    auto entry = std::unique_ptr<TimeOutCheckInfo>(new (std::nothrow) TimeOutCheckInfo);
    if (!entry)
        return;
    const qint32 ticks = commandClass == kFileClass ? kFileTimeoutTicks : kTimeoutTicks;
    entry->tracked = tracked;
    entry->remaining = ticks;
    entry->reload = ticks;
    entry->expected = expected;
    entry->commandClass = commandClass;
    entry->subClass = subClass;
    QMutexLocker lock(&m_timeoutLock);
    m_timeouts[sequence] = std::move(entry);
}

bool DeviceInterface::acknowledge(quint32 sequence)
{
    QMutexLocker lock(&m_timeoutLock);
    const auto found = m_timeouts.find(sequence);
    if (found == m_timeouts.end())
        return false;
    countReply(found);
    return true;
}

void DeviceInterface::countReply(Timeouts::iterator entry)
{
    TimeOutCheckInfo& info = *entry->second;
    if (--info.expected > 0)
        info.remaining = info.reload;
    else
        m_timeouts.erase(entry);
}

void DeviceInterface::restartTimeout(quint32 sequence)
{
    QMutexLocker lock(&m_timeoutLock);
    const auto found = m_timeouts.find(sequence);
    if (found != m_timeouts.end())
        found->second->remaining = found->second->reload;
}

void DeviceInterface::checkTimeouts()
{
    {
        QMutexLocker lock(&m_receiveLock);
        m_prmBuilder.expire(++m_ticks);
    }
    std::vector<std::unique_ptr<CommandData>> replies;
    {
        QMutexLocker lock(&m_timeoutLock);
        std::vector<quint32> expired;
        for (auto& [sequence, entry] : m_timeouts) {
            if (entry->tracked == 1 && entry->remaining != -1 && --entry->remaining <= 0)
                expired.push_back(sequence);
        }
        for (quint32 sequence : expired) {
            if (auto reply = onTimeout(sequence))
                replies.push_back(std::move(reply));
        }
    }
    // Delivered outside the lock: a sequence that answers a time-out with its
    // next request registers that request under the same lock.
    for (const auto& reply : replies)
        deliver(*reply, true);
}

std::unique_ptr<CommandData> DeviceInterface::onTimeout(quint32 sequence)
{
    const auto found = m_timeouts.find(sequence);
    if (found == m_timeouts.end())
        return nullptr;
    const TimeOutCheckInfo& entry = *found->second;
    std::unique_ptr<CommandData> reply;
    if (entry.tracked == 1)
        reply = timeoutReply(entry.commandClass, entry.subClass);
    countReply(found);
    return reply;
}

std::unique_ptr<CommandData> DeviceInterface::timeoutReply(quint16 commandClass, quint16 subClass)
{
    auto reply = std::unique_ptr<CommandData>(new (std::nothrow) CommandData);
    auto value = std::unique_ptr<ParameterData>(new (std::nothrow) ParameterData);
    if (!reply || !value || !value->setUInt32(kTimeoutValue))
        return nullptr;
    reply->timedOut = 1;
    reply->command = 1;
    reply->commandClass = commandClass;
    reply->subClass = subClass;
    reply->parameters.append(std::move(value));
    return reply;
}

// ---- Receiving -------------------------------------------------------------

void DeviceInterface::onTcpData(const QByteArray& bytes)
{
    QMutexLocker lock(&m_receiveLock);
    // Any data at all shows the device is there, even bytes that decode into
    // nothing.
    m_keepAlive->resetCheck();
    quint32 emptyFrames = 0;
    quint32 fragments = 0;
    m_packetBuilder.buildRecords(m_deviceAddress.load(), bytes, m_prmBuilder, m_receivedRecords, &emptyFrames,
                                 &fragments);
    // Each empty frame acknowledges one fragment of the record being sent.
    for (quint32 i = 0; i < emptyFrames; ++i)
        sendNextQueued();
    if (fragments > 0)
        sendEmptyFrame();
    // Each record is copied into the message it is dispatched in.
    for (const auto& record : m_receivedRecords)
        dispatch(*record);
    m_prmBuilder.recycle(m_receivedRecords);
}

void DeviceInterface::onTcpClosed()
{
    if (m_owner)
        m_owner->postRemoval();
}

void DeviceInterface::dispatch(const CommandData& record)
{
    const bool reply = (record.command & 1) != 0;
    if (!reply)
        deliver(record, false);
    else if (acknowledge(record.sequence))
        deliver(record, true);
}

void DeviceInterface::deliver(const CommandData& record, bool reply)
{
    const int code = messageCode(record.commandClass, record.subClass, reply);
    if (code < 0 || !m_owner)
        return;
    auto message = std::unique_ptr<DSDReceiveMsg>(new (std::nothrow) DSDReceiveMsg);
    if (!message || !record.parameters.copyTo(message->parameters))
        return;
    message->timedOut = reply && record.timedOut == 1 ? 1 : 0;
    m_owner->dispatch(1, code, std::move(message), GUID_NULL);
}
