// What the manager and the tests call of the window's meters; WindowMeters
// does it.

#include "WidgetMng.h"

#include "WindowMeters.h"

#include <QTimerEvent>

void CWidgetMng::receiveMeterData(const QString& path, const MeterItem* items, ULONG count)
{
    // Data may still arrive while the window is being taken down; once m_closing is set it is
    // dropped.
    if (!m_closing)
        m_meters->receiveMeterData(path, items, count);
}

void CWidgetMng::meterTick()
{
    m_meters->meterTick();
}

void CWidgetMng::timerEvent(QTimerEvent* event)
{
    // WindowMeters reports whether the timer was its own; an id it does not claim goes on to the
    // base class.
    if (!m_meters->timerFired(event->timerId()))
        QObject::timerEvent(event);
}

void CWidgetMng::resetMeters()
{
    m_meters->resetMeters();
}

void CWidgetMng::applyMeterPreference()
{
    m_meters->applyMeterPreference();
}

bool CWidgetMng::isMeterTimerRunning() const
{
    return m_meters->isTimerRunning();
}

QMap<QString, MeterState> CWidgetMng::meterTable() const
{
    return m_meters->meterTable();
}
