#pragma once
// The address service behind Start and Stop: a minimal DHCP server that
// answers DISCOVER with OFFER and a matching REQUEST with ACK, hands out the
// addresses of one range (differing in the last octet only) that do not
// answer on the network, refuses to start when another DHCP server answers
// its probe, and counts the ACKs it sent. It works on the selected adapter
// only: every socket is bound to that interface and only its ARP entries
// count. Leases are infinite; an outstanding offer lives 30 seconds.
// GUI thread. A start waits from the event loop: up to 2 seconds for an
// answer to its probe, then 50 ms for each address its search tests; nothing
// is answered before it ended. The in-use tests of a DISCOVER's search block
// for 50 ms each.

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

    // Begins a start; false when it failed at once. Otherwise `finished`
    // gets the outcome (true: the service runs) from the event loop, unless
    // a stop that closes, another start or the end of the service comes
    // first: such a start is abandoned without a word.
    bool start(std::function<void(bool)> finished = nullptr);
    [[nodiscard]] bool starting() const { return m_pending.step != StartStep::None; }
    void stop(bool closeSocket);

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
    enum class StartStep { None, Probing, Searching };
    // A start between its probe and its outcome.
    struct PendingStart {
        StartStep step = StartStep::None;
        int probeSocket = -1;
        // The search's own cursor, the candidates it has left and the one
        // under test.
        DWORD cursor = 0;
        int left = 0;
        DWORD candidate = 0;
        // A stop that only stopped the timer came meanwhile.
        bool armTimer = true;
        // The server socket of an earlier start, not read meanwhile.
        bool serverPaused = false;
        std::function<void(bool)> finished;
    };

    // The probe for another DHCP server: false when it cannot be sent.
    bool beginProbe();
    void probeReadable();
    // 1 another server answered, 0 none, -1 error.
    void probeEnded(int result);
    void searchNextCandidate();
    void candidateTested();
    // Timer and server socket, once the probe and the search let the service
    // run.
    void completeStart();
    void endStart(bool started);
    void abandonStart();
    void closeProbeSocket();
    // Sends the in-use datagram: 0 sent, -2 not sent, -3 no test socket.
    int sendInUseTest(DWORD address);
    // What the ARP table holds for an address once tested: 1 in use, 0 free,
    // -1 no ARP table.
    int arpState(DWORD address);
    // The number of candidates a search from `cursor` tries; the cursor is
    // moved into the pool and the mask read.
    int beginSearch(DWORD& cursor);
    // The next candidate other than the own address, the cursor past it;
    // false once none is left.
    bool nextCandidate(DWORD& cursor, int& left, DWORD& candidate) const;
    void searchFailed();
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
    PendingStart m_pending;
};
