/*
 * Stubs out Qt's dispatcher interface: nothing is processed, registered or woken, so code on such
 * a thread must do its own waiting.
 */
#include "NoEventLoopDispatcher.h"

#include <QThread>

NoEventLoopDispatcher::~NoEventLoopDispatcher() = default;

void NoEventLoopDispatcher::installOn(QThread& thread)
{
    // The thread takes ownership of the dispatcher; one already installed is kept.
    if (!thread.eventDispatcher())
        thread.setEventDispatcher(new NoEventLoopDispatcher);
}

bool NoEventLoopDispatcher::processEvents(QEventLoop::ProcessEventsFlags)
{
    return false;
}

void NoEventLoopDispatcher::registerSocketNotifier(QSocketNotifier*) {}

void NoEventLoopDispatcher::unregisterSocketNotifier(QSocketNotifier*) {}

// The request is dropped, so a QTimer started on such a thread never fires.
void NoEventLoopDispatcher::registerTimer(int, qint64, Qt::TimerType, QObject*) {}

bool NoEventLoopDispatcher::unregisterTimer(int)
{
    return false;
}

bool NoEventLoopDispatcher::unregisterTimers(QObject*)
{
    return false;
}

QList<QAbstractEventDispatcher::TimerInfo> NoEventLoopDispatcher::registeredTimers(QObject*) const
{
    return {};
}

int NoEventLoopDispatcher::remainingTime(int)
{
    return -1;
}

// Qt calls this after posting an event to the thread's objects; here it wakes nothing.
void NoEventLoopDispatcher::wakeUp() {}

void NoEventLoopDispatcher::interrupt() {}
