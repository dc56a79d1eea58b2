#include "AdapterWatch.h"

#include "MainLog.h"

#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#endif

AdapterWatch::AdapterWatch(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_LINUX
    m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_socket < 0) {
        qCInfo(lcMain) << "no routing socket: network adapters are read only at New, Open and Network Setup";
        return;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        qCInfo(lcMain) << "the routing socket cannot listen: network adapters are read only at New, Open and "
                          "Network Setup";
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &AdapterWatch::readMessages);
#endif
}

AdapterWatch::~AdapterWatch()
{
#ifdef Q_OS_LINUX
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
#endif
}

void AdapterWatch::readMessages()
{
#ifdef Q_OS_LINUX
    // Everything waiting is read, so that a burst (link up, then its
    // address) is told once; what the messages say is read from the
    // tables afterwards, not from them.
    bool relevant = false;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t got = ::recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0) {
            // A full queue dropped messages: something changed.
            relevant = relevant || errno == ENOBUFS;
            break;
        }
        if (got == 0)
            break;
        // Each header is checked against what was read before its type counts.
        const auto size = std::size_t(got);
        std::size_t offset = 0;
        while (offset + sizeof(nlmsghdr) <= size) {
            nlmsghdr header{};
            std::memcpy(&header, buffer.data() + offset, sizeof header);
            if (header.nlmsg_len < sizeof header || header.nlmsg_len > size - offset)
                break;
            switch (header.nlmsg_type) {
            case RTM_NEWLINK:
            case RTM_DELLINK:
            case RTM_NEWADDR:
            case RTM_DELADDR:
                relevant = true;
                break;
            default:
                break;
            }
            offset += NLMSG_ALIGN(header.nlmsg_len);
        }
    }
    if (relevant)
        emit adaptersChanged();
#endif
}
