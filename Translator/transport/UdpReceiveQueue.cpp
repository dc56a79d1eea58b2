#include "UdpReceiveQueue.h"

#include "ExtUdpServer.h"
#include "TransportLog.h"
#include "UdpTrafficHandler.h"

#include <HardwareAddress.h>
#include <PacketBuilder.h>
#include <PrmBuilder.h>

#include <new>

namespace {

constexpr quint16 kKeepAliveClass = 0x0000;
constexpr quint16 kKeepAliveSubClass = 0x0000;
constexpr quint16 kMeterClass = 0x0003;
constexpr quint16 kMeterSubClass = 0x0000;
constexpr quint16 kIdentifyClass = 0x00F0;
constexpr quint16 kIdentifySubClass = 0x0002;

// Decodes one datagram with one decoder pair.
void decode(PacketBuilder &packets, PrmBuilder &records, quint32 address,
            const QByteArray &bytes, CommandDatas &commands)
{
    // Over UDP nothing is acknowledged: the counters of empty frames and
    // fragments are not needed.
    PacketDatas frames;
    packets.build(address, bytes, frames);
    records.build(frames, commands);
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
    }
    bool opened;
    {
        QWriteLocker lock(&m_serverLock);
        m_server.reset(new (std::nothrow) ExtUdpServer(this));
        opened = m_server && m_server->open(address, port);
    }
    if (!opened) {
        qCWarning(lcTransport).noquote() << "cannot open the UDP server on"
                                         << ipv4AddressText(address) + QLatin1Char(':')
                                                + QString::number(port);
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

bool UdpReceiveQueue::sendTo(quint32 address, quint16 port, const quint8 *bytes, int length)
{
    QReadLocker lock(&m_serverLock);
    return m_server && m_server->sendTo(address, port, bytes, length);
}

void UdpReceiveQueue::setManager(UdpTrafficHandler *manager)
{
    // Under the receive mutex: the socket thread hands keep-alive answers
    // either to a complete manager or to none.
    QMutexLocker lock(&m_receiveMutex);
    m_manager = manager;
}

void UdpReceiveQueue::registerDeviceAddress(const QString &key, quint32 address)
{
    QMutexLocker lock(&m_addressMutex);
    m_deviceAddresses[key] = address;
}

void UdpReceiveQueue::forgetDeviceAddress(const QString &key)
{
    QMutexLocker lock(&m_addressMutex);
    m_deviceAddresses.erase(key);
}

bool UdpReceiveQueue::acceptsFrom(const QString &key, quint32 address) const
{
    QMutexLocker lock(&m_addressMutex);
    const auto found = m_deviceAddresses.find(key);
    if (found == m_deviceAddresses.end() || found->second == address)
        return true;
    qCDebug(lcTransport).noquote() << "dropped a datagram for" << key << "from"
                                   << ipv4AddressText(address) << "instead of"
                                   << ipv4AddressText(found->second);
    return false;
}

void UdpReceiveQueue::onDatagram(quint32 address, const QByteArray &bytes)
{
    QMutexLocker lock(&m_receiveMutex);
    if (m_queue.size() >= size_t(kMaxQueued)) {
        qCDebug(lcTransport).noquote() << "receive queue full: dropped a datagram from"
                                       << ipv4AddressText(address);
        return;
    }
    m_queue.emplace_back(address, bytes);
    if (!m_packetBuilderB || !m_prmBuilderB)
        return;
    CommandDatas commands;
    decode(*m_packetBuilderB, *m_prmBuilderB, address, bytes, commands);
    for (const auto &command : commands) {
        if (command->commandClass == kKeepAliveClass && command->subClass == kKeepAliveSubClass
            && m_manager && acceptsFrom(command->key, address)) {
            m_manager->keepAliveReceived(command->key);
        }
    }
}

void UdpReceiveQueue::drainReceiveQueue()
{
    QMutexLocker lock(&m_receiveMutex);
    while (!m_queue.empty()) {
        const UdpReceiveEvent &entry = m_queue.front();
        // Without decoders (the server was stopped) the entry can only go.
        if (m_manager && !m_manager->isIgnoredAddress(entry.address) && m_packetBuilderA
            && m_prmBuilderA) {
            CommandDatas commands;
            decode(*m_packetBuilderA, *m_prmBuilderA, entry.address, entry.data, commands);
            routeCommands(entry.address, commands);
        }
        m_queue.pop_front();
    }
}

int UdpReceiveQueue::queuedCount() const
{
    QMutexLocker lock(&m_receiveMutex);
    return int(m_queue.size());
}

void UdpReceiveQueue::routeCommands(quint32 address, const CommandDatas &commands)
{
    if (!m_manager)
        return;
    for (const auto &command : commands) {
        const bool meter = command->commandClass == kMeterClass
            && command->subClass == kMeterSubClass;
        const bool identify = command->commandClass == kIdentifyClass
            && command->subClass == kIdentifySubClass;
        if ((!meter && !identify) || !acceptsFrom(command->key, address))
            continue;
        if (meter)
            m_manager->meterReplyReceived(command->key, command->parameters);
        else
            m_manager->identifyReplyReceived(command->key, address, command->parameters);
    }
}
