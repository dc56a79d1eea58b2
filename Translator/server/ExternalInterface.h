#pragma once
// Every call from outside reaches the Translator here: the three command
// slots of IKXTrans and the document's notifications. While a network
// interface is set it owns the Translator manager and the shared UDP server
// with its receive queue, which a pump drains into the manager: woken by the
// first datagram that lands in the empty queue, and repeated 1 ms after the
// end of a pass as long as datagrams stay queued.
//
// GUI thread, except what the UDP server's socket thread does inside the
// receive queue.

#include <KXInterfaces.h>
#include <TransportPorts.h>
#include <UdpReceiveQueue.h>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class DevDescLoadScope;
class TickSource;
class TranslatorManager;

// Where the devices listen and where the Translator's UDP socket binds. The
// broadcast address 0 means the subnet's (address OR NOT mask). Tests give
// ports of their own so that they can run side by side.
struct ExternalInterfacePorts {
    quint16 device = kDevicePort;
    quint16 local = kLocalUdpPort;
    quint32 broadcast = 0;
    // Paces the devices' keep-alive threads (not owned); null: 200 ms.
    TickSource* keepAliveTicks = nullptr;
};

class ExternalInterface : public QObject {
public:
    using Ports = ExternalInterfacePorts;

    explicit ExternalInterface(Ports ports = {});
    ~ExternalInterface() override;
    Q_DISABLE_COPY_MOVE(ExternalInterface)

    bool start();
    // Both drop the manager and the server; the network interface's values
    // stay, so that the next identical setting creates them again.
    bool stop();
    bool reset();

    // Enters the device and firmware sequences into the sequence factory,
    // which the manager cannot name itself (they live in the libraries above
    // it). Every manager is made after it. Only the first call in a process
    // enters them: makers entered after that call (a test's) stay for every
    // later manager.
    static void registerSequences();

    HRESULT configure(const GUID* command, tagKXSTR* path, int size, void* record);
    HRESULT query(const GUID* command, tagKXSTR* path, int size, void* record);
    HRESULT request(const GUID* command, tagKXSTR* path, int size, void* record);
    // S_OK whatever the handler answers while a manager exists.
    HRESULT onNotify(const GUID* notification, tagKXSTR* path, int size, void* record);

    [[nodiscard]] TranslatorManager* manager() const { return m_manager.get(); }
    [[nodiscard]] UdpReceiveQueue& receiveQueue() { return m_queue; }
    [[nodiscard]] const QString& localHardwareAddress() const { return m_localMac; }

    // One pass of the pump: the datagrams queued since the last one, for at
    // most a few milliseconds; the rest waits for the next pass. True when
    // the pass left some of them for the next.
    bool drainReceiveQueue();
    // Any thread: the pump runs as soon as the event loop comes round,
    // unless a pass is under way or its 1 ms repeat is armed.
    void wakePump();

    // The event wakePump posts.
    static constexpr int kWakeEvent = 1000;

protected:
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // A new setting while a manager exists replaces it through a queued call.
    bool setNetworkInterface(const tagKXIP& record);
    bool applyNetworkInterface();
    // The host's six decimal octets as twelve hexadecimal digits.
    static bool localHardwareAddress(const QString& addressText, QString& mac);
    bool createManager();
    void deleteManager();
    bool readMeterPreferences();
    bool startServer();
    void stopServer();
    bool broadcastDiscovery();
    // The pump's pass; arms the 1 ms repeat while datagrams stay queued.
    void pump();
    void pumpWoken();

    Ports m_ports;
    std::unique_ptr<TranslatorManager> m_manager;
    UdpReceiveQueue m_queue;
    QString m_addressText; // six decimal octets joined by "/", as the host gives it
    QString m_localMac;    // twelve upper-case hexadecimal digits
    quint32 m_address = 0; // host order
    quint32 m_mask = 0;
    int m_timer = 0;
    std::atomic<bool> m_wakePosted{false};
    bool m_pumping = false;
    // Lives from the first pass of a burst to the one that empties it, so
    // that its passes read each model's description once between them.
    std::unique_ptr<DevDescLoadScope> m_burstDescriptions;
    QElapsedTimer m_burstClock; // since the end of the burst's last pass
    bool m_replacePending = false;
};
