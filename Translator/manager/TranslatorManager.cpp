#include "TranslatorManager.h"

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "EventLogHost.h"
#include "ManagerLog.h"
#include "ManagerRequests.h"
#include "RequestCodes.h"

#include <CrossThreadPost.h>
#include <DevDesc.h>
#include <GuidPath.h>
#include <UdpReceiveQueue.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr int kHousekeepingMs = 200;

class RemovalEvent : public QEvent {
public:
    explicit RemovalEvent(quint64 managerSerial)
        : QEvent(QEvent::Type(TranslatorManager::kRemovalEvent)), serial(managerSerial)
    {
    }
    quint64 serial;
};

// The UDP socket thread's word that a device answered its keep-alive.
class KeepAliveEvent : public QEvent {
public:
    explicit KeepAliveEvent(QString hardwareAddressText)
        : QEvent(QEvent::Type(TranslatorManager::kKeepAliveEvent)), key(std::move(hardwareAddressText))
    {
    }
    QString key;
};

// Every request of the manager ends with a result before the manager goes,
// while it is still whole and out of the maps, so that a sink the result
// reaches cannot find it. Only a device that went away has its sequences
// undo what they did: at the end of the whole manager the working folder may
// already hold another project.
void deleteManagerWithResults(DeviceManager* manager, bool deviceWentAway)
{
    if (manager && manager->sequencer())
        manager->sequencer()->dropAll(deviceWentAway);
    delete manager;
}

QString upperPath(const tagKXSTR* path)
{
    return wideToString(path ? path->str : nullptr).toUpper();
}

} // namespace

TranslatorManager::TranslatorManager(const QString& localHardwareAddressText, quint32 localAddress)
    : TranslatorManager(localHardwareAddressText, localAddress, Options{})
{
}

TranslatorManager::TranslatorManager(const QString& localHardwareAddressText, quint32 localAddress, Options options)
    : m_localMac(localHardwareAddressText), m_localAddress(localAddress),
      m_meters(this, std::move(options.load), options.timers), m_autoSend(options.timers),
      m_devicePort(options.devicePort), m_keepAliveTicks(options.keepAliveTicks), m_timers(options.timers)
{
    if (m_timers) {
        m_housekeeping = startTimer(kHousekeepingMs);
        m_passes = true;
    }
    m_autoSend.setSendTime([this] { autoSendTime(); });
}

TranslatorManager::~TranslatorManager()
{
    if (m_housekeeping)
        killTimer(m_housekeeping);
    m_passes = false;
    deleteAllManagers();
    finishLog();
}

void TranslatorManager::finishLog()
{
    if (m_log)
        m_log->finishLog();
    // Its deletion writes the alerts still held.
    m_log.reset();
}

void TranslatorManager::setEventLog(std::unique_ptr<EventLogHost> log)
{
    m_log = std::move(log);
}

const AlertDataSet* TranslatorManager::alertDataSet() const
{
    return m_log ? m_log->alertDataSet() : nullptr;
}

// ---- the registry -------------------------------------------------------------------

DeviceManager* TranslatorManager::managerOfKey(const QString& key) const
{
    return m_managers.value(key);
}

DeviceManager* TranslatorManager::managerOfMac(const QString& hardwareAddressText) const
{
    const auto it = m_macs.constFind(hardwareAddressText);
    return it == m_macs.cend() ? nullptr : managerOfKey(*it);
}

bool TranslatorManager::addManager(const QString& hardwareAddressText)
{
    removeManagerOfMac(hardwareAddressText);
    auto* manager = new (std::nothrow) DeviceManager(this, m_localMac, m_localAddress);
    if (!manager)
        return false;
    m_macs.insert(hardwareAddressText, manager->guidString());
    m_managers.insert(manager->guidString(), manager);
    return true;
}

void TranslatorManager::removeManagerOfMac(const QString& hardwareAddressText)
{
    if (!m_macs.contains(hardwareAddressText))
        return;
    deleteManager(m_macs.value(hardwareAddressText));
}

void TranslatorManager::removeManagerOfKey(const QString& key)
{
    if (!m_managers.contains(key))
        return;
    // A device that is found again may answer from a new address.
    const auto mac = std::find(m_macs.cbegin(), m_macs.cend(), key);
    if (mac != m_macs.cend() && m_udp)
        m_udp->forgetDeviceAddress(mac.key());
    deleteManager(key);
}

void TranslatorManager::deleteManager(const QString& key)
{
    for (auto it = m_macs.begin(); it != m_macs.end();) {
        if (it.value() == key)
            it = m_macs.erase(it);
        else
            ++it;
    }
    deleteManagerWithResults(m_managers.take(key), true);
}

void TranslatorManager::rekeyManager(const QString& hardwareAddressText, const QString& newKey, DeviceManager* manager)
{
    // A manager already under the new key is another device's: it goes, with
    // its hardware address, or its threads would run on unreachable and its
    // address would resolve to this manager.
    DeviceManager* displaced = m_managers.value(newKey);
    if (displaced && displaced != manager) {
        for (auto it = m_macs.cbegin(); it != m_macs.cend(); ++it) {
            if (it.value() == newKey && it.key() != hardwareAddressText) {
                if (m_udp)
                    m_udp->forgetDeviceAddress(it.key());
                break;
            }
        }
        deleteManager(newKey);
    }
    const QString oldKey = m_macs.value(hardwareAddressText);
    if (m_managers.value(oldKey) == manager)
        m_managers.remove(oldKey);
    m_macs.insert(hardwareAddressText, newKey);
    m_managers.insert(newKey, manager);
}

void TranslatorManager::deleteAllManagers()
{
    // Out of the maps first: each deletion announces the units' end.
    const QMap<QString, DeviceManager*> managers = std::exchange(m_managers, {});
    m_macs.clear();
    for (DeviceManager* manager : managers)
        deleteManagerWithResults(manager, false);
}

QList<QPointer<DeviceManager>> TranslatorManager::livingManagers() const
{
    QList<QPointer<DeviceManager>> managers;
    managers.reserve(m_managers.size());
    for (DeviceManager* manager : m_managers)
        managers.append(manager);
    return managers;
}

QString TranslatorManager::keyOfPath(const tagKXSTR* path)
{
    return pathPart(upperPath(path), 0);
}

QString TranslatorManager::secondKeyOfPath(const tagKXSTR* path)
{
    return pathPart(upperPath(path), 1);
}

// ---- UDP traffic ----------------------------------------------------------------------

void TranslatorManager::keepAliveReceived(const QString& key)
{
    // Posted, not looked up here: the maps are the GUI thread's, and the UDP
    // socket thread must never wait for it.
    postFromAnotherThread(this, new KeepAliveEvent(key));
}

bool TranslatorManager::isIgnoredAddress(quint32 address) const
{
    return m_ignored.contains(address);
}

void TranslatorManager::ignoreAddress(quint32 address)
{
    if (!m_ignored.contains(address))
        m_ignored.append(address);
}

void TranslatorManager::identifyReplyReceived(const QString& key, quint32 address, const ParameterDatas& parameters)
{
    DeviceManager* manager = managerOfMac(key);
    quint32 known = 0;
    if (manager && manager->deviceAddress(known) && known != address) {
        qCWarning(lcManager) << "identify reply for" << key << "from another address than the device's: ignored";
        return;
    }
    if (!manager) {
        if (!addManager(key))
            return;
        manager = managerOfMac(key);
    }
    if (!manager->identifyReply(parameters, address)) {
        removeManagerOfMac(key);
        return;
    }
    rekeyManager(key, manager->guidString(), manager);
    m_lost.remove(key);
    if (m_udp)
        m_udp->registerDeviceAddress(key, address);
    if (manager->mainStatus() != 0)
        return;
    manager->notifyDevStatus(DeviceManager::kMainUnitKey, 1);
    const DevExistInfo* main = manager->deviceOfIndex(0);
    if (!main || !main->model.contains(QLatin1String("RLQ")))
        manager->dispatch(0, RequestCode::IdentityRead, nullptr, GUID{});
}

void TranslatorManager::meterReplyReceived(const QString& key, const ParameterDatas& parameters)
{
    m_meters.meterReply(key, parameters);
}

// ---- queues, timers, events ------------------------------------------------------------

bool TranslatorManager::queueRemoval(const QString& key)
{
    const DeviceManager* manager = managerOfKey(key);
    return manager && queueRemoval(manager->serial());
}

bool TranslatorManager::queueRemoval(quint64 serial)
{
    if (!m_removals.contains(serial))
        m_removals.append(serial);
    return true;
}

bool TranslatorManager::postRemoval(quint64 serial)
{
    postFromAnotherThread(this, new RemovalEvent(serial));
    return true;
}

void TranslatorManager::customEvent(QEvent* event)
{
    switch (int(event->type())) {
    case kRemovalEvent:
        queueRemoval(static_cast<RemovalEvent*>(event)->serial);
        break;
    case kWakeEvent:
        sequencerWoken();
        break;
    case kKeepAliveEvent:
        if (DeviceManager* manager = managerOfMac(static_cast<KeepAliveEvent*>(event)->key))
            manager->deviceAnswered();
        break;
    default:
        break;
    }
}

bool TranslatorManager::queueClock(const QString& key)
{
    QMutexLocker lock(&m_clockMutex);
    m_clockQueue.append(key);
    return true;
}

void TranslatorManager::setClockSetup(const tagKXCLOCK& setup)
{
    m_clock = std::make_unique<KXClockInfo>(setup);
}

void TranslatorManager::dispatchClock(DeviceManager* manager)
{
    std::unique_ptr<DSDClock> request(new (std::nothrow) DSDClock(*m_clock->record()));
    if (request)
        manager->dispatch(0, RequestCode::Clock, std::move(request), GUID{});
}

void TranslatorManager::sendClock(const QString& key)
{
    if (!m_clock || (m_clock->record()->flags & 1u) == 0)
        return;
    if (DeviceManager* manager = managerOfKey(key))
        dispatchClock(manager);
}

void TranslatorManager::autoSendTime()
{
    if (!m_clock)
        return;
    for (const QPointer<DeviceManager>& manager : livingManagers()) {
        // The status is read from the document, after which the manager may
        // be gone.
        if (manager && manager->mainStatus() != 0 && manager)
            dispatchClock(manager);
    }
}

void TranslatorManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_housekeeping)
        housekeepingTick();
}

void TranslatorManager::housekeepingTick()
{
    for (DeviceManager* manager : std::as_const(m_managers))
        manager->dispatch(0, RequestCode::Tick, nullptr, GUID{});
    drainRemovals();
    drainClockQueue();
    searchForLostDevices();
    if (m_udp)
        m_udp->tick();
}

void TranslatorManager::searchForLostDevices()
{
    if (m_lost.isEmpty() || --m_searchCountdown > 0)
        return;
    m_searchCountdown = m_searchInterval;
    m_searchInterval = std::min(2 * m_searchInterval, kMaxSearchTicks);
    if (m_deviceSearch && !m_deviceSearch())
        qCWarning(lcManager) << "the search for" << m_lost.size() << "lost devices could not be sent";
}

void TranslatorManager::drainRemovals()
{
    // Taken out first: a deletion announces its units to the document, whose
    // sinks may queue further removals.
    const QList<quint64> removals = std::exchange(m_removals, {});
    for (quint64 serial : removals) {
        for (auto it = m_managers.cbegin(); it != m_managers.cend(); ++it) {
            if (it.value()->serial() == serial) {
                const QString key = it.key();
                // Every removal that comes through here is a device that went
                // or restarts: it is looked for until it answers again.
                const auto mac = std::find(m_macs.cbegin(), m_macs.cend(), key);
                if (mac != m_macs.cend()) {
                    // A device that just went is most likely restarting.
                    m_searchCountdown = kFirstSearchTicks;
                    m_searchInterval = kSearchTicks;
                    m_lost.insert(mac.key());
                }
                removeManagerOfKey(key);
                break;
            }
        }
    }
}

void TranslatorManager::drainClockQueue()
{
    QStringList keys;
    {
        QMutexLocker lock(&m_clockMutex);
        keys.swap(m_clockQueue);
    }
    for (const QString& key : std::as_const(keys))
        sendClock(key);
}

void TranslatorManager::seqTimer()
{
    // A nested event loop inside a sequence must not start a second pass:
    // the one under way looks again when it ends.
    if (m_inPass)
        return;
    m_inPass = true;
    // The devices of one model are often many, and their sequences read its
    // description: once per pass is enough.
    const DevDescLoadScope descriptions;
    // A sequence may move its manager to a new key, or delete a manager
    // through a nested event loop, while the pass runs.
    for (const QPointer<DeviceManager>& manager : livingManagers()) {
        if (manager)
            manager->runSequencer();
    }
    m_inPass = false;
    // What came in meanwhile (a reply from a connection's thread, an event
    // for a device the pass had already visited) runs in the next pass, as
    // soon as the event loop comes round: a reply waits for no timer. An
    // idle Translator posts nothing and wakes on the next post.
    if (m_passes && sequencersHoldEvents())
        wakeSequencer();
}

bool TranslatorManager::sequencersHoldEvents() const
{
    for (DeviceManager* manager : m_managers) {
        const DeviceManagerSequence* sequencer = manager->sequencer();
        if (sequencer && sequencer->eventCount() > 0)
            return true;
    }
    return false;
}

void TranslatorManager::wakeSequencer()
{
    // The timer belongs to the GUI thread and is never touched from here:
    // the wake is a posted event, one for any number of posts before it runs.
    if (!m_timers || m_wakePosted.exchange(true, std::memory_order_acq_rel))
        return;
    postFromAnotherThread(this, new QEvent(QEvent::Type(kWakeEvent)));
}

void TranslatorManager::sequencerWoken()
{
    // Cleared before the pass, so that a post during it wakes again.
    m_wakePosted.store(false, std::memory_order_release);
    // Off with the destructor's first steps; a pass under way wakes again
    // at its end for what it left.
    if (!m_passes || m_inPass)
        return;
    seqTimer();
}

// ---- services ----------------------------------------------------------------------------

bool TranslatorManager::requestChannelLabels(const GUID& notification, tagKXSTR* path, int size, void* record)
{
    if (size != int(kxAmpRecordSize) || !record)
        return false;
    DeviceManager* manager = managerOfKey(keyOfPath(path));
    if (!manager)
        return false;
    std::unique_ptr<DSDGetChLabel> request(new (std::nothrow) DSDGetChLabel(*static_cast<const tagKXAMP*>(record)));
    if (!request)
        return false;
    manager->dispatch(0, RequestCode::ChannelLabels, std::move(request), notification);
    return true;
}

void TranslatorManager::meterDeviceState(const QString& text, bool on)
{
    m_meters.deviceState(text, on);
}

bool TranslatorManager::checkVersion(const QString& model, const QString& version)
{
    QMutexLocker lock(&m_versionMutex);
    return m_versions.isSupported(model, version);
}

bool TranslatorManager::setUdpServer(UdpReceiveQueue* server)
{
    if (!server)
        return false;
    m_udp = server;
    return true;
}
