#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QThread;

// Starts threads from a thread of its own. Creating a thread costs its
// creator some 50-100 us of system time, and a search finds hundreds of
// devices at once, each with a connection thread that the GUI thread would
// otherwise start between two registrations.
//
// The starter's thread ends with its last user, because its code lives in a
// server module that is unloaded once no object of it is left.
//
// Threads: any. A thread handed over must stay alive until startNow returned
// for it.
class ThreadStarter {
public:
    // The starter in use, made on first use; hold it while a start may be
    // queued or withdrawn. Releasing the last one joins the starter's thread.
    [[nodiscard]] static std::shared_ptr<ThreadStarter> acquire();

    ThreadStarter();
    ~ThreadStarter();
    ThreadStarter(const ThreadStarter&) = delete;
    ThreadStarter& operator=(const ThreadStarter&) = delete;

    // Queues the thread's QThread::start and returns at once; the starts run
    // in the order queued.
    void start(QThread* thread);
    // Returns once the thread has started: a start still queued runs here,
    // one under way is waited for. A stop calls it before QThread::wait, which
    // otherwise returns at once for a thread not yet started, and the thread
    // would then run after its owner had gone.
    void startNow(QThread* thread);

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_started;
    std::deque<QThread*> m_pending;
    QThread* m_starting = nullptr;
    bool m_running = true;
    std::thread m_thread;
};
