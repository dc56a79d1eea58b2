#include "NotifyQueue.h"

#include <QCoreApplication>
#include <QMutexLocker>

NotifyQueue::NotifyQueue(QObject* receiver, int wakeCode) : m_receiver(receiver), m_wakeCode(wakeCode) {}

NotifyQueue::~NotifyQueue() = default;

void NotifyQueue::post(int code, NotifyData* data)
{
    auto event = std::make_unique<NotifyEvent>(code, data);
    const QMutexLocker locker(&m_lock);
    m_queued.push_back(std::move(event));
    postWake();
}

bool NotifyQueue::takeWake(const QEvent* event)
{
    if (!event || int(event->type()) != m_wakeCode)
        return false;
    const QMutexLocker locker(&m_lock);
    m_wakePosted = false;
    return true;
}

std::unique_ptr<NotifyEvent> NotifyQueue::takeNext()
{
    const QMutexLocker locker(&m_lock);
    if (m_queued.empty())
        return nullptr;
    std::unique_ptr<NotifyEvent> next = std::move(m_queued.front());
    m_queued.pop_front();
    return next;
}

void NotifyQueue::resume()
{
    const QMutexLocker locker(&m_lock);
    if (!m_queued.empty())
        postWake();
}

void NotifyQueue::postWake()
{
    if (m_wakePosted || !m_receiver)
        return;
    m_wakePosted = true;
    QCoreApplication::postEvent(m_receiver, new QEvent(QEvent::Type(m_wakeCode)));
}
