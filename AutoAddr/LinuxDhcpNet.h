#pragma once
// The address service's platform on Linux: POSIX UDP sockets (the device
// binding is SO_BINDTODEVICE), QSocketNotifier for their readable data,
// /proc/net/arp, QTimers and a warning box owned by the server's dialog.
// Ports 67 and 68 need the capability CAP_NET_BIND_SERVICE. GUI thread.

#include "DhcpNet.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QSocketNotifier;
class QTimer;
class QWidget;

class LinuxDhcpNet final : public DhcpNet {
public:
    // Warnings are owned by `owner`; the ARP table is read from `arpPath`.
    explicit LinuxDhcpNet(QWidget* owner = nullptr, QString arpPath = QStringLiteral("/proc/net/arp"));
    ~LinuxDhcpNet() override;
    LinuxDhcpNet(const LinuxDhcpNet&) = delete;
    LinuxDhcpNet& operator=(const LinuxDhcpNet&) = delete;

    int createUdp() override;
    bool setReuseAddress(int socket) override;
    bool setBroadcast(int socket) override;
    bool bindToDevice(int socket, const QString& interfaceName) override;
    bool bind(int socket, DWORD address, quint16 port) override;
    bool sendTo(int socket, const QByteArray& data, DWORD address, quint16 port) override;
    bool receive(int socket, int limit, QByteArray& data, quint16& sourcePort) override;
    bool notifyReadable(int socket, std::function<void()> readable) override;
    void cancelNotify(int socket) override;
    void close(int socket) override;
    bool readArpTable(QList<Dhcp::ArpEntry>& entries) override;
    void startTimer(int milliseconds, std::function<void()> tick) override;
    void stopTimer() override;
    void startWait(int milliseconds, std::function<void()> done) override;
    void cancelWait() override;
    void sleep(int milliseconds) override;
    void warn(const QString& caption, const QString& text) override;
    [[nodiscard]] QString lastError() const override { return m_lastError; }

private:
    bool fail(const char* what);

    QPointer<QWidget> m_owner;
    QString m_arpPath;
    QHash<int, QSocketNotifier*> m_notifiers;
    std::unique_ptr<QTimer> m_timer;
    std::unique_ptr<QTimer> m_wait;
    std::function<void()> m_waitDone;
    QString m_lastError;
};
