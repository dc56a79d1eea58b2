#include "SingleInstance.h"

#include "MainLog.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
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

constexpr int handOverTimeoutMs = 5000;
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
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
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

bool SingleInstance::sendPathToRunningInstance(int argc, char** argv, const QString& name)
{
    if (argc < 2 || !argv || !argv[1])
        return false;
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath(name));
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    const QByteArray block(argv[1], int(qstrlen(argv[1])) + 1);
    if (block.size() > maxBlock)
        return false;
    socket.write(block);
    if (!socket.waitForBytesWritten(handOverTimeoutMs))
        return false;
    // Like the synchronous send it replaces: return once the receiver took it.
    return socket.waitForReadyRead(handOverTimeoutMs) && socket.read(1) == QByteArray(1, handOverAck);
}
