#include "Socket.h"

#include "NoEventLoopDispatcher.h"
#include "ThreadStarter.h"
#include "TransportLog.h"

#include <ComRuntime.h>

#include <QDeadlineTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Datagrams taken per readable event: a flood must not keep the thread from
// seeing its running flag.
constexpr int kMaxDatagramsPerEvent = 256;
// Reads that shutdown spends on discarding: a peer that keeps sending must not
// hold the owner's thread.
constexpr int kMaxDiscardReads = 64;

sockaddr_in socketAddress(quint32 address, quint16 port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr.s_addr = htonl(address);
    return result;
}

} // namespace

SocketRecvdata::SocketRecvdata(quint32 senderAddress, QByteArray bytes) : address(senderAddress), data(std::move(bytes))
{
}

SocketRecvdata::~SocketRecvdata() = default;

Socket::Socket() = default;

Socket::~Socket()
{
    Socket::stopThread();
    Socket::close();
    QMutexLocker lock(&m_queueLock);
    m_sendQueue.clear();
    publishQueued();
}

bool Socket::create(bool udp)
{
    Socket::close();
    m_kind = udp ? Kind::Udp : Kind::Tcp;
    m_peerClosed = false;
    m_socket = ::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        qCWarning(lcTransport) << "cannot create a socket:" << qt_error_string(errno);
        return false;
    }
    const int on = 1;
    if (udp) {
        if (::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            qCWarning(lcTransport) << "cannot allow broadcasts:" << qt_error_string(errno);
            Socket::close();
            return false;
        }
    } else if (::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
        // Requests and acknowledgement frames are small and each waits for an
        // answer: coalescing would hold one back until the peer acknowledges
        // the one before. The connection still works without it.
        qCWarning(lcTransport) << "cannot turn off send coalescing:" << qt_error_string(errno);
    }
    return true;
}

void Socket::storeAddress(quint32 address, quint16 port)
{
    m_address = socketAddress(address, port);
}

bool Socket::setBlocking(bool blocking)
{
    const int flags = ::fcntl(m_socket, F_GETFL);
    if (flags < 0)
        return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(m_socket, F_SETFL, wanted) == 0;
}

bool Socket::connectWithTimeout(quint32 address, quint16 port, int timeoutMs)
{
    if (m_socket < 0 || !setBlocking(false))
        return false;
    storeAddress(address, port);
    bool connected = false;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        QDeadlineTimer deadline(timeoutMs);
        pollfd waiting{m_socket, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        } while (ready < 0 && errno == EINTR);
        if (ready > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    if (!setBlocking(true))
        connected = false;
    return connected;
}

bool Socket::connect(quint32 address, quint16 port)
{
    if (m_socket < 0)
        return false;
    storeAddress(address, port);
    int result;
    do {
        result = ::connect(m_socket, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool Socket::bind(quint32 address, quint16 port)
{
    if (m_socket < 0)
        return false;
    storeAddress(address, port);
    return ::bind(m_socket, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) == 0;
}

int Socket::setReceiveBuffer(int bytes)
{
    if (m_socket < 0)
        return 0;
    int granted = 0;
    socklen_t size = sizeof granted;
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    ::getsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &granted, &size);
    // Past the system's cap only with the capability to administer the
    // network; without it the capped room stays.
    if (granted < 2 * bytes && ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0)
        ::getsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &granted, &size);
    return granted;
}

void Socket::stopAndClose()
{
    stopThread();
    shutdown();
    Socket::close();
}

void Socket::close()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

quint16 Socket::boundPort() const
{
    if (m_socket < 0)
        return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

qsizetype Socket::queuedBytes() const
{
    QMutexLocker lock(&m_queueLock);
    qsizetype total = 0;
    for (const QByteArray& item : m_sendQueue)
        total += item.size();
    return total;
}

bool Socket::hasQueuedData() const
{
    return m_queued.load(std::memory_order_acquire);
}

bool Socket::send(const quint8* bytes, int length)
{
    if (m_socket < 0 || length < 1 || !bytes)
        return false;
    QMutexLocker lock(&m_queueLock);
    m_sendQueue.emplace_back(reinterpret_cast<const char*>(bytes), length);
    flushQueue();
    publishQueued();
    // What the socket did not take now waits for room: the thread must add
    // writability to what it waits for.
    if (!m_sendQueue.empty())
        wakeThread();
    return true;
}

bool Socket::sendTo(quint32 address, quint16 port, const quint8* bytes, int length)
{
    if (m_socket < 0 || length < 1 || !bytes)
        return false;
    const sockaddr_in target = socketAddress(address, port);
    int sent = 0;
    while (sent < length) {
        const ssize_t result = ::sendto(m_socket, bytes + sent, size_t(length - sent), MSG_DONTWAIT | MSG_NOSIGNAL,
                                        reinterpret_cast<const sockaddr*>(&target), sizeof target);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += int(result);
    }
    return true;
}

void Socket::flush()
{
    QMutexLocker lock(&m_queueLock);
    flushQueue();
    publishQueued();
}

void Socket::wakeThread()
{
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void Socket::flushQueue()
{
    while (m_socket >= 0 && !m_sendQueue.empty()) {
        QByteArray& head = m_sendQueue.front();
        // MSG_NOSIGNAL: a device that closed its end must not kill the suite
        // with SIGPIPE.
        const ssize_t result = ::send(m_socket, head.constData(), size_t(head.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (result < head.size()) {
            head.remove(0, qsizetype(result));
            return;
        }
        m_sendQueue.pop_front();
    }
}

void Socket::publishQueued()
{
    m_queued.store(!m_sendQueue.empty(), std::memory_order_release);
}

void Socket::shutdown()
{
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_WR);
    char discard[kReadBufferSize];
    for (int read = 0; read < kMaxDiscardReads; ++read) {
        if (::recv(m_socket, discard, sizeof discard, MSG_DONTWAIT) <= 0)
            break;
    }
}

bool Socket::startThread()
{
    if (m_socket < 0 || m_running.load() || isRunning() || !setBlocking(false))
        return false;
    {
        QMutexLocker lock(&m_queueLock);
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd < 0)
            return false;
    }
    m_running.store(true);
    m_finished.store(false);
    NoEventLoopDispatcher::installOn(*this);
    // Until the thread runs, what it would handle waits: posted work and
    // queued bytes behind the wake-up descriptor, received data in the
    // system's buffer.
    if (!m_starter)
        m_starter = ThreadStarter::acquire();
    m_starter->start(this);
    return true;
}

void Socket::stopThread()
{
    m_running.store(false);
    {
        QMutexLocker lock(&m_queueLock);
        wakeThread();
    }
    if (QThread::currentThread() == this)
        return;
    // The starter goes with its last user, once its start has begun.
    if (const std::shared_ptr<ThreadStarter> starter = std::move(m_starter))
        starter->startNow(this);
    wait();
    [[maybe_unused]] const bool finished = m_finished.load(std::memory_order_acquire);
    {
        // Only a post from another thread that raced with this stop can have
        // come after the thread's last look.
        QMutexLocker lock(&m_postLock);
        m_posted.clear();
        m_hasPosted.store(false);
    }
    QMutexLocker lock(&m_queueLock);
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

bool Socket::post(std::function<void()> work)
{
    // Under the queue lock, which a stop takes after clearing the running
    // flag: work is either refused here or dropped by that stop.
    QMutexLocker lock(&m_queueLock);
    if (!work || !m_running.load() || m_wakeFd < 0)
        return false;
    {
        QMutexLocker posted(&m_postLock);
        m_posted.push_back(std::move(work));
        m_hasPosted.store(true, std::memory_order_release);
    }
    wakeThread();
    return true;
}

void Socket::runPosted()
{
    if (!m_hasPosted.load(std::memory_order_acquire))
        return;
    std::deque<std::function<void()>> work;
    {
        QMutexLocker lock(&m_postLock);
        work.swap(m_posted);
        m_hasPosted.store(false, std::memory_order_relaxed);
    }
    for (const auto& item : work)
        item();
}

void Socket::run()
{
    CoInitialize(nullptr);
    while (m_running.load()) {
        pollfd watched[2] = {{m_wakeFd, POLLIN, 0}, {m_socket, POLLIN, 0}};
        // Writability is asked for only while bytes wait, or poll would
        // return at once every time.
        if (m_kind == Kind::Tcp && hasQueuedData())
            watched[1].events |= POLLOUT;
        // An ended stream stays readable for ever: after the peer's close
        // only the wake-up is waited for.
        const int ready = ::poll(watched, m_peerClosed ? 1 : 2, -1);
        if (ready <= 0)
            continue;
        if (watched[0].revents & POLLIN) {
            quint64 count;
            [[maybe_unused]] const ssize_t taken = ::read(m_wakeFd, &count, sizeof count);
        }
        runPosted();
        if (m_peerClosed)
            continue;
        const short revents = watched[1].revents;
        if (revents & POLLIN)
            onReadable();
        if (!m_peerClosed && (revents & POLLOUT))
            onWritable();
        if (m_kind == Kind::Tcp && (revents & (POLLHUP | POLLERR)))
            m_peerClosed = true;
        if (m_kind == Kind::Udp && (revents & POLLERR)) {
            // An ICMP error queued on the datagram socket: read it to clear it.
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size);
        }
        if (m_peerClosed)
            onClosed();
    }
    // What was posted before the stop still runs: the last words to a peer
    // (a device put back into its normal mode before its connection goes)
    // leave before the connection closes.
    runPosted();
    CoUninitialize();
    m_finished.store(true, std::memory_order_release);
}

void Socket::onReadable()
{
    if (m_socket < 0)
        return;
    if (m_kind == Kind::Tcp)
        receive();
    else
        receiveFrom();
}

void Socket::onWritable()
{
    flush();
}

void Socket::onClosed()
{
    closed();
}

void Socket::receive()
{
    char buffer[kReadBufferSize];
    ssize_t result;
    do {
        result = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (result < 0 && errno == EINTR);
    if (result > 0) {
        dataReceived(SocketRecvdata(0, QByteArray(buffer, qsizetype(result))));
        return;
    }
    // An empty read is the end of the stream; a reset is a close as well.
    if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        m_peerClosed = true;
}

void Socket::receiveFrom()
{
    char buffer[kReadBufferSize];
    for (int taken = 0; taken < kMaxDatagramsPerEvent; ++taken) {
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t result =
            ::recvfrom(m_socket, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &size);
        if (result <= 0)
            return;
        // Our own broadcasts come back to us.
        if (sender.sin_addr.s_addr == m_address.sin_addr.s_addr)
            continue;
        dataReceived(SocketRecvdata(ntohl(sender.sin_addr.s_addr), QByteArray(buffer, qsizetype(result))));
    }
}
