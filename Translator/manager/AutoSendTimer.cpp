/*
 * Compares the local time with the set time on each timer event and calls the handler as the set
 * minute begins.
 */
#include "AutoSendTimer.h"

#include <QTimerEvent>

AutoSendTimer::AutoSendTimer(bool startTicking)
{
    const QTime now = QTime::currentTime();
    m_setHour = m_lastHour = now.hour();
    m_setMinute = m_lastMinute = now.minute();
    if (startTicking)
        m_timer = startTimer(kTickMs);
}

AutoSendTimer::~AutoSendTimer()
{
    if (m_timer)
        killTimer(m_timer);
}

void AutoSendTimer::setTime(int hour, int minute, bool enabled)
{
    m_setHour = hour;
    m_setMinute = minute;
    m_enabled = enabled ? 1 : 0;
}

void AutoSendTimer::check(const QTime& now)
{
    // Set to 08:30, the tick that moves from minute 29 to 30 fires; later ticks find m_lastMinute
    // at 30 already.
    if (m_enabled == 1 && now.minute() != m_lastMinute && now.hour() == m_setHour && now.minute() == m_setMinute
        && m_sendTime) {
        m_sendTime();
    }
    m_lastHour = now.hour();
    m_lastMinute = now.minute();
}

void AutoSendTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        check(QTime::currentTime());
}
