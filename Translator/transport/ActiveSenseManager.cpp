#include "ActiveSenseManager.h"

#include "DeviceInterface.h"
#include "DeviceInterfaceOwner.h"
#include "NoEventLoopDispatcher.h"
#include "TickSource.h"

#include <ComRuntime.h>
#include <ParameterDatas.h>

ActiveSenseManager::ActiveSenseManager(DeviceInterfaceOwner* manager, DeviceInterface* deviceInterface,
                                       TickSource* ticks)
    : m_manager(manager), m_interface(deviceInterface), m_ticks(ticks)
{
    if (!m_ticks) {
        m_ownTicks = std::make_unique<IntervalTickSource>(kTickMs);
        m_ticks = m_ownTicks.get();
    }
    m_ticks->attach(this);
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
    m_keepAliveTicks.store(0, std::memory_order_relaxed);
}

void ActiveSenseManager::resetCheck()
{
    m_checkTicks.store(0, std::memory_order_relaxed);
}

void ActiveSenseManager::run()
{
    CoInitialize(nullptr);
    while (m_ticks->waitForTick(this, m_running)) {
        tickKeepAlive();
        tickCheck();
    }
    CoUninitialize();
    m_finished.store(true, std::memory_order_release);
}

void ActiveSenseManager::tickKeepAlive()
{
    if (!m_manager || !m_interface)
        return;
    if (m_keepAliveTicks.fetch_add(1, std::memory_order_relaxed) + 1 < kKeepAliveTicks)
        return;
    // The count is left alone: the frame that goes out resets it, and when
    // nothing could be sent the next tick tries again.
    const ParameterDatas none;
    if (m_manager->isConnected())
        m_interface->send(DeviceCommand::CmdF005IfIdle, 0, none, 0);
    else
        m_interface->send(DeviceCommand::Cmd0000Udp, 0, none, 0);
}

void ActiveSenseManager::tickCheck()
{
    if (!m_manager || !m_interface)
        return;
    if (m_checkTicks.fetch_add(1, std::memory_order_relaxed) + 1 >= kCheckTicks) {
        m_manager->postRemoval();
        m_checkTicks.store(0, std::memory_order_relaxed);
    }
}
