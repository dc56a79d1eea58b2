#pragma once
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Paces the transport's periodic threads. The product waits a fixed interval
// per tick; tests inject a source of their own and step the ticks instead of
// sleeping. A source may be shared by several threads; each thread is one
// waiter, attached before it starts and detached after it ended.
class TickSource {
public:
    TickSource() = default;
    virtual ~TickSource();
    Q_DISABLE_COPY_MOVE(TickSource)

    virtual void attach(const void* waiter);
    virtual void detach(const void* waiter);
    // Blocks the waiter until its next tick is due. False, at once, when
    // running is (or becomes) false; whoever clears it calls wakeAll.
    virtual bool waitForTick(const void* waiter, const std::atomic<bool>& running) = 0;
    virtual void wakeAll() = 0;
};

// A tick every intervalMs milliseconds, counted by each waiter on its own.
class IntervalTickSource : public TickSource {
public:
    explicit IntervalTickSource(int intervalMs);
    ~IntervalTickSource() override;
    Q_DISABLE_COPY_MOVE(IntervalTickSource)

    bool waitForTick(const void* waiter, const std::atomic<bool>& running) override;
    void wakeAll() override;

private:
    const int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
