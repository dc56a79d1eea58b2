#pragma once
#include "AutoSendTimer.h"
#include "MeterManager.h"

#include <TransportPorts.h>
#include <UdpTrafficHandler.h>
#include <VersionDesc.h>
#include <KXInfo.h>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AlertDataSet;
class DeviceManager;
class EventLogHost;
struct SingleCommand;
class TickSource;
class UdpReceiveQueue;

// The Translator's hub while a network interface is set: one device manager
// per device that answered discovery, kept under its hardware address and its
// device key; the UDP answers the receive queue routes here; the timers that
// drive every device's sequencer; the meters; removals and clock sends that
// other threads ask for.
//
// Threads: the GUI thread, except keepAliveReceived (the UDP socket thread),
// postRemoval, queueClock and wakeSequencer (any thread). None of these three waits for the
// GUI thread or takes a lock that it holds across other work: a keep-alive
// answer and a removal are posted to the GUI thread, a clock request is queued
// under the clock mutex. The maps and the device managers are the GUI
// thread's alone. No lock is held across a call into the document or a sink.
class TranslatorManager : public QObject, public UdpTrafficHandler {
public:
    struct Options {
        // Off: the host drives housekeepingTick, seqTimer and the meters'
        // ticks itself.
        bool timers = true;
        quint16 devicePort = kDevicePort;
        // Paces the devices' keep-alive threads (not owned); null: 200 ms.
        TickSource* keepAliveTicks = nullptr;
        // The processor load for the meter interval; null: the machine's.
        std::unique_ptr<ProcessorLoad> load;
    };

    // A device whose manager went because it fell silent, closed its
    // connection or restarts is searched for again, the first time soon after
    // (a restart takes about a second), then at intervals that double up to a
    // minute until it answers: every device on the network answers each
    // search, so a device gone for good must not cost the others for ever.
    // In housekeeping ticks.
    static constexpr int kFirstSearchTicks = 5;
    static constexpr int kSearchTicks = 25;
    static constexpr int kMaxSearchTicks = 300;

    // Custom event that carries the serial of a manager that is to go.
    static constexpr int kRemovalEvent = 1000;
    // The sequence pass's wake-up, and a device's answer to its keep-alive,
    // posted from other threads.
    static constexpr int kWakeEvent = 1001;
    static constexpr int kKeepAliveEvent = 1002;

    TranslatorManager(const QString& localHardwareAddressText, quint32 localAddress);
    TranslatorManager(const QString& localHardwareAddressText, quint32 localAddress, Options options);
    ~TranslatorManager() override;
    Q_DISABLE_COPY_MOVE(TranslatorManager)

    // The registry of device managers. A manager that goes leaves both maps
    // before it is deleted, so that what its deletion announces finds it in
    // neither.
    [[nodiscard]] DeviceManager* managerOfKey(const QString& key) const;
    [[nodiscard]] DeviceManager* managerOfMac(const QString& hardwareAddressText) const;
    bool addManager(const QString& hardwareAddressText);
    void removeManagerOfMac(const QString& hardwareAddressText);
    void removeManagerOfKey(const QString& key);
    void rekeyManager(const QString& hardwareAddressText, const QString& newKey, DeviceManager* manager);
    void deleteAllManagers();
    [[nodiscard]] int managerCount() const { return int(m_managers.size()); }
    [[nodiscard]] QStringList managerKeys() const { return m_managers.keys(); }
    [[nodiscard]] static QString keyOfPath(const tagKXSTR* path);
    [[nodiscard]] static QString secondKeyOfPath(const tagKXSTR* path);

    // The receive queue's traffic.
    void keepAliveReceived(const QString& key) override;
    [[nodiscard]] bool isIgnoredAddress(quint32 address) const override;
    // Accepted only from the address a known device first answered from.
    void identifyReplyReceived(const QString& key, quint32 address, const ParameterDatas& parameters) override;
    void meterReplyReceived(const QString& key, const ParameterDatas& parameters) override;
    void ignoreAddress(quint32 address);

    // Removals, done on the next housekeeping tick. The queue holds managers'
    // serials, which a rekey cannot make stale; a key is resolved when it is
    // queued. GUI thread.
    bool queueRemoval(const QString& key);
    bool queueRemoval(quint64 serial);
    // Any thread: queues the removal of the manager with this serial on the
    // GUI thread; nothing when it has gone by then.
    bool postRemoval(quint64 serial);
    // Any thread.
    bool queueClock(const QString& key);
    void sendClock(const QString& key);
    // Keeps the clock setup whose flags gate the per-device clock sends.
    void setClockSetup(const tagKXCLOCK& setup);
    [[nodiscard]] AutoSendTimer& autoSendTimer() { return m_autoSend; }

    // The 200 ms housekeeping: the sequencers' tick, removals, clock sends,
    // the search for lost devices and the receive queue's time-outs.
    void housekeepingTick();
    // What sends a device search on the chosen network (the external
    // interface's discovery broadcast); without it lost devices wait for the
    // user's search. GUI thread.
    void setDeviceSearch(std::function<bool()> search) { m_deviceSearch = std::move(search); }
    // The hardware addresses of the devices lost and not found again.
    [[nodiscard]] QStringList lostDevices() const { return QStringList(m_lost.cbegin(), m_lost.cend()); }
    // One pass of every sequencer. With the timers on, a pass that leaves a
    // sequencer holding queued events wakes the next one; with none queued
    // the passes wait for wakeSequencer.
    void seqTimer();
    // Any thread, after an event was posted to a sequencer: the pass runs as
    // soon as the GUI thread's event loop comes round, unless one is under
    // way, which looks again at its end. Nothing with the timers off.
    void wakeSequencer();
    void autoSendTime();

    // The channel-label notification: an amplifier record for one device.
    bool requestChannelLabels(const GUID& notification, tagKXSTR* path, int size, void* record);

    // ---- the interface's commands and the document's notifications ----
    // Each answers nullopt for a GUID that is none of its slot's; else the
    // handler's answer (true: S_OK). configure is slot 3, query slot 4 (the
    // network interface aside), request slot 5 (discovery aside). GUI thread.
    std::optional<bool> configure(const GUID& command, tagKXSTR* path, int size, void* record);
    std::optional<bool> query(const GUID& command, tagKXSTR* path, int size, void* record);
    std::optional<bool> request(const GUID& command, tagKXSTR* path, int size, void* record);
    std::optional<bool> notify(const GUID& notification, tagKXSTR* path, int size, void* record);

    // Slot 3: each writes its answer into the record.
    bool getDeviceAddress(tagKXSTR* path, int size, void* record);
    bool getComponentRecord(tagKXSTR* path, int size, void* record);
    bool getSerialNumber(tagKXSTR* path, int size, void* record);
    bool getProgramVersion(tagKXSTR* path, int size, void* record);
    // Slot 4.
    bool setDeviceAddress(const GUID& command, tagKXSTR* path, int size, void* record);
    bool startMeters(const GUID& command, tagKXSTR* path, int size, void* record);
    bool stopMeters(const GUID& command, tagKXSTR* path, int size, void* record);

    // Slot 5 over lists of devices or paths, or every device manager.
    bool resetPeakHold(const GUID& command, tagKXSTR* path, int size, void* record);
    bool recoverFirmware(const GUID& command, tagKXSTR* path, int size, void* record);
    bool updateFirmware(const GUID& command, tagKXSTR* path, int size, void* record);
    bool goOnline(const GUID& command, tagKXSTR* path, int size, void* record);
    bool syncCurrent(const GUID& command, tagKXSTR* path, int size, void* record);
    bool setAlertPassword(const GUID& command, tagKXSTR* path, int size, void* record);
    bool setAlert(const GUID& command, tagKXSTR* path, int size, void* record);
    bool setIpMode(const GUID& command, tagKXSTR* path, int size, void* record);
    bool abortRequest(const GUID& command, tagKXSTR* path, int size, void* record);
    // The restoration of the project from the devices: empty key, size 0.
    bool restoreFromDevices(const GUID& command, tagKXSTR* path, int size, void* record);

    // The document's notifications that devices must learn of.
    bool notifyClockSetup(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool notifyPreference(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool notifyPreferences(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool notifyMeterPreference(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool notifyMeterPreferences(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool notifyDevice(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool notifyAmp(const GUID& notification, tagKXSTR* path, int size, void* record);
    // A new log setup for the event log; false while there is none.
    bool notifyLogSetup(const GUID& notification, tagKXSTR* path, int size, void* record);
    // One 32-byte alert record of the unit at path into the event log.
    bool logAlert(tagKXSTR* path, int size, const void* record);
    // The event log and the alert texts; the manager keeps them until it goes.
    void setEventLog(std::unique_ptr<EventLogHost> log);
    [[nodiscard]] const AlertDataSet* alertDataSet() const;
    // Removes every unit but the main unit.
    static void dropSubUnits(DeviceManager* manager);

    void meterDeviceState(const QString& text, bool on);
    [[nodiscard]] bool checkVersion(const QString& model, const QString& version);
    bool setUdpServer(UdpReceiveQueue* server);
    [[nodiscard]] UdpReceiveQueue* udpServer() const { return m_udp; }
    [[nodiscard]] MeterManager& meterManager() { return m_meters; }

    [[nodiscard]] quint16 devicePort() const { return m_devicePort; }
    [[nodiscard]] TickSource* keepAliveTicks() const { return m_keepAliveTicks; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // The one-device commands of slot 5 share one shape.
    bool singleCommand(const SingleCommand& command, const GUID& guid, tagKXSTR* path, int size, void* record);
    enum class ListCommand { PeakHold, Recovery, Update, Online };
    bool deviceListCommand(ListCommand which, const GUID& command, tagKXSTR* path, int size, void* record);
    enum class PathCommand { Sync, AlertPassword, Alert };
    bool pathListCommand(PathCommand which, const GUID& command, tagKXSTR* path, int size, void* record);

    // The managers as they are now, for a pass that calls into sequences or
    // the document: either may delete a manager on the way.
    [[nodiscard]] QList<QPointer<DeviceManager>> livingManagers() const;
    // Takes the manager out of both maps and deletes it.
    void deleteManager(const QString& key);
    void drainRemovals();
    void drainClockQueue();
    void searchForLostDevices();
    void dispatchClock(DeviceManager* manager);
    void finishLog();
    // What wakeSequencer posts, once it arrives.
    void sequencerWoken();
    [[nodiscard]] bool sequencersHoldEvents() const;

    QMap<QString, QString> m_macs;
    QMap<QString, DeviceManager*> m_managers;
    QString m_localMac;
    quint32 m_localAddress = 0;
    MeterManager m_meters;
    VersionDesc m_versions;
    QMutex m_versionMutex;
    AutoSendTimer m_autoSend;
    std::unique_ptr<KXClockInfo> m_clock;
    QList<quint64> m_removals;
    QMutex m_clockMutex;
    QStringList m_clockQueue;
    // The passes are driven by wakes: on with the timers, off once the
    // destructor has begun.
    bool m_passes = false;
    // A woken call is posted and has not run yet: later posts need none.
    std::atomic<bool> m_wakePosted{false};
    bool m_inPass = false;
    QList<quint32> m_ignored;
    UdpReceiveQueue* m_udp = nullptr;
    quint16 m_devicePort = kDevicePort;
    TickSource* m_keepAliveTicks = nullptr;
    bool m_timers = true;
    int m_housekeeping = 0;
    std::unique_ptr<EventLogHost> m_log;
    std::function<bool()> m_deviceSearch;
    QSet<QString> m_lost;
    int m_searchCountdown = 0;
    int m_searchInterval = kSearchTicks;
};
