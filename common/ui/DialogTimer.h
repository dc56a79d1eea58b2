#pragma once
// The timers a dialog arms, behind a small interface so that a test hands the
// dialog timers it fires itself instead of waiting for the clock. GUI thread.

#include <QObject>
#include <QTimer>

class DialogTimer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(DialogTimer)
public:
    explicit DialogTimer(QObject* parent = nullptr) : QObject(parent) {}
    ~DialogTimer() override;

    // (Re)starts the timer: timeout fires every msec milliseconds until stop.
    virtual void start(int msec) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

signals:
    void timeout();
};

// The toolkit's repeating timer.
class QtDialogTimer final : public DialogTimer {
    Q_OBJECT
    Q_DISABLE_COPY(QtDialogTimer)
public:
    explicit QtDialogTimer(QObject* parent = nullptr);
    ~QtDialogTimer() override;

    void start(int msec) override { m_timer.start(msec); }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
