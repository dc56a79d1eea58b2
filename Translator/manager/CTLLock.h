#pragma once
#include <QMutex>

// The scoped lock of the device interface's send path and of the description
// lookups: locks in its constructor, unlocks in its destructor.
class CTLLock {
public:
    explicit CTLLock(QMutex* mutex) : m_mutex(mutex) { m_mutex->lock(); }
    virtual ~CTLLock() { m_mutex->unlock(); }
    Q_DISABLE_COPY_MOVE(CTLLock)

private:
    QMutex* m_mutex;
};
