#include "NicList.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD loopbackAddress = 0x7F000001;

// "aa:bb:cc:dd:ee:ff"; zero bytes where the text has no such pair.
std::array<BYTE, 6> macBytes(const QString& text)
{
    std::array<BYTE, 6> mac{};
    const QStringList parts = text.split(QLatin1Char(':'));
    for (int i = 0; i < int(mac.size()) && i < parts.size(); ++i) {
        bool ok = false;
        const uint value = parts.at(i).toUInt(&ok, 16);
        mac[std::size_t(i)] = ok && value <= 0xFF ? BYTE(value) : 0;
    }
    return mac;
}

} // namespace

int CNicList::setCapacity(int n)
{
    m_capacity = std::clamp(n, 0, maxAdapters);
    return m_capacity;
}

bool CNicList::setAdapter(int slot, const QString& name, DWORD ip, const BYTE* mac, DWORD mask, int serverIndex)
{
    if (!mac || !inCapacity(slot))
        return false;
    const auto i = std::size_t(slot);
    m_names[i] = name;
    m_ips[i] = ip;
    std::memcpy(m_macs[i].data(), mac, m_macs[i].size());
    m_masks[i] = mask;
    m_serverIndexes[i] = serverIndex;
    return true;
}

QString CNicList::name(int slot) const
{
    return inCapacity(slot) ? m_names[std::size_t(slot)] : QString();
}

DWORD CNicList::ipAddress(int slot) const
{
    return inCapacity(slot) ? m_ips[std::size_t(slot)] : 0;
}

const BYTE* CNicList::macAddress(int slot) const
{
    return inCapacity(slot) ? m_macs[std::size_t(slot)].data() : nullptr;
}

DWORD CNicList::netmask(int slot) const
{
    return inCapacity(slot) ? m_masks[std::size_t(slot)] : 0;
}

int CNicList::value3(int slot) const
{
    return slot >= 0 && slot < maxAdapters ? m_serverIndexes[std::size_t(slot)] : 0;
}

void CNicList::setValue3(int slot, int value)
{
    if (slot >= 0 && slot < maxAdapters)
        m_serverIndexes[std::size_t(slot)] = value;
}

void CNicList::refresh(const QList<NicAdapter>& adapters)
{
    setCapacity(int(adapters.size()));
    int slot = 0;
    for (int i = 0; i < adapters.size(); ++i) {
        const NicAdapter& adapter = adapters.at(i);
        if (adapter.ip == 0 || adapter.ip == loopbackAddress)
            continue;
        if (setAdapter(slot, adapter.name, adapter.ip, adapter.mac.data(), adapter.mask, i))
            ++slot;
    }
    setCount(slot);
}

QList<NicAdapter> CNicList::systemAdapters()
{
    QList<NicAdapter> adapters;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        NicAdapter adapter;
        adapter.name = nic.humanReadableName();
        adapter.mac = macBytes(nic.hardwareAddress());
        const QList<QNetworkAddressEntry> entries = nic.addressEntries();
        const auto ipv4 = std::find_if(entries.cbegin(), entries.cend(), [](const QNetworkAddressEntry& e) {
            return e.ip().protocol() == QAbstractSocket::IPv4Protocol;
        });
        if (ipv4 != entries.cend()) {
            adapter.ip = ipv4->ip().toIPv4Address();
            adapter.mask = ipv4->netmask().toIPv4Address();
        }
        adapters.append(adapter);
    }
    return adapters;
}
