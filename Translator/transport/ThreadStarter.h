#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>

class QThread;

// Starts threads from a thread of its own. Creating a thread costs its
// creator some 50-100 us of system time, and a search finds hundreds of
// devices at once, each with a connection thread that the GUI thread would
// otherwise start between two registrations.
//
// Threads: any. A thread handed over must stay alive until it has started or
// startNow returned for it.
class ThreadStarter {
public:
    // The process's one starter; never destroyed, so that a thread's owner
    // may withdraw its start at any time.
    static ThreadStarter& instance();

    // Queues the thread's QThread::start and returns at once; the starts run
    // in the order queued.
    void start(QThread* thread);
    // Returns once the thread has started: a start still queued runs here,
    // one under way is waited for. A stop calls it before QThread::wait, which
    // otherwise returns at once for a thread not yet started, and the thread
    // would then run after its owner had gone.
    void startNow(QThread* thread);

private:
    ThreadStarter();
    ~ThreadStarter() = delete;
    void run();

    std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_started;
    std::deque<QThread*> m_pending;
    QThread* m_starting = nullptr;
};
