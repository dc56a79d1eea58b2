/*
 * Builds and tears down a virtual Ethernet link between two network namespaces by running the ip
 * program. create keeps a descriptor of the starting namespace, moves the thread into a new one
 * and keeps a descriptor of that too; ip uses the two to step out and back around a single
 * command. m_pair records that the link exists, so remove, which also serves failed set-ups and
 * the destructor, knows whether there is anything to delete.
 */
#include "SimNetwork.h"

#include <QHostAddress>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// The devices' end of the pair, inside the namespace.
const QString kDevicesEnd = QStringLiteral("sim0");
constexpr int kPrefixLength = 16;

QString withPrefix(quint32 address)
{
    return QHostAddress(address).toString() + QLatin1Char('/') + QString::number(kPrefixLength);
}

} // namespace

SimNetwork::~SimNetwork()
{
    remove();
}

bool SimNetwork::ip(const QStringList& arguments, bool outside, QString& error) const
{
    // A program started from this thread runs in the thread's namespace.
    if (outside && ::setns(m_outside, CLONE_NEWNET) != 0) {
        error =
            QStringLiteral("cannot return to this machine's network: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    QProcess run;
    run.start(QStringLiteral("ip"), arguments);
    const bool started = run.waitForStarted();
    // Waits at most ten seconds; a run still going then counts as failed, and QProcess kills it
    // when it goes out of scope.
    const bool finished = started && run.waitForFinished(10000);
    // Going back comes before the result is looked at, so a failed command also leaves the thread
    // in the devices' namespace.
    if (outside && ::setns(m_inside, CLONE_NEWNET) != 0) {
        error =
            QStringLiteral("cannot return to the devices' network: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (!started) {
        error = QStringLiteral("the program ip cannot be run (package iproute2)");
        return false;
    }
    if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        error =
            QStringLiteral("ip %1: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(run.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool SimNetwork::create(const QList<quint32>& deviceAddresses, QString& error)
{
    // Must be opened before unshare: afterwards the same path leads to the new namespace.
    m_outside = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_outside < 0) {
        error = QStringLiteral("cannot open this machine's network namespace: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        error = QStringLiteral("a network of its own needs root: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_inside = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_inside < 0) {
        error = QStringLiteral("cannot open the devices' network namespace: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const QString adapter = QString::fromLatin1(kAdapter);
    // The path carries this program's process ID because ip resolves it in its own process, where
    // "self" would be ip and this close-on-exec descriptor is not open.
    const QString outsidePath = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(m_outside);
    if (!ip({QStringLiteral("link"), QStringLiteral("add"), kDevicesEnd, QStringLiteral("type"), QStringLiteral("veth"),
             QStringLiteral("peer"), QStringLiteral("name"), adapter, QStringLiteral("netns"), outsidePath},
            false, error)) {
        error += QStringLiteral(" (is another devsim --netns running? It owns the adapter %1)").arg(adapter);
        return false;
    }
    // Set as soon as the link exists, so that a failure in any later step has remove delete it.
    m_pair = true;
    // The chain stops at the first failure, which keeps that step's message in error. The loopback
    // of a new namespace starts down and has to be brought up as well.
    bool ok =
        ip({QStringLiteral("addr"), QStringLiteral("add"), withPrefix(kPcAddress), QStringLiteral("dev"), adapter},
           true, error)
        && ip({QStringLiteral("link"), QStringLiteral("set"), adapter, QStringLiteral("up")}, true, error)
        && ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}, false,
              error);
    for (quint32 address : deviceAddresses) {
        ok = ok
             && ip({QStringLiteral("addr"), QStringLiteral("add"), withPrefix(address), QStringLiteral("dev"),
                    kDevicesEnd},
                   false, error);
    }
    ok = ok && ip({QStringLiteral("link"), QStringLiteral("set"), kDevicesEnd, QStringLiteral("up")}, false, error);
    if (!ok)
        remove();
    return ok;
}

void SimNetwork::remove()
{
    // Removing one end removes both; the namespace itself goes with the
    // program.
    if (m_pair) {
        // A separate string, so that cleaning up after a failed create does not overwrite the
        // reason it reports.
        QString ignored;
        (void)ip({QStringLiteral("link"), QStringLiteral("del"), kDevicesEnd}, false, ignored);
        m_pair = false;
    }
    // Resetting to -1 makes a second call harmless, such as the destructor's after a failed
    // create. The thread itself stays in the inner namespace.
    for (int* fd : {&m_inside, &m_outside}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}
