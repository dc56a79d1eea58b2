#include "ActiveSenseManager.h"

#include "DeviceInterface.h"
#include "DeviceInterfaceOwner.h"
#include "NoEventLoopDispatcher.h"
#include "TickSource.h"

#include <ComRuntime.h>
#include <ParameterDatas.h>

#include <algorithm>

ActiveSenseManager::ActiveSenseManager(DeviceInterfaceOwner* manager, DeviceInterface* deviceInterface,
                                       TickSource* ticks)
    : m_manager(manager), m_interface(deviceInterface), m_ticks(ticks)
{
    if (!m_ticks) {
        m_ownTicks = std::make_unique<IntervalTickSource>(kTickMs);
        m_ticks = m_ownTicks.get();
    }
    m_ticks->attach(this);
    const quint64 now = m_ticks->now();
    m_lastSent.store(now);
    m_lastHeard.store(now);
    NoEventLoopDispatcher::installOn(*this);
    start();
}

ActiveSenseManager::~ActiveSenseManager()
{
    stop();
    m_ticks->detach(this);
}

void ActiveSenseManager::stop()
{
    // Woken at once rather than after the pause: a device manager is deleted
    // on the GUI thread, and with many devices the pauses would add up.
    m_running.store(false);
    m_ticks->wakeAll();
    wait();
    [[maybe_unused]] const bool finished = m_finished.load(std::memory_order_acquire);
}

void ActiveSenseManager::resetKeepAlive()
{
    m_lastSent.store(m_ticks->now(), std::memory_order_relaxed);
}

void ActiveSenseManager::resetCheck()
{
    m_lastHeard.store(m_ticks->now(), std::memory_order_relaxed);
}

quint64 ActiveSenseManager::nextDue(quint64 after) const
{
    if (!m_manager || !m_interface)
        return TickSource::kNever;
    // A count still due after its tick (a keep-alive that found no room)
    // tries again on the next one.
    const quint64 keepAlive = std::max(m_lastSent.load(std::memory_order_relaxed) + kKeepAliveTicks, after + 1);
    const quint64 check = std::max(m_lastHeard.load(std::memory_order_relaxed) + kCheckTicks, after + 1);
    return std::min(keepAlive, check);
}

void ActiveSenseManager::run()
{
    CoInitialize(nullptr);
    // A reset while the thread sleeps only makes it wake before its count is
    // due; it then sleeps on.
    quint64 last = m_ticks->now();
    while (m_ticks->waitUntil(this, nextDue(last), m_running)) {
        last = m_ticks->now();
        tickKeepAlive(last);
        tickCheck(last);
    }
    CoUninitialize();
    m_finished.store(true, std::memory_order_release);
}

void ActiveSenseManager::tickKeepAlive(quint64 now)
{
    if (!m_manager || !m_interface || now < m_lastSent.load(std::memory_order_relaxed) + kKeepAliveTicks)
        return;
    // The count is left alone: the frame that goes out restarts it, and when
    // nothing could be sent the next tick tries again.
    const ParameterDatas none;
    if (m_manager->isConnected())
        m_interface->send(DeviceCommand::CmdF005IfIdle, 0, none, 0);
    else
        m_interface->send(DeviceCommand::Cmd0000Udp, 0, none, 0);
}

void ActiveSenseManager::tickCheck(quint64 now)
{
    if (!m_manager || !m_interface || now < m_lastHeard.load(std::memory_order_relaxed) + kCheckTicks)
        return;
    m_manager->postRemoval();
    m_lastHeard.store(now, std::memory_order_relaxed);
}
