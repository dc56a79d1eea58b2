#pragma once
// What the address service needs of the platform, so that its logic runs
// against a fake in tests: UDP sockets with their options, binding, sending,
// a receive that gives the source port, the readable notification of a
// socket, the ARP table, the service's one-second timer, the one-shot wait
// of a start, the short sleep of the in-use test and the warning box.
// Addresses are network-order words (DhcpMessage.h), 0 for any. Sockets are
// small non-negative numbers, -1 for none. GUI thread.

#include "DhcpMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class DhcpNet {
public:
    virtual ~DhcpNet() = default;

    virtual int createUdp() = 0;
    virtual bool setReuseAddress(int socket) = 0;
    virtual bool setBroadcast(int socket) = 0;
    // Sends and receives through that interface only.
    virtual bool bindToDevice(int socket, const QString& interfaceName) = 0;
    virtual bool bind(int socket, DWORD address, quint16 port) = 0;
    virtual bool sendTo(int socket, const QByteArray& data, DWORD address, quint16 port) = 0;
    // One datagram of at most `limit` bytes and the port it came from.
    virtual bool receive(int socket, int limit, QByteArray& data, quint16& sourcePort) = 0;
    // `readable` runs from the event loop while a datagram waits, until
    // cancelled or the socket is closed.
    virtual bool notifyReadable(int socket, std::function<void()> readable) = 0;
    virtual void cancelNotify(int socket) = 0;
    virtual void close(int socket) = 0;
    // The system's ARP table; false when it cannot be read.
    virtual bool readArpTable(QList<Dhcp::ArpEntry>& entries) = 0;
    // Re-arming replaces the earlier timer.
    virtual void startTimer(int milliseconds, std::function<void()> tick) = 0;
    virtual void stopTimer() = 0;
    // `done` runs once from the event loop after that time, unless the wait
    // is cancelled or replaced by the next one first.
    virtual void startWait(int milliseconds, std::function<void()> done) = 0;
    virtual void cancelWait() = 0;
    virtual void sleep(int milliseconds) = 0;
    // A modal warning; returns once the user closed it.
    virtual void warn(const QString& caption, const QString& text) = 0;
    // Why the last operation failed, for the log.
    [[nodiscard]] virtual QString lastError() const = 0;
};
