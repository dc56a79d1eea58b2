#pragma once
// The devices' own network for `devsim --netns`: the program moves into a
// network namespace of its own, joined to the one it was started in by a
// virtual Ethernet pair. The PC's end, the adapter "tarnelsim", stays behind
// with a link-local address, where the suite lists it as a network adapter
// like any other; the devices' end carries every device's address. Ending the
// program takes the pair and the namespace away. Needs root (the capability
// to make namespaces and network interfaces) and the `ip` program (iproute2).

#include <QList>
#include <QString>

class SimNetwork {
public:
    static constexpr const char* kAdapter = "tarnelsim";
    // The link-local network, the PC's end and the first device.
    static constexpr quint32 kNetmask = 0xFFFF0000;
    static constexpr quint32 kPcAddress = 0xA9FE6401;   // 169.254.100.1
    static constexpr quint32 kFirstDevice = 0xA9FE640A; // 169.254.100.10
    static constexpr quint32 kNetwork = 0xA9FE0000;     // 169.254.0.0

    SimNetwork() = default;
    ~SimNetwork();
    SimNetwork(const SimNetwork&) = delete;
    SimNetwork& operator=(const SimNetwork&) = delete;

    // Moves the calling thread, and every thread and program it starts from
    // then on, into the new namespace, with the pair up and the addresses
    // set. False with the reason when any step fails (what was made goes).
    bool create(const QList<quint32>& deviceAddresses, QString& error);
    // Removes the pair, so that a next run can make its adapter again at once.
    void remove();

private:
    // `ip` with the arguments, in the namespace the program started in when
    // outside is set.
    bool ip(const QStringList& arguments, bool outside, QString& error) const;

    int m_outside = -1;
    int m_inside = -1;
    bool m_pair = false;
};
