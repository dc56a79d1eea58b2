#pragma once
#include <QAbstractEventDispatcher>

class QThread;

// The event dispatcher of a thread that never runs an event loop: the
// transport's threads wait on their own descriptors and reach other threads
// only by posting to objects that live there. Without one of its own, Qt
// gives every thread it starts a full dispatcher (GLib's main context on
// this system), which costs several times the thread itself; with one
// socket thread and one keep-alive thread per device, a search answered by
// hundreds of devices would spend most of its registrations on them.
class NoEventLoopDispatcher final : public QAbstractEventDispatcher {
public:
    NoEventLoopDispatcher() = default;
    ~NoEventLoopDispatcher() override;
    Q_DISABLE_COPY_MOVE(NoEventLoopDispatcher)

    // Before each start: a finished thread has dropped the one it had.
    static void installOn(QThread& thread);

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    [[nodiscard]] QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
};
