#include "ActiveSenseManager.h"

#include "DeviceInterface.h"
#include "DeviceInterfaceOwner.h"
#include "KeepAliveThread.h"

#include <ParameterDatas.h>

#include <algorithm>

ActiveSenseManager::ActiveSenseManager(DeviceInterfaceOwner* manager, DeviceInterface* deviceInterface,
                                       TickSource* ticks)
    : m_manager(manager), m_interface(deviceInterface), m_thread(KeepAliveThread::of(ticks)),
      m_ticks(&m_thread->ticks())
{
    const quint64 now = m_ticks->now();
    m_lastSent.store(now);
    m_lastHeard.store(now);
    m_lastProbe.store(now);
    m_thread->join(this);
}

ActiveSenseManager::~ActiveSenseManager()
{
    stop();
}

void ActiveSenseManager::stop()
{
    // The thread ends with its last device; the tick source stays for the
    // resets that other threads may still make.
    if (const std::shared_ptr<KeepAliveThread> thread = std::move(m_thread))
        thread->leave(this);
}

void ActiveSenseManager::resetKeepAlive()
{
    m_lastSent.store(m_ticks->now(), std::memory_order_relaxed);
}

void ActiveSenseManager::resetCheck()
{
    m_lastHeard.store(m_ticks->now(), std::memory_order_relaxed);
}

quint64 ActiveSenseManager::keepAliveDue() const
{
    const quint64 idle = m_lastSent.load(std::memory_order_relaxed) + kKeepAliveTicks;
    const quint64 silent =
        std::max(m_lastHeard.load(std::memory_order_relaxed), m_lastProbe.load(std::memory_order_relaxed))
        + kKeepAliveTicks;
    return std::min(idle, silent);
}

quint64 ActiveSenseManager::nextDue(quint64 after) const
{
    if (!m_manager || !m_interface)
        return TickSource::kNever;
    // A count still due after its tick (a keep-alive that found no room)
    // tries again on the next one.
    const quint64 keepAlive = std::max(keepAliveDue(), after + 1);
    const quint64 check = std::max(m_lastHeard.load(std::memory_order_relaxed) + kCheckTicks, after + 1);
    return std::min(keepAlive, check);
}

bool ActiveSenseManager::isDue(quint64 now) const
{
    return m_manager && m_interface
           && (now >= keepAliveDue() || now >= m_lastHeard.load(std::memory_order_relaxed) + kCheckTicks);
}

void ActiveSenseManager::tick(quint64 now)
{
    tickKeepAlive(now);
    tickCheck(now);
}

void ActiveSenseManager::tickKeepAlive(quint64 now)
{
    if (!m_manager || !m_interface || now < keepAliveDue())
        return;
    // The count is left alone: the frame that goes out restarts it, and when
    // nothing could be sent the next tick tries again.
    const ParameterDatas none;
    if (m_manager->isConnected())
        m_interface->send(DeviceCommand::CmdF005IfIdle, 0, none, 0);
    else
        m_interface->send(DeviceCommand::Cmd0000Udp, 0, none, 0);
    // A frame went out at this tick: the keep-alive, or a request that held
    // it back, either of which the device may answer.
    if (m_lastSent.load(std::memory_order_relaxed) >= now)
        m_lastProbe.store(now, std::memory_order_relaxed);
}

void ActiveSenseManager::tickCheck(quint64 now)
{
    if (!m_manager || !m_interface || now < m_lastHeard.load(std::memory_order_relaxed) + kCheckTicks)
        return;
    m_manager->postRemoval();
    m_lastHeard.store(now, std::memory_order_relaxed);
}
