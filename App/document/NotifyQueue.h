#pragma once
// The notifications for one window, carried to it by one posted event. A
// window the document tells of many changes in one turn (the progress of a
// synchronisation: a result for every step of every device) takes them in
// the order they came, all from one event, rather than one event and one
// wake of the event loop each.
//
// post() may be called from any thread. On its own thread the receiver takes
// them in its customEvent: when takeWake() says the event is the queue's, it
// calls takeNext() with what takeWake() gave until that returns null. A
// handler that runs a loop of its own (a modal dialog) calls resume() first,
// so that what is still queued keeps coming within that loop, as it would as
// events of its own.
//
// A queued notification may be taken a turn of the event loop sooner than
// the other windows take theirs of the same change: its wake may already be
// on its way. A notification whose effect the other windows must show by the
// time the receiver shows it (an operation's end) goes by postAlone(): it is
// taken by a wake of its own, posted as its own event was, after all queued
// before it; those queued after it wait for a wake posted behind it.

#include "NotifyEvent.h"

#include <QMutex>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class NotifyQueue {
public:
    // How far one wake takes.
    struct Reach {
        quint64 segment;
        bool throughAlone;
    };

    // wakeCode: the type of the event that tells receiver to take what is
    // queued; one of receiver's own event numbers.
    NotifyQueue(QObject* receiver, int wakeCode);
    ~NotifyQueue();
    Q_DISABLE_COPY_MOVE(NotifyQueue)

    // Queues a NotifyEvent of that code, which takes data (may be null), and
    // posts the wake unless one is on its way.
    void post(int code, NotifyData* data);
    // Queues it with a wake of its own, which takes it after all queued
    // before it.
    void postAlone(int code, NotifyData* data);
    // For this queue's wake: how far it takes (for takeNext); none for any
    // other event.
    [[nodiscard]] std::optional<Reach> takeWake(const QEvent* event);
    // The oldest notification still queued if the wake reaches it, or null.
    [[nodiscard]] std::unique_ptr<NotifyEvent> takeNext(const Reach& reach);
    // For this queue's wake: gives `take` each notification it reaches, one
    // at a time, and stops once the receiver is gone (it may close inside a
    // handler, and this queue with it); false for any other event.
    bool takeAll(const QEvent* event, const std::function<void(const NotifyEvent&)>& take);
    // Posts a wake for the oldest notification still queued, unless its own
    // is on its way.
    void resume();

private:
    struct Queued {
        // How many were posted alone before it: a wake posted before the
        // last of those does not reach it.
        quint64 segment;
        bool alone;
        std::unique_ptr<NotifyEvent> event;
    };
    void postWake(const Reach& reach);

    QObject* m_receiver;
    int m_wakeCode;
    QMutex m_lock;
    std::deque<Queued> m_queued;
    quint64 m_segment = 0;
    // The segment whose wake (not one posted alone) is on its way, if any.
    std::optional<quint64> m_wakeFor;
};
