#pragma once
// The Translator server object made in the test's own process, with a
// document that keeps its records in memory as host and simulated devices on
// loopback. Each test has its own folders, its own ports and a sequence
// factory that records what each request carried and ends at once: its
// makers are entered over the server's own, after the server has entered
// those (ExternalInterface::registerSequences). A fixture that sets
// realSequences before SetUp keeps the server's own sequences instead.

#include "FakeDocument.h"
#include "ExternalInterface.h"
#include "TranslatorInit.h"

#include "TransportTestSupport.h"

#include <DeviceSimulator.h>
#include <KXInterfaces.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

class DeviceManager;
class DevSeqData;
class ManualTickSource;

// What one recorded sequence was handed when it started.
struct StartedRequest {
    int event = 0;
    QString guid;
    int code = 0;
    QString dataClass; // the request data's type name; empty without data
    std::shared_ptr<DevSeqData> data;
};

class ServerFixture : public ::testing::Test {
protected:
    static constexpr int kLocalAddress = 2;

    void SetUp() override;
    void TearDown() override;

    // Creates the object through its factory and initialises it with the
    // fake document; trans is its IKXTrans. Without ports: the in-process
    // simulator's, a free local port and the manual keep-alive ticks.
    void create();
    void create(const ExternalInterfacePorts& ports);
    // The network-interface command for 127.0.0.2/8 with the given
    // hardware address text.
    HRESULT setNetworkInterface(const QString& addressText = QStringLiteral("2/17/34/51/68/85"),
                                int size = int(kxIpRecordSize));
    // The same for another adapter's address and mask (host order).
    HRESULT setNetworkInterface(quint32 address, quint32 netmask);
    HRESULT setNetworkInterface(quint32 address, quint32 netmask, const QString& addressText, int size);
    // Starts the simulator with the devices added, creates the object, sets
    // the network interface and discovers the devices; false when not every
    // device appears.
    bool startAndDiscover();
    // Lets the event loop run (the 1 ms pump, the manager's timers) until
    // done holds; false after timeoutMs.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    [[nodiscard]] DeviceManager* managerOf(int device) const;
    [[nodiscard]] QString keyOf(int device) const;
    // The requests started under the command GUID.
    [[nodiscard]] QList<StartedRequest> startedFor(const GUID& command) const;
    // Sends a slot-5 command and waits for its request to start.
    HRESULT request(const GUID& command, const QString& path, int size, void* record);

    template <class T>
    static QString className()
    {
        return QString::fromLatin1(typeid(T).name());
    }

    bool realSequences = false;
    QTemporaryDir dir;
    FakeDocument doc;
    DeviceSimulator sim;
    std::unique_ptr<ManualTickSource> ticks;
    std::shared_ptr<QList<StartedRequest>> started = std::make_shared<QList<StartedRequest>>();
    // A request under this GUID keeps its sequence running until aborted.
    GUID hangGuid{};
    KXComPtr<IKXInitialize> init;
    KXComPtr<IKXTrans> trans;
    TranslatorInit* object = nullptr; // valid while init is held
};
