// The shipped address server on a network of the test's own: inside a user
// and network namespace, the server's end of a veth pair carries 10.9.8.1/24
// and a second pair's 10.9.9.1/24; the other ends sit in a peer namespace,
// where the first carries 10.9.8.2 (so that address answers ARP) and the
// scripted clients and the rival server run (NetnsPeer.cpp). Skipped where
// namespaces cannot be made.
#include "ComRuntime.h"
#include "Registry.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Builds both namespaces and runs `command` in the server's; the peer's
// namespace is named by $PEER.
const QString networkScript = QStringLiteral(
    "ip link set lo up && ip link add v0 type veth peer name v1 && ip link add v2 type veth peer name v3"
    " && ip addr add 10.9.8.1/24 dev v0 && ip link set v0 up && ip addr add 10.9.9.1/24 dev v2 && ip link set v2 up"
    " || exit 77\n"
    "unshare --net sleep 600 & holder=$!\n"
    "while [ \"$(readlink /proc/$holder/ns/net)\" = \"$(readlink /proc/self/ns/net)\" ]; do sleep 0.01; done\n"
    "ip link set v1 netns $holder && ip link set v3 netns $holder || exit 77\n"
    "export PEER=/proc/$holder/ns/net\n"
    "nsenter --net=$PEER sh -c 'ip link set lo up && ip link set v1 up && ip link set v3 up"
    " && ip addr add 10.9.8.2/24 dev v1 && ip addr add 10.9.9.5/24 dev v3' || exit 77\n"
    "\"$@\"; status=$?\n"
    "kill $holder\n"
    "exit $status\n");

class AutoAddrNetns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath(QStringLiteral("registry.json"));
        setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
        ASSERT_EQ(runRegsvr({"/s", QString::fromUtf8(AUTOADDR_SERVER)}), 0);
    }

    // The server's steps (see NetnsPeer.cpp) over the range 10.9.8.1 to
    // 10.9.8.20; its output lines, or a skip.
    QStringList runServer(const QStringList& steps)
    {
        return runInNamespace(QStringList{QString::fromUtf8(AUTOADDR_NETNS), "server", "10.9.8.1", "1", "20"} + steps);
    }

    // A program in the server's namespace; its output lines, or a skip.
    QStringList runInNamespace(const QStringList& command)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARNEL_REGISTRY"), registry);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("NETNS_PEER_PROGRAM"), QString::fromUtf8(AUTOADDR_NETNS));
        QDir(dir.path()).mkpath(QStringLiteral("documents"));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("TARNEL_DOCUMENTS"), dir.filePath(QStringLiteral("documents")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("unshare"),
                  QStringList{"--user", "--map-root-user", "--net", "sh", "-c", networkScript, "sh"} + command);
        if (!run.waitForStarted()) {
            skipped = "unshare cannot be started here";
            return {};
        }
        EXPECT_TRUE(run.waitForFinished(120000));
        const QByteArray errors = run.readAllStandardError();
        if (run.exitCode() == 77 || (run.exitCode() != 0 && errors.contains("unshare"))) {
            skipped = "no network namespace of our own here: " + errors.toStdString();
            return {};
        }
        EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
        log = errors;
        return QString::fromLocal8Bit(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString registry;
    std::string skipped;
    QByteArray log;
};

} // namespace

// Start returns while the probe waits its 2 seconds, and the event loop
// runs meanwhile. Then the first free pool address (the own .1 and the held
// .2 skipped) is offered and acknowledged and counted; a client behind the
// other veth pair gets no answer.
TEST_F(AutoAddrNetns, AClientGetsTheFirstFreeAddressOnlyOnTheChosenAdapter)
{
    const QStringList lines =
        runServer({"start", "turn", "started", "client:v1:66:3000", "client:v3:67:1000", "counter"});
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(lines, (QStringList{"start pending", "turned pending", "start ok", "offer 10.9.8.3", "ack 10.9.8.3",
                                  "none", "counter 1"}))
        << lines.join('|').toStdString() << log.toStdString();
}

TEST_F(AutoAddrNetns, AnotherServerAnsweringTheProbeFailsTheStart)
{
    const QStringList lines = runServer({"responder:v1", "start", "started"});
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(lines, (QStringList{"listening", "start pending", "start failed"}))
        << lines.join('|').toStdString() << log.toStdString();
}

// End to end: the main window starts with nothing stored and shows the
// Network Setup dialog; the user picks the adapter 10.9.8.1 with "Enable"
// checked; a client then gets its address and the window's counter reading
// sees it.
TEST_F(AutoAddrNetns, EnablingTheServiceInNetworkSetupServesAClient)
{
    ASSERT_EQ(runRegsvr({"/s", QString::fromUtf8(AUTOADDR_DOC_SERVER), QString::fromUtf8(AUTOADDR_TRANSLATOR)}), 0);
    const QStringList lines = runInNamespace({QString::fromUtf8(AUTOADDR_NETNS_WINDOW)});
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(lines, (QStringList{"running", "offer 10.9.8.3", "ack 10.9.8.3", "counter 1"}))
        << lines.join('|').toStdString() << log.toStdString();
}

// A first start in a fresh documents folder: Network Setup shows with the
// service off and nothing bound to the DHCP port, also once an adapter is
// picked; only the user's tick binds it. The user's untick is stored at
// once: a start after a run that ended without its orderly exit keeps the
// service off on the adapter chosen, without asking again.
TEST_F(AutoAddrNetns, AFirstStartServesNothingUntilTheUserTicksAndTheirOffHolds)
{
    ASSERT_EQ(runRegsvr({"/s", QString::fromUtf8(AUTOADDR_DOC_SERVER), QString::fromUtf8(AUTOADDR_TRANSLATOR)}), 0);
    const QStringList first = runInNamespace({QString::fromUtf8(AUTOADDR_NETNS_WINDOW), "first"});
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(first.join('|').toStdString(),
              "shown unticked Stop port free|picked unticked Stop port free|ticked ticked Running port bound|"
              "unticked unticked Stop port free|started unticked Stop port free")
        << log.toStdString();

    const QStringList again = runInNamespace({QString::fromUtf8(AUTOADDR_NETNS_WINDOW), "again"});
    EXPECT_EQ(again.join('|').toStdString(), "started unticked Stop port free") << log.toStdString();
}
