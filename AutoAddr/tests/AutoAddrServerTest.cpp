// The shipped module: its registration, its creation through the registry,
// its adapters inside a network namespace of the test's own, and the main
// program that creates it at start-up.
#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXInterfaces.h"
#include "Registry.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace {

// The adapter list the server builds on this machine: one entry per
// interface and IPv4 address.
LONG systemAdapterCount()
{
    LONG count = 0;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            count += iface.index() > 0 && entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
    }
    return count;
}

// The default value of HKEY_CLASSES_ROOT\<path>, or a null string.
QString classesValue(const QString& path, const char* name = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.toLocal8Bit().constData(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char text[256] = {};
    DWORD size = sizeof text - 1;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? QString::fromLocal8Bit(text) : QString();
}

const QString clsidText = QStringLiteral("{162EFE29-74D7-412C-88C1-D28850F15691}");
const QString progId = QStringLiteral("Auto IP Address Assigner");

} // namespace

class AutoAddrServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath(QStringLiteral("registry.json"));
        setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        CoFreeUnusedLibraries();
        EXPECT_EQ(kxLoadedServerCount(), 0);
        CoUninitialize();
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARNEL_REGISTRY"), registry);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QTemporaryDir dir;
    QString registry;
};

TEST_F(AutoAddrServer, RegistersItselfAndIsCreatedThroughTheRegistry)
{
    ASSERT_EQ(guidToString(CLSID_CAutoAssigner), clsidText);
    ASSERT_EQ(runRegsvr({"/s", QString::fromUtf8(AUTOADDR_SERVER)}), 0);
    EXPECT_EQ(classesValue("CLSID\\" + clsidText), progId);
    EXPECT_EQ(classesValue("CLSID\\" + clsidText + "\\InprocServer32", "ThreadingModel"), QStringLiteral("Apartment"));
    EXPECT_EQ(classesValue("CLSID\\" + clsidText + "\\ProgID"), progId);
    EXPECT_EQ(classesValue(progId + "\\CLSID"), clsidText);

    {
        KXComPtr<IIPAdrsAssign> server;
        ASSERT_EQ(
            CoCreateInstance(CLSID_CAutoAssigner, nullptr, CLSCTX_INPROC_SERVER, IID_IIPAdrsAssign, server.putVoid()),
            S_OK);
        LONG count = -1;
        EXPECT_EQ(server->GetAdapterCount(&count), S_OK);
        EXPECT_EQ(count, systemAdapterCount());
        EXPECT_EQ(server->ShowDialog(0), S_OK);
    }

    ASSERT_EQ(runRegsvr({"/u", "/s", QString::fromUtf8(AUTOADDR_SERVER)}), 0);
    EXPECT_TRUE(classesValue("CLSID\\" + clsidText).isNull());
    EXPECT_TRUE(classesValue(progId + "\\CLSID").isNull());
}

// A network of the test's own: loopback and a veth pair, one end with two
// addresses, the second added being the lower.
TEST_F(AutoAddrServer, InANamespaceItListsEachAddressOfAnInterfaceWithItsFirstAddress)
{
    const QString setUp = QStringLiteral(
        "ip link set lo up && ip link add v0 type veth peer name v1 && ip link set v0 address 02:00:00:aa:bb:cc"
        " && ip addr add 10.9.8.7/24 dev v0 && ip addr add 10.9.8.1/24 dev v0");
    QProcess probe;
    probe.setProcessEnvironment(environment());
    probe.start(QStringLiteral("unshare"), {"--user", "--map-root-user", "--net", "sh", "-c",
                                            setUp + " || exit 77; exec \"$0\"", QString::fromUtf8(AUTOADDR_PROBE)});
    if (!probe.waitForStarted())
        GTEST_SKIP() << "unshare cannot be started here";
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QByteArray errors = probe.readAllStandardError();
    if (probe.exitCode() == 77 || (probe.exitCode() != 0 && errors.contains("unshare")))
        GTEST_SKIP() << "no network namespace of our own here: " << errors.toStdString();

    ASSERT_EQ(runRegsvr({"/s", QString::fromUtf8(AUTOADDR_SERVER)}), 0);
    probe.start(QStringLiteral("unshare"), {"--user", "--map-root-user", "--net", "sh", "-c", setUp + " && exec \"$0\"",
                                            QString::fromUtf8(AUTOADDR_PROBE)});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.value(0), QStringLiteral("count 3"));
    QStringList names;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split('\t');
        ASSERT_EQ(fields.size(), 5) << lines.at(i).toStdString();
        EXPECT_EQ(fields.at(0), QString::number(i - 1));
        names << fields.at(1);
        if (fields.at(1) == QStringLiteral("lo")) {
            EXPECT_EQ(fields.at(2), QStringLiteral("7F000001"));
            EXPECT_EQ(fields.at(4), QStringLiteral("000000FF"));
        } else {
            EXPECT_EQ(fields.at(2), QStringLiteral("0A090801"));
            EXPECT_EQ(fields.at(3), QStringLiteral("020000AABBCC"));
            EXPECT_EQ(fields.at(4), QStringLiteral("00FFFFFF"));
        }
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"lo", "v0", "v0"}));
}

// Whether this machine lists an adapter the main program could use (an
// IPv4 address other than 0 and 127.0.0.1).
bool hasUsableAdapter()
{
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback()
                && entry.ip().toIPv4Address() != 0)
                return true;
        }
    }
    return false;
}

// Whether a network namespace of our own (with a user namespace) can be made.
bool namespacesAllowed()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"--user", "--map-root-user", "--net", "true"});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// As ./run starts it: the build's servers registered, the program started.
// With nothing stored, a first start with a usable adapter asks for the
// interface before the window shows; the program therefore runs in a network
// of its own with only the loopback interface, which it lists but cannot
// use, unless this machine has no usable adapter anyway.
TEST_F(AutoAddrServer, TheMainProgramCreatesTheServerAndListsItsAdapters)
{
    const bool isolated = hasUsableAdapter();
    if (isolated && !namespacesAllowed())
        GTEST_SKIP() << "the first start would ask for the network interface, and no network namespace can be made";
    // The servers ./run registers: a main window without its Translator
    // stops at the tree window's error box.
    ASSERT_EQ(runRegsvr({"/s", QString::fromUtf8(AUTOADDR_DOC_SERVER), QString::fromUtf8(AUTOADDR_TRANSLATOR),
                         QString::fromUtf8(AUTOADDR_SERVER)}),
              0);
    QDir(dir.path()).mkpath(QStringLiteral("documents"));
    QDir(dir.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TARNEL_DOCUMENTS"), dir.filePath(QStringLiteral("documents")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    QProcess program;
    program.setProcessEnvironment(env);
    if (isolated)
        program.start(QStringLiteral("unshare"),
                      {"--user", "--map-root-user", "--net", "sh", "-c", "ip link set lo up && exec \"$0\"",
                       QString::fromUtf8(AUTOADDR_TARNEL)});
    else
        program.start(QString::fromUtf8(AUTOADDR_TARNEL), {});
    ASSERT_TRUE(program.waitForStarted());

    const LONG count = isolated ? 1 : systemAdapterCount();
    const QByteArray listed =
        count > 0 ? "the address server lists " + QByteArray::number(qlonglong(count)) + " network adapters"
                  : QByteArray("the address server lists no network adapters");
    QByteArray log;
    QElapsedTimer timer;
    timer.start();
    // A stop request is taken once the window is up.
    const QByteArray shown("main window shown");
    while (!(log.contains(listed) && log.contains(shown)) && timer.elapsed() < 60000
           && program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        log += program.readAllStandardError();
    }
    EXPECT_TRUE(log.contains(listed)) << log.toStdString();
    ASSERT_TRUE(log.contains(shown)) << log.toStdString();
    EXPECT_FALSE(log.contains("no address server")) << log.toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(60000));
    log += program.readAllStandardError();
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("servers still loaded: 0")) << log.toStdString();
}
