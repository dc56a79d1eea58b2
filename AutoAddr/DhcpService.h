#pragma once
// The address service behind Start and Stop: a minimal DHCP server that
// answers DISCOVER with OFFER and a matching REQUEST with ACK, hands out the
// addresses of one range (differing in the last octet only) that do not
// answer on the network, refuses to start when another DHCP server answers
// its probe, and counts the ACKs it sent. It works on the selected adapter
// only: every socket is bound to that interface and only its ARP entries
// count. Leases are infinite; an outstanding offer lives 30 seconds.
// GUI thread; the probe blocks for up to 2 seconds and each in-use test for
// 50 ms.

#include "AssignState.h"
#include "DhcpMessage.h"
#include "DhcpNet.h"

#include <QString>

#include <array>
#include <functional>

class DhcpService {
public:
    static constexpr int offerTableSize = 128;
    static constexpr int offerLifetime = 30;
    static constexpr int probeWait = 2000;
    static constexpr int inUseWait = 50;
    static constexpr int tickPeriod = 1000;

    // `state` is the dialog's; `mask` reads the mask the search stores (the
    // dialog's mask fields), null for the state's own.
    DhcpService(AssignState& state, DhcpNet& net, std::function<DWORD()> mask = nullptr);
    ~DhcpService();
    DhcpService(const DhcpService&) = delete;
    DhcpService& operator=(const DhcpService&) = delete;

    // The adapter the service works on, by its system name.
    void setInterface(const QString& name) { m_interface = name; }
    [[nodiscard]] const QString& interfaceName() const { return m_interface; }
    // The socket of the in-use test; made once there is an adapter list.
    void createTestSocket();
    [[nodiscard]] bool hasTestSocket() const { return m_testSocket >= 0; }

    // True when the service runs.
    bool start();
    void stop(bool closeSocket);

    // 1 another server answered, 0 none, -1 error.
    int probe();
    // 1 in use, 0 free, -1 no ARP table, -2 not sent, -3 no test socket.
    int inUse(DWORD address);
    // The next free address from `cursor`; false when there is none.
    bool findFreeAddress(DWORD& cursor, DWORD& result);
    // A datagram waits on the server socket.
    void readable();
    // The service's one-second tick.
    void tick();

    [[nodiscard]] const std::array<Dhcp::ClientEntry, offerTableSize>& offers() const { return m_offers; }
    [[nodiscard]] bool serverSocketOpen() const { return m_serverSocket >= 0; }

    static const QString warningCaption;
    static const QString warningText;

private:
    void closeServerSocket();
    bool openServerSocket();
    // The socket options every socket of the service gets; false on failure.
    bool prepareSocket(int socket, bool reuse);
    void warnOnce();
    [[nodiscard]] int findClient(const Dhcp::ClientEntry& message) const;
    [[nodiscard]] bool inPool(DWORD address) const;
    void advance(DWORD& cursor) const;
    void discover(const Dhcp::ClientEntry& message);
    void request(const Dhcp::ClientEntry& message);
    bool chooseFromArp(const std::array<BYTE, 6>& hardware, DWORD& address);
    bool sendReply(const Dhcp::ClientEntry& entry, BYTE type);
    [[nodiscard]] DWORD currentMask() const;

    AssignState& m_state;
    DhcpNet& m_net;
    std::function<DWORD()> m_mask;
    QString m_interface;
    int m_testSocket = -1;
    int m_serverSocket = -1;
    std::array<Dhcp::ClientEntry, offerTableSize> m_offers{};
};
