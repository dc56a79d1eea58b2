/*
 * Lets one thread at a time hold the transaction: begin marks it busy under a briefly held mutex,
 * and end clears the mark and wakes one waiter.
 */
#include "UpdateLock.h"

#include <QThread>

bool UpdateLock::begin(int mode)
{
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker locker(&m_mutex);
    if (m_busy && m_owner == self)
        return false;
    ++m_waiting;
    // wait releases the mutex while asleep; the loop rechecks because another thread may take the
    // transaction first.
    while (m_busy)
        m_free.wait(&m_mutex);
    --m_waiting;
    m_busy = true;
    m_owner = self;
    m_mode = mode;
    return true;
}

bool UpdateLock::end(int& mode)
{
    QMutexLocker locker(&m_mutex);
    if (!m_busy || m_owner != QThread::currentThreadId())
        return false;
    mode = m_mode;
    m_busy = false;
    m_owner = nullptr;
    m_free.wakeOne();
    return true;
}

int UpdateLock::mode() const
{
    QMutexLocker locker(&m_mutex);
    return m_mode;
}

bool UpdateLock::busy() const
{
    QMutexLocker locker(&m_mutex);
    return m_busy;
}

int UpdateLock::waiting() const
{
    QMutexLocker locker(&m_mutex);
    return m_waiting;
}
