#include "NotifyQueue.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>

namespace {

class NotifyWake final : public QEvent {
public:
    NotifyWake(int code, const NotifyQueue::Reach& reach) : QEvent(QEvent::Type(code)), reach(reach) {}
    const NotifyQueue::Reach reach;
};

} // namespace

NotifyQueue::NotifyQueue(QObject* receiver, int wakeCode) : m_receiver(receiver), m_wakeCode(wakeCode) {}

NotifyQueue::~NotifyQueue() = default;

void NotifyQueue::post(int code, NotifyData* data)
{
    auto event = std::make_unique<NotifyEvent>(code, data);
    const QMutexLocker locker(&m_lock);
    m_queued.push_back(Queued{m_segment, false, std::move(event)});
    if (m_wakeFor != m_segment) {
        m_wakeFor = m_segment;
        postWake(Reach{m_segment, false});
    }
}

void NotifyQueue::postAlone(int code, NotifyData* data)
{
    auto event = std::make_unique<NotifyEvent>(code, data);
    const QMutexLocker locker(&m_lock);
    m_queued.push_back(Queued{m_segment, true, std::move(event)});
    postWake(Reach{m_segment, true});
    ++m_segment;
}

std::optional<NotifyQueue::Reach> NotifyQueue::takeWake(const QEvent* event)
{
    if (!event || int(event->type()) != m_wakeCode)
        return std::nullopt;
    const auto* wake = dynamic_cast<const NotifyWake*>(event);
    if (!wake)
        return std::nullopt;
    const QMutexLocker locker(&m_lock);
    // Once it is here, what comes in its segment needs a wake of its own.
    if (!wake->reach.throughAlone && m_wakeFor == wake->reach.segment)
        m_wakeFor.reset();
    return wake->reach;
}

std::unique_ptr<NotifyEvent> NotifyQueue::takeNext(const Reach& reach)
{
    const QMutexLocker locker(&m_lock);
    if (m_queued.empty())
        return nullptr;
    const Queued& front = m_queued.front();
    if (front.segment > reach.segment || (front.alone && !reach.throughAlone))
        return nullptr;
    std::unique_ptr<NotifyEvent> next = std::move(m_queued.front().event);
    m_queued.pop_front();
    return next;
}

bool NotifyQueue::takeAll(const QEvent* event, const std::function<void(const NotifyEvent&)>& take)
{
    const std::optional<Reach> reach = takeWake(event);
    if (!reach)
        return false;
    const QPointer<QObject> alive(m_receiver);
    while (std::unique_ptr<NotifyEvent> next = takeNext(*reach)) {
        take(*next);
        if (!alive)
            break;
    }
    return true;
}

void NotifyQueue::resume()
{
    const QMutexLocker locker(&m_lock);
    // One posted alone has its own wake on its way.
    if (m_queued.empty() || m_queued.front().alone)
        return;
    const quint64 segment = m_queued.front().segment;
    if (m_wakeFor == segment)
        return;
    if (segment == m_segment)
        m_wakeFor = segment;
    postWake(Reach{segment, false});
}

void NotifyQueue::postWake(const Reach& reach)
{
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver, new NotifyWake(m_wakeCode, reach));
}
