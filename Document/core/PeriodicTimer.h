#pragma once
// The document's periodic timer: an interval in minutes, restarted whenever it
// is set; 0 stops it. The document defines no action on expiry, so it makes no
// timer of its own; the interval rule is kept here for whoever gives it one.

#include <QObject>

class PeriodicTimer : public QObject {
public:
    PeriodicTimer() = default;
    Q_DISABLE_COPY(PeriodicTimer)

    // Stops the running timer, keeps the minutes and, when they are not 0,
    // starts a timer of minutes x 60000 ms.
    void setInterval(int minutes);
    [[nodiscard]] int intervalMinutes() const { return m_minutes; }
    [[nodiscard]] bool isRunning() const { return m_timerId != 0; }

private:
    int m_timerId = 0;
    int m_minutes = 0;
};
