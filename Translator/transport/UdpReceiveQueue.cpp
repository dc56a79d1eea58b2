#include "UdpReceiveQueue.h"

#include "ExtUdpServer.h"
#include "TransportLog.h"
#include "UdpTrafficHandler.h"

#include <HardwareAddress.h>
#include <PacketBuilder.h>
#include <PrmBuilder.h>

#include <QElapsedTimer>
#include <QScopeGuard>

#include <new>

namespace {

constexpr quint16 kKeepAliveClass = 0x0000;
constexpr quint16 kKeepAliveSubClass = 0x0000;
constexpr quint16 kMeterClass = 0x0003;
constexpr quint16 kMeterSubClass = 0x0000;
constexpr quint16 kIdentifyClass = 0x00F0;
constexpr quint16 kIdentifySubClass = 0x0002;

// Decodes one datagram with one decoder pair.
void decode(PacketBuilder& packets, PrmBuilder& records, quint32 address, const QByteArray& bytes,
            CommandDatas& commands)
{
    // Over UDP nothing is acknowledged: the counters of empty frames and
    // fragments are not needed.
    packets.buildRecords(address, bytes, records, commands);
}

} // namespace

UdpReceiveEvent::UdpReceiveEvent(quint32 senderAddress, QByteArray bytes)
    : address(senderAddress), data(std::move(bytes))
{
}

UdpReceiveEvent::~UdpReceiveEvent() = default;

UdpReceiveQueue::UdpReceiveQueue() = default;

UdpReceiveQueue::~UdpReceiveQueue()
{
    stopServer();
}

bool UdpReceiveQueue::startServer(quint32 address, quint16 port)
{
    stopServer();
    {
        QMutexLocker lock(&m_receiveMutex);
        m_packetBuilderA.reset(new (std::nothrow) PacketBuilder);
        m_prmBuilderA.reset(new (std::nothrow) PrmBuilder);
        m_packetBuilderB.reset(new (std::nothrow) PacketBuilder);
        m_prmBuilderB.reset(new (std::nothrow) PrmBuilder);
        if (!m_packetBuilderA || !m_prmBuilderA || !m_packetBuilderB || !m_prmBuilderB) {
            lock.unlock();
            stopServer();
            return false;
        }
        // Fresh decoders count their time-outs from the current tick.
        m_prmBuilderA->expire(m_ticks);
        m_prmBuilderB->expire(m_ticks);
    }
    bool opened;
    {
        QWriteLocker lock(&m_serverLock);
        m_server.reset(new (std::nothrow) ExtUdpServer(this));
        opened = m_server && m_server->open(address, port);
    }
    if (!opened) {
        qCWarning(lcTransport).noquote() << "cannot open the UDP server on"
                                         << ipv4AddressText(address) + QLatin1Char(':') + QString::number(port);
        stopServer();
        return false;
    }
    return true;
}

void UdpReceiveQueue::stopServer()
{
    {
        // The server's thread ends inside close, before the socket closes and
        // before the decoders it uses go.
        QWriteLocker lock(&m_serverLock);
        if (m_server) {
            m_server->close();
            m_server.reset();
        }
    }
    deleteDecoders();
}

void UdpReceiveQueue::deleteDecoders()
{
    QMutexLocker lock(&m_receiveMutex);
    m_packetBuilderA.reset();
    m_prmBuilderA.reset();
    m_packetBuilderB.reset();
    m_prmBuilderB.reset();
}

bool UdpReceiveQueue::hasServer() const
{
    QReadLocker lock(&m_serverLock);
    return m_server != nullptr;
}

quint16 UdpReceiveQueue::serverPort() const
{
    QReadLocker lock(&m_serverLock);
    return m_server ? m_server->boundPort() : 0;
}

bool UdpReceiveQueue::sendTo(quint32 address, quint16 port, const quint8* bytes, int length)
{
    QReadLocker lock(&m_serverLock);
    return m_server && m_server->sendTo(address, port, bytes, length);
}

void UdpReceiveQueue::setWakeup(std::function<void()> wakeup)
{
    QMutexLocker lock(&m_receiveMutex);
    m_wakeup = std::move(wakeup);
}

void UdpReceiveQueue::setManager(UdpTrafficHandler* manager)
{
    // Under the receive mutex: the socket thread hands keep-alive answers
    // either to a complete manager or to none.
    QMutexLocker lock(&m_receiveMutex);
    m_manager = manager;
}

void UdpReceiveQueue::registerDeviceAddress(const QString& key, quint32 address)
{
    QMutexLocker lock(&m_addressMutex);
    m_deviceAddresses[key] = address;
}

void UdpReceiveQueue::forgetDeviceAddress(const QString& key)
{
    QMutexLocker lock(&m_addressMutex);
    m_deviceAddresses.erase(key);
}

bool UdpReceiveQueue::acceptsFrom(const QString& key, quint32 address) const
{
    QMutexLocker lock(&m_addressMutex);
    const auto found = m_deviceAddresses.find(key);
    if (found == m_deviceAddresses.end() || found->second == address)
        return true;
    qCDebug(lcTransport).noquote() << "dropped a datagram for" << key << "from" << ipv4AddressText(address)
                                   << "instead of" << ipv4AddressText(found->second);
    return false;
}

void UdpReceiveQueue::onDatagram(quint32 address, const QByteArray& bytes)
{
    std::function<void()> wakeup;
    {
        QMutexLocker lock(&m_receiveMutex);
        if (m_queue.size() >= size_t(kMaxQueued)) {
            qCDebug(lcTransport).noquote() << "receive queue full: dropped a datagram from" << ipv4AddressText(address);
            return;
        }
        // Only the first datagram since the last drain wakes it: the drain
        // takes the whole queue.
        if (m_queue.empty())
            wakeup = m_wakeup;
        m_queue.emplace_back(address, bytes);
        if (m_packetBuilderB && m_prmBuilderB) {
            CommandDatas commands;
            decode(*m_packetBuilderB, *m_prmBuilderB, address, bytes, commands);
            for (const auto& command : commands) {
                if (command->commandClass == kKeepAliveClass && command->subClass == kKeepAliveSubClass && m_manager
                    && acceptsFrom(command->key, address)) {
                    m_manager->keepAliveReceived(command->key);
                }
            }
        }
    }
    if (wakeup)
        wakeup();
}

void UdpReceiveQueue::drainReceiveQueue()
{
    drainReceiveQueueFor(std::chrono::nanoseconds::zero());
}

bool UdpReceiveQueue::drainReceiveQueueFor(std::chrono::nanoseconds budget)
{
    // A handler that pumps events must not start a second drain: it would
    // route later datagrams before the rest of this batch.
    if (m_draining)
        return false;
    m_draining = true;
    const auto drained = qScopeGuard([this] { m_draining = false; });
    // A wake that a drain already served finds the queue empty: that costs
    // no batch.
    if (queuedCount() == 0)
        return false;
    // Routed without the mutex: a handler may stop or restart the server,
    // which waits for the socket thread, and the socket thread waits for the
    // mutex to queue the next datagram.
    std::deque<UdpReceiveEvent> batch;
    {
        QMutexLocker lock(&m_receiveMutex);
        batch.swap(m_queue);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto next = batch.begin(); next != batch.end(); ++next) {
        // At least one each pass, so that a slow handler still moves on; what
        // is left goes back in front of whatever arrived meanwhile, in order.
        if (budget > std::chrono::nanoseconds::zero() && next != batch.begin() &&
            elapsed.nsecsElapsed() >= budget.count()) {
            QMutexLocker lock(&m_receiveMutex);
            m_queue.insert(m_queue.begin(), std::make_move_iterator(next), std::make_move_iterator(batch.end()));
            return true;
        }
        const UdpReceiveEvent& entry = *next;
        // Looked up afresh for each entry: a handler may have stopped the
        // server (no decoders: the rest can only go) or restarted it.
        UdpTrafficHandler* manager;
        PacketBuilder* packets;
        PrmBuilder* records;
        {
            QMutexLocker lock(&m_receiveMutex);
            manager = m_manager;
            packets = m_packetBuilderA.get();
            records = m_prmBuilderA.get();
        }
        if (!manager || !packets || !records || manager->isIgnoredAddress(entry.address))
            continue;
        CommandDatas commands;
        decode(*packets, *records, entry.address, entry.data, commands);
        routeCommands(entry.address, commands);
    }
    return false;
}

void UdpReceiveQueue::tick()
{
    const quint64 now = ++m_ticks;
    QMutexLocker lock(&m_receiveMutex);
    // Pair A belongs to this thread; pair B is the socket thread's, under the
    // mutex.
    for (PrmBuilder* records : {m_prmBuilderA.get(), m_prmBuilderB.get()}) {
        if (records)
            records->expire(now);
    }
}

int UdpReceiveQueue::queuedCount() const
{
    QMutexLocker lock(&m_receiveMutex);
    return int(m_queue.size());
}

void UdpReceiveQueue::routeCommands(quint32 address, const CommandDatas& commands)
{
    for (const auto& command : commands) {
        const bool meter = command->commandClass == kMeterClass && command->subClass == kMeterSubClass;
        const bool identify = command->commandClass == kIdentifyClass && command->subClass == kIdentifySubClass;
        if ((!meter && !identify) || !acceptsFrom(command->key, address))
            continue;
        // A handler may have taken the manager away.
        UdpTrafficHandler* manager = currentManager();
        if (!manager)
            return;
        if (meter)
            manager->meterReplyReceived(command->key, command->parameters);
        else
            manager->identifyReplyReceived(command->key, address, command->parameters);
    }
}

UdpTrafficHandler* UdpReceiveQueue::currentManager() const
{
    QMutexLocker lock(&m_receiveMutex);
    return m_manager;
}
