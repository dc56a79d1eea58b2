/*
 * A single worker thread takes QThread pointers from m_pending in order and starts each with
 * m_lock released. The lock guards m_pending, m_starting and m_running. m_queued wakes the worker
 * for work or the end, and m_started wakes callers waiting in startNow.
 */
#include "ThreadStarter.h"

#include <QThread>

#include <algorithm>

std::shared_ptr<ThreadStarter> ThreadStarter::acquire()
{
    static std::mutex lock;
    // Being weak, it keeps no starter alive; after the last release the next acquire makes a new
    // one.
    static std::weak_ptr<ThreadStarter> current;
    std::lock_guard<std::mutex> guard(lock);
    std::shared_ptr<ThreadStarter> starter = current.lock();
    if (!starter) {
        starter = std::make_shared<ThreadStarter>();
        current = starter;
    }
    return starter;
}

// m_thread is declared last, so the members run uses are already constructed.
ThreadStarter::ThreadStarter() : m_thread([this] { run(); }) {}

ThreadStarter::~ThreadStarter()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
    }
    m_queued.notify_one();
    m_thread.join();
}

void ThreadStarter::start(QThread* thread)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.push_back(thread);
    }
    m_queued.notify_one();
}

void ThreadStarter::startNow(QThread* thread)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto queued = std::find(m_pending.begin(), m_pending.end(), thread);
    if (queued != m_pending.end()) {
        m_pending.erase(queued);
        lock.unlock();
        thread->start();
        return;
    }
    m_started.wait(lock, [&] { return m_starting != thread; });
}

void ThreadStarter::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_queued.wait(lock, [&] { return !m_pending.empty() || !m_running; });
        // Every user withdrew or saw its start before it let go.
        if (m_pending.empty())
            return;
        QThread* const thread = m_pending.front();
        m_pending.pop_front();
        // Set under the same lock as the pop, so startNow finds the thread either pending or
        // starting, never in between.
        m_starting = thread;
        lock.unlock();
        thread->start();
        lock.lock();
        m_starting = nullptr;
        m_started.notify_all();
    }
}
