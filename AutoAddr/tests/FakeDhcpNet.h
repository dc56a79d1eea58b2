#pragma once
// The address service's platform played by a test: sockets are numbers, what
// is sent is recorded, the datagrams a socket receives and the ARP table are
// set out beforehand, failing sends are scripted, and the timer, the sleeps
// and the warnings only count. Nothing reaches a network.

#include "DhcpNet.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

class FakeDhcpNet final : public DhcpNet {
public:
    struct Sent {
        int socket;
        QByteArray data;
        DWORD address;
        quint16 port;
    };
    struct Incoming {
        QByteArray data;
        quint16 port;
    };

    int createUdp() override
    {
        if (failCreate)
            return -1;
        open.insert(nextSocket);
        return nextSocket++;
    }
    bool setReuseAddress(int socket) override { return open.contains(socket); }
    bool setBroadcast(int socket) override { return open.contains(socket); }
    bool bindToDevice(int socket, const QString& name) override
    {
        devices[socket] = name;
        return open.contains(socket);
    }
    bool bind(int socket, DWORD address, quint16 port) override
    {
        if (failBindPort == port)
            return false;
        bound[socket] = qMakePair(address, port);
        return open.contains(socket);
    }
    bool sendTo(int socket, const QByteArray& data, DWORD address, quint16 port) override
    {
        if (failSends > 0) {
            --failSends;
            return false;
        }
        sent.append({socket, data, address, port});
        if (onSend)
            onSend(sent.last());
        return open.contains(socket);
    }
    int waitReadable(int socket, int milliseconds) override
    {
        waits.append(milliseconds);
        if (waitError)
            return -1;
        return incoming.value(socket).isEmpty() ? 0 : 1;
    }
    bool receive(int socket, int limit, QByteArray& data, quint16& sourcePort) override
    {
        QList<Incoming>& queue = incoming[socket];
        if (queue.isEmpty())
            return false;
        const Incoming next = queue.takeFirst();
        data = next.data.left(limit);
        sourcePort = next.port;
        return true;
    }
    bool notifyReadable(int socket, std::function<void()> readable) override
    {
        notified[socket] = std::move(readable);
        return open.contains(socket);
    }
    void cancelNotify(int socket) override { notified.remove(socket); }
    void close(int socket) override
    {
        notified.remove(socket);
        open.remove(socket);
        closed.append(socket);
    }
    bool readArpTable(QList<Dhcp::ArpEntry>& entries) override
    {
        if (!arpReadable)
            return false;
        entries = arp;
        return true;
    }
    void startTimer(int, std::function<void()> tick) override { timer = std::move(tick); }
    void stopTimer() override { timer = nullptr; }
    void sleep(int milliseconds) override { sleeps.append(milliseconds); }
    void warn(const QString& caption, const QString& text) override { warnings.append(caption + '|' + text); }
    [[nodiscard]] QString lastError() const override { return QStringLiteral("scripted"); }

    // A client datagram arriving at the socket that takes notifications.
    bool deliver(int socket, const QByteArray& data, quint16 port = 68)
    {
        if (!notified.contains(socket))
            return false;
        incoming[socket].append({data, port});
        const auto readable = notified.value(socket);
        readable();
        return true;
    }
    // The socket that waits for clients, -1 for none.
    [[nodiscard]] int serverSocket() const { return notified.isEmpty() ? -1 : notified.keys().first(); }

    int nextSocket = 3;
    bool failCreate = false;
    int failBindPort = -1;
    int failSends = 0;
    bool waitError = false;
    bool arpReadable = true;
    QSet<int> open;
    QList<int> closed;
    QHash<int, QString> devices;
    QHash<int, QPair<DWORD, quint16>> bound;
    QList<Sent> sent;
    std::function<void(const Sent&)> onSend;
    QHash<int, QList<Incoming>> incoming;
    QHash<int, std::function<void()>> notified;
    QList<Dhcp::ArpEntry> arp;
    std::function<void()> timer;
    QList<int> waits;
    QList<int> sleeps;
    QStringList warnings;
};
