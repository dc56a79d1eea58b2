#include "TickSource.h"

TickSource::~TickSource() = default;

void TickSource::attach(const void*) {}

void TickSource::detach(const void*) {}

IntervalTickSource::IntervalTickSource(int intervalMs)
    : m_interval(intervalMs), m_origin(std::chrono::steady_clock::now())
{
}

IntervalTickSource::~IntervalTickSource() = default;

quint64 IntervalTickSource::now() const
{
    return quint64((std::chrono::steady_clock::now() - m_origin) / m_interval);
}

bool IntervalTickSource::waitUntil(const void*, quint64 due, const std::atomic<bool>& running)
{
    const auto stopped = [&running] { return !running.load(); };
    std::unique_lock<std::mutex> lock(m_mutex);
    if (due == kNever)
        m_wake.wait(lock, stopped);
    else
        m_wake.wait_until(lock, m_origin + m_interval * qint64(due), stopped);
    return running.load();
}

void IntervalTickSource::wakeAll()
{
    // Taking the lock orders the caller's store to the running flag before a
    // waiter's check, so that no wake-up is lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake.notify_all();
}
