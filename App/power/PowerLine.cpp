/*
 * Keeps the delays in a map and the running order in a separate list; insert, remove and clear
 * update both, while setOrder replaces only the list.
 */
#include "PowerLine.h"

bool PowerLine::delay(const QString& path, unsigned& delay) const
{
    const auto it = m_delays.constFind(path);
    if (it == m_delays.cend())
        return false;
    delay = it.value();
    return true;
}

void PowerLine::clear()
{
    m_delays.clear();
    m_order.clear();
}

void PowerLine::insert(const QString& path, unsigned delay)
{
    m_delays.insert(path, delay);
    m_order.append(path);
}

void PowerLine::remove(const QString& path)
{
    if (m_delays.remove(path) == 0)
        return;
    m_order.removeAll(path);
}
