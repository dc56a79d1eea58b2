#pragma once
// The notifications for one window, carried to it by one posted event. A
// window the document tells of many changes in one turn (the progress of a
// synchronisation: a result for every step of every device) takes them in
// the order they came, all from one event, rather than one event and one
// wake of the event loop each.
//
// post() may be called from any thread. On its own thread the receiver takes
// them in its customEvent: when takeWake() says the event is the queue's, it
// calls takeNext() until that returns null. A handler that runs a loop of its
// own (a modal dialog) calls resume() first, so that what is still queued
// keeps coming within that loop, as it would as events of its own.

#include "NotifyEvent.h"

#include <QMutex>

#include <deque>
#include <memory>

class NotifyQueue {
public:
    // wakeCode: the type of the event that tells receiver to take what is
    // queued; one of receiver's own event numbers.
    NotifyQueue(QObject* receiver, int wakeCode);
    ~NotifyQueue();
    Q_DISABLE_COPY_MOVE(NotifyQueue)

    // Queues a NotifyEvent of that code, which takes data (may be null), and
    // posts the wake unless one is on its way.
    void post(int code, NotifyData* data);
    // Whether event is this queue's wake; if so the next post wakes again.
    [[nodiscard]] bool takeWake(const QEvent* event);
    // The oldest notification still queued, or null.
    [[nodiscard]] std::unique_ptr<NotifyEvent> takeNext();
    // Posts the wake if notifications are queued and none is on its way.
    void resume();
    [[nodiscard]] int wakeCode() const { return m_wakeCode; }

private:
    void postWake();

    QObject* m_receiver;
    int m_wakeCode;
    QMutex m_lock;
    std::deque<std::unique_ptr<NotifyEvent>> m_queued;
    bool m_wakePosted = false;
};
