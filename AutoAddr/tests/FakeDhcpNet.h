#pragma once
// The address service's platform played by a test: sockets are numbers, what
// is sent is recorded, the datagrams a socket receives and the ARP table are
// set out beforehand or delivered as if from the event loop, failing sends
// are scripted, the one-shot wait runs when the test lets its time pass, and
// the timer, the sleeps and the warnings only count. Nothing reaches a
// network.

#include "DhcpNet.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <utility>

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
    bool receive(int socket, int limit, QByteArray& data, quint16& sourcePort) override
    {
        QList<Incoming>& queue = incoming[socket];
        if (queue.isEmpty() || failReceive)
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
    void startWait(int milliseconds, std::function<void()> done) override
    {
        waits.append(milliseconds);
        wait = std::move(done);
    }
    void cancelWait() override { wait = nullptr; }
    void sleep(int milliseconds) override { sleeps.append(milliseconds); }
    void warn(const QString& caption, const QString& text) override { warnings.append(caption + '|' + text); }
    [[nodiscard]] QString lastError() const override { return QStringLiteral("scripted"); }

    // The wait's time has passed: what waited runs. False when nothing
    // waited.
    bool elapse()
    {
        const std::function<void()> done = std::exchange(wait, nullptr);
        if (done)
            done();
        return bool(done);
    }
    // Every wait runs out, one after the other; how many there were.
    int elapseAll()
    {
        int passed = 0;
        while (elapse())
            ++passed;
        return passed;
    }
    // A datagram arriving at a socket that takes notifications.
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
    [[nodiscard]] int serverSocket() const
    {
        for (auto at = notified.begin(); at != notified.end(); ++at) {
            if (bound.value(at.key()).second == 67)
                return at.key();
        }
        return -1;
    }

    int nextSocket = 3;
    bool failCreate = false;
    int failBindPort = -1;
    int failSends = 0;
    bool failReceive = false;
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
    std::function<void()> wait;
    QList<int> waits;
    QList<int> sleeps;
    QStringList warnings;
};
