// The address service's logic on the fake platform: the probe, the address
// search, the messages byte for byte, the offer table and its ageing, client
// matching, the warning and the counter.
#include "DhcpService.h"
#include "FakeDhcpNet.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Dhcp;

namespace {

DWORD ip(BYTE a, BYTE b, BYTE c, BYTE d)
{
    return fromOctets({a, b, c, d});
}

const QString wired = QStringLiteral("eth0");
const std::array<BYTE, 6> ownHardware = {0x00, 0xA0, 0xDE, 0x01, 0x02, 0xFF};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A client's message as a client writes it: the fixed part, then the options
// given (without the end mark, which is added).
QByteArray clientMessage(const std::array<BYTE, 6>& hardware, const QByteArray& options, quint32 xid = 0xA1B2C3D4,
                         BYTE op = 1)
{
    // The 240 bytes are the 236-byte fixed part and the 4-byte cookie; the options follow. Bytes 0
    // to 2 are the operation, the hardware type 1 and the address length 6.
    QByteArray data(240, '\0');
    data[0] = char(op);
    data[1] = 1;
    data[2] = 6;
    // Network order, high byte first: 0xA1B2C3D4 is written as A1 B2 C3 D4.
    for (int i = 0; i < 4; ++i)
        data[4 + i] = char(xid >> (24 - 8 * i));
    data[10] = char(0x80);
    data[24] = 10; // giaddr 10.0.0.9
    data[27] = 9;
    for (int i = 0; i < 6; ++i)
        data[28 + i] = char(hardware[std::size_t(i)]);
    data.replace(236, 4, hex("63825363"));
    data += options;
    data += char(0xFF);
    // Pads to 300 bytes and leaves a longer message alone. A plain discover is 240 + 3 + 1 = 244
    // bytes and gets 56 zeros.
    data.append(300 - int(data.size()) > 0 ? 300 - int(data.size()) : 0, '\0');
    return data;
}

QByteArray discover(const std::array<BYTE, 6>& hardware, const QByteArray& more = {})
{
    return clientMessage(hardware, hex("350101") + more);
}

// Option 50 (0x32, length 4) carries the address the client asks for; it is placed behind the
// message type and ahead of any further options.
QByteArray request(const std::array<BYTE, 6>& hardware, DWORD address, const QByteArray& more = {})
{
    const std::array<BYTE, 4> o = octets(address);
    return clientMessage(hardware, hex("350103") + QByteArray("\x32\x04", 2)
                                       + QByteArray(reinterpret_cast<const char*>(o.data()), 4) + more);
}

std::array<BYTE, 6> client(BYTE n)
{
    return {0x02, 0x00, 0x00, 0x00, BYTE(n >> 8), n};
}

// The yiaddr of a reply.
DWORD offered(const QByteArray& reply)
{
    // Bytes 16 to 19 are read unchecked, so the caller must pass a real reply; the empty array
    // that replies().value(0) gives for no reply would not do.
    return fromOctets({BYTE(reply[16]), BYTE(reply[17]), BYTE(reply[18]), BYTE(reply[19])});
}

class DhcpServiceTest : public ::testing::Test {
protected:
    // The server's own address .1 is also the first of its range, so with nothing else held the
    // first address offered is .2, which many expectations below rest on.
    void SetUp() override
    {
        state.ownAddress = ip(192, 168, 0, 1);
        state.mask = ip(255, 255, 255, 0);
        std::copy(ownHardware.begin(), ownHardware.end(), state.hardware.begin());
        state.router = ip(192, 168, 0, 254);
        state.rangeStart = ip(192, 168, 0, 1);
        state.rangeEnd = ip(192, 168, 0, 10);
        service = std::make_unique<DhcpService>(state, net);
        service->setInterface(wired);
        // The search needs this socket: without it inUse() counts an address as taken, and no free
        // one would be found.
        service->createTestSocket();
    }

    // The defaults make a complete entry on the service's interface; a hardware address of zeros
    // or another device makes one the search ignores.
    void holdAddress(DWORD address, const QByteArray& mac = hex("0A0B0C0D0E0F"), const QString& device = wired)
    {
        net.arp.append({address, mac, device});
    }
    // A start whose waits all run out; its outcome.
    bool start()
    {
        bool started = false;
        if (service->start([&started](bool outcome) { started = outcome; }))
            net.elapseAll();
        net.sent.clear();
        return started;
    }
    // What the server sent to the clients since the last look.
    QList<QByteArray> replies()
    {
        QList<QByteArray> out;
        for (const FakeDhcpNet::Sent& s : std::as_const(net.sent)) {
            // The service also sends its echo tests of candidate addresses through the same
            // record; the port sorts them out, and they are discarded with the rest below.
            if (s.port == clientPort)
                out << s.data;
        }
        net.sent.clear();
        return out;
    }
    void deliver(const QByteArray& data, quint16 port = clientPort)
    {
        // A fatal failure leaves just this helper, and the calling test goes on. Delivery needs an
        // open server socket, so start() must have succeeded first.
        ASSERT_TRUE(net.deliver(net.serverSocket(), data, port));
    }

    // The state and the network are declared before the service, which keeps using both, so that
    // they are destroyed after it. Tests also change them while it runs.
    AssignState state;
    FakeDhcpNet net;
    std::unique_ptr<DhcpService> service;
};

} // namespace

TEST(DhcpMessages, TheProbeIsTheDiscoverOfTheTable)
{
    QByteArray expected(300, '\0');
    expected.replace(0, 12, hex("01010600 12345678 0000 8000"));
    expected.replace(28, 6, hex("00A0DE0102FF"));
    // 31 bytes replace 31, which keeps the total at 300: the cookie (4), type discover (3), a
    // 10-byte client identifier (12), a lease of 0xE10 = 3600 seconds (6), a request for options
    // 1, 3 and 6 (5) and the end mark (1).
    expected.replace(236, 31, hex("63825363 350101 3D0A0102030405060708090A 3304 00000E10 3703010306 FF"));
    EXPECT_EQ(buildProbeDiscover(ownHardware).toHex(), expected.toHex());
}

TEST(DhcpMessages, OfferAndAckAreTheRepliesOfTheTable)
{
    ClientEntry entry;
    entry.transactionId = 0xA1B2C3D4;
    entry.flags = 0x8000;
    entry.address = ip(192, 168, 0, 7);
    entry.mask = ip(255, 255, 255, 0);
    // A router of zero is still sent: option 3 appears in the reply with four zero bytes.
    entry.router = 0;
    entry.relayAddress = ip(10, 0, 0, 9);
    entry.hardware = client(5);
    for (BYTE type : {BYTE(Offer), BYTE(Ack)}) {
        SCOPED_TRACE(int(type));
        QByteArray expected(548, '\0');
        expected.replace(0, 12, hex("02010600 A1B2C3D4 0000 8000"));
        expected.replace(16, 12, hex("C0A80007 C0A80001 0A000009"));
        expected.replace(28, 6, hex("020000000005"));
        expected.replace(236, 32,
                         hex("63825363 3501") + QByteArray(1, char(type))
                             + hex("0104FFFFFF00 030400000000 3304FFFFFFFF 3604C0A80001 FF"));
        EXPECT_EQ(buildReply(entry, type, ip(192, 168, 0, 1)).toHex(), expected.toHex());
    }
}

TEST(DhcpMessages, TheOptionWalkAndTheParseCheckEveryLength)
{
    struct Case {
        const char* what;
        QByteArray datagram;
        bool parsed;
        BYTE type;
    };
    const QByteArray good = discover(client(1));
    QByteArray noCookie = good;
    noCookie[236] = 0;
    QByteArray wrongOp = good;
    wrongOp[0] = 2;
    QByteArray wrongLength = good;
    wrongLength[2] = 7;
    // The "short" row keeps the complete type option and loses the end mark; in 0CFF option 12
    // claims 255 bytes with none behind it; an end mark before option 53 ends the walk, so the
    // type is never found. The padded row shows that zero bytes are stepped over.
    const Case cases[] = {
        {"discover", good, true, Discover},
        {"request", request(client(1), ip(192, 168, 0, 2)), true, Request},
        {"decline", clientMessage(client(1), hex("350104")), true, Decline},
        {"short", good.left(243), false, 0},
        {"no cookie", noCookie, false, 0},
        {"reply op", wrongOp, false, 0},
        {"hardware length", wrongLength, false, 0},
        {"offer type", clientMessage(client(1), hex("350102")), false, 0},
        {"type of two bytes", clientMessage(client(1), hex("35020101")), false, 0},
        {"request without 50", clientMessage(client(1), hex("350103")), false, 0},
        {"request with a short 50", clientMessage(client(1), hex("350103 3203C0A800")), false, 0},
        {"padding before", clientMessage(client(1), hex("0000 350101")), true, Discover},
        {"other option first", clientMessage(client(1), hex("0C03616263 350101")), true, Discover},
        {"end before", clientMessage(client(1), hex("FF 350101")), false, 0},
        {"option running over the end", good.left(240) + hex("0CFF"), false, 0},
        {"identifier of 17", discover(client(1), hex("3D11") + QByteArray(17, 'x')), false, 0},
        {"identifier of 16", discover(client(1), hex("3D10") + QByteArray(16, 'x')), true, Discover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClientEntry entry;
        EXPECT_EQ(parseClientMessage(c.datagram, entry), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(entry.messageType, c.type);
            EXPECT_EQ(entry.transactionId, 0xA1B2C3D4u);
            EXPECT_EQ(entry.flags, 0x8000);
            EXPECT_EQ(entry.relayAddress, ip(10, 0, 0, 9));
            EXPECT_EQ(entry.hardware, client(1));
        }
    }
    ClientEntry entry;
    ASSERT_TRUE(parseClientMessage(discover(client(1), hex("3D10") + QByteArray(16, 'x')), entry));
    EXPECT_TRUE(entry.hasIdentifier);
    EXPECT_EQ(entry.identifierLength, 16);
    ASSERT_TRUE(parseClientMessage(request(client(1), ip(192, 168, 0, 2)), entry));
    EXPECT_EQ(entry.address, ip(192, 168, 0, 2));
}

TEST(DhcpMessages, TheArpTableTextGivesEachWellFormedLine)
{
    const QByteArray text = "IP address       HW type     Flags       HW address            Mask     Device\n"
                            "192.168.0.2      0x1         0x2         0a:0b:0c:0d:0e:0f     *        eth0\n"
                            "192.168.0.3      0x1         0x0         00:00:00:00:00:00     *        eth0\n"
                            "not-an-address   0x1         0x2         0a:0b:0c:0d:0e:0f     *        eth0\n"
                            "10.0.0.1         0x1         0x2         zz:0b                 *        eth1\n"
                            "10.0.0.2 0x1\n";
    // Two of six lines survive. The heading and not-an-address fail on the address, zz:0b on the
    // hardware address, and the last line has too few columns. The incomplete entry with the zero
    // hardware address is kept here, and it is the address search that passes it over.
    const QList<ArpEntry> entries = parseArpTable(text);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).address, ip(192, 168, 0, 2));
    EXPECT_EQ(entries.at(0).physical, hex("0A0B0C0D0E0F"));
    EXPECT_EQ(entries.at(0).device, wired);
    EXPECT_EQ(entries.at(1).physical, QByteArray(6, '\0'));
}

// The probe's first datagram, or its 2 seconds running out, decide; until
// then only the probe has been sent and nothing waits for clients.
TEST_F(DhcpServiceTest, TheProbesAnswerDecidesTheStart)
{
    struct Case {
        const char* what;
        QByteArray answer; // empty: none
        quint16 port;
        bool started;
    };
    QByteArray ours(300, '\0');
    ours.replace(0, 8, hex("02010600 12345678"));
    QByteArray other = ours;
    other[7] = 0x79;
    QByteArray request = ours;
    request[0] = 1;
    // Only a full-length reply with the probe's own id from the server port stops the start; the
    // other answers each miss one of these and must let it go ahead.
    const Case cases[] = {
        {"nobody", {}, serverPort, true},        {"our id", ours, serverPort, false},
        {"another id", other, serverPort, true}, {"short", ours.left(243), serverPort, true},
        {"from another port", ours, 68, true},   {"a request", request, serverPort, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh network and a copy of the state per row keep the sockets and marks of one start
        // out of the next.
        FakeDhcpNet fresh;
        AssignState copy = state;
        DhcpService probing(copy, fresh);
        probing.setInterface(wired);
        probing.createTestSocket();
        QList<bool> outcomes;
        ASSERT_TRUE(probing.start([&outcomes](bool started) { outcomes << started; }));
        EXPECT_TRUE(probing.starting());
        ASSERT_EQ(fresh.sent.size(), 1);
        const FakeDhcpNet::Sent probe = fresh.sent.first();
        EXPECT_EQ(probe.data, buildProbeDiscover(ownHardware));
        EXPECT_EQ(probe.address, 0xFFFFFFFFu);
        EXPECT_EQ(fresh.bound.value(probe.socket), qMakePair(DWORD(0), clientPort));
        EXPECT_EQ(fresh.devices.value(probe.socket), wired);
        EXPECT_EQ(fresh.waits, QList<int>{2000});
        // The server port stays unbound until the probe is decided, so no client is answered while
        // another server may still speak up.
        EXPECT_EQ(fresh.serverSocket(), -1);
        if (c.answer.isEmpty())
            EXPECT_TRUE(fresh.elapse());
        else
            EXPECT_TRUE(fresh.deliver(probe.socket, c.answer, c.port));
        // The first datagram ends the probe even when it is not the answer looked for; its socket
        // is closed before the later waits run.
        EXPECT_TRUE(fresh.closed.contains(probe.socket));
        // The search's in-use tests wait as well; none blocks.
        fresh.elapseAll();
        // Sleeps are recorded apart from waits; the list must stay empty since a start runs on the
        // event loop.
        EXPECT_TRUE(fresh.sleeps.isEmpty());
        EXPECT_EQ(outcomes, QList<bool>{c.started});
        EXPECT_FALSE(probing.starting());
        EXPECT_EQ(probing.serverSocketOpen(), c.started);
        if (c.started) {
            const int server = fresh.serverSocket();
            EXPECT_EQ(fresh.bound.value(server), qMakePair(DWORD(0), serverPort));
            EXPECT_EQ(fresh.devices.value(server), wired);
            EXPECT_TRUE(fresh.timer);
            EXPECT_EQ(copy.socketMark, 1);
        }
    }
    // A probe that cannot be sent fails the start at once; one whose answer
    // cannot be read, and a port that cannot be had, fail it in the end.
    net.failBindPort = clientPort;
    EXPECT_FALSE(service->start([](bool) { ADD_FAILURE() << "a failed start has no outcome"; }));
    EXPECT_FALSE(service->starting());
    net.failBindPort = -1;
    net.failReceive = true;
    // The callback is optional; here the outcome is read from the service. The datagram arrives
    // but cannot be read, which ends the start without a server socket.
    ASSERT_TRUE(service->start());
    EXPECT_TRUE(net.deliver(net.sent.last().socket, QByteArray(300, '\0'), serverPort));
    EXPECT_FALSE(service->starting());
    EXPECT_FALSE(service->serverSocketOpen());
    net.failReceive = false;
    service->stop(true);
    net.failBindPort = serverPort;
    EXPECT_FALSE(start());
    EXPECT_FALSE(service->serverSocketOpen());
}

// A start's waits come from the event loop, so calls arrive while one is
// under way: each leaves the service as if it had come after the start.
TEST_F(DhcpServiceTest, AStartUnderWayIsAbandonedOrFinishedAsTheCallsSay)
{
    // The search tests each candidate after a wait of 50 ms: the own .1 is
    // skipped, the held .2 taken.
    holdAddress(ip(192, 168, 0, 2));
    QList<bool> outcomes;
    const auto record = [&outcomes](bool started) { outcomes << started; };
    ASSERT_TRUE(service->start(record));
    // The three waits are the probe's 2000 ms and 50 ms each for .2 and .3; the search ends at .3,
    // the first free address.
    EXPECT_EQ(net.elapseAll(), 3);
    EXPECT_EQ(net.waits, (QList<int>{2000, 50, 50}));
    EXPECT_EQ(outcomes, QList<bool>{true});
    QList<int> tested;
    for (const FakeDhcpNet::Sent& s : std::as_const(net.sent)) {
        if (s.port == echoPort)
            tested << lastOctet(s.address);
    }
    EXPECT_EQ(tested, (QList<int>{2, 3}));

    // A stop that closes abandons the start: no outcome, no socket.
    service->stop(true);
    outcomes.clear();
    ASSERT_TRUE(service->start(record));
    const int probe = net.sent.last().socket;
    service->stop(true);
    EXPECT_FALSE(service->starting());
    EXPECT_TRUE(net.closed.contains(probe));
    // False means that no wait is pending: the stop cancelled the probe's, so a late timeout
    // cannot revive the start.
    EXPECT_FALSE(net.elapse());
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_FALSE(service->serverSocketOpen());

    // Another start replaces the one under way.
    ASSERT_TRUE(service->start([](bool) { ADD_FAILURE() << "a replaced start has no outcome"; }));
    ASSERT_TRUE(service->start(record));
    net.elapseAll();
    EXPECT_EQ(outcomes, QList<bool>{true});

    // A stop of the timer alone: the start still opens its socket, but arms
    // no timer.
    service->stop(true);
    outcomes.clear();
    ASSERT_TRUE(service->start(record));
    service->stop(false);
    net.elapseAll();
    EXPECT_EQ(outcomes, QList<bool>{true});
    EXPECT_TRUE(service->serverSocketOpen());
    EXPECT_FALSE(net.timer);

    // A start on a service that answers: its socket is not read until the
    // start ended (which fails, the socket being held), and then answers as
    // before.
    outcomes.clear();
    const int server = net.serverSocket();
    ASSERT_GE(server, 0);
    ASSERT_TRUE(service->start(record));
    EXPECT_FALSE(net.notified.contains(server));
    net.elapseAll();
    EXPECT_EQ(outcomes, QList<bool>{false});
    EXPECT_EQ(net.serverSocket(), server);
    replies();
    deliver(discover(client(1)));
    EXPECT_EQ(replies().size(), 1);
}

TEST_F(DhcpServiceTest, TheSearchSkipsTheOwnAndHeldAddressesWrapsAndEnds)
{
    holdAddress(ip(192, 168, 0, 2));
    holdAddress(ip(192, 168, 0, 4));
    // Incomplete entries (no answer yet) and other interfaces' entries do
    // not hold an address.
    holdAddress(ip(192, 168, 0, 3), QByteArray(6, '\0'));
    holdAddress(ip(192, 168, 0, 5), hex("0A0B0C0D0E0F"), QStringLiteral("eth1"));
    state.rangeEnd = ip(192, 168, 0, 5);
    // Zero lies outside the range, so the first search begins at its start. The cursor is passed
    // by reference and moves with each find, which makes the next call go on behind it.
    DWORD cursor = 0;
    DWORD found = 0;
    QList<DWORD> order;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(service->findFreeAddress(cursor, found));
        order << found;
    }
    // From .1 to .5 the own .1 and the held .2 and .4 drop out, leaving .3 and .5; the third call
    // passes the end and wraps round to .3.
    EXPECT_EQ(order, (QList<DWORD>{ip(192, 168, 0, 3), ip(192, 168, 0, 5), ip(192, 168, 0, 3), ip(192, 168, 0, 5)}));
    // Each candidate was tested by a datagram to its echo port, then the
    // 50 ms wait.
    ASSERT_FALSE(net.sent.isEmpty());
    EXPECT_EQ(net.sent.first().address, ip(192, 168, 0, 2));
    EXPECT_EQ(net.sent.first().port, echoPort);
    EXPECT_EQ(net.sent.first().data, hex("0001020304"));
    // Called directly, the search blocks for its 50 ms wait, unlike the one inside a start, which
    // waits on the event loop.
    EXPECT_EQ(net.sleeps.first(), 50);

    struct Case {
        const char* what;
        BYTE endLast;
        std::function<void()> arrange;
        bool found;
    };
    // 100 failing sends outlast the few candidates, so none can be tested; an address that cannot
    // be tested is not handed out. An unreadable ARP table has the same effect.
    const Case cases[] = {
        {"end below start", 0, [] {}, false},
        {"only the own address", 1, [] {}, false},
        {"no ARP table", 5, [this] { net.arpReadable = false; }, false},
        {"sends fail", 5, [this] { net.failSends = 100; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An endLast of 0 marks the row with the range reversed, .5 to .4; the other rows begin at
        // .1.
        state.rangeStart = ip(192, 168, 0, c.endLast == 0 ? 5 : 1);
        state.rangeEnd = ip(192, 168, 0, c.endLast == 0 ? 4 : c.endLast);
        c.arrange();
        DWORD from = 0;
        EXPECT_EQ(service->findFreeAddress(from, found), c.found);
        net.arpReadable = true;
        net.failSends = 0;
    }
    // Without a test socket every address counts as in use.
    AssignState bare = state;
    FakeDhcpNet other;
    DhcpService withoutSocket(bare, other);
    EXPECT_EQ(withoutSocket.inUse(ip(192, 168, 0, 3)), -3);
}

TEST_F(DhcpServiceTest, AClientGetsAnOfferAndItsAck)
{
    holdAddress(ip(192, 168, 0, 2));
    ASSERT_TRUE(start());
    deliver(discover(client(1)));
    QList<QByteArray> sent = replies();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).size(), 548);
    // The type's value sits behind the cookie (bytes 236 to 239), the option code (240) and its
    // length (241).
    EXPECT_EQ(BYTE(sent.at(0)[242]), Offer);
    EXPECT_EQ(offered(sent.at(0)), ip(192, 168, 0, 3));
    // The expected reply mixes two sources: id, flags, relay and hardware address come from the
    // client's message, mask and router from the server's state.
    ClientEntry entry;
    entry.transactionId = 0xA1B2C3D4;
    entry.flags = 0x8000;
    entry.address = ip(192, 168, 0, 3);
    entry.mask = state.mask;
    entry.router = state.router;
    entry.relayAddress = ip(10, 0, 0, 9);
    entry.hardware = client(1);
    EXPECT_EQ(sent.at(0), buildReply(entry, Offer, state.ownAddress));

    deliver(request(client(1), ip(192, 168, 0, 3)));
    sent = replies();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0), buildReply(entry, Ack, state.ownAddress));
    EXPECT_EQ(state.counter, 1);
    // The ACK ends the exchange and frees the entry, so an entry in use stands for an open offer,
    // not for a lease.
    EXPECT_TRUE(
        std::none_of(service->offers().begin(), service->offers().end(), [](const ClientEntry& e) { return e.used; }));

    // Foreign datagrams are not answered.
    deliver(discover(client(2)), 67);
    // Cut before the end mark, so the parse refuses it; the one above is well formed but comes
    // from port 67 rather than the client port.
    deliver(discover(client(2)).left(243));
    EXPECT_TRUE(replies().isEmpty());
}

TEST_F(DhcpServiceTest, ARequestForAnotherAddressIsUnansweredAndTheOfferAgesOut)
{
    ASSERT_TRUE(start());
    deliver(discover(client(1)));
    ASSERT_EQ(replies().size(), 1);
    deliver(request(client(1), ip(192, 168, 0, 9)));
    // The wrong address gets silence, not a refusal message, and the offer of .2 stays open.
    EXPECT_TRUE(replies().isEmpty());
    EXPECT_EQ(state.counter, 0);
    // 29 ticks leave the entry in use and the 30th, below, frees it. After that even a request for
    // the offered .2 goes unanswered.
    for (int second = 1; second < 30; ++second)
        net.timer();
    EXPECT_EQ(state.timerMark, 1);
    EXPECT_TRUE(service->offers().at(0).used);
    net.timer();
    EXPECT_FALSE(service->offers().at(0).used);
    deliver(request(client(1), ip(192, 168, 0, 2)));
    EXPECT_TRUE(replies().isEmpty());
}

TEST_F(DhcpServiceTest, ASecondDiscoverTakesANewEntry)
{
    ASSERT_TRUE(start());
    deliver(discover(client(1)));
    deliver(discover(client(1)));
    const QList<QByteArray> sent = replies();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(offered(sent.at(0)), ip(192, 168, 0, 2));
    // The search goes on from its cursor, so the same client is not given .2 again although its
    // first offer has been dropped.
    EXPECT_EQ(offered(sent.at(1)), ip(192, 168, 0, 3));
    EXPECT_EQ(
        std::count_if(service->offers().begin(), service->offers().end(), [](const ClientEntry& e) { return e.used; }),
        1);
    // The first entry was freed and taken again.
    EXPECT_TRUE(service->offers().at(0).used);
    EXPECT_EQ(service->offers().at(0).address, ip(192, 168, 0, 3));
}

TEST_F(DhcpServiceTest, ClientsMatchByIdentifierElseByHardwareAddress)
{
    ASSERT_TRUE(start());
    const QByteArray id16 = hex("3D10") + QByteArray(16, 'i');
    // The identifier decides, whatever hardware address the request carries.
    deliver(discover(client(1), id16));
    const QByteArray offer = replies().value(0);
    deliver(request(client(9), offered(offer), id16));
    EXPECT_EQ(replies().size(), 1);
    EXPECT_EQ(state.counter, 1);
    // A shorter identifier of the same start is another client.
    deliver(discover(client(2), id16));
    const DWORD second = offered(replies().value(0));
    // These 8 bytes agree with the first 8 of the stored 16, so the lengths must be compared too;
    // comparing over the shorter length alone would match.
    deliver(request(client(2), second, hex("3D08") + QByteArray(8, 'i')));
    EXPECT_TRUE(replies().isEmpty());
    // Without an identifier the hardware address decides.
    deliver(discover(client(3)));
    const DWORD third = offered(replies().value(0));
    deliver(request(client(4), third));
    EXPECT_TRUE(replies().isEmpty());
    deliver(request(client(3), third));
    EXPECT_EQ(replies().size(), 1);
    // An identifier of 17 bytes is ignored.
    deliver(discover(client(5), hex("3D11") + QByteArray(17, 'i')));
    EXPECT_TRUE(replies().isEmpty());
    EXPECT_EQ(state.counter, 2);
}

TEST_F(DhcpServiceTest, TheFullTableAndAnExhaustedRangeWarnOncePerStart)
{
    state.rangeStart = ip(192, 168, 0, 1);
    state.rangeEnd = ip(192, 168, 0, 250);
    ASSERT_TRUE(start());
    // 128 offers fill the table. The range has 249 addresses besides the own one, so the table,
    // not the range, runs out first.
    for (int i = 0; i < 128; ++i)
        deliver(discover({2, 0, 0, 1, BYTE(i >> 8), BYTE(i)}));
    EXPECT_EQ(replies().size(), 128);
    EXPECT_TRUE(net.warnings.isEmpty());
    deliver(discover({2, 0, 0, 2, 0, 1}));
    deliver(discover({2, 0, 0, 2, 0, 2}));
    EXPECT_TRUE(replies().isEmpty());
    EXPECT_EQ(net.warnings, QStringList{DhcpService::warningCaption + '|' + DhcpService::warningText});

    // Every address of a new range answers: the warning once, the socket
    // closed and its mark cleared, nothing answered any more.
    for (int second = 0; second < 30; ++second)
        net.timer();
    // The 30 ticks have aged out the 128 offers, so the next warning can come from the range
    // alone. The new start also allows the warning again.
    service->stop(true);
    state.rangeEnd = ip(192, 168, 0, 3);
    net.warnings.clear();
    ASSERT_TRUE(start());
    // Taken only after the start, whose own search still finds a free address. .4 lies past the
    // end; .2 and .3 are the ones that exhaust the range.
    for (int i = 0; i < 3; ++i)
        holdAddress(ip(192, 168, 0, BYTE(i + 2)));
    deliver(discover(client(1)));
    EXPECT_EQ(net.warnings.size(), 1);
    EXPECT_FALSE(service->serverSocketOpen());
    EXPECT_EQ(state.socketMark, 0);
    EXPECT_EQ(net.serverSocket(), -1);
    EXPECT_TRUE(replies().isEmpty());
    // A stop and a new start bring it back once addresses are free.
    net.arp.clear();
    service->stop(true);
    ASSERT_TRUE(start());
    deliver(discover(client(1)));
    EXPECT_EQ(replies().size(), 1);
}

TEST_F(DhcpServiceTest, AnArpKnownAddressIsOfferedOnlyInsideThePool)
{
    ASSERT_TRUE(start());
    struct Case {
        const char* what;
        Dhcp::ArpEntry known;
        DWORD offered;
    };
    // client(1) returns a temporary, which lives to the end of this statement; that is long enough
    // because QByteArray copies the six bytes.
    const QByteArray mac = QByteArray(reinterpret_cast<const char*>(client(1).data()), 6);
    // The second row agrees in the last octet alone and must fall back to the search, so the whole
    // address is compared with the pool, not its last byte.
    const Case cases[] = {
        {"inside the pool", {ip(192, 168, 0, 7), mac, wired}, ip(192, 168, 0, 7)},
        {"same last octet, another network", {ip(10, 0, 0, 7), mac, wired}, ip(192, 168, 0, 2)},
        {"beyond the end", {ip(192, 168, 0, 11), mac, wired}, ip(192, 168, 0, 2)},
        {"on another interface", {ip(192, 168, 0, 7), mac, QStringLiteral("eth1")}, ip(192, 168, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net.arp = {c.known};
        // Without the reset the search would go on behind the address of an earlier row, and the
        // fallback would not be .2 each time.
        state.cursor = 0;
        deliver(discover(client(1)));
        EXPECT_EQ(offered(replies().value(0)), c.offered);
    }
}

TEST_F(DhcpServiceTest, OnlyASentAckCounts)
{
    ASSERT_TRUE(start());
    struct Case {
        int failures;
        int counted;
        int sent;
    };
    // A failed ACK is sent once more: one failure is made good by the second try, two lose the ACK
    // and leave the counter at 0. The entry is freed in all three rows.
    for (const Case& c : {Case{2, 0, 0}, Case{1, 1, 1}, Case{0, 1, 1}}) {
        SCOPED_TRACE(c.failures);
        state.counter = 0;
        deliver(discover(client(1)));
        const DWORD address = offered(replies().value(0));
        net.failSends = c.failures;
        deliver(request(client(1), address));
        EXPECT_EQ(replies().size(), c.sent);
        EXPECT_EQ(state.counter, c.counted);
        EXPECT_FALSE(service->offers().at(0).used);
    }
    // An OFFER that cannot be sent frees its entry (the client is known to
    // the ARP table, so the OFFER is the only send).
    holdAddress(ip(192, 168, 0, 5), QByteArray(reinterpret_cast<const char*>(client(1).data()), 6));
    net.failSends = 1;
    deliver(discover(client(1)));
    // One failure is enough here: unlike an ACK, an OFFER is not tried again.
    EXPECT_FALSE(service->offers().at(0).used);
}

TEST_F(DhcpServiceTest, ACursorOutsideANewPoolStartsAtItsFirstAddress)
{
    ASSERT_TRUE(start());
    deliver(discover(client(1)));
    EXPECT_EQ(offered(replies().value(0)), ip(192, 168, 0, 2));
    state.rangeStart = ip(10, 1, 1, 20);
    state.rangeEnd = ip(10, 1, 1, 30);
    deliver(discover(client(2)));
    EXPECT_EQ(offered(replies().value(0)), ip(10, 1, 1, 20));
}
