#pragma once
// The document's update transaction: exclusive across threads, refused (not
// waited for) on the thread that already holds it, and remembering the mode of
// the last transaction (0 read, 1 write).
//
// Ownership is tracked explicitly instead of holding a mutex from begin to
// end: that tells a nested begin on the owning thread from a begin on another
// thread without a recursive lock, and lets a stray end, or an end on a thread
// that holds no transaction, be refused instead of unlocking a mutex that
// thread does not own.

#include <QMutex>
#include <QWaitCondition>

class UpdateLock {
public:
    UpdateLock() = default;
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // Opens a transaction; waits while another thread holds one. False at once
    // when this thread holds one: nothing changes.
    bool begin(int mode);
    // Closes this thread's transaction and gives its mode. False, and nothing
    // changes, when this thread holds none.
    bool end(int& mode);
    // The mode of the open transaction, or of the last one.
    [[nodiscard]] int mode() const;
    [[nodiscard]] bool busy() const;
    // Threads waiting in begin for the open transaction to end.
    [[nodiscard]] int waiting() const;

private:
    mutable QMutex m_mutex; // guards the members below, never held across calls
    QWaitCondition m_free;
    Qt::HANDLE m_owner = nullptr;
    int m_mode = 0;
    int m_waiting = 0;
    bool m_busy = false;
};
