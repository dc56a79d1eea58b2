/*
 * Keeps the tree's devices and their amplifiers in maps of raw pointers that own their entries.
 * Adding under a key already in use deletes the former entry, and removal takes the pointer out of
 * the map before deleting it, so a pointer obtained from a find call must not be kept across
 * either. The clash marks are not refreshed by adding or removing amplifiers: updateNumberClashes
 * has to run before clashingAmps gives a current answer.
 */
#include "TreeDevice.h"

#include "GuidPath.h"

#include <iterator>
#include <new>

namespace {

// Stores an owned entry under the key, deleting the one it replaces.
template <class Entry>
void storeOwned(QMap<QString, Entry*>& map, const QString& key, Entry* entry)
{
    // An absent key yields null, whose deletion does nothing.
    delete map.value(key);
    map.insert(key, entry);
}

} // namespace

// ---- CTreeDevice ----------------------------------------------------------------------------

CTreeDevice::CTreeDevice(const tagKXDEV& device, quint8 notCounted)
    : m_info(std::make_unique<KXDevInfo>(device)), m_notCounted(notCounted)
{
}

CTreeDevice::~CTreeDevice()
{
    qDeleteAll(m_amps);
    m_amps.clear();
}

void CTreeDevice::setInfo(const tagKXDEV& device)
{
    // The new copy is complete before the old record is released, so device may even refer to the
    // record held now.
    m_info = std::make_unique<KXDevInfo>(device);
}

void CTreeDevice::addAmp(const QString& key, const tagKXAMP& amp)
{
    storeOwned(m_amps, key, new CTreeAmp(amp));
}

void CTreeDevice::removeAmp(const QString& key)
{
    delete m_amps.take(key);
}

CTreeAmp* CTreeDevice::findAmp(const QString& key) const
{
    return m_amps.value(key);
}

void CTreeDevice::setAttribute(const QString& key, const QString& text)
{
    m_attributes.insert(key, text);
    m_emptyText = text.isEmpty();
}

bool CTreeDevice::attribute(const QString& key, QString& text) const
{
    // The lookup tells an absent key from a stored empty text: both answer false, but only the
    // second overwrites text.
    const auto it = m_attributes.constFind(key);
    if (it == m_attributes.cend())
        return false;
    text = it.value();
    return !text.isEmpty();
}

bool CTreeDevice::updateNumberClashes()
{
    const auto numberOf = [](const CTreeAmp* amp) { return amp->info()->record()->no; };
    QStringList done;
    for (auto a = m_amps.cbegin(); a != m_amps.cend(); ++a) {
        // An amp matched earlier looks only at later keys and could find no partner, which would
        // reset its mark to 0. With numbers 3, 0, 3, 5 in key order, the first 3 marks both itself
        // and the third amp, the third is then skipped, and 5 gets 0.
        if (done.contains(a.key()))
            continue;
        CTreeAmp* amp = a.value();
        if (!amp || !amp->info() || numberOf(amp) == 0)
            continue;
        bool found = false;
        for (auto b = std::next(a); b != m_amps.cend(); ++b) {
            CTreeAmp* other = b.value();
            if (!other || !other->info())
                break;
            if (numberOf(other) == 0 || numberOf(other) != numberOf(amp))
                continue;
            other->setNumberClash(1);
            done << b.key();
            found = true;
        }
        amp->setNumberClash(found ? 1 : 0);
    }
    return true;
}

void CTreeDevice::clashingAmps(QStringList& list) const
{
    for (auto it = m_amps.cbegin(); it != m_amps.cend(); ++it) {
        if (it.value() && it.value()->numberClash())
            list << it.key();
    }
}

bool CTreeDevice::collectPaths(QStringList& l1, QStringList& l2) const
{
    if (!m_info)
        return true;
    const QString device = guidToString(m_info->record()->id);
    for (const CTreeAmp* amp : m_amps) {
        if (amp)
            amp->collectPaths(device, l1, l2);
    }
    return true;
}

// ---- CTreeDeviceTable -----------------------------------------------------------------------

CTreeDeviceTable::~CTreeDeviceTable()
{
    qDeleteAll(m_devices);
    m_devices.clear();
}

void CTreeDeviceTable::add(const QString& key, const tagKXDEV& device, quint8 notCounted)
{
    CTreeDevice* entry = nullptr;
    try {
        entry = new CTreeDevice(device, notCounted);
    } catch (const std::bad_alloc&) {
        // When memory runs out, the table keeps whatever it held under the key.
        return;
    }
    storeOwned(m_devices, key, entry);
}

void CTreeDeviceTable::remove(const QString& key)
{
    delete m_devices.take(key);
}

CTreeDevice* CTreeDeviceTable::find(const QString& key) const
{
    return m_devices.value(key);
}
