#include "LinuxDhcpNet.h"

#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in socketAddress(DWORD address, quint16 port)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // Both are network order already.
    std::memcpy(&where.sin_addr.s_addr, &address, 4);
    return where;
}

bool setFlag(int socket, int option)
{
    const int on = 1;
    return setsockopt(socket, SOL_SOCKET, option, &on, sizeof on) == 0;
}

} // namespace

LinuxDhcpNet::LinuxDhcpNet(QWidget* owner, QString arpPath)
    : m_owner(owner), m_arpPath(std::move(arpPath)), m_wait(std::make_unique<QTimer>())
{
    m_wait->setSingleShot(true);
    QObject::connect(m_wait.get(), &QTimer::timeout, m_wait.get(), [this] {
        // What runs may start the next wait.
        if (const std::function<void()> done = std::exchange(m_waitDone, nullptr))
            done();
    });
}

LinuxDhcpNet::~LinuxDhcpNet()
{
    for (QSocketNotifier* notifier : std::as_const(m_notifiers))
        delete notifier;
}

bool LinuxDhcpNet::fail(const char* what)
{
    m_lastError = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

int LinuxDhcpNet::createUdp()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        fail("socket");
    return socket;
}

bool LinuxDhcpNet::setReuseAddress(int socket)
{
    return setFlag(socket, SO_REUSEADDR) || fail("SO_REUSEADDR");
}

bool LinuxDhcpNet::setBroadcast(int socket)
{
    return setFlag(socket, SO_BROADCAST) || fail("SO_BROADCAST");
}

bool LinuxDhcpNet::bindToDevice(int socket, const QString& interfaceName)
{
    const QByteArray name = interfaceName.toLocal8Bit();
    if (name.isEmpty() || name.size() >= 16) {
        errno = ENODEV;
        return fail("SO_BINDTODEVICE");
    }
    return setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, name.constData(), socklen_t(name.size())) == 0
           || fail("SO_BINDTODEVICE");
}

bool LinuxDhcpNet::bind(int socket, DWORD address, quint16 port)
{
    const sockaddr_in where = socketAddress(address, port);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0 || fail("bind");
}

bool LinuxDhcpNet::sendTo(int socket, const QByteArray& data, DWORD address, quint16 port)
{
    const sockaddr_in where = socketAddress(address, port);
    const ssize_t sent = ::sendto(socket, data.constData(), std::size_t(data.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&where), sizeof where);
    return sent == data.size() || fail("sendto");
}

bool LinuxDhcpNet::receive(int socket, int limit, QByteArray& data, quint16& sourcePort)
{
    data.resize(limit);
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got =
        ::recvfrom(socket, data.data(), std::size_t(limit), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) {
        data.clear();
        return fail("recvfrom");
    }
    data.resize(int(got));
    sourcePort = ntohs(from.sin_port);
    return true;
}

bool LinuxDhcpNet::notifyReadable(int socket, std::function<void()> readable)
{
    cancelNotify(socket);
    auto* notifier = new QSocketNotifier(socket, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [readable = std::move(readable)] { readable(); });
    m_notifiers.insert(socket, notifier);
    return true;
}

void LinuxDhcpNet::cancelNotify(int socket)
{
    if (QSocketNotifier* notifier = m_notifiers.take(socket)) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
}

void LinuxDhcpNet::close(int socket)
{
    cancelNotify(socket);
    if (socket >= 0)
        ::close(socket);
}

bool LinuxDhcpNet::readArpTable(QList<Dhcp::ArpEntry>& entries)
{
    QFile file(m_arpPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    entries = Dhcp::parseArpTable(file.read(1 << 20));
    return true;
}

void LinuxDhcpNet::startTimer(int milliseconds, std::function<void()> tick)
{
    stopTimer();
    m_timer = std::make_unique<QTimer>();
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [tick = std::move(tick)] { tick(); });
    m_timer->start(milliseconds);
}

void LinuxDhcpNet::stopTimer()
{
    // A stop may come from inside the tick (through a nested loop).
    if (m_timer) {
        m_timer->stop();
        m_timer.release()->deleteLater();
    }
}

void LinuxDhcpNet::startWait(int milliseconds, std::function<void()> done)
{
    m_waitDone = std::move(done);
    m_wait->start(milliseconds);
}

void LinuxDhcpNet::cancelWait()
{
    m_wait->stop();
    m_waitDone = nullptr;
}

void LinuxDhcpNet::sleep(int milliseconds)
{
    QThread::msleep(ulong(milliseconds));
}

void LinuxDhcpNet::warn(const QString& caption, const QString& text)
{
    QMessageBox::warning(m_owner, caption, text, QMessageBox::Ok);
}
