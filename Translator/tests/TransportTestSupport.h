#pragma once
// Doubles for the device manager and the Translator manager, a tick source
// that tests step by hand, and small helpers for loopback traffic.

#include "ProtocolTestUtil.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceInterfaceOwner.h>
#include <HardwareAddress.h>
#include <ParameterDatas.h>
#include <TickSource.h>
#include <UdpReceiveQueue.h>
#include <UdpTrafficHandler.h>

#include <QString>
#include <QThread>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// How long a test waits for what another thread brings about before it counts
// as never coming. A passing test waits only as long as that takes (a few
// milliseconds alone); the deadline is generous because with several
// sanitizer-built programs sharing each core it can take seconds.
constexpr int kWaitMs = 20000;

inline quint32 loopback(int last)
{
    return 0x7F000000u | quint32(last);
}

// Waits for a condition that another thread brings about, checking it every
// millisecond until the deadline.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// "02:5A:00:00:00:01" -> "025A00000001", the form a device interface opens with.
inline QString macDigits(const QString& mac)
{
    QString digits = mac;
    return digits.remove(QLatin1Char(':'));
}

// The key under which the suite knows a device: its frames' source MAC field.
inline QString frameKey(const QString& mac)
{
    quint8 wire[kMacLength];
    macTextToWire(macDigits(mac), wire);
    return hardwareAddressText(wire);
}

// A plain descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

inline sockaddr_in endpoint(quint32 address, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

inline quint16 portOf(int fd)
{
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

// A socket of the test's own, bound to address:0.
inline int boundSocket(int type, quint32 address)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endpoint(address, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Ticks that only come when a test steps them. step returns once every
// attached thread has done its work for the new ticks and waits for a later
// one.
class ManualTickSource : public TickSource {
public:
    ManualTickSource() = default;
    ~ManualTickSource() override = default;

    void attach(const void* waiter) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiters[waiter] = {};
    }

    void detach(const void* waiter) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiters.erase(waiter);
        m_cv.notify_all();
    }

    [[nodiscard]] quint64 now() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_generation;
    }

    bool waitUntil(const void* waiter, quint64 due, const std::atomic<bool>& running) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Waiter& self = m_waiters[waiter];
        self.due = due;
        self.idle = true;
        ++m_waits;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return !running.load() || m_generation >= due; });
        self.idle = false;
        return running.load();
    }

    void wakeAll() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_all();
    }

    bool step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_generation;
            m_cv.notify_all();
            if (!m_cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return allIdle(); }))
                return false;
        }
        return true;
    }

    // Returns once every attached thread waits for a later tick, without
    // stepping: a thread just started may not have gone to sleep yet, and a
    // count of waits read before it did would be off by one.
    bool settle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return allIdle(); });
    }

    // How often a waiter went back to sleep.
    [[nodiscard]] int waits() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waits;
    }

private:
    struct Waiter {
        quint64 due = 0;
        bool idle = false;
    };

    // Called with the mutex held.
    [[nodiscard]] bool allIdle() const
    {
        for (const auto& [waiter, state] : m_waiters) {
            if (!state.idle || state.due <= m_generation)
                return false;
        }
        return true;
    }

    int m_waits = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    quint64 m_generation = 0;
    std::map<const void*, Waiter> m_waiters;
};

// Stands in for a device manager: keeps what the device interface hands it.
class FakeDeviceOwner : public DeviceInterfaceOwner {
public:
    struct Message {
        int kind = 0;
        int code = 0;
        quint8 timedOut = 0;
        std::vector<quint8> types;
        quint32 first = 0; // the first parameter as a 32-bit value
        QByteArray blob;   // the last byte-string parameter's bytes
    };

    bool dispatch(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID&) override
    {
        if (onDispatch)
            onDispatch();
        Message message;
        message.kind = kind;
        message.code = code;
        if (const auto* received = dynamic_cast<const DSDReceiveMsg*>(data.get())) {
            message.timedOut = received->timedOut;
            for (int i = 0; i < received->parameters.count(); ++i) {
                const ParameterData* p = received->parameters.at(i);
                message.types.push_back(p->type());
                if (p->type() == 0x80) {
                    ProByteArray bytes;
                    p->toBlob(bytes);
                    message.blob = toQByteArray(bytes);
                }
            }
            if (received->parameters.count() > 0)
                message.first = received->parameters.at(0)->toUInt32();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
        return true;
    }

    bool postRemoval() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_removals;
        return true;
    }

    [[nodiscard]] bool isConnected() const override { return connected.load(); }

    bool sendDatagram(quint32 address, quint16 port, const quint8* bytes, int length) override
    {
        return udp && udp->sendTo(address, port, bytes, length);
    }

    [[nodiscard]] std::vector<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    [[nodiscard]] int removals() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_removals;
    }

    bool waitForMessages(size_t count)
    {
        return waitFor([&] { return messages().size() >= count; });
    }

    std::atomic<bool> connected{false};
    UdpReceiveQueue* udp = nullptr;
    // Runs first in every dispatch, on the thread that dispatches; set it
    // before the traffic starts.
    std::function<void()> onDispatch;

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    int m_removals = 0;
};

// Stands in for the Translator manager behind the receive queue.
class FakeUdpManager : public UdpTrafficHandler {
public:
    struct Routed {
        QString what; // "identify" or "meter"
        QString key;
        quint32 address = 0;
        int parameters = 0;
    };

    void keepAliveReceived(const QString& key) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto found = m_devices.find(key); found != m_devices.end())
            found->second->resetCheckCounter();
        m_keepAlives.push_back(key);
        m_keepAliveThreads.push_back(QThread::currentThread());
    }

    [[nodiscard]] bool isIgnoredAddress(quint32 address) const override { return address == ignored; }

    void identifyReplyReceived(const QString& key, quint32 address, const ParameterDatas& parameters) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_routed.push_back({QStringLiteral("identify"), key, address, parameters.count()});
            for (int i = 0; i < parameters.count(); ++i)
                m_identifyTexts.push_back(parameters.at(i)->toString());
        }
        if (onIdentify)
            onIdentify();
    }

    void meterReplyReceived(const QString& key, const ParameterDatas& parameters) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routed.push_back({QStringLiteral("meter"), key, 0, parameters.count()});
    }

    [[nodiscard]] std::vector<QString> keepAlives() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_keepAlives;
    }

    [[nodiscard]] std::vector<QThread*> keepAliveThreads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_keepAliveThreads;
    }

    [[nodiscard]] std::vector<Routed> routed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_routed;
    }

    [[nodiscard]] std::vector<QString> identifyTexts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_identifyTexts;
    }

    // A device interface whose device check the device's keep-alive answers
    // restart.
    void addDevice(const QString& key, DeviceInterface* device)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_devices[key] = device;
    }

    std::atomic<quint32> ignored{0};
    // Runs inside the routing of each identify answer, as a manager's own
    // work would.
    std::function<void()> onIdentify;

private:
    mutable std::mutex m_mutex;
    std::map<QString, DeviceInterface*> m_devices;
    std::vector<QString> m_keepAlives;
    std::vector<QThread*> m_keepAliveThreads;
    std::vector<Routed> m_routed;
    std::vector<QString> m_identifyTexts;
};
