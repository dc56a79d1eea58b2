#pragma once
// One running instance per user. The first start takes a lock file and listens
// on a local socket, both in the user's own runtime folder (XDG_RUNTIME_DIR,
// which only that user can enter); a later start finds the lock taken, hands
// its first argument (or an empty one, which asks the running instance to
// show its window) over through the socket and ends. A running instance that
// does not take the hand-over within a second is given up: the new start
// runs on its own and takes the later hand-overs.
//
// The receiver also checks the peer's user id on the socket itself, so that
// a socket reached by another user (a runtime folder opened up by mistake)
// cannot feed it paths. GUI thread.

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SingleInstance)
public:
    // name: the lock's and the socket's name in the runtime folder.
    explicit SingleInstance(const QString& name = QStringLiteral("SORVEK_Tarnel"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (it holds the lock).
    [[nodiscard]] bool tryLock();
    // Starts listening for hand-overs; needs the lock and an application object.
    bool listen();
    [[nodiscard]] QString socketPath() const;

    // Sends the first argument (bytes as the process received them, with a
    // terminating zero; only the zero without an argument) to the running
    // instance and waits until it took it, at most timeoutMs in all. False
    // when nothing took it in that time.
    static bool sendPathToRunningInstance(int argc, char** argv, const QString& name = QStringLiteral("SORVEK_Tarnel"),
                                          int timeoutMs = handOverTimeoutMs);
    // After a hand-over nobody took: listen lets this process take the
    // socket over from the instance that holds the lock and does not answer.
    void replaceSilentInstance() { m_replacing = true; }

    // Whether the process at the other end of a connected local socket runs
    // as this process's user.
    [[nodiscard]] static bool peerIsSameUser(qintptr socketDescriptor);

    // The longest hand-over taken: a path, not a file.
    static constexpr int maxBlock = 64 * 1024;
    // How long a start waits for the running instance to take its hand-over.
    static constexpr int handOverTimeoutMs = 1000;

signals:
    // The block as sent, terminator included when there was one.
    void pathReceived(const QByteArray& block);

private:
    void acceptConnection();
    void readBlock(QLocalSocket* socket);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_replacing = false;
};
