#include "KeepAliveThread.h"

#include "ActiveSenseManager.h"
#include "NoEventLoopDispatcher.h"

#include <ComRuntime.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The threads in use, by tick source. A thread ends with its last device, so
// the table holds no thread alive.
std::mutex g_threadsLock;
std::map<TickSource*, std::weak_ptr<KeepAliveThread>> g_threads;

// Goes with the module or the process, after every device interface: a
// device's keep-alive ends with the device, and the module goes only once no
// object of it is left.
TickSource& processTicks()
{
    static IntervalTickSource ticks(ActiveSenseManager::kTickMs);
    return ticks;
}

} // namespace

std::shared_ptr<KeepAliveThread> KeepAliveThread::of(TickSource* ticks)
{
    TickSource& source = ticks ? *ticks : processTicks();
    std::lock_guard<std::mutex> lock(g_threadsLock);
    std::weak_ptr<KeepAliveThread>& entry = g_threads[&source];
    std::shared_ptr<KeepAliveThread> thread = entry.lock();
    if (!thread) {
        thread = std::make_shared<KeepAliveThread>(source);
        entry = thread;
    }
    return thread;
}

KeepAliveThread::KeepAliveThread(TickSource& ticks) : m_ticks(ticks)
{
    m_ticks.attach(this);
    NoEventLoopDispatcher::installOn(*this);
    start();
}

KeepAliveThread::~KeepAliveThread()
{
    {
        // An entry that a new thread for the same source has taken over stays.
        std::lock_guard<std::mutex> lock(g_threadsLock);
        const auto entry = g_threads.find(&m_ticks);
        if (entry != g_threads.end() && entry->second.expired())
            g_threads.erase(entry);
    }
    {
        // Under the lock, so that a thread between its look and its sleep
        // sees the flags cleared.
        std::lock_guard<std::mutex> lock(m_lock);
        m_running.store(false);
        m_sleep.store(false);
    }
    m_ticks.wakeAll();
    wait();
    [[maybe_unused]] const bool finished = m_finished.load(std::memory_order_acquire);
    m_ticks.detach(this);
}

void KeepAliveThread::join(ActiveSenseManager* device)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_devices.insert(device);
        if (m_sleepingUntil != 0 && device->nextDue(m_ticks.now()) < m_sleepingUntil) {
            m_sleep.store(false);
            wake = true;
        }
    }
    if (wake)
        m_ticks.wakeAll();
}

void KeepAliveThread::leave(ActiveSenseManager* device)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_devices.erase(device);
    m_countDone.wait(lock, [&] { return m_counting != device; });
}

quint64 KeepAliveThread::nextDue(quint64 after) const
{
    quint64 due = TickSource::kNever;
    for (const ActiveSenseManager* device : m_devices)
        due = std::min(due, device->nextDue(after));
    return due;
}

void KeepAliveThread::tickAll(std::unique_lock<std::mutex>& lock, quint64 now)
{
    // A device may leave, and another join, while a count runs unlocked: the
    // devices are those of the wake, each still there when its turn comes.
    const std::vector<ActiveSenseManager*> devices(m_devices.begin(), m_devices.end());
    for (ActiveSenseManager* device : devices) {
        if (!m_devices.count(device) || !device->isDue(now))
            continue;
        m_counting = device;
        lock.unlock();
        device->tick(now);
        lock.lock();
        m_counting = nullptr;
        m_countDone.notify_all();
    }
}

void KeepAliveThread::run()
{
    CoInitialize(nullptr);
    std::unique_lock<std::mutex> lock(m_lock);
    // A reset while the thread sleeps only makes it wake before a count is
    // due; it then sleeps on.
    quint64 last = m_ticks.now();
    while (m_running.load()) {
        m_sleep.store(true);
        const quint64 due = nextDue(last);
        m_sleepingUntil = due;
        lock.unlock();
        const bool reached = m_ticks.waitUntil(this, due, m_sleep);
        lock.lock();
        m_sleepingUntil = 0;
        // Woken early (a device joined, or the end): look again.
        if (!reached)
            continue;
        last = m_ticks.now();
        tickAll(lock, last);
    }
    lock.unlock();
    CoUninitialize();
    m_finished.store(true, std::memory_order_release);
}
