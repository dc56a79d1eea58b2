// The two ends of the address service's tests in a network namespace of
// their own (AutoAddrNetnsTest.cpp):
//   client <interface> <n> <wait ms>   a DHCP client with hardware address
//       02:00:00:00:00:<n> on that interface: DISCOVER, and REQUEST for what
//       is offered; prints "offer <address>", "ack <address>" or "none".
//   responder <interface>   another DHCP server: prints "listening", answers
//       the first DISCOVER with transaction id 12 34 56 78, prints "answered".
//   server <own address> <first> <last> <step>...
//       the shipped address server made through the registry on the adapter
//       of that address with the range <first> to <last> (last octets); the
//       steps run in order: "responder:<if>" and "client:<if>:<n>:<ms>" run
//       this program inside the peer's namespace (the file $PEER names),
//       "start" and "stop" call the server ("start" prints "start pending"
//       for a start under way, else its outcome), "turn" lets the event loop
//       run a zero-timer and prints "turned pending" while the start is
//       under way, else "turned", "started" waits for the start's outcome and
//       prints "start ok" or "start failed", "counter" prints its counter.
#include "ComRuntime.h"
#include "KXInterfaces.h"

#include <QApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

int openSocket(const char* interfaceName, quint16 port)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, interfaceName, socklen_t(std::strlen(interfaceName))) != 0)
        return -1;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0)
        return -1;
    return s;
}

void sendBroadcast(int s, const QByteArray& data, quint16 port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = INADDR_BROADCAST;
    sendto(s, data.constData(), std::size_t(data.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

qint64 nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The next datagram from `fromPort` before the deadline; empty for none.
QByteArray receiveUntil(int s, qint64 deadline, quint16 fromPort)
{
    for (;;) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return {};
        pollfd entry{s, POLLIN, 0};
        if (poll(&entry, 1, int(left)) <= 0)
            continue;
        QByteArray data(1500, '\0');
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(s, data.data(), 1500, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got > 0 && ntohs(from.sin_port) == fromPort) {
            data.resize(int(got));
            return data;
        }
    }
}

// The value of a one-byte option or the data of a longer one; empty when the
// message does not hold it.
QByteArray option(const QByteArray& data, int code)
{
    int at = 240;
    while (at + 1 < data.size()) {
        const int c = quint8(data[at]);
        if (c == 0) {
            ++at;
            continue;
        }
        if (c == 255)
            break;
        const int length = quint8(data[at + 1]);
        if (at + 2 + length > data.size())
            break;
        if (c == code)
            return data.mid(at + 2, length);
        at += 2 + length;
    }
    return {};
}

QByteArray clientMessage(int n, BYTE type, const QByteArray& more)
{
    QByteArray data(240, '\0');
    data[0] = 1;
    data[1] = 1;
    data[2] = 6;
    data[4] = 0x11;
    data[5] = 0x22;
    data[6] = 0x33;
    data[7] = char(n);
    data[10] = char(0x80);
    data[28] = 0x02;
    data[33] = char(n);
    data.replace(236, 4, QByteArray::fromHex("63825363"));
    data += char(53);
    data += char(1);
    data += char(type);
    data += more;
    data += char(255);
    data.append(300 - data.size(), '\0');
    return data;
}

QString addressAt(const QByteArray& data, int offset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint8(data[offset]))
        .arg(quint8(data[offset + 1]))
        .arg(quint8(data[offset + 2]))
        .arg(quint8(data[offset + 3]));
}

int runClient(const char* interfaceName, int n, int waitMs)
{
    const int s = openSocket(interfaceName, 68);
    if (s < 0) {
        std::printf("no socket\n");
        return 1;
    }
    sendBroadcast(s, clientMessage(n, 1, {}), 67);
    QByteArray offer;
    const qint64 deadline = nowMs() + waitMs;
    while (offer.isEmpty()) {
        const QByteArray reply = receiveUntil(s, deadline, 67);
        if (reply.isEmpty())
            break;
        if (reply.size() >= 244 && reply[0] == 2 && quint8(reply[7]) == n && option(reply, 53) == QByteArray(1, 2))
            offer = reply;
    }
    if (offer.isEmpty()) {
        std::printf("none\n");
        return 0;
    }
    std::printf("offer %s\n", qPrintable(addressAt(offer, 16)));
    std::fflush(stdout);
    sendBroadcast(
        s,
        clientMessage(n, 3,
                      QByteArray("\x32\x04", 2) + offer.mid(16, 4) + QByteArray("\x36\x04", 2) + offer.mid(20, 4)),
        67);
    const qint64 ackDeadline = nowMs() + waitMs;
    for (;;) {
        const QByteArray reply = receiveUntil(s, ackDeadline, 67);
        if (reply.isEmpty())
            break;
        if (reply.size() >= 244 && reply[0] == 2 && option(reply, 53) == QByteArray(1, 5)) {
            std::printf("ack %s\n", qPrintable(addressAt(reply, 16)));
            return 0;
        }
    }
    std::printf("no ack\n");
    return 0;
}

int runResponder(const char* interfaceName)
{
    const int s = openSocket(interfaceName, 67);
    if (s < 0) {
        std::printf("no socket\n");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    const QByteArray request = receiveUntil(s, nowMs() + 20000, 68);
    if (request.size() < 244 || request[0] != 1)
        return 1;
    QByteArray answer(300, '\0');
    answer[0] = 2;
    answer[1] = 1;
    answer[2] = 6;
    answer.replace(4, 4, QByteArray::fromHex("12345678"));
    answer.replace(236, 4, QByteArray::fromHex("63825363"));
    answer.replace(240, 4, QByteArray::fromHex("350102FF"));
    sendBroadcast(s, answer, 68);
    std::printf("answered\n");
    return 0;
}

// Runs this program in the peer's namespace and prints what it printed; with
// `until`, returns once that line came and leaves it running.
void runInPeer(QProcess& process, const QString& peer, const QStringList& arguments, const QByteArray& until = {})
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("nsenter"),
                  QStringList{QStringLiteral("--net=") + peer, "--", QCoreApplication::applicationFilePath()}
                      + arguments);
    QEventLoop loop;
    QByteArray output;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        output += process.readAllStandardOutput();
        if (!until.isEmpty() && output.contains(until))
            loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning || process.waitForStarted(10000))
        loop.exec();
    output += process.readAllStandardOutput();
    std::fputs(output.constData(), stdout);
    std::fflush(stdout);
}

// The outcome of the server's starts under way.
class StartCallback final : public IIPAdrsAssignCallback {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IIPAdrsAssignCallback) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IIPAdrsAssignCallback*>(this);
        return S_OK;
    }
    // Lives on the stack of runServer, after the server.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnStarted(HRESULT result) override
    {
        pending = false;
        outcome = result;
        return S_OK;
    }
    HRESULT OnButton(LONG) override { return S_OK; }

    bool pending = false;
    HRESULT outcome = E_FAIL;
};

// Runs the event loop until `done` holds (looked at every 10 ms) or 10
// seconds passed.
void runLoopUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    check.start(10);
    loop.exec();
}

int runServer(const QStringList& arguments)
{
    if (arguments.size() < 3)
        return 2;
    const QString peer = qEnvironmentVariable("PEER");
    const quint32 own = QHostAddress(arguments.at(0)).toIPv4Address();
    const BYTE first = BYTE(arguments.at(1).toUInt());
    const BYTE last = BYTE(arguments.at(2).toUInt());
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int result = 0;
    StartCallback started;
    {
        KXComPtr<IIPAdrsAssign> server;
        if (FAILED(CoCreateInstance(CLSID_CAutoAssigner, nullptr, CLSCTX_INPROC_SERVER, IID_IIPAdrsAssign,
                                    server.putVoid()))) {
            std::printf("no server\n");
            CoUninitialize();
            return 1;
        }
        LONG count = 0;
        server->GetAdapterCount(&count);
        bool found = false;
        for (LONG i = 0; i < count && !found; ++i) {
            server->SelectAdapter(i);
            LONG selected = -1;
            char16_t name[ipAdapterNameBytes / 2] = {};
            DWORD ip = 0;
            BYTE mac[ipAdapterMacBytes] = {};
            DWORD mask = 0;
            server->GetAdapterInfo(&selected, name, &ip, mac, &mask);
            found = ip == own;
        }
        if (!found) {
            std::printf("no adapter\n");
            result = 1;
        }
        server->SetParams(BYTE(own >> 24), BYTE(own >> 16), BYTE(own >> 8), first, last);
        server->SetCallback(&started);
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = 3; i < arguments.size() && result == 0; ++i) {
            const QStringList step = arguments.at(i).split(QLatin1Char(':'));
            if (step.at(0) == QLatin1String("start")) {
                const HRESULT begun = server->Start();
                started.pending = begun == S_FALSE;
                std::printf("start %s\n", started.pending ? "pending" : SUCCEEDED(begun) ? "ok" : "failed");
            } else if (step.at(0) == QLatin1String("turn")) {
                bool turned = false;
                QTimer::singleShot(0, [&] { turned = true; });
                runLoopUntil([&] { return turned; });
                std::printf("turned%s\n", started.pending ? " pending" : "");
            } else if (step.at(0) == QLatin1String("started")) {
                runLoopUntil([&] { return !started.pending; });
                std::printf("start %s\n", SUCCEEDED(started.outcome) ? "ok" : "failed");
            } else if (step.at(0) == QLatin1String("stop")) {
                server->Stop(1);
            } else if (step.at(0) == QLatin1String("counter")) {
                LONG counted = 0;
                server->GetCounter(&counted, 1);
                std::printf("counter %ld\n", long(counted));
            } else if (step.at(0) == QLatin1String("responder") && step.size() == 2) {
                running.push_back(std::make_unique<QProcess>());
                runInPeer(*running.back(), peer, {QStringLiteral("responder"), step.at(1)}, "listening");
            } else if (step.at(0) == QLatin1String("client") && step.size() == 4) {
                QProcess client;
                runInPeer(client, peer, {QStringLiteral("client"), step.at(1), step.at(2), step.at(3)});
            }
            std::fflush(stdout);
        }
        server->Stop(1);
        server->SetCallback(nullptr);
        for (const auto& process : running) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    CoUninitialize();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("client") && arguments.size() == 4)
        return runClient(qPrintable(arguments.at(1)), arguments.at(2).toInt(), arguments.at(3).toInt());
    if (mode == QLatin1String("responder") && arguments.size() == 2)
        return runResponder(qPrintable(arguments.at(1)));
    if (mode == QLatin1String("server"))
        return runServer(arguments.mid(1));
    std::fprintf(stderr, "usage: client|responder|server ...\n");
    return 2;
}
