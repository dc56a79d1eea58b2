#pragma once
#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <netinet/in.h>

class ThreadStarter;

// One chunk that a socket thread received: a TCP segment's bytes, or one
// datagram with its sender. It lives for one Socket::dataReceived call;
// receivers copy what they keep.
class SocketRecvdata {
public:
    SocketRecvdata(quint32 senderAddress, QByteArray bytes);
    virtual ~SocketRecvdata();

    quint32 address = 0; // sender's IPv4 address in host order; 0 for TCP
    QByteArray data;
};

// A socket with a thread of its own that waits on it with poll and turns
// what it sees into virtual calls on that thread: readable data, room to
// write, the peer's close.
//
// The wait has no time slice: stopping the thread and queueing bytes that
// need room to write wake it through a descriptor of its own. Received data
// is seen at once either way, and an idle connection costs no wake-ups, which
// matters with one thread per device (64 threads waking every 5 ms take a
// third of a core).
//
// Threads: create, connect, bind, startThread, stopThread and close belong to
// the owner's thread. send (TCP) may be called from any thread: the send queue
// is locked. sendTo (UDP) takes no lock; the owner keeps the socket alive while
// other threads send. dataReceived, closed and posted work run on the socket
// thread; post itself may be called from any thread.
//
// A subclass that overrides dataReceived or closed must stop the thread in its
// own destructor: by the time ~Socket runs the override is gone.
class Socket : public QThread {
public:
    enum class Kind { Tcp, Udp };

    // The read buffer of the socket thread, and with it the largest datagram
    // that is taken in whole.
    static constexpr int kReadBufferSize = 0xC000;

    Socket();
    ~Socket() override;
    Q_DISABLE_COPY_MOVE(Socket)

    // Closes an existing socket first. UDP sockets may send to broadcast
    // addresses, which discovery needs.
    virtual bool create(bool udp);
    // Non-blocking connect that gives up after timeoutMs; the socket is back
    // in blocking mode afterwards, whatever the outcome.
    virtual bool connectWithTimeout(quint32 address, quint16 port, int timeoutMs);
    virtual bool connect(quint32 address, quint16 port);
    // Port 0 binds a free port; boundPort tells which.
    virtual bool bind(quint32 address, quint16 port);
    // Room for bytes of received data that wait for the thread. The system
    // caps what an ordinary process gets (net.core.rmem_max); a privileged
    // one gets it all. The room granted, as the system counts it (twice the
    // bytes asked for, for its bookkeeping); 0 without a socket.
    int setReceiveBuffer(int bytes);
    virtual void close();
    // TCP: queues a copy of the bytes and sends what the socket accepts now;
    // the socket thread sends the rest when there is room. False without a
    // socket or bytes.
    virtual bool send(const quint8* bytes, int length);
    // UDP: one datagram to address:port (host order). False without a socket
    // or bytes, or when the system refuses it.
    virtual bool sendTo(quint32 address, quint16 port, const quint8* bytes, int length);
    virtual void flush();
    // Sends the end of the stream and discards what the peer still sends. The
    // discarding never waits: a peer that keeps its side open cannot hold up
    // the caller.
    virtual void shutdown();
    // Puts the socket into non-blocking mode for good and starts the thread;
    // returns at once, the thread starting from another one (ThreadStarter).
    virtual bool startThread();
    // Returns when the thread has ended. Never call it from the socket thread.
    // Work posted before the call runs on the socket thread before it ends;
    // what it sends goes as far as the socket takes it without waiting.
    virtual void stopThread();
    // Runs work on the socket thread, in the order posted, before it handles
    // what it next sees on the socket. False, and nothing kept, while the
    // thread does not run.
    bool post(std::function<void()> work);

    [[nodiscard]] bool isOpen() const { return m_socket >= 0; }
    // The local port after bind or connect; 0 without a socket.
    [[nodiscard]] quint16 boundPort() const;
    // Bytes waiting in the send queue.
    [[nodiscard]] qsizetype queuedBytes() const;

protected:
    void run() override;

    virtual void onReadable();
    virtual void onWritable();
    virtual void onClosed();
    virtual void receive();
    virtual void receiveFrom();

    virtual void dataReceived(const SocketRecvdata& chunk) = 0;
    virtual void closed() = 0;

    // The thread first, then the end of the stream, then the handle: the
    // thread must never poll a descriptor that is closed, or already reused.
    void stopAndClose();

    // Creates the socket, runs attach (a connect or a bind) and starts the
    // thread; on any failure nothing stays open.
    template <typename Attach>
    bool openWith(bool udp, Attach attach)
    {
        if (!create(udp))
            return false;
        if (!attach()) {
            Socket::close();
            return false;
        }
        if (!startThread()) {
            close();
            return false;
        }
        return true;
    }

private:
    [[nodiscard]] bool setBlocking(bool blocking);
    [[nodiscard]] bool hasQueuedData() const;
    void storeAddress(quint32 address, quint16 port);
    // All three with the queue lock held.
    void flushQueue();
    void wakeThread();
    void publishQueued();
    void runPosted();

    int m_socket = -1;
    sockaddr_in m_address{};
    std::atomic<bool> m_running{false};
    // Set last by the thread. QThread::wait synchronises through futexes that
    // race detectors do not see; reading this after the wait shows them the
    // thread's writes as well.
    std::atomic<bool> m_finished{false};
    mutable QMutex m_queueLock; // also guards m_wakeFd against the thread's stop
    std::deque<QByteArray> m_sendQueue;
    // Whether m_sendQueue holds bytes, for the socket thread's poll set: that
    // thread never waits for the lock, which a sender holds through its send
    // call, and a send on loopback can take as long as the peer's answer.
    std::atomic<bool> m_queued{false};
    int m_wakeFd = -1; // an eventfd while the thread runs
    // Work for the socket thread; a lock of its own, so that posting never
    // waits for a sender.
    QMutex m_postLock;
    std::deque<std::function<void()>> m_posted;
    std::atomic<bool> m_hasPosted{false};
    Kind m_kind = Kind::Tcp;
    // Owner's thread only: the starter that the thread's start went to; the
    // stop sees the start begun before it waits.
    std::shared_ptr<ThreadStarter> m_starter;
    // Socket thread only: set once the peer's close was seen, after which the
    // socket is no longer polled (an ended stream stays readable for ever).
    bool m_peerClosed = false;
};
