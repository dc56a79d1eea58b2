#pragma once
#include "TickSource.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

class ActiveSenseManager;

// The one thread that counts the keep-alive ticks of every device paced by
// the same tick source. A thread per device cost each device found a thread
// start on the GUI thread, and a venue's search finds hundreds at once; the
// counts themselves are a few comparisons per device on the ticks that bring
// one due.
//
// Threads: of, join and leave belong to the device interfaces' owner thread
// (any thread, as long as no count is running on this one); the counts run on
// this thread, one device at a time.
class KeepAliveThread : public QThread {
public:
    // The thread of ticks, started on first use; null: the process's own
    // kTickMs source. It ends when the last device leaves it. ticks must
    // outlive every device that joins.
    [[nodiscard]] static std::shared_ptr<KeepAliveThread> of(TickSource* ticks);

    explicit KeepAliveThread(TickSource& ticks);
    // Returns when the thread has ended.
    ~KeepAliveThread() override;
    Q_DISABLE_COPY_MOVE(KeepAliveThread)

    [[nodiscard]] TickSource& ticks() const { return m_ticks; }
    // Starts counting for the device; wakes the thread when its first count
    // comes due before the thread's next wake.
    void join(ActiveSenseManager* device);
    // Returns once no count of the device runs and none will.
    void leave(ActiveSenseManager* device);

protected:
    void run() override;

private:
    // The first tick after `after` at which a device's count is due; under
    // m_lock.
    [[nodiscard]] quint64 nextDue(quint64 after) const;
    // Runs the counts due at now, one device at a time, without the lock.
    void tickAll(std::unique_lock<std::mutex>& lock, quint64 now);

    TickSource& m_ticks;
    std::mutex m_lock;
    std::condition_variable m_countDone;
    std::set<ActiveSenseManager*> m_devices;
    // The device whose count runs now, which its leave waits for.
    ActiveSenseManager* m_counting = nullptr;
    // The tick the thread sleeps until; 0 while it is awake and will look at
    // every device before it sleeps again.
    quint64 m_sleepingUntil = 0;
    std::atomic<bool> m_running{true};
    // Cleared to cut the thread's sleep short: it then looks again at what is
    // due.
    std::atomic<bool> m_sleep{true};
    // Set last by the thread, read after the wait: see Socket.
    std::atomic<bool> m_finished{false};
};
