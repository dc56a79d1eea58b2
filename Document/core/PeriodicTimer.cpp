/*
 * Replaces the running timer instead of adding a second; negative minutes are stored but start
 * none.
 */
#include "PeriodicTimer.h"

void PeriodicTimer::setInterval(int minutes)
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_minutes = minutes;
    if (minutes > 0)
        m_timerId = startTimer(std::chrono::minutes(minutes));
}
