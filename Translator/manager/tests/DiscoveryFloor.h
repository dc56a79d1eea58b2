#pragma once
// What the registration of devices answering one search cannot go below, on
// the network devsim --netns makes: the search's answers sent from a plain
// socket, the 1 ms drain that takes them, then one TCP handshake per device,
// one after the other. For the discovery benchmarks, which time it beside
// the program in the same run.

#include <DiscoveryFrame.h>
#include <ProByteArray.h>

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace discoveryFloor {

// Runs this program again inside a network namespace of its own with its
// loopback up, `marker` set in its environment so that the second run knows
// it is there; ends with 77 when that cannot be done.
[[noreturn]] inline void runInOwnNetwork(const char* marker, int argc, char** argv)
{
    ::setenv(marker, "1", 1);
    std::vector<char*> args{const_cast<char*>("unshare"), const_cast<char*>("--net"), const_cast<char*>("sh"),
                            const_cast<char*>("-c"),
                            const_cast<char*>("ip link set lo up || exit 77; exec \"$0\" \"$@\"")};
    for (int n = 0; n < argc; ++n)
        args.push_back(argv[n]);
    args.push_back(nullptr);
    ::execvp("unshare", args.data());
    std::fprintf(stderr, "cannot run in a network namespace of its own (unshare --net needs root)\n");
    std::exit(77);
}

// What devsim --netns gives the PC's end and the first device.
constexpr quint32 kPcAddress = 0xA9FE6401; // 169.254.100.1
constexpr quint32 kNetmask = 0xFFFF0000;
constexpr quint32 kFirstDevice = 0xA9FE640A; // 169.254.100.10
constexpr double kDrainMs = 1.0;

// N plain connects to the devices, one after the other: the microseconds
// of one; -1 when one fails. A first round, not timed, lets the network
// learn every device's hardware address, which the search's own answers
// teach it before the registration connects.
inline double handshakeUs(int count, quint16 port)
{
    const auto connectAll = [&] {
        for (int n = 0; n < count; ++n) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(kFirstDevice + quint32(n));
            const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            ::close(fd);
            if (connected != 0)
                return false;
        }
        return true;
    };
    if (!connectAll())
        return -1;
    QElapsedTimer clock;
    clock.start();
    if (!connectAll())
        return -1;
    return double(clock.nsecsElapsed()) / 1000.0 / count;
}

// The search sent from a plain socket of its own and answered: the
// milliseconds until the last of count answers is in, which is what the
// simulated devices take to answer, one after the other. -1 when they do
// not all come within a second.
inline double answersMs(int count, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    const int room = 1 << 22;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(kPcAddress);
    ProByteArray frame;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(kPcAddress | ~kNetmask);
    double ms = -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0
        && buildDiscoveryFrame(QStringLiteral("021122334455"), frame)) {
        QElapsedTimer clock;
        clock.start();
        ::sendto(fd, frame.data(), size_t(frame.length()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        int answers = 0;
        char buffer[4096];
        while (answers < count && clock.elapsed() < 1000) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 100) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0)
                ++answers;
        }
        if (answers == count)
            ms = double(clock.nsecsElapsed()) / 1e6;
    }
    ::close(fd);
    return ms;
}

// The floor of count registrations, from the two figures above.
inline double floorMs(int count, double answers, double handshake)
{
    return answers + kDrainMs + count * handshake / 1000.0;
}

} // namespace discoveryFloor
