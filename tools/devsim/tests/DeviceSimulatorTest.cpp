// The simulator over a real socket: however the byte stream is cut into
// reads, every request is answered once and in order.

#include <DeviceSimulator.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr quint32 kStreamDevice = 0x7F00004D; // 127.0.0.77

// A parameter change with its sequence number, framed for the device.
QByteArray streamedChange(const QByteArray& deviceMac, quint16 sequence)
{
    SimRecord r;
    r.sequence = sequence;
    r.command = 0x8000;
    r.commandClass = 0x01;
    r.subClass = 0x00;
    // One block: the 18-byte address of the value (unit, component, four words, index), then the
    // type word 0x0102 (unsigned 16) and the two value bytes that type calls for.
    r.blocks = {{SimParam::u16(0x0100), SimParam::u32(1), SimParam::u16(2), SimParam::u16(3), SimParam::u16(4),
                 SimParam::u16(5), SimParam::u32(6), SimParam::u16(0x0102),
                 SimParam::blob(QByteArray::fromHex("0001"))}};
    // The sequence goes into the record and also to the frame encoder; the test later matches it
    // against each answer's messageId. Only the first frame is returned, so the record has to fit
    // in one.
    return simEncodeFrames(simEncodeRecord(r), deviceMac, QByteArray::fromHex("554433221102"), sequence).at(0);
}

} // namespace

TEST(DeviceSimulator, AnswersEveryRequestHoweverTheStreamIsCut)
{
    DeviceSimulator sim;
    const int device = sim.addDevice(SimDeviceProfile::numbered(0, kStreamDevice));
    ASSERT_TRUE(sim.start());
    const QByteArray mac = simMacToWire(sim.profile(device).mac);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // If an answer is missing, recv gives up after five seconds and the assertion below reports
    // how many came, instead of the test hanging.
    const timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sim.port());
    to.sin_addr.s_addr = htonl(kStreamDevice);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);

    // One request alone; many in one write, more than the simulator reads at
    // once; one cut in two writes with a pause between them.
    quint16 sequence = 0;
    // MSG_NOSIGNAL turns a connection closed by the simulator into a failed assertion; without it
    // SIGPIPE would end the whole test process. A failed ASSERT inside the lambda leaves only the
    // lambda, not the test.
    const auto send = [&](const QByteArray& bytes) {
        ASSERT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    };
    send(streamedChange(mac, ++sequence));
    QByteArray many;
    // Each request carries at least 22 bytes of values, so 100000 bytes are reached in fewer than
    // 4,600 requests and the 16-bit sequence cannot wrap.
    while (many.size() < 100000)
        many += streamedChange(mac, ++sequence);
    send(many);
    const QByteArray cut = streamedChange(mac, ++sequence);
    send(cut.left(cut.size() / 2));
    // Without the pause TCP may join both halves into one read, and the incomplete frame would not
    // be exercised.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    send(cut.mid(cut.size() / 2));

    // Reader and result live outside the loop because a recv may end in the middle of a frame: the
    // next feed has to continue where the last one stopped.
    SimFrameReader reader;
    SimFrameReader::Result answers;
    char buffer[65536];
    // The sequence started at 0 and was raised before each request, so it is also the number of
    // answers due.
    while (answers.frames.size() < sequence) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0) << answers.frames.size() << " of " << sequence << " answers";
        reader.feed(QByteArray(buffer, qsizetype(got)), answers);
    }
    ::close(fd);

    EXPECT_TRUE(answers.errors.isEmpty()) << answers.errors.join(QLatin1Char('\n')).toStdString();
    // Requests were numbered from 1, so frame 0 must carry id 1, frame 1 id 2 and so on; a lost,
    // doubled or swapped answer breaks the match.
    for (qsizetype i = 0; i < answers.frames.size(); ++i)
        ASSERT_EQ(answers.frames.at(i).messageId, quint16(i + 1));
    EXPECT_EQ(sim.countRequests(device, 0x01, 0x00, SimTransport::Tcp), sequence);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

namespace {

constexpr quint32 kMeterDevice = 0x7F00004E; // 127.0.0.78
constexpr quint32 kMeterSuite = 0x7F000001;

QByteArray framedRequest(quint16 commandClass, quint16 subClass, quint16 command, const QList<SimBlock>& blocks,
                         const QByteArray& deviceMac, const QByteArray& suiteMac, quint16 sequence)
{
    SimRecord r;
    r.sequence = sequence;
    r.command = command;
    r.commandClass = commandClass;
    r.subClass = subClass;
    r.blocks = blocks;
    return simEncodeFrames(simEncodeRecord(r), deviceMac, suiteMac, sequence).at(0);
}

} // namespace

// Meter values stream by UDP to the suite that asked for them over TCP: the
// frames name the suite's hardware address, as every answer does.
TEST(DeviceSimulator, MeterDatagramsNameTheRequestersHardwareAddress)
{
    DeviceSimulator sim;
    const int device = sim.addDevice(SimDeviceProfile::numbered(0, kMeterDevice));
    ASSERT_TRUE(sim.start());
    const QByteArray mac = simMacToWire(sim.profile(device).mac);
    // An address made up here, so the simulator can learn it only from the requests' frames.
    const QByteArray suiteMac = QByteArray::fromHex("665544332211");
    const timeval wait{5, 0};

    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    ::setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The port stays zero, so the system picks a free one at bind.
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(kMeterSuite);
    ASSERT_EQ(::bind(udp, reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sim.port());
    to.sin_addr.s_addr = htonl(kMeterDevice);
    // The keep-alive (one empty block, as the suite sends it) tells the
    // device where the suite listens.
    const QByteArray keepAlive = framedRequest(0x00, 0x00, 0x8010, {SimBlock{}}, mac, suiteMac, 1);
    ASSERT_EQ(::sendto(udp, keepAlive.constData(), size_t(keepAlive.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to),
              keepAlive.size());

    const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(tcp, 0);
    // The same address and port serve both transports: the simulator listens for UDP and TCP on
    // one port number.
    ASSERT_EQ(::connect(tcp, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    const QByteArray meters =
        framedRequest(0x03, 0x00, 0x8010,
                      {{SimParam::u32(1000), SimParam::u32(50), SimParam::u16(0), SimParam::u32(7)}}, mac, suiteMac, 2);
    ASSERT_EQ(::send(tcp, meters.constData(), size_t(meters.size()), MSG_NOSIGNAL), meters.size());

    QList<SimFrame> meterFrames;
    char buffer[65536];
    while (meterFrames.isEmpty()) {
        const ssize_t got = ::recv(udp, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0) << "no meter datagram";
        // A new reader for each datagram, unlike the TCP test: a datagram arrives whole, so
        // nothing carries over to the next.
        SimFrameReader reader;
        SimFrameReader::Result read;
        reader.feed(QByteArray(buffer, qsizetype(got)), read);
        for (const SimFrame& frame : std::as_const(read.frames)) {
            SimRecord record;
            // Other datagrams, such as an answer to the keep-alive, are passed over; the loop
            // waits for class 0x03, the class of the meter request.
            if (simParseRecord(frame.payload, record, nullptr) && record.commandClass == 0x03)
                meterFrames.append(frame);
        }
    }
    ::close(tcp);
    ::close(udp);

    // The addresses are swapped against the request: the suite is now the destination, the device
    // the source. Hex makes a mismatch readable.
    EXPECT_EQ(meterFrames.first().destination.toHex(), suiteMac.toHex());
    EXPECT_EQ(meterFrames.first().source.toHex(), mac.toHex());
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

// A discovery broadcast reaches the devices only on their own network: this
// machine also hands its broadcasts on other networks (the office network's
// x.x.x.255, say) to local sockets, which no device on loopback would see.
TEST(DeviceSimulator, AnswersDiscoveryOnlyOnItsOwnNetwork)
{
    DeviceSimulator sim;
    sim.addDevice(SimDeviceProfile::numbered(0, 0x7F00004F)); // 127.0.0.79
    ASSERT_TRUE(sim.start());
    // The unanswered case waits this time out in full, so it is kept to 300 ms.
    const timeval wait{0, 300000};
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    // Without SO_BROADCAST the system refuses a send to a broadcast address.
    const int on = 1;
    ::setsockopt(udp, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(kMeterSuite);
    ASSERT_EQ(::bind(udp, reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
    // The hardware address is all ones, the broadcast one, since discovery does not know its
    // devices yet.
    const QByteArray discovery = framedRequest(0xF0, 0x02, 0x8010, {SimBlock{}}, QByteArray(6, char(0xFF)),
                                               QByteArray::fromHex("665544332211"), 1);
    // True if any datagram comes back in time; its content is not looked at.
    const auto answered = [&](quint32 address) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(sim.port());
        to.sin_addr.s_addr = htonl(address);
        if (::sendto(udp, discovery.constData(), size_t(discovery.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to)
            != discovery.size())
            return false;
        char buffer[4096];
        return ::recv(udp, buffer, sizeof buffer, 0) > 0;
    };
    // Another network's broadcast address, which loopback delivers here.
    EXPECT_FALSE(answered(0x7F0000FF));
    EXPECT_TRUE(answered(0x7FFFFFFF));
    ::close(udp);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}
