#include "SingleInstance.h"

#include "MainLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString instanceSocketPath(const QString& name)
{
    return QDir(runtimeFolder()).filePath(name);
}

// The listening socket at `path`, open to its owner only, as QLocalServer's
// user access option makes it; -1 where it cannot be made here. That option
// makes, renames and removes a folder beside the socket at every start, which
// took 2 to 5 ms of it on a disk slow to make folders. Here the socket is
// bound in the runtime folder, which no other user may enter, and closed to
// the others before it listens; every hand-over's peer is checked besides.
int ownerOnlySocket(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    constexpr int kBacklog = 50; // QLocalServer's own
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (::chmod(encoded.constData(), S_IRWXU) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        ::unlink(encoded.constData());
        return -1;
    }
    return fd;
}

constexpr char handOverAck = 1;

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath() const
{
    return instanceSocketPath(m_name);
}

bool SingleInstance::tryLock()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return true;
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(m_name + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // A lock that cannot be taken for another reason than a running owner
    // must not keep the program from starting: it then runs without one.
    if (m_lock->error() != QLockFile::LockFailedError) {
        qCWarning(lcMain) << "no single-instance lock in" << folder;
        m_lock.reset();
        return true;
    }
    m_lock.reset();
    return false;
}

bool SingleInstance::listen()
{
    if (!m_lock)
        return false;
    // We hold the lock, so a socket left there belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    const int socket = ownerOnlySocket(socketPath());
    if (socket >= 0 && m_server->listen(qintptr(socket)))
        return true;
    if (socket >= 0) {
        ::close(socket);
        QLocalServer::removeServer(socketPath());
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        qCWarning(lcMain) << "no hand-over socket:" << m_server->errorString();
        return false;
    }
    return true;
}

bool SingleInstance::peerIsSameUser(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
        return false;
    return peer.uid == getuid();
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            qCWarning(lcMain) << "refused a hand-over from another user";
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readBlock(socket); });
        readBlock(socket);
    }
}

void SingleInstance::readBlock(QLocalSocket* socket)
{
    QByteArray block = socket->property("block").toByteArray();
    block += socket->readAll();
    if (block.size() > maxBlock) {
        qCWarning(lcMain) << "refused an oversized hand-over";
        socket->abort();
        return;
    }
    if (!block.contains('\0')) {
        socket->setProperty("block", block);
        return;
    }
    socket->setProperty("block", QByteArray());
    socket->write(&handOverAck, 1);
    socket->flush();
    emit pathReceived(block);
}

QByteArray SingleInstance::handOverBlock(int argc, char** argv)
{
    const char* path = argc >= 2 && argv && argv[1] ? argv[1] : "";
    return QByteArray(path, int(qstrlen(path)) + 1);
}

bool SingleInstance::sendPathToRunningInstance(int argc, char** argv, const QString& name, int timeoutMs)
{
    const QByteArray block = handOverBlock(argc, argv);
    if (block.size() > maxBlock)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath(name));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(block);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // Like the synchronous send it replaces: return once the receiver took it.
    return socket.waitForReadyRead(int(deadline.remainingTime())) && socket.read(1) == QByteArray(1, handOverAck);
}

SingleInstance::HandOver SingleInstance::handOver(const QByteArray& block, int quietMs,
                                                  const std::function<bool()>& stillWaiting)
{
    if (block.size() > maxBlock) {
        qCWarning(lcMain) << "the argument is too long to hand over to the running instance";
        return HandOver::GivenUp;
    }
    constexpr int roundMs = 100;
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    bool waitingLogged = false;
    const auto keepWaiting = [&] {
        if (waited.elapsed() < quietMs)
            return true;
        if (!told)
            qCWarning(lcMain) << "the running instance does not answer: this start waits for it";
        told = true;
        return stillWaiting();
    };
    for (;;) {
        // An instance that ended meanwhile leaves the lock to this start.
        if (tryLock())
            return HandOver::InstanceEnded;
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(roundMs)) {
            // Not listening yet (it takes the lock before it listens) or no
            // longer: a local connection fails at once, so the round waits.
            QThread::msleep(roundMs);
            if (!keepWaiting())
                return HandOver::GivenUp;
            continue;
        }
        if (!waitingLogged)
            qCInfo(lcMain) << "waiting for the running instance to take the hand-over";
        waitingLogged = true;
        socket.write(block);
        while (socket.state() == QLocalSocket::ConnectedState) {
            socket.waitForBytesWritten(0);
            if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(roundMs)) {
                if (socket.read(1) == QByteArray(1, handOverAck))
                    return HandOver::Taken;
                break;
            }
            if (!keepWaiting())
                return HandOver::GivenUp;
        }
        // Let go without an answer: the instance is ending, or refused the
        // block; the next round finds which.
        QThread::msleep(roundMs);
        if (!keepWaiting())
            return HandOver::GivenUp;
    }
}
