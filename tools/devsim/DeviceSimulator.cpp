/*
 * Runs a set of simulated devices on one background thread, answering a client (the suite) over a
 * shared UDP socket and one TCP listener per device. The thread loops through pollOnce: it sleeps
 * in poll without the lock, then under m_mutex reads sockets, passes parsed records to the
 * device's logic, queues and writes replies, and does timed work. Public methods run on the
 * caller's thread, take the same mutex, and call wake where queued output or a close should not
 * wait for the next timeout. Closing a socket just marks its connection; the entry leaves the list
 * at the end of a pass or in stop. Departures from the expected protocol are collected as
 * deviations, and waitUntil lets a caller wait for a condition to come true.
 */
#include "DeviceSimulator.h"

#include "DevSimLog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longest sleep of one pass. It also bounds how late the thread notices changes made without wake,
// such as those of editDevice or setRestartLag.
constexpr int kIdlePollMs = 20;
// Tries made when the system picks the port: a port free for UDP may be taken for TCP at one of
// the device addresses.
constexpr int kBindAttempts = 20;
constexpr int kMaxFramesKept = 20000;
constexpr quint16 kDefaultSuitePort = 12303;
// Larger than the biggest UDP payload over IPv4 (65507 bytes), so a datagram is not truncated. For
// TCP, a read that fills it means more may be waiting.
constexpr int kReadBuffer = 65536;

// Address and port are in host byte order here and throughout the class; conversion happens at the
// socket calls.
sockaddr_in endpoint(quint32 address, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

// One datagram through io, with the peer's address and room for the
// packet-information control message.
msghdr datagramHeader(sockaddr_in& peer, iovec& io, char* control, size_t controlSize)
{
    // The header stores pointers to peer, io and control, so the caller's objects have to live
    // until recvmsg or sendmsg has returned.
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof peer;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = controlSize;
    return message;
}

// What an observer gets owns its data. Qt's containers share theirs on copy
// and decide whether a write may change the shared data in place by a relaxed
// read of its count, which orders nothing: had the caller's copy gone on
// sharing, the simulator's thread could append to or overwrite data the
// caller was reading (or copying when it detached) outside the lock.
// An empty one has nothing to share, and a null one stays null: a missing
// file is not an empty one.
template <typename Container>
Container unshared(Container value)
{
    if (!value.isEmpty())
        value.detach();
    return value;
}

// Chosen over the template for scene states, which are not a container themselves: each shared
// list inside has to be detached by name. A further Qt container added to the state that crosses
// threads needs its own line here.
SimSceneState unshared(SimSceneState state)
{
    state.scenes.detach();
    state.recalls.detach();
    state.unitCommands.detach();
    return state;
}

// Resetting the descriptor to -1 makes a second call harmless and marks the owner as closed.
// Without it, a later close could hit an unrelated descriptor that had been given the same number.
void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

// State of one simulated device: the protocol logic plus what belongs to its sockets and to the
// observers. It is read and written under m_mutex, by the simulator's thread and by the public
// methods alike.
struct DeviceSimulator::Device {
    explicit Device(const SimDeviceProfile& profile) : logic(profile) {}

    SimDevice logic;
    int listener = -1;
    // Incoming datagrams are ignored before they are parsed, so they appear neither in the frame
    // log nor among the deviations. Meter datagrams still go out.
    bool udpSilent = false;
    // While set, acknowledgements for received fragments pile up in Connection::acksOwed instead
    // of being sent.
    bool holdAcks = false;
    int accepted = 0;
    QList<FrameLog> frames;
    // Sender of the last datagram this device took in, in host byte order; 0 until there has been
    // one.
    quint32 suiteAddress = 0;
    quint16 suitePort = 0;
    // The hardware address of the suite's last frame: meter values go back
    // to whoever asked for them.
    QByteArray suiteMac = QByteArray(kSimMacLength, '\0');
};

// One accepted TCP connection. Output passes through two stages: frames wait in paced until they
// may be sent, then their bytes wait in out until the socket takes them. An fd of -1 means
// dropped, and the entry is erased at the end of the pass.
struct DeviceSimulator::Connection {
    int fd = -1;
    int device = 0;
    quint32 peer = 0;
    SimFrameReader reader;
    SimRecordAssembler assembler;
    QByteArray out;
    // Frames not yet written; a fragment of a record of several is written
    // only after the suite acknowledged the one before.
    std::deque<std::pair<QByteArray, bool>> paced;
    // Set after a fragment has moved to out, cleared by the suite's acknowledgement. It stops
    // everything behind it in paced, whole records included.
    bool waitingAck = false;
    // Never above 1, because pumpFragments raises it together with waitingAck and sends nothing
    // more until that is cleared.
    int acksExpected = 0;
    int acksOwed = 0;
    QByteArray suiteMac = QByteArray(kSimMacLength, '\0');
    // A request to the simulator's thread, which closes the socket near the end of its pass. Other
    // threads set this flag instead of closing a descriptor that poll may be using.
    bool closeRequested = false;
};

DeviceSimulator::DeviceSimulator() = default;

// A std::thread destroyed while still joinable ends the program, so the thread has to be joined
// before the members go.
DeviceSimulator::~DeviceSimulator()
{
    stop();
}

// The returned index is the device number the other methods take. Devices are not removed, so it
// stays valid for the simulator's life. Listeners are opened in start for the devices present at
// that time.
int DeviceSimulator::addDevice(const SimDeviceProfile& profile)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.push_back(std::make_unique<Device>(profile));
    return int(m_devices.size()) - 1;
}

int DeviceSimulator::deviceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_devices.size());
}

SimDeviceProfile DeviceSimulator::profile(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // at throws std::out_of_range for an unknown device, a negative one included, since the cast
    // turns -1 into a huge index. The public methods rely on this check; the internal ones use
    // plain indexing with numbers they already know to be valid.
    return m_devices.at(size_t(device))->logic.profile();
}

// Simulated milliseconds since start. The steady clock keeps changes of the system time out of it,
// while advanceClock moves it through the offset.
qint64 DeviceSimulator::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() - m_startMs
           + m_clockOffsetMs.load();
}

// With port 0 the system chooses a port, which all devices then share. Returns false if already
// running or if the sockets could not be set up.
bool DeviceSimulator::start(quint16 port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return false;
    m_startMs = 0;
    // With m_startMs at 0, nowMs gives the raw clock plus the offset, so time starts at 0 even if
    // the clock was advanced before. With a raw clock of 5000 and an offset of 200, the start is
    // 5200 and nowMs gives 5000 - 5200 + 200 = 0.
    m_startMs = nowMs();
    bool ok = false;
    // A fixed port gets a single try, because repeating it would ask for the same port again. With
    // port 0 each try may be given a different one.
    for (int attempt = 0; attempt < (port == 0 ? kBindAttempts : 1) && !ok; ++attempt)
        ok = bindAll(port);
    if (!ok)
        return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

// Opens the UDP socket first to learn the port, then binds a TCP listener to that port at each
// device's own address. It is all or nothing: on failure the sockets opened so far are closed, so
// that start can try again.
bool DeviceSimulator::bindAll(quint16 port)
{
    const int on = 1;
    m_udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_udp < 0)
        return false;
    ::setsockopt(m_udp, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // One UDP socket on all local addresses serves every device and also receives broadcasts. The
    // destination address, obtained through IP_PKTINFO, later tells which device was meant.
    sockaddr_in any = endpoint(INADDR_ANY, port);
    socklen_t size = sizeof any;
    // getsockname replaces the requested port with the one actually bound, which matters when port
    // 0 was asked for.
    if (::bind(m_udp, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0
        || ::getsockname(m_udp, reinterpret_cast<sockaddr*>(&any), &size) != 0) {
        closeFd(m_udp);
        return false;
    }
    m_port = ntohs(any.sin_port);
    for (auto& device : m_devices) {
        // SO_REUSEADDR lets the listener bind again while connections of an earlier run are still
        // in TIME_WAIT on that port.
        device->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::setsockopt(device->listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in own = endpoint(device->logic.profile().address, m_port);
        if (device->listener < 0 || ::bind(device->listener, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0
            || ::listen(device->listener, 8) != 0) {
            for (auto& d : m_devices)
                closeFd(d->listener);
            closeFd(m_udp);
            return false;
        }
    }
    return true;
}

// Does nothing if not running, so it may be called again, as the destructor does after an explicit
// stop. The devices and their logs stay and can still be observed.
void DeviceSimulator::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running)
            return;
        m_running = false;
    }
    // Waking and joining happen outside the lock: the thread needs the mutex to see m_running and
    // to finish its pass, so joining while holding it would deadlock. Once joined, nothing polls
    // the descriptors closed below.
    wake();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& connection : m_connections)
        closeFd(connection->fd);
    m_connections.clear();
    for (auto& device : m_devices)
        closeFd(device->listener);
    closeFd(m_udp);
    closeFd(m_wakeRead);
    closeFd(m_wakeWrite);
}

// Ends a running poll early by writing to the pipe it watches. If the pipe is full the byte is
// lost without harm, since the unread bytes already make poll return.
void DeviceSimulator::wake()
{
    if (m_wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &byte, 1);
    }
}

// The caller holds m_mutex. waitUntil compares the counter, so a change is noticed even if the
// notification came while it was not waiting.
void DeviceSimulator::changed()
{
    ++m_changes;
    m_changed.notify_all();
}

// The caller holds m_mutex, which guards the list that deviations and takeDeviations read.
void DeviceSimulator::deviation(const QString& text)
{
    qCWarning(lcDevsim).noquote() << "deviation:" << text;
    m_deviations.append(text);
}

void DeviceSimulator::run()
{
    while (true) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running)
                return;
        }
        pollOnce();
    }
}

// One pass in two halves: the poll set and the timeout are built under the lock, poll sleeps
// without it so that other threads can get in, and the results are handled under the lock again.
void DeviceSimulator::pollOnce()
{
    // A member rather than a local, so its storage is reused from pass to pass.
    std::vector<pollfd>& fds = m_pollFds;
    fds.clear();
    int timeout = kIdlePollMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The order is fixed because results are found again by position: wake pipe, UDP socket,
        // the listeners in device order, then the connections in list order.
        fds.push_back({m_wakeRead, POLLIN, 0});
        fds.push_back({m_udp, POLLIN, 0});
        for (auto& device : m_devices)
            fds.push_back({device->listener, POLLIN, 0});
        for (auto& connection : m_connections) {
            // POLLOUT is asked for only while bytes are waiting. A socket with room to send is
            // nearly always writable, and poll would otherwise return at once and spin.
            const short events = POLLIN | (connection->out.isEmpty() ? 0 : POLLOUT);
            fds.push_back({connection->fd, events, 0});
        }
        const qint64 now = nowMs();
        for (auto& device : m_devices) {
            // A negative due time means nothing is scheduled.
            for (const qint64 due :
                 {device->logic.nextMeterDue(), device->logic.nextPowerDue(), device->logic.nextRestartDue()}) {
                if (due >= 0)
                    timeout = int(qBound(qint64(0), due - now, qint64(timeout)));
            }
        }
    }
    ::poll(fds.data(), nfds_t(fds.size()), timeout);

    std::lock_guard<std::mutex> lock(m_mutex);
    if (fds[0].revents & POLLIN)
        handleWake();
    if (fds[1].revents & POLLIN)
        readDatagrams();
    size_t index = 2;
    for (size_t d = 0; d < m_devices.size(); ++d, ++index) {
        if (fds[index].revents & POLLIN)
            acceptOn(int(d));
    }
    // Connections accepted just now were not polled; the rest are in order.
    const size_t polled = fds.size() - index;
    for (size_t c = 0; c < polled && c < m_connections.size(); ++c) {
        Connection& connection = *m_connections[c];
        const short revents = fds[index + c].revents;
        // poll reports hang-ups and errors unasked. They go to the reader too, whose recv then
        // finds out that the connection has ended.
        if (revents & (POLLIN | POLLHUP | POLLERR))
            readConnection(connection);
        // The answer leaves at once rather than after the other sockets and
        // the meters: the suite is waiting for it.
        if (connection.fd >= 0 && !connection.closeRequested && ((revents & POLLOUT) || !connection.out.isEmpty()))
            writeConnection(connection);
    }
    // Timed work comes after the reading, so it already sees what this pass's requests changed.
    // Restarts come last because they mark connections for closing, which the loop below carries
    // out.
    sendDueMeters(nowMs());
    sendDuePowerMessages(nowMs());
    restartDueDevices(nowMs());
    for (auto& connection : m_connections) {
        if (connection->fd >= 0 && connection->closeRequested)
            dropConnection(*connection);
        else if (connection->fd >= 0 && !connection->out.isEmpty())
            writeConnection(*connection);
    }
    // Runs after the writing, because a device does not move while one of its connections still
    // has bytes to send.
    moveToConfiguredAddresses();
    m_connections.erase(
        std::remove_if(m_connections.begin(), m_connections.end(), [](const auto& c) { return c->fd < 0; }),
        m_connections.end());
    // Signalled on every pass, even an idle one, so waitUntil checks its condition again about
    // every 20 ms at the latest while the simulator runs.
    changed();
}

// Takes a device to the address configured through its logic: it listens there on the same port
// and drops the connections made to the old address. An address of 0 means none is configured.
void DeviceSimulator::moveToConfiguredAddresses()
{
    for (size_t d = 0; d < m_devices.size(); ++d) {
        Device& device = *m_devices[d];
        const quint32 address = device.logic.configuredAddress();
        if (address == 0 || address == device.logic.profile().address)
            continue;
        // The reply to the request that changed the address may still be in out. Moving now would
        // cut it off, so the move is tried again in the next pass.
        const bool answering = std::any_of(m_connections.begin(), m_connections.end(), [&](const auto& c) {
            return c->fd >= 0 && c->device == int(d) && !c->out.isEmpty();
        });
        if (answering)
            continue;
        const int on = 1;
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in own = endpoint(address, m_port);
        // The new listener is complete before the old one is closed. If it fails, the old listener
        // and its connections stay as they are, and the failure is recorded as a deviation.
        if (listener < 0 || ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
            || ::bind(listener, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0
            || ::listen(listener, 8) != 0) {
            int failed = listener;
            closeFd(failed);
            deviation(QStringLiteral("device %1 cannot listen at %2").arg(d).arg(simDottedAddress(address)));
            device.logic.setAddress(address);
            continue;
        }
        closeFd(device.listener);
        device.listener = listener;
        for (auto& connection : m_connections) {
            // Dropping just sets fd to -1, so the list keeps its length while it is being walked.
            if (connection->device == int(d) && connection->fd >= 0)
                dropConnection(*connection);
        }
        device.logic.setAddress(address);
    }
}

// Empties the pipe, so that several wakes lead to one pass. A byte left behind would make the next
// poll return at once.
void DeviceSimulator::handleWake()
{
    char drain[64];
    while (::read(m_wakeRead, drain, sizeof drain) > 0) {}
}

// Accepts until the queue is empty, which the non-blocking listener reports as an error.
void DeviceSimulator::acceptOn(int device)
{
    Device& d = *m_devices[size_t(device)];
    while (true) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int fd = ::accept4(d.listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // TCP_NODELAY sends small frames at once. Otherwise a short reply could be held back until
        // earlier data has been acknowledged.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->device = device;
        connection->peer = ntohl(peer.sin_addr.s_addr);
        m_connections.push_back(std::move(connection));
        d.logic.connectionOpened();
        ++d.accepted;
    }
}

void DeviceSimulator::readDatagrams()
{
    char buffer[kReadBuffer];
    char control[256];
    while (true) {
        sockaddr_in from{};
        iovec io{buffer, sizeof buffer};
        // Built afresh for every datagram, because recvmsg overwrites the name and control lengths
        // with what it received.
        msghdr message = datagramHeader(from, io, control, sizeof control);
        const ssize_t size = ::recvmsg(m_udp, &message, MSG_DONTWAIT);
        // Zero is not an end here: an empty datagram is valid in UDP. The loop ends with the error
        // that says nothing is waiting.
        if (size < 0)
            return;
        quint32 to = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            // ipi_addr is the destination in the packet's header, so for a broadcast it is the
            // broadcast address and not that of the receiving interface.
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
                to = ntohl(reinterpret_cast<const in_pktinfo*>(CMSG_DATA(c))->ipi_addr.s_addr);
        }
        handleDatagram(QByteArray(buffer, qsizetype(size)), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port), to);
    }
}

// Finds the devices a datagram is meant for, checks its frames as each of them would, and sends
// the replies back to the sender. Several devices can answer one broadcast.
void DeviceSimulator::handleDatagram(const QByteArray& bytes, quint32 from, quint16 fromPort, quint32 to)
{
    std::vector<int> recipients;
    for (size_t d = 0; d < m_devices.size(); ++d) {
        if (m_devices[d]->logic.profile().address == to)
            recipients.push_back(int(d));
    }
    // This machine hands its own broadcasts on every network to local
    // sockets too; only one on the devices' own network reaches them.
    const bool broadcast = recipients.empty();
    for (size_t d = 0; d < m_devices.size() && broadcast; ++d) {
        const SimDeviceProfile& profile = m_devices[d]->logic.profile();
        // The device's network address with all host bits set. A device with host number 5 under a
        // 24-bit netmask is reached by host number 255 of that network.
        if (to == (profile.address | ~profile.netmask))
            recipients.push_back(int(d));
    }
    const QString origin = QStringLiteral("UDP from %1 to %2: ").arg(simDottedAddress(from), simDottedAddress(to));
    for (int d : recipients) {
        Device& device = *m_devices[size_t(d)];
        if (device.udpSilent)
            continue;
        // A new reader for each device and datagram: unlike on TCP, a frame may not continue in
        // the next datagram, so leftovers are reported instead of kept.
        SimFrameReader reader;
        SimFrameReader::Result read;
        reader.feed(bytes, read);
        for (const QString& error : read.errors)
            deviation(origin + error);
        if (reader.inFrame())
            deviation(origin + QStringLiteral("datagram ends inside a frame"));
        if (read.emptyFrames > 0)
            deviation(origin + QStringLiteral("empty frame in a datagram"));
        // Noted before the frames are checked, so even a datagram with faulty content makes its
        // sender the target for meter values.
        device.suiteAddress = from;
        device.suitePort = fromPort;
        for (const SimFrame& frame : read.frames) {
            logFrame(device, SimTransport::Udp, frame);
            device.suiteMac = frame.source;
            // Over UDP a record has to fit in one frame. Here nothing assembles fragments, and
            // there is no acknowledgement to pace them.
            if (frame.fragmentOffset != 0 || quint32(frame.payload.size()) != frame.totalLength) {
                deviation(origin + QStringLiteral("fragment of a record of several"));
                continue;
            }
            SimRecord record;
            if (!parseRecord(frame.payload, record, [&] { return origin; }))
                continue;
            if (record.sequence != frame.messageId)
                deviation(origin
                          + QStringLiteral("message id %1 for record %2").arg(frame.messageId).arg(record.sequence));
            const bool toAll = frame.destination == simBroadcastMac();
            const bool discovery = record.commandClass == 0xF0 && record.subClass == 0x02;
            // The hardware address has to agree with the way the datagram came: the broadcast
            // address goes with an IP broadcast and is accepted for discovery alone, while a
            // datagram to one device must carry that device's own. A mismatch is reported and gets
            // no reply.
            if (toAll != broadcast || (toAll && !discovery)
                || (!toAll && frame.destination != device.logic.wireMac())) {
                deviation(origin
                          + QStringLiteral("destination %1 for device %2")
                                .arg(QString::fromLatin1(frame.destination.toHex(':')), device.logic.profile().mac));
                continue;
            }
            const SimDevice::Outcome outcome = handleRecord(device, record, SimTransport::Udp);
            for (const SimRecord& reply : outcome.replies)
                sendDatagram(d, reply, frame.source, from, fromPort);
        }
    }
}

void DeviceSimulator::sendDatagram(int device, const SimRecord& record, const QByteArray& destinationMac, quint32 to,
                                   quint16 toPort)
{
    const Device& d = *m_devices[size_t(device)];
    // The record's sequence number doubles as the message id of its frames, the same pairing that
    // is checked on incoming records. All frames of the record travel in one datagram.
    const QList<QByteArray> frames =
        simEncodeFrames(simEncodeRecord(record), destinationMac, d.logic.wireMac(), record.sequence);
    QByteArray datagram;
    for (const QByteArray& frame : frames)
        datagram.append(frame);
    sockaddr_in target = endpoint(to, toPort);
    iovec io{datagram.data(), size_t(datagram.size())};
    // The answer leaves from the device's own address, whichever address the
    // request was sent to.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message = datagramHeader(target, io, control, sizeof control);
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // On Linux ipi_spec_dst sets the source address of the outgoing packet. The socket is bound to
    // all addresses, so the system would otherwise choose one, and the suite could not tell which
    // device answered.
    info.ipi_spec_dst.s_addr = htonl(d.logic.profile().address);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    // A failed send is logged but is not a deviation, since those describe what the suite did. The
    // datagram is not repeated.
    if (::sendmsg(m_udp, &message, MSG_DONTWAIT) < 0)
        qCWarning(lcDevsim) << "cannot send a datagram to" << simDottedAddress(to) << ":" << qt_error_string(errno);
}

// Reads what has arrived and handles it in a fixed order: acknowledgements first, as they release
// fragments waiting to go out, then the frames, then the acknowledgements owed for them, and last
// the complete records. Partial frames and records stay in the connection for the next read.
void DeviceSimulator::readConnection(Connection& connection)
{
    Device& device = *m_devices[size_t(connection.device)];
    // Only a deviation needs the text; a well-formed request does not pay for it.
    QString originText;
    const auto origin = [&]() -> const QString& {
        if (originText.isEmpty())
            originText = QStringLiteral("TCP to %1: ").arg(simDottedAddress(device.logic.profile().address));
        return originText;
    };
    char buffer[kReadBuffer];
    for (bool more = true; more && connection.fd >= 0;) {
        const ssize_t size = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero means the peer closed the connection. Would-block and interrupted reads are not
        // failures; the next poll reports data still waiting.
        if (size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            if (connection.reader.inFrame() || connection.assembler.underWay())
                deviation(origin() + QStringLiteral("connection closed inside a frame or record"));
            dropConnection(connection);
            return;
        }
        if (size < 0)
            return;
        // A short read emptied the socket: poll reports what comes next, which
        // spares a read that would only say there is nothing.
        more = size == ssize_t(sizeof buffer);
        SimFrameReader::Result read;
        // Wraps the buffer without copying. The next recv overwrites it, so nothing may keep
        // sharing these bytes beyond this turn of the loop.
        connection.reader.feed(QByteArray::fromRawData(buffer, qsizetype(size)), read);
        for (const QString& error : read.errors)
            deviation(origin() + error);
        // On TCP an empty frame acknowledges one fragment and lets the next one go.
        for (int i = 0; i < read.emptyFrames; ++i) {
            if (connection.acksExpected == 0) {
                deviation(origin() + QStringLiteral("acknowledgement without a fragment to acknowledge"));
                continue;
            }
            --connection.acksExpected;
            connection.waitingAck = false;
            pumpFragments(connection);
        }
        QList<QByteArray> records;
        bool fragmentsSeen = false;
        for (const SimFrame& frame : read.frames) {
            logFrame(device, SimTransport::Tcp, frame);
            // Over TCP a wrong destination is reported but the frame is still handled, whereas
            // handleDatagram skips the record.
            if (frame.destination != device.logic.wireMac()) {
                deviation(origin()
                          + QStringLiteral("destination %1 for device %2")
                                .arg(QString::fromLatin1(frame.destination.toHex(':')), device.logic.profile().mac));
            }
            connection.suiteMac = frame.source;
            device.suiteMac = frame.source;
            // A frame is whole if it starts at 0 and carries the full length. For a record of 3000
            // bytes sent in pieces of 1400, the first has offset 0 but 1400 bytes, and the last
            // has 200 bytes at offset 2800; both count as fragments.
            const bool fragment = !(frame.fragmentOffset == 0 && quint32(frame.payload.size()) == frame.totalLength);
            if (fragment) {
                // The suite has to wait for an acknowledgement between fragments. Two in one read,
                // or a new one while an acknowledgement is still owed, show that it did not.
                if (connection.acksOwed > 0 || fragmentsSeen)
                    deviation(
                        origin()
                        + QStringLiteral("fragment at %1 of record %2 sent before the previous one was acknowledged")
                              .arg(frame.fragmentOffset)
                              .arg(frame.messageId));
                fragmentsSeen = true;
            }
            QByteArray record;
            QStringList errors;
            if (connection.assembler.add(frame, record, errors) == SimRecordAssembler::Outcome::Complete)
                records.append(record);
            for (const QString& error : errors)
                deviation(origin() + error);
            // A record begins with its sequence number, high byte first: the bytes 0x01 0x2C give
            // 300, which the completing frame's message id has to match.
            if (!record.isEmpty() && frame.messageId != quint16((quint8(record.at(0)) << 8) | quint8(record.at(1))))
                deviation(origin()
                          + QStringLiteral("message id %1 for another record's sequence").arg(frame.messageId));
        }
        // One acknowledgement per read, however many fragments it held; a second fragment in the
        // same read has already been reported.
        if (fragmentsSeen)
            ++connection.acksOwed;
        // Sent before the records are handled, so the acknowledgement of the last fragment
        // precedes the reply to the record it completed.
        if (!device.holdAcks)
            sendOwedAcknowledgements(connection);
        for (const QByteArray& bytes : records) {
            SimRecord record;
            if (!parseRecord(bytes, record, origin))
                continue;
            const SimDevice::Outcome outcome = handleRecord(device, record, SimTransport::Tcp);
            for (const SimRecord& reply : outcome.replies)
                sendRecordTcp(connection, reply);
            if (outcome.closeConnection)
                connection.closeRequested = true;
        }
    }
}

// Queues a record behind those already waiting, so records keep their order. The caller holds
// m_mutex, and if it is not the simulator's thread it calls wake afterwards.
void DeviceSimulator::sendRecordTcp(Connection& connection, const SimRecord& record)
{
    const Device& device = *m_devices[size_t(connection.device)];
    const QList<QByteArray> frames =
        simEncodeFrames(simEncodeRecord(record), connection.suiteMac, device.logic.wireMac(), record.sequence);
    // Every frame of a split record needs an acknowledgement, the last one included, so the next
    // record waits for that as well. A record in a single frame needs none.
    const bool several = frames.size() > 1;
    for (const QByteArray& frame : frames)
        connection.paced.emplace_back(frame, several);
    pumpFragments(connection);
}

void DeviceSimulator::logFrame(Device& device, SimTransport transport, const SimFrame& frame)
{
    // Keeps the first 20000 frames and ignores later ones, which bounds the memory of a long run.
    if (device.frames.size() < kMaxFramesKept)
        device.frames.append({transport, frame.messageId, frame.fragmentOffset, frame.totalLength, frame.decoded});
}

// The origin is passed as a callable so that its text is built only when parsing has failed.
template <typename Origin>
bool DeviceSimulator::parseRecord(const QByteArray& bytes, SimRecord& record, const Origin& origin)
{
    QString error;
    if (simParseRecord(bytes, record, &error))
        return true;
    deviation(origin() + error);
    return false;
}

SimDevice::Outcome DeviceSimulator::handleRecord(Device& device, const SimRecord& record, SimTransport transport)
{
    QStringList problems;
    const SimDevice::Outcome outcome = device.logic.handle(record, transport, nowMs(), problems);
    for (const QString& p : problems)
        deviation(p);
    return outcome;
}

// Appends straight to out, past the paced queue: the suite may be waiting for this acknowledgement
// while a fragment of ours is waiting for one from the suite.
void DeviceSimulator::sendOwedAcknowledgements(Connection& connection)
{
    for (; connection.acksOwed > 0; --connection.acksOwed)
        connection.out.append(QByteArray("\xC0\xC0", 2));
}

// Moves frames to out up to and including the next fragment that needs an acknowledgement. For a
// record of three frames, the first goes now, and each acknowledgement calls this again for the
// next. Frames of unsplit records pass without a stop.
void DeviceSimulator::pumpFragments(Connection& connection)
{
    while (!connection.waitingAck && !connection.paced.empty()) {
        // Taken as a copy, because pop_front destroys the element that a reference would point to.
        auto [bytes, paced] = connection.paced.front();
        connection.paced.pop_front();
        connection.out.append(bytes);
        if (paced) {
            connection.waitingAck = true;
            ++connection.acksExpected;
        }
    }
}

// Sends as much as the socket takes. The rest stays in out, and the next poll asks for POLLOUT
// because of it. MSG_NOSIGNAL turns writing to a closed peer into an error return instead of a
// SIGPIPE that would end the process.
void DeviceSimulator::writeConnection(Connection& connection)
{
    while (!connection.out.isEmpty()) {
        const ssize_t sent = ::send(connection.fd, connection.out.constData(), size_t(connection.out.size()),
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        connection.out.remove(0, qsizetype(sent));
    }
}

void DeviceSimulator::restartDueDevices(qint64 now)
{
    for (size_t d = 0; d < m_devices.size(); ++d) {
        QStringList problems;
        if (!m_devices[d]->logic.restartIfDue(now, problems))
            continue;
        for (const QString& p : problems)
            deviation(p);
        // A restarting device drops its connections, once what it answered
        // has left.
        for (auto& connection : m_connections) {
            if (connection->device == int(d))
                connection->closeRequested = true;
        }
    }
}

void DeviceSimulator::setRestartLag(int device, qint64 ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.setRestartLag(ms);
}

// Leaves the entry in the list with fd at -1. Erasing it here would upset callers that are walking
// the list or still hold a reference to it.
void DeviceSimulator::dropConnection(Connection& connection)
{
    closeFd(connection.fd);
}

void DeviceSimulator::sendDueMeters(qint64 now)
{
    for (size_t d = 0; d < m_devices.size(); ++d) {
        Device& device = *m_devices[d];
        const QList<SimRecord> due = device.logic.dueMeterRecords(now);
        if (due.isEmpty())
            continue;
        quint32 to = device.suiteAddress;
        quint16 port = device.suitePort;
        // No datagram from the suite yet, as when it connected by TCP directly: the values then go
        // to the host of the newest connection, at the default port.
        if (to == 0) {
            if (Connection* connection = connectionOf(int(d)))
                to = connection->peer;
            port = kDefaultSuitePort;
        }
        for (const SimRecord& record : due)
            sendDatagram(int(d), record, device.suiteMac, to, port);
    }
}

void DeviceSimulator::sendDuePowerMessages(qint64 now)
{
    for (size_t d = 0; d < m_devices.size(); ++d) {
        Device& device = *m_devices[d];
        if (device.logic.nextPowerDue() < 0 || device.logic.nextPowerDue() > now)
            continue;
        // A device without a connection has nobody to tell; its state
        // changes all the same.
        Connection* connection = connectionOf(int(d));
        // The records are fetched even without a connection, because asking for them is what moves
        // the device's state on.
        for (const SimRecord& record : device.logic.duePowerRecords(now)) {
            if (connection)
                sendRecordTcp(*connection, record);
        }
    }
}

// The newest open connection of a device, or null. The search runs from the back because accepted
// connections are appended. The pointer is good only while m_mutex stays held.
DeviceSimulator::Connection* DeviceSimulator::connectionOf(int device)
{
    for (auto it = m_connections.rbegin(); it != m_connections.rend(); ++it) {
        if ((*it)->device == device && (*it)->fd >= 0)
            return it->get();
    }
    return nullptr;
}

// ---- Scripting -------------------------------------------------------------

void DeviceSimulator::setReplyMode(int device, quint16 commandClass, quint16 subClass, SimReplyMode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.setReplyMode(commandClass, subClass, mode);
}

void DeviceSimulator::setReplyBlocks(int device, quint16 commandClass, quint16 subClass, const QList<SimBlock>& blocks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.setReplyBlocks(commandClass, subClass, blocks);
}

// Held replies are taken from the device in any case; without an open connection they are dropped,
// not kept for the next one.
void DeviceSimulator::releaseHeldReplies(int device)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QList<SimRecord> held = m_devices.at(size_t(device))->logic.takeHeldReplies();
        Connection* connection = connectionOf(device);
        for (const SimRecord& reply : held) {
            if (connection)
                sendRecordTcp(*connection, reply);
        }
    }
    // The poll now sleeping was set up before these bytes existed and may not watch for room to
    // send. Waking makes the thread write them at once instead of after its timeout.
    wake();
}

void DeviceSimulator::setUdpSilent(int device, bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->udpSilent = silent;
}

void DeviceSimulator::setHoldAcknowledgements(int device, bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_devices.at(size_t(device))->holdAcks = hold;
        // Ending the hold pays all acknowledgements that piled up, on each connection of the
        // device.
        if (!hold) {
            for (auto& connection : m_connections) {
                if (connection->device == device)
                    sendOwedAcknowledgements(*connection);
            }
        }
    }
    wake();
}

void DeviceSimulator::sendMessage(int device, quint16 command, quint16 commandClass, quint16 subClass,
                                  const QList<SimBlock>& blocks)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Device& d = *m_devices.at(size_t(device));
        const SimRecord message = d.logic.makeMessage(command, commandClass, subClass, blocks);
        if (Connection* connection = connectionOf(device))
            sendRecordTcp(*connection, message);
    }
    wake();
}

// Changes a value as if at the device itself and tells the suite. False, with error filled in by
// the logic, means the change was refused; without a connection the change still counts as done.
bool DeviceSimulator::changeAtDevice(int device, const QByteArray& address, quint16 typeWord, const QByteArray& value,
                                     QString& error)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Device& d = *m_devices.at(size_t(device));
        SimRecord message;
        if (!d.logic.changeAtDevice(address, typeWord, value, message, error))
            return false;
        if (Connection* connection = connectionOf(device))
            sendRecordTcp(*connection, message);
    }
    wake();
    return true;
}

bool DeviceSimulator::raiseAlert(int device, SimRaisedAlert alert, QString& why)
{
    if (!alert.at.isValid())
        alert.at = QDateTime::currentDateTime().addMSecs(m_clockOffsetMs.load());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SimRecord message;
        if (!m_devices.at(size_t(device))->logic.raiseAlert(alert, message, why))
            return false;
        if (Connection* connection = connectionOf(device))
            sendRecordTcp(*connection, message);
    }
    wake();
    return true;
}

void DeviceSimulator::setMeterValues(int device, const QList<QPair<quint16, quint16>>& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.setMeterValues(values);
}

bool DeviceSimulator::holdMeter(int device, quint8 memory, quint32 block, int meter, qint32 value, QString& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The logic expects the memory number in the high byte: 2 becomes 0x0200. releaseMeter has to
    // build the key the same way to find the held meter again.
    return m_devices.at(size_t(device))->logic.meters().hold(quint16(memory << 8), block, meter, value, error);
}

bool DeviceSimulator::releaseMeter(int device, quint8 memory, quint32 block, int meter, QString& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.meters().release(quint16(memory << 8), block, meter, error);
}

// Marks every connection of the device and returns at once; the simulator's thread does the
// closing, so a caller that needs it done waits for openConnections to fall.
void DeviceSimulator::closeConnection(int device)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& connection : m_connections) {
            if (connection->device == device)
                connection->closeRequested = true;
        }
    }
    wake();
}

// Moves simulated time without waiting. The wake matters because the current sleep was measured on
// the old time: with something due in 500 ms, advancing by 1000 makes it overdue, and the pass
// that follows handles it.
void DeviceSimulator::advanceClock(qint64 ms)
{
    m_clockOffsetMs += ms;
    wake();
}

// ---- Observation -----------------------------------------------------------

int DeviceSimulator::powerSequenceRuns(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.powerSequenceRuns();
}

QList<SimRequest> DeviceSimulator::requests(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unshared(m_devices.at(size_t(device))->logic.requests());
}

int DeviceSimulator::countRequests(int device, quint16 commandClass, quint16 subClass, SimTransport transport) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    // Counts in place under the lock, which spares the copy of the whole log that requests would
    // make.
    for (const SimRequest& request : m_devices.at(size_t(device))->logic.requests()) {
        if (request.transport == transport && request.record.commandClass == commandClass
            && request.record.subClass == subClass) {
            ++count;
        }
    }
    return count;
}

QList<DeviceSimulator::FrameLog> DeviceSimulator::frames(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unshared(m_devices.at(size_t(device))->frames);
}

QPair<quint32, quint16> DeviceSimulator::udpPeer(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Device& d = *m_devices.at(size_t(device));
    return qMakePair(d.suiteAddress, d.suitePort);
}

// Counts every connection accepted so far and does not fall when one closes; openConnections gives
// those open now.
int DeviceSimulator::acceptedConnections(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->accepted;
}

int DeviceSimulator::openConnections(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int open = 0;
    for (const auto& connection : m_connections)
        open += connection->device == device && connection->fd >= 0 ? 1 : 0;
    return open;
}

QByteArray DeviceSimulator::file(int device, const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unshared(m_devices.at(size_t(device))->logic.file(path));
}

QPair<quint16, QByteArray> DeviceSimulator::parameterValue(int device, const QByteArray& address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QPair<quint16, QByteArray> value = m_devices.at(size_t(device))->logic.parameterValue(address);
    // The pair is not a container that unshared could take, so its byte array is detached
    // separately.
    return {value.first, unshared(value.second)};
}

QByteArray DeviceSimulator::textFlag(int device, const QByteArray& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unshared(m_devices.at(size_t(device))->logic.textFlags().value(name));
}

void DeviceSimulator::setTextFlag(int device, const QByteArray& name, const QByteArray& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.textFlags().setValue(name, value);
}

void DeviceSimulator::setParameterValue(int device, const QByteArray& address, quint16 typeWord,
                                        const QByteArray& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.setParameterValue(address, typeWord, value);
}

quint8 DeviceSimulator::syncMode(int device, quint8 unitIndex) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.sync().mode(unitIndex);
}

// Runs edit on the caller's thread with m_mutex held. The function must not call back into the
// simulator, as the mutex is not recursive, and must not keep the reference after it returns.
// There is no wake, so the thread sees the change in its next pass.
void DeviceSimulator::editDevice(int device, const std::function<void(SimDevice&)>& edit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    edit(m_devices.at(size_t(device))->logic);
}

int DeviceSimulator::reboots(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.reboots();
}

bool DeviceSimulator::updateMode(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.updateMode();
}

QList<quint32> DeviceSimulator::meterBlocks(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.meterBlocks();
}

SimOneStepState DeviceSimulator::oneStep(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.at(size_t(device))->logic.oneStep();
}

SimSceneState DeviceSimulator::scenes(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unshared(m_devices.at(size_t(device))->logic.scenes());
}

void DeviceSimulator::setScenes(int device, const SimSceneState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Detached in the other direction: the simulator keeps data of its own, which the caller's
    // later changes to its state cannot touch.
    m_devices.at(size_t(device))->logic.setScenes(unshared(state));
}

void DeviceSimulator::setBattery(int device, const QString& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.at(size_t(device))->logic.setBattery(state);
}

QStringList DeviceSimulator::deviations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unshared(m_deviations);
}

QStringList DeviceSimulator::takeDeviations()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList taken;
    // Swapping hands the list over and leaves an empty one, so a deviation is returned by one call
    // of this method only, while deviations can show it repeatedly. No detaching is needed because
    // the simulator keeps no reference.
    taken.swap(m_deviations);
    return taken;
}

// Runs predicate on the caller's thread, again after each change, until it holds or the time is
// up. The result is that of the last check.
bool DeviceSimulator::waitUntil(const std::function<bool()>& predicate, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        // The counter is read before the predicate runs. If a pass ends while the predicate is
        // looking, m_changes no longer equals seen and the wait below returns immediately, so no
        // change is slept through.
        const quint64 seen = m_changes;
        // The predicate is called without the lock because it may use the observing methods, which
        // lock the same mutex themselves.
        lock.unlock();
        if (predicate())
            return true;
        lock.lock();
        if (!m_changed.wait_until(lock, deadline, [&] { return m_changes != seen; })) {
            lock.unlock();
            // One more look after the deadline, in case the condition came true without a counted
            // change.
            return predicate();
        }
    }
}
