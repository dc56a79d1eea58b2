#pragma once
#include "SimDevice.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

// Plays one or many devices on this machine, each at an address of its own
// (127.0.0.x on loopback): a TCP listener per device on the device port, and
// one UDP socket on that port on all addresses, which receives broadcasts and
// unicasts alike; UDP answers go out from the addressed device's own address.
//
// One thread of its own does all socket work. Every public operation may be
// called from any thread. Whatever the suite sends that a device would not
// accept is recorded as a deviation; a test that ends with deviations has
// found a fault.
class DeviceSimulator {
public:
    // One received frame, for tests that look at the wire.
    struct FrameLog {
        SimTransport transport = SimTransport::Tcp;
        quint16 messageId = 0;
        quint32 fragmentOffset = 0;
        quint32 totalLength = 0;
        QByteArray decoded;
    };

    DeviceSimulator();
    ~DeviceSimulator();
    Q_DISABLE_COPY_MOVE(DeviceSimulator)

    // Before start. Returns the device's index.
    int addDevice(const SimDeviceProfile& profile);
    // Binds every socket on port (0: a free port, the same for UDP and every
    // listener) and starts the thread. False when a socket cannot be bound.
    bool start(quint16 port = 0);
    void stop();
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] int deviceCount() const;
    [[nodiscard]] SimDeviceProfile profile(int device) const;

    // Scripting.
    void setReplyMode(int device, quint16 commandClass, quint16 subClass, SimReplyMode mode);
    void setReplyBlocks(int device, quint16 commandClass, quint16 subClass, const QList<SimBlock>& blocks);
    void releaseHeldReplies(int device);
    // A device that ignores every datagram.
    void setUdpSilent(int device, bool silent);
    // Holding keeps the fragment acknowledgements (C0 C0) back; releasing
    // sends those held.
    void setHoldAcknowledgements(int device, bool hold);
    void sendMessage(int device, quint16 command, quint16 commandClass, quint16 subClass,
                     const QList<SimBlock>& blocks);
    // See SimDevice::changeAtDevice; the message goes out on the device's
    // connection, when it has one.
    [[nodiscard]] bool changeAtDevice(int device, const QByteArray& address, quint16 typeWord, const QByteArray& value,
                                      QString& error);
    // See SimDevice::raiseAlert; an alert without a time happens now by the
    // devices' clock. The report goes out on the device's connection, when
    // it has one; the unit keeps the alert in its log either way.
    [[nodiscard]] bool raiseAlert(int device, SimRaisedAlert alert, QString& why);
    // The word the device's battery answer gives after "BATTERY=".
    void setBattery(int device, const QString& state);
    void setMeterValues(int device, const QList<QPair<quint16, quint16>>& values);
    // See SimMeters::hold and release; the meter block of the device's own
    // amplifier's memory. The next report carries the held value.
    [[nodiscard]] bool holdMeter(int device, quint8 memory, quint32 block, int meter, qint32 value, QString& error);
    [[nodiscard]] bool releaseMeter(int device, quint8 memory, quint32 block, int meter, QString& error);
    // The device drops its TCP connections.
    void closeConnection(int device);
    // See SimDevice::setRestartLag.
    void setRestartLag(int device, qint64 ms);
    // Moves the devices' clock on, as if that much time had passed: what is
    // timed by it (a power sequence's end) happens without waiting.
    void advanceClock(qint64 ms);

    // Observation.
    [[nodiscard]] QList<SimRequest> requests(int device) const;
    [[nodiscard]] int countRequests(int device, quint16 commandClass, quint16 subClass, SimTransport transport) const;
    [[nodiscard]] QList<FrameLog> frames(int device) const;
    // Where the suite's last datagram to the device came from: address and port.
    [[nodiscard]] QPair<quint32, quint16> udpPeer(int device) const;
    [[nodiscard]] int acceptedConnections(int device) const;
    [[nodiscard]] int openConnections(int device) const;
    [[nodiscard]] QByteArray file(int device, const QString& path) const;
    [[nodiscard]] int reboots(int device) const;
    [[nodiscard]] bool updateMode(int device) const;
    [[nodiscard]] SimOneStepState oneStep(int device) const;
    // See SimDevice::meterBlocks.
    [[nodiscard]] QList<quint32> meterBlocks(int device) const;
    // How often the device's power sequence was started.
    [[nodiscard]] int powerSequenceRuns(int device) const;
    [[nodiscard]] SimSceneState scenes(int device) const;
    // Before the suite asks for them.
    void setScenes(int device, const SimSceneState& state);
    // See SimDevice::parameterValue.
    [[nodiscard]] QPair<quint16, QByteArray> parameterValue(int device, const QByteArray& address) const;
    // A general text flag's value bytes (after "NAME=").
    [[nodiscard]] QByteArray textFlag(int device, const QByteArray& name) const;
    void setTextFlag(int device, const QByteArray& name, const QByteArray& value);
    // See SimDevice::setParameterValue; the sync mode a unit was last put into.
    void setParameterValue(int device, const QByteArray& address, quint16 typeWord, const QByteArray& value);
    [[nodiscard]] quint8 syncMode(int device, quint8 unitIndex) const;
    // Runs edit on the device's protocol state under the simulator's lock.
    void editDevice(int device, const std::function<void(SimDevice&)>& edit);
    [[nodiscard]] QStringList deviations() const;
    // The deviations so far, which are then forgotten: for a test that
    // provokes one on purpose.
    [[nodiscard]] QStringList takeDeviations();
    // Waits until predicate holds, re-checking after everything the
    // simulator does; false when timeoutMs passed first.
    bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000) const;

private:
    struct Connection;
    struct Device;

    void run();
    [[nodiscard]] bool bindAll(quint16 port);
    void pollOnce();
    void handleWake();
    void acceptOn(int device);
    void readDatagrams();
    void handleDatagram(const QByteArray& bytes, quint32 from, quint16 fromPort, quint32 to);
    void readConnection(Connection& connection);
    void writeConnection(Connection& connection);
    // These run with the mutex held. Frames are logged up to a cap; a record
    // that does not parse is a deviation under origin, and handleRecord
    // records each deviation the device finds in a request.
    void logFrame(Device& device, SimTransport transport, const SimFrame& frame);
    // origin() gives the text, built only when there is a deviation to report.
    template <typename Origin>
    bool parseRecord(const QByteArray& bytes, SimRecord& record, const Origin& origin);
    SimDevice::Outcome handleRecord(Device& device, const SimRecord& record, SimTransport transport);
    // Queues one empty frame per fragment still owed an acknowledgement.
    void sendOwedAcknowledgements(Connection& connection);
    void sendRecordTcp(Connection& connection, const SimRecord& record);
    void pumpFragments(Connection& connection);
    void sendDatagram(int device, const SimRecord& record, const QByteArray& destinationMac, quint32 to,
                      quint16 toPort);
    void sendDueMeters(qint64 nowMs);
    // The power sequencers' announcements, on each device's connection.
    void sendDuePowerMessages(qint64 nowMs);
    // The devices whose restart after the reboot command is due.
    void restartDueDevices(qint64 nowMs);
    // A device whose address parameter names a new address moves there once
    // its answers are out: it listens at the new address and drops its
    // connections, as a device restarting its network would.
    void moveToConfiguredAddresses();
    void dropConnection(Connection& connection);
    void deviation(const QString& text);
    [[nodiscard]] Connection* connectionOf(int device);
    [[nodiscard]] qint64 nowMs() const;
    void wake();
    void changed();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    quint64 m_changes = 0;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::vector<std::unique_ptr<Connection>> m_connections;
    // Kept between polls so that waiting costs no allocation.
    std::vector<pollfd> m_pollFds;
    QStringList m_deviations;
    std::thread m_thread;
    bool m_running = false;
    int m_udp = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    quint16 m_port = 0;
    qint64 m_startMs = 0;
    std::atomic<qint64> m_clockOffsetMs{0};
};
