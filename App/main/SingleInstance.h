#pragma once
// One running instance per user. The first start takes a lock file and listens
// on a local socket, both in the user's own runtime folder (XDG_RUNTIME_DIR,
// which only that user can enter); a later start finds the lock taken, hands
// its first argument (or an empty one, which asks the running instance to
// show its window) over through the socket and ends. A running instance that
// is slow to answer (busy, loaded, stopped) is waited for as long as it holds
// the lock: a second program would share its settings and its working
// folder, which each start empties. Only once the lock comes free does the
// waiting start run itself.
//
// The receiver also checks the peer's user id on the socket itself, so that
// a socket reached by another user (a runtime folder opened up by mistake)
// cannot feed it paths. GUI thread.

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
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

    // What a start hands over: the first argument (bytes as the process
    // received them) with a terminating zero; only the zero without one.
    [[nodiscard]] static QByteArray handOverBlock(int argc, char** argv);
    // Sends the block of the arguments to the running instance and waits
    // until it took it, at most timeoutMs in all. False when nothing took it
    // in that time.
    static bool sendPathToRunningInstance(int argc, char** argv, const QString& name = QStringLiteral("SORVEK_Tarnel"),
                                          int timeoutMs = handOverTimeoutMs);

    enum class HandOver {
        Taken,         // the running instance took the block
        InstanceEnded, // the lock came free: this process holds it now
        GivenUp,       // stillWaiting said to stop, or the block is too long
    };
    // For a start that did not get the lock: hands the block to the instance
    // that holds it, trying again while it does not listen yet or lets the
    // connection go, for as long as it holds the lock. Once it has not
    // answered for quietMs, stillWaiting is called on every round (a few
    // times a second) until it returns false. Blocks the calling thread.
    HandOver handOver(const QByteArray& block, int quietMs, const std::function<bool()>& stillWaiting);

    // Whether the process at the other end of a connected local socket runs
    // as this process's user.
    [[nodiscard]] static bool peerIsSameUser(qintptr socketDescriptor);

    // The longest hand-over taken: a path, not a file.
    static constexpr int maxBlock = 64 * 1024;
    // How long sendPathToRunningInstance waits by default.
    static constexpr int handOverTimeoutMs = 1000;
    // How long a start waits for the running instance before it tells the
    // user that it is waiting: a start on a loaded machine takes seconds.
    static constexpr int quietBeforeTellingMs = 3000;

signals:
    // The block as sent, terminator included when there was one.
    void pathReceived(const QByteArray& block);

private:
    void acceptConnection();
    void readBlock(QLocalSocket* socket);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
