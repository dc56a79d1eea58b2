#include "TreeArea.h"

#include "TreeDevice.h"

CTreeArea::CTreeArea(const CTreeDeviceTable* table, const QString& name, const QString& key)
    : m_name(name), m_key(key), m_table(table)
{
}

CTreeArea::~CTreeArea() = default;

void CTreeArea::addDevice(const QString& device)
{
    const CTreeDevice* entry = m_table ? m_table->find(device) : nullptr;
    if (!entry)
        return;
    ++m_deviceCount;
    if (entry->notCounted() == 0)
        ++m_countedCount;
    m_devices << device;
}

void CTreeArea::removeDevice(const QString& device)
{
    const CTreeDevice* entry = m_table ? m_table->find(device) : nullptr;
    if (!entry)
        return;
    --m_deviceCount;
    if (entry->notCounted() == 0)
        --m_countedCount;
    m_devices.removeAll(device);
}
