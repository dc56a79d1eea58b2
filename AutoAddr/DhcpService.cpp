#include "DhcpService.h"

#include "AutoAddrLog.h"

#include <algorithm>
#include <cstring>

using namespace Dhcp;

namespace {

const QByteArray inUseDatagram("\x00\x01\x02\x03\x04", 5);
constexpr DWORD broadcastAddress = 0xFFFFFFFF;

} // namespace

const QString DhcpService::warningCaption = QStringLiteral("Auto IP Address Assigner");
const QString DhcpService::warningText =
    QStringLiteral("Could not find free IP address.\nPlease try again with different address range.");

DhcpService::DhcpService(AssignState& state, DhcpNet& net, std::function<DWORD()> mask)
    : m_state(state), m_net(net), m_mask(std::move(mask))
{
}

DhcpService::~DhcpService()
{
    abandonStart();
    closeServerSocket();
    m_net.stopTimer();
    if (m_testSocket >= 0)
        m_net.close(m_testSocket);
}

void DhcpService::createTestSocket()
{
    if (m_testSocket < 0)
        m_testSocket = m_net.createUdp();
}

bool DhcpService::prepareSocket(int socket, bool reuse)
{
    if (socket < 0)
        return false;
    if (reuse && !m_net.setReuseAddress(socket))
        return false;
    if (!m_net.setBroadcast(socket))
        return false;
    // A socket bound to a unicast address hears no broadcast, and one bound
    // to the wildcard hears every interface: the device binding keeps the
    // service on the chosen adapter.
    return m_net.bindToDevice(socket, m_interface);
}

bool DhcpService::start(std::function<void(bool)> finished)
{
    abandonStart();
    m_state.warningMark = 0;
    m_state.cursor = 0;
    if (m_testSocket >= 0 && !m_net.bindToDevice(m_testSocket, m_interface))
        qCWarning(lcAutoAddr).noquote() << "the address test cannot keep to" << m_interface << m_net.lastError();
    // A socket still open from an earlier start would answer the probe as a
    // client's DISCOVER: it is not read until this start ended.
    if (m_serverSocket >= 0) {
        m_net.cancelNotify(m_serverSocket);
        m_pending.serverPaused = true;
    }
    if (!beginProbe()) {
        m_pending = {};
        closeServerSocket();
        return false;
    }
    m_pending.finished = std::move(finished);
    return true;
}

bool DhcpService::beginProbe()
{
    const int socket = m_net.createUdp();
    std::array<BYTE, 6> hardware{};
    std::copy_n(m_state.hardware.begin(), hardware.size(), hardware.begin());
    if (socket < 0 || !prepareSocket(socket, true) || !m_net.bind(socket, 0, clientPort)
        || !m_net.sendTo(socket, buildProbeDiscover(hardware), broadcastAddress, serverPort)
        || !m_net.notifyReadable(socket, [this] { probeReadable(); })) {
        qCWarning(lcAutoAddr).noquote() << "the DHCP probe on" << m_interface << "failed:" << m_net.lastError()
                                        << "(ports 67 and 68 need the capability CAP_NET_BIND_SERVICE)";
        if (socket >= 0)
            m_net.close(socket);
        return false;
    }
    m_pending.step = StartStep::Probing;
    m_pending.probeSocket = socket;
    m_net.startWait(probeWait, [this] { probeEnded(0); });
    return true;
}

void DhcpService::probeReadable()
{
    // Only the first datagram decides, whatever it is.
    QByteArray answer;
    quint16 port = 0;
    const bool received = m_net.receive(m_pending.probeSocket, probeReceiveLimit, answer, port);
    if (!received)
        qCWarning(lcAutoAddr).noquote() << "the DHCP probe on" << m_interface << "failed:" << m_net.lastError();
    probeEnded(received ? probeAnswer(answer, port) : -1);
}

void DhcpService::probeEnded(int result)
{
    m_net.cancelWait();
    closeProbeSocket();
    if (result == 1) {
        qCWarning(lcAutoAddr).noquote() << "another DHCP server answers on" << m_interface
                                        << ": the address service does not start";
        endStart(false);
        return;
    }
    if (result < 0) {
        closeServerSocket();
        endStart(false);
        return;
    }
    m_pending.step = StartStep::Searching;
    m_pending.cursor = 0;
    m_pending.left = beginSearch(m_pending.cursor);
    searchNextCandidate();
}

void DhcpService::searchNextCandidate()
{
    DWORD candidate = 0;
    while (nextCandidate(m_pending.cursor, m_pending.left, candidate)) {
        // An address that cannot be tested counts as in use.
        if (sendInUseTest(candidate) == 0) {
            m_pending.candidate = candidate;
            m_net.startWait(inUseWait, [this] { candidateTested(); });
            return;
        }
    }
    searchFailed();
    qCWarning(lcAutoAddr).noquote() << "no free address in" << addressText(m_state.rangeStart) << "to"
                                    << addressText(m_state.rangeEnd) << ": the address service does not start";
    endStart(false);
}

void DhcpService::candidateTested()
{
    if (arpState(m_pending.candidate) == 0)
        completeStart();
    else
        searchNextCandidate();
}

void DhcpService::completeStart()
{
    if (m_pending.armTimer)
        m_net.startTimer(tickPeriod, [this] { tick(); });
    if (m_state.socketMark) {
        endStart(false);
        return;
    }
    const bool opened = openServerSocket();
    m_state.socketMark = 1;
    if (opened)
        qCInfo(lcAutoAddr).noquote() << "the address service answers on" << m_interface << "from"
                                     << addressText(m_state.rangeStart) << "to" << addressText(m_state.rangeEnd);
    endStart(opened);
}

void DhcpService::endStart(bool started)
{
    if (m_pending.serverPaused && m_serverSocket >= 0)
        m_net.notifyReadable(m_serverSocket, [this] { readable(); });
    const std::function<void(bool)> finished = std::move(m_pending.finished);
    m_pending = {};
    if (finished)
        finished(started);
}

void DhcpService::abandonStart()
{
    if (!starting())
        return;
    m_net.cancelWait();
    closeProbeSocket();
    m_pending = {};
}

void DhcpService::closeProbeSocket()
{
    if (m_pending.probeSocket < 0)
        return;
    m_net.close(m_pending.probeSocket);
    m_pending.probeSocket = -1;
}

bool DhcpService::openServerSocket()
{
    m_serverSocket = m_net.createUdp();
    if (!prepareSocket(m_serverSocket, true) || !m_net.bind(m_serverSocket, 0, serverPort)
        || !m_net.notifyReadable(m_serverSocket, [this] { readable(); })) {
        qCWarning(lcAutoAddr).noquote() << "the DHCP service cannot take UDP port 67 on" << m_interface << ":"
                                        << m_net.lastError()
                                        << "(the program needs the capability CAP_NET_BIND_SERVICE)";
        closeServerSocket();
        return false;
    }
    return true;
}

void DhcpService::closeServerSocket()
{
    if (m_serverSocket < 0)
        return;
    m_net.cancelNotify(m_serverSocket);
    m_net.close(m_serverSocket);
    m_serverSocket = -1;
}

void DhcpService::stop(bool closeSocket)
{
    if (closeSocket) {
        abandonStart();
        closeServerSocket();
        m_state.socketMark = 0;
    } else if (starting()) {
        // As if it came once the start ended.
        m_pending.armTimer = false;
    }
    m_net.stopTimer();
    m_state.timerMark = 0;
}

int DhcpService::sendInUseTest(DWORD address)
{
    if (m_testSocket < 0)
        return -3;
    return m_net.sendTo(m_testSocket, inUseDatagram, address, echoPort) ? 0 : -2;
}

int DhcpService::arpState(DWORD address)
{
    QList<ArpEntry> table;
    if (!m_net.readArpTable(table))
        return -1;
    for (const ArpEntry& entry : std::as_const(table)) {
        if (entry.address != address || entry.device != m_interface)
            continue;
        if (entry.physical.size() != 6)
            return 0;
        return std::all_of(entry.physical.begin(), entry.physical.end(), [](char b) { return b == 0; }) ? 0 : 1;
    }
    return 0;
}

int DhcpService::inUse(DWORD address)
{
    const int sent = sendInUseTest(address);
    if (sent < 0)
        return sent;
    // The datagram makes the system resolve the address into its ARP table.
    m_net.sleep(inUseWait);
    return arpState(address);
}

DWORD DhcpService::currentMask() const
{
    return m_mask ? m_mask() : m_state.mask;
}

bool DhcpService::inPool(DWORD address) const
{
    const std::array<BYTE, 4> a = octets(address);
    const std::array<BYTE, 4> start = octets(m_state.rangeStart);
    return a[0] == start[0] && a[1] == start[1] && a[2] == start[2] && a[3] >= start[3]
           && a[3] <= lastOctet(m_state.rangeEnd);
}

void DhcpService::advance(DWORD& cursor) const
{
    cursor = withLastOctet(cursor, BYTE(lastOctet(cursor) + 1));
    if (cursor == withLastOctet(m_state.rangeEnd, BYTE(lastOctet(m_state.rangeEnd) + 1)))
        cursor = m_state.rangeStart;
}

int DhcpService::beginSearch(DWORD& cursor)
{
    m_state.mask = currentMask();
    // A cursor left outside the pool by a new range starts again at its
    // first address.
    if (cursor == 0 || !inPool(cursor))
        cursor = m_state.rangeStart;
    return qMax(0, int(lastOctet(m_state.rangeEnd)) - int(lastOctet(m_state.rangeStart)) + 1);
}

bool DhcpService::nextCandidate(DWORD& cursor, int& left, DWORD& candidate) const
{
    while (left > 0) {
        --left;
        const DWORD tried = cursor;
        advance(cursor);
        if (tried != m_state.ownAddress) {
            candidate = tried;
            return true;
        }
    }
    return false;
}

void DhcpService::searchFailed()
{
    // No answers without an address to offer; the service comes back with a
    // stop that closes and a new start.
    closeServerSocket();
    m_state.socketMark = 0;
}

bool DhcpService::findFreeAddress(DWORD& cursor, DWORD& result)
{
    int left = beginSearch(cursor);
    DWORD candidate = 0;
    while (nextCandidate(cursor, left, candidate)) {
        if (inUse(candidate) == 0) {
            result = candidate;
            return true;
        }
    }
    searchFailed();
    return false;
}

void DhcpService::warnOnce()
{
    if (m_state.warningMark)
        return;
    m_state.warningMark = 1;
    m_net.warn(warningCaption, warningText);
}

int DhcpService::findClient(const ClientEntry& message) const
{
    for (int i = 0; i < offerTableSize; ++i) {
        const ClientEntry& entry = m_offers[std::size_t(i)];
        if (!entry.used)
            continue;
        if (message.hasIdentifier) {
            // An identifier matches the same identifier only: compared by a
            // shorter one alone, it would take another client's offer.
            if (entry.hasIdentifier && entry.identifierLength == message.identifierLength
                && std::memcmp(entry.identifier.data(), message.identifier.data(),
                               std::size_t(message.identifierLength))
                       == 0)
                return i;
        } else if (entry.hardware == message.hardware) {
            return i;
        }
    }
    return -1;
}

void DhcpService::readable()
{
    if (m_serverSocket < 0)
        return;
    QByteArray datagram;
    quint16 port = 0;
    if (!m_net.receive(m_serverSocket, replySize, datagram, port))
        return;
    if (datagram.size() < minimumMessage || port != clientPort)
        return;
    ClientEntry message;
    if (!parseClientMessage(datagram, message))
        return;
    if (message.messageType == Discover)
        discover(message);
    else if (message.messageType == Request)
        request(message);
}

bool DhcpService::chooseFromArp(const std::array<BYTE, 6>& hardware, DWORD& address)
{
    QList<ArpEntry> table;
    if (!m_net.readArpTable(table))
        return false;
    for (const ArpEntry& entry : std::as_const(table)) {
        if (entry.device != m_interface || entry.physical.size() != 6
            || std::memcmp(entry.physical.constData(), hardware.data(), 6) != 0)
            continue;
        // Only an address of the pool itself: the ARP table also holds the
        // client's addresses of other networks.
        if (entry.address != 0 && inPool(entry.address)) {
            address = entry.address;
            return true;
        }
    }
    return false;
}

void DhcpService::discover(const ClientEntry& message)
{
    const int known = findClient(message);
    if (known >= 0)
        m_offers[std::size_t(known)].used = false;
    auto free = std::find_if(m_offers.begin(), m_offers.end(), [](const ClientEntry& e) { return !e.used; });
    if (free == m_offers.end()) {
        warnOnce();
        return;
    }
    ClientEntry& entry = *free;
    entry = message;
    entry.used = true;
    entry.age = 0;
    DWORD address = 0;
    if (!chooseFromArp(entry.hardware, address) && !findFreeAddress(m_state.cursor, address)) {
        entry.used = false;
        warnOnce();
        return;
    }
    const std::array<BYTE, 4> bytes = octets(address);
    if (bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0)
        return;
    entry.address = address;
    entry.mask = m_state.mask;
    entry.router = m_state.router;
    if (!sendReply(entry, Offer))
        entry.used = false;
}

void DhcpService::request(const ClientEntry& message)
{
    const int known = findClient(message);
    if (known < 0)
        return;
    ClientEntry& entry = m_offers[std::size_t(known)];
    if (entry.address != message.address)
        return;
    const bool sent = sendReply(entry, Ack) || sendReply(entry, Ack);
    entry.used = false;
    // Only a client that was told its address counts.
    if (sent)
        ++m_state.counter;
}

bool DhcpService::sendReply(const ClientEntry& entry, BYTE type)
{
    return m_serverSocket >= 0
           && m_net.sendTo(m_serverSocket, buildReply(entry, type, m_state.ownAddress), broadcastAddress, clientPort);
}

void DhcpService::tick()
{
    m_state.timerMark = 1;
    for (ClientEntry& entry : m_offers) {
        if (entry.used && ++entry.age >= offerLifetime)
            entry.used = false;
    }
}
