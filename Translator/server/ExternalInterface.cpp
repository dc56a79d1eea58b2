#include "ExternalInterface.h"

#include <CommandGuids.h>
#include <CrossThreadPost.h>
#include <DevDesc.h>
#include <DiscoveryFrame.h>
#include <DeviceSequences.h>
#include <DocumentAccess.h>
#include <FirmSeqBase.h>
#include <GuidPath.h>
#include <KXData.h>
#include <TranslatorGuids.h>
#include <TranslatorEventLog.h>
#include <TranslatorManager.h>

#include <QEvent>
#include <QStringList>
#include <QTimerEvent>

#include <algorithm>
#include <new>

namespace {

constexpr int kPumpMs = 1;
// How long one pass of the pump routes for: registering a device that
// answered a search takes milliseconds, and a whole network answers at once,
// so a pass that took the whole burst would freeze the windows for as long.
// Between two passes of a burst the windows show what the last one changed,
// which takes longer the more devices there are: a pass takes as long as the
// windows took before it, within these bounds, so that the burst gets at
// least half of the thread and the windows still answer.
constexpr qint64 kPumpSliceMinNs = 5'000'000;
constexpr qint64 kPumpSliceMaxNs = 20'000'000;

HRESULT answer(bool ok)
{
    return ok ? S_OK : E_FAIL;
}

// A path that names nothing, for the document's keyed get.
struct EmptyPath {
    KXRecordArea area{};
    tagKXSTR* record() { return reinterpret_cast<tagKXSTR*>(area.bytes); }
};

} // namespace

ExternalInterface::ExternalInterface(Ports ports) : m_ports(ports)
{
    m_queue.setWakeup([this] { wakePump(); });
}

ExternalInterface::~ExternalInterface()
{
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    deleteManager();
    stopServer();
}

bool ExternalInterface::start()
{
    return true;
}

bool ExternalInterface::stop()
{
    deleteManager();
    stopServer();
    return true;
}

bool ExternalInterface::reset()
{
    return stop();
}

// ---- the command slots --------------------------------------------------------------------

HRESULT ExternalInterface::configure(const GUID* command, tagKXSTR* path, int size, void* record)
{
    if (!m_manager || !command)
        return E_FAIL;
    return answer(m_manager->configure(*command, path, size, record).value_or(false));
}

HRESULT ExternalInterface::query(const GUID* command, tagKXSTR* path, int size, void* record)
{
    if (!command)
        return E_FAIL;
    if (*command == CommandGuid::NetworkInterface) {
        if (size != int(kxIpRecordSize) || !record)
            return E_FAIL;
        return answer(setNetworkInterface(*static_cast<const tagKXIP*>(record)));
    }
    if (!m_manager)
        return E_FAIL;
    return answer(m_manager->query(*command, path, size, record).value_or(false));
}

HRESULT ExternalInterface::request(const GUID* command, tagKXSTR* path, int size, void* record)
{
    if (!m_manager || !command)
        return E_FAIL;
    if (*command == CommandGuid::Discovery)
        return answer(broadcastDiscovery());
    return answer(m_manager->request(*command, path, size, record).value_or(false));
}

HRESULT ExternalInterface::onNotify(const GUID* notification, tagKXSTR* path, int size, void* record)
{
    if (!m_manager)
        return E_FAIL;
    if (notification)
        m_manager->notify(*notification, path, size, record);
    return S_OK;
}

// ---- the network interface --------------------------------------------------------------------

bool ExternalInterface::setNetworkInterface(const tagKXIP& record)
{
    const QString text = wideToString(record.mac);
    if (text == m_addressText && record.ip == m_address && record.netmask == m_mask && m_manager
        && m_queue.hasServer()) {
        return true;
    }
    QString mac;
    if (!localHardwareAddress(text, mac) || record.ip == 0 || record.netmask == 0)
        return false;
    m_addressText = text;
    m_address = record.ip;
    m_mask = record.netmask;
    if (!m_manager)
        return applyNetworkInterface();
    // The setting may come from inside the manager's own work (a sink that
    // one of its notifications reached): the manager is replaced on the next
    // turn of the event loop, never under its own feet.
    if (!m_replacePending) {
        m_replacePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_replacePending = false;
                applyNetworkInterface();
            },
            Qt::QueuedConnection);
    }
    return true;
}

bool ExternalInterface::applyNetworkInterface()
{
    if (!createManager())
        return false;
    if (!readMeterPreferences()) {
        deleteManager();
        return false;
    }
    return startServer();
}

bool ExternalInterface::localHardwareAddress(const QString& addressText, QString& mac)
{
    const QStringList parts = addressText.split(QLatin1Char('/'));
    if (addressText.isEmpty() || parts.size() != 6)
        return false;
    mac.clear();
    for (const QString& part : parts) {
        // A part that is no number counts as 0; one above 255 keeps its low
        // octet, so that the text stays twelve digits that frames can carry.
        mac += QStringLiteral("%1").arg(part.toUInt() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    }
    return true;
}

void ExternalInterface::registerSequences()
{
    static const bool registered = [] {
        registerFirmwareSequences();
        registerDeviceSequences();
        return true;
    }();
    (void)registered;
}

bool ExternalInterface::createManager()
{
    QString mac;
    if (!localHardwareAddress(m_addressText, mac) || m_address == 0 || m_mask == 0)
        return false;
    deleteManager();
    m_localMac = mac;
    registerSequences();
    TranslatorManager::Options options;
    options.devicePort = m_ports.device;
    options.keepAliveTicks = m_ports.keepAliveTicks;
    m_manager.reset(new (std::nothrow) TranslatorManager(m_localMac, m_address, std::move(options)));
    if (!m_manager)
        return false;
    // The manager cannot make its event log itself: the log lives in the
    // file work, which links the manager.
    std::unique_ptr<EventLogHost> log(new (std::nothrow) TranslatorEventLog);
    if (!log) {
        m_manager.reset();
        return false;
    }
    m_manager->setEventLog(std::move(log));
    m_manager->setUdpServer(&m_queue);
    m_manager->setDeviceSearch([this] { return broadcastDiscovery(); });
    m_queue.setManager(m_manager.get());
    return true;
}

void ExternalInterface::deleteManager()
{
    // The socket thread hands keep-alive answers to the manager under the
    // receive mutex: it lets go of the manager before the manager goes.
    m_queue.setManager(nullptr);
    m_manager.reset();
}

bool ExternalInterface::readMeterPreferences()
{
    IKXClientServices* services = getClientServices();
    if (!services)
        return false;
    KXPrefData list;
    EmptyPath empty;
    if (FAILED(services->Get(&TransGuid::EditorPreferences, empty.record(), int(kxPrefRecordSize), list.list())))
        return false;
    if (m_manager)
        m_manager->notifyMeterPreferences(TransGuid::EditorPreferences, empty.record(), int(kxPrefRecordSize),
                                          list.list());
    return true;
}

bool ExternalInterface::startServer()
{
    return m_queue.startServer(m_address, m_ports.local);
}

void ExternalInterface::stopServer()
{
    m_queue.stopServer();
}

bool ExternalInterface::broadcastDiscovery()
{
    if (!m_queue.hasServer())
        return false;
    ProByteArray frame;
    if (!buildDiscoveryFrame(m_localMac, frame))
        return false;
    const quint32 broadcast = m_ports.broadcast ? m_ports.broadcast : (m_address | ~m_mask);
    return m_queue.sendTo(broadcast, m_ports.device, frame.data(), int(frame.length()));
}

// ---- the pump ------------------------------------------------------------------------------------

void ExternalInterface::timerEvent(QTimerEvent*)
{
    pump();
}

void ExternalInterface::pump()
{
    // A handler's nested event loop must not start a second pass: the one
    // under way looks at the queue again when it ends.
    if (m_pumping)
        return;
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    m_pumping = true;
    const bool cutShort = drainReceiveQueue();
    m_pumping = false;
    // Measured from the end of one pass to the start of the next, and only
    // while datagrams stay queued: an empty queue wakes the pump itself. The
    // rest of a pass cut short goes on as soon as the windows have had their
    // turn.
    if (cutShort)
        m_timer = startTimer(0);
    else if (m_queue.queuedCount() > 0)
        m_timer = startTimer(kPumpMs);
}

void ExternalInterface::wakePump()
{
    // Timers belong to the GUI thread: the socket thread posts an event, one
    // for any number of datagrams before it runs.
    if (m_wakePosted.exchange(true, std::memory_order_acq_rel))
        return;
    postFromAnotherThread(this, new QEvent(QEvent::Type(kWakeEvent)));
}

void ExternalInterface::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(kWakeEvent))
        pumpWoken();
}

void ExternalInterface::pumpWoken()
{
    m_wakePosted.store(false, std::memory_order_release);
    if (m_pumping || m_timer)
        return;
    pump();
}

bool ExternalInterface::drainReceiveQueue()
{
    // Every device on the network answers a search in one burst, and each
    // registration reads its model's description: read each model's once
    // for the whole burst, over the passes it takes.
    qint64 slice = kPumpSliceMinNs;
    if (m_burstDescriptions)
        slice = std::clamp(m_burstClock.nsecsElapsed(), kPumpSliceMinNs, kPumpSliceMaxNs);
    else
        m_burstDescriptions.reset(new (std::nothrow) DevDescLoadScope);
    const bool cutShort = m_queue.drainReceiveQueueFor(std::chrono::nanoseconds(slice));
    if (cutShort)
        m_burstClock.start();
    else
        m_burstDescriptions.reset();
    return cutShort;
}
