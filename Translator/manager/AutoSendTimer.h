#pragma once
#include <QObject>
#include <QTime>
#include <functional>

// Fires once a day, at the first 200 ms tick of the set minute, while
// enabled: the moment the Translator sends every present device the clock.
class AutoSendTimer : public QObject {
public:
    static constexpr int kTickMs = 200;

    // The set and last seen time start at now; ticks run when startTicking.
    explicit AutoSendTimer(bool startTicking = true);
    ~AutoSendTimer() override;
    Q_DISABLE_COPY_MOVE(AutoSendTimer)

    void setTime(int hour, int minute, bool enabled);
    void setSendTime(std::function<void()> handler) { m_sendTime = std::move(handler); }
    // One tick at local time now.
    void check(const QTime& now);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    quint8 m_enabled = 0;
    int m_setHour = 0;
    int m_setMinute = 0;
    int m_lastHour = 0;
    int m_lastMinute = 0;
    int m_timer = 0;
    std::function<void()> m_sendTime;
};
