#pragma once
// The Translator manager against simulated devices on loopback, with a
// document that keeps its records in memory and test sequences in the
// factory. Each test has its own folders, ports and simulator; the manager's
// timers are off and the test drives them, unless it asks for them.

#include "FakeDocument.h"
#include "TestSequences.h"
#include "TranslatorManager.h"

#include "TransportTestSupport.h"

#include <DeviceSimulator.h>
#include <UdpReceiveQueue.h>

#include <QEvent>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ManualTickSource;

// Sees a device manager's removal arrive at the manager, before the
// housekeeping tick carries it out.
class RemovalWatch final : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Points the application, documents and registry folders at dir, with an
// empty Devices folder; false when it cannot be made.
[[nodiscard]] bool useTestFolders(const QTemporaryDir& dir);
// Writes a description of the model, which names nothing but the model, into
// the Devices folder of useTestFolders.
[[nodiscard]] bool addTestModel(const QTemporaryDir& dir, const QString& model);

// The request code of a parameter change.
constexpr int kParameterRequest = 13;

class ManagerFixture : public ::testing::Test {
protected:
    static constexpr int kLocalAddress = 2;
    static inline const QString kLocalMac = QStringLiteral("021122334455");

    void SetUp() override;
    void TearDown() override;
    // Ends the manager, the simulator and the receive queue and lets the
    // document go.
    void stopManager();

    // A device description folder for the model under the test's Devices.
    void addModel(const QString& model);
    // Starts the simulator with the devices added and the manager with it.
    void start();
    // One discovery broadcast; every simulated device answers.
    void discover();
    // Drives the receive queue, the sequence pass and posted events until
    // done holds; false after timeoutMs.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    // Drives the receive queue and posted events, but neither the sequence
    // pass nor the ticks, until a device manager's removal arrives; false
    // after timeoutMs. Nothing the device sent meanwhile reaches its
    // sequence, and no time-out runs down. Call it right after the device
    // was made to go: a removal that arrived before is not counted.
    bool waitForRemoval(int timeoutMs = kWaitMs);
    // Searches for lost devices with the fixture's discovery, and ticks the
    // housekeeping as fast as the loop turns, until simulated device 0 is
    // found again on a connection made after the first `accepted` ones;
    // false after timeoutMs.
    bool tickUntilFoundAgain(int accepted, int timeoutMs = kWaitMs);
    // The device manager of simulated device n, once it answered discovery.
    [[nodiscard]] DeviceManager* managerOf(int device) const;
    // Discovers every device and waits until each has its manager and its
    // identity read has ended.
    void discoverAll();
    // One simulated device at 127.0.0.10, started and discovered: its
    // manager, or null when it was not found.
    DeviceManager* startWithOneDevice();
    // A parameter change of unit 0, parameter 1/2/3/4/5/6, with a 16-bit
    // value; immediate asks for sending at once with an answer.
    static std::unique_ptr<DevSeqData> parameterChange(DeviceManager* device, quint16 value, bool immediate,
                                                       int prm = 5);
    [[nodiscard]] int requestsOf(int device, quint16 commandClass, quint16 subClass) const;

    QTemporaryDir dir;
    FakeDocument doc;
    DeviceSimulator sim;
    UdpReceiveQueue queue;
    SeqJournal journal;
    QMap<int, SeqScript> scripts;
    std::unique_ptr<ManualTickSource> ticks;
    // The manager's processor load, when a test scripts it.
    std::unique_ptr<ProcessorLoad> load;
    RemovalWatch removals;
    std::unique_ptr<TranslatorManager> manager;
    // On: the manager runs its own timers and sequence pass, as in the
    // program, for a test that lets the event loop drive it.
    bool managerTimers = false;
};
