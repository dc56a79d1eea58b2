#include "ThreadStarter.h"

#include <QThread>

#include <algorithm>
#include <thread>

ThreadStarter& ThreadStarter::instance()
{
    static ThreadStarter* const starter = new ThreadStarter;
    return *starter;
}

ThreadStarter::ThreadStarter()
{
    // Lives as long as the process: it only ever waits for the next start.
    std::thread([this] { run(); }).detach();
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
        m_queued.wait(lock, [&] { return !m_pending.empty(); });
        QThread* const thread = m_pending.front();
        m_pending.pop_front();
        m_starting = thread;
        lock.unlock();
        thread->start();
        lock.lock();
        m_starting = nullptr;
        m_started.notify_all();
    }
}
