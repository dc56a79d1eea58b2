#pragma once
#include "TransportPorts.h"

#include <CommandData.h>

#include <QByteArray>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class ExtUdpServer;
class PacketBuilder;
class PrmBuilder;
class UdpTrafficHandler;

// One received datagram waiting for the drain.
class UdpReceiveEvent {
public:
    UdpReceiveEvent(quint32 senderAddress, QByteArray bytes);
    virtual ~UdpReceiveEvent();
    UdpReceiveEvent(const UdpReceiveEvent&) = default;
    UdpReceiveEvent& operator=(const UdpReceiveEvent&) = default;

    quint32 address = 0; // sender's IPv4 address, host order
    QByteArray data;
};

// The UDP side of the external interface: the shared server, the queue that
// carries its datagrams from the socket thread to the GUI thread, and the two
// decoder pairs (one per thread, so that each sees every sender's whole
// stream). Keep-alive answers are handed on as they arrive, on the socket
// thread; everything else waits for drainReceiveQueue.
//
// startServer, stopServer, setManager, tick and drainReceiveQueue belong to
// one thread (the GUI thread): the drain decodes and routes without the
// mutex, so that a handler may stop or restart the server.
//
// Device identity: once the manager registers a device's hardware address
// with the address it answered from, anything carrying that hardware address
// from another address is dropped, so that no host on the network can keep
// a vanished device alive or redirect its connection.
class UdpReceiveQueue {
public:
    // Datagrams held between two drains; beyond it new ones are dropped, so
    // that a flood cannot exhaust memory.
    static constexpr int kMaxQueued = 16384;

    UdpReceiveQueue();
    ~UdpReceiveQueue();
    Q_DISABLE_COPY_MOVE(UdpReceiveQueue)

    // GUI thread. (Re)starts the server on address:port (port 0: a free one)
    // with fresh decoders; on failure nothing is left running.
    bool startServer(quint32 address, quint16 port = kLocalUdpPort);
    // GUI thread. The server's thread is stopped before its socket closes.
    // Queued datagrams stay queued; without decoders the next drain drops them.
    void stopServer();
    [[nodiscard]] bool hasServer() const;
    [[nodiscard]] quint16 serverPort() const;
    // Any thread: one datagram from the server's socket; false without one.
    bool sendTo(quint32 address, quint16 port, const quint8* bytes, int length);

    // GUI thread, before the server starts: called on the socket thread
    // whenever a datagram lands in an empty queue, so that the drain runs
    // only when there is something to drain. It must not block.
    void setWakeup(std::function<void()> wakeup);

    // GUI thread: the Translator manager to hand traffic to, or none.
    void setManager(UdpTrafficHandler* manager);

    // Any thread. A hardware address text known with the address it answered
    // from; forgetting it accepts it from anywhere again.
    void registerDeviceAddress(const QString& key, quint32 address);
    void forgetDeviceAddress(const QString& key);

    // Socket thread.
    void onDatagram(quint32 address, const QByteArray& bytes);
    // GUI thread: decodes and routes, in arrival order, the datagrams queued
    // when it starts. Handlers run without the receive mutex and may stop or
    // restart the server; after a stop the rest of the batch is dropped,
    // after a restart the new decoders take it. A drain started from inside
    // a handler returns at once.
    void drainReceiveQueue();
    // drainReceiveQueue that returns once `budget` has passed (after at least
    // one datagram), the rest left queued in front of later ones for the next
    // pass, so that a burst of answers cannot hold the thread for its whole
    // length. A zero budget drains everything, as drainReceiveQueue. True
    // when the budget left some of the batch queued.
    bool drainReceiveQueueFor(std::chrono::nanoseconds budget);
    // GUI thread, on the Translator manager's 200 ms housekeeping tick: both
    // decoder pairs drop the half-built records that timed out.
    void tick();
    [[nodiscard]] int queuedCount() const;

private:
    void routeCommands(quint32 address, const CommandDatas& commands);
    [[nodiscard]] bool acceptsFrom(const QString& key, quint32 address) const;
    [[nodiscard]] UdpTrafficHandler* currentManager() const;
    void deleteDecoders();

    std::unique_ptr<ExtUdpServer> m_server;
    mutable QReadWriteLock m_serverLock; // guards m_server against senders on other threads
    std::unique_ptr<PacketBuilder> m_packetBuilderA;
    std::unique_ptr<PrmBuilder> m_prmBuilderA;
    std::unique_ptr<PacketBuilder> m_packetBuilderB;
    std::unique_ptr<PrmBuilder> m_prmBuilderB;
    std::deque<UdpReceiveEvent> m_queue;
    // The queue, the manager, the decoder pointers and pair B. Pair A itself
    // is used by the drain without it: only the drain's thread replaces it.
    mutable QMutex m_receiveMutex;
    UdpTrafficHandler* m_manager = nullptr;
    std::function<void()> m_wakeup;
    quint64 m_ticks = 0;     // GUI thread
    bool m_draining = false; // GUI thread
    std::map<QString, quint32> m_deviceAddresses;
    mutable QMutex m_addressMutex; // taken after the receive mutex, never before
};
