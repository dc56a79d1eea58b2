#include "TickSource.h"

#include <chrono>

TickSource::~TickSource() = default;

void TickSource::attach(const void*) {}

void TickSource::detach(const void*) {}

IntervalTickSource::IntervalTickSource(int intervalMs) : m_intervalMs(intervalMs) {}

IntervalTickSource::~IntervalTickSource() = default;

bool IntervalTickSource::waitForTick(const void*, const std::atomic<bool>& running)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [&running] { return !running.load(); });
    return running.load();
}

void IntervalTickSource::wakeAll()
{
    // Taking the lock orders the caller's store to the running flag before a
    // waiter's check, so that no wake-up is lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake.notify_all();
}
