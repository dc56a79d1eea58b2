#pragma once
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Paces the transport's periodic threads. Ticks are counted from the
// source's start; the product's come every fixed interval, tests inject a
// source of their own and step the ticks instead of sleeping. A source may
// be shared by several threads; each thread is one waiter, attached before it
// starts and detached after it ended.
class TickSource {
public:
    // A tick that never comes: waiting for it waits for the stop.
    static constexpr quint64 kNever = ~quint64(0);

    TickSource() = default;
    virtual ~TickSource();
    Q_DISABLE_COPY_MOVE(TickSource)

    virtual void attach(const void* waiter);
    virtual void detach(const void* waiter);
    // The ticks that have come so far. Any thread.
    [[nodiscard]] virtual quint64 now() const = 0;
    // Blocks the waiter until tick due has come; at once when it has. False,
    // at once, when running is (or becomes) false; whoever clears it calls
    // wakeAll.
    virtual bool waitUntil(const void* waiter, quint64 due, const std::atomic<bool>& running) = 0;
    virtual void wakeAll() = 0;
};

// A tick every intervalMs milliseconds from the source's construction.
class IntervalTickSource : public TickSource {
public:
    explicit IntervalTickSource(int intervalMs);
    ~IntervalTickSource() override;
    Q_DISABLE_COPY_MOVE(IntervalTickSource)

    [[nodiscard]] quint64 now() const override;
    bool waitUntil(const void* waiter, quint64 due, const std::atomic<bool>& running) override;
    void wakeAll() override;

private:
    const std::chrono::milliseconds m_interval;
    const std::chrono::steady_clock::time_point m_origin;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
