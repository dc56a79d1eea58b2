#include "NetworkTables.h"

#include <QFile>
#include <QNetworkInterface>
#include <QtEndian>

#include <algorithm>

namespace {

// The interface types of the system's interface table.
DWORD interfaceType(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Ethernet:
        return 6;
    case QNetworkInterface::Loopback:
        return 24;
    case QNetworkInterface::Ppp:
        return 23;
    case QNetworkInterface::Ieee80211:
        return 71;
    default:
        return 1;
    }
}

QByteArray physicalAddress(const QString& text)
{
    QByteArray bytes;
    for (const QString& part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || value > 0xFF || bytes.size() == maxPhysicalAddressBytes)
            return {};
        bytes.append(char(value));
    }
    return bytes;
}

DWORD networkOrder(quint32 hostOrder)
{
    return qToBigEndian(hostOrder);
}

// A field of /proc/net/route: eight hexadecimal digits of the word as it lies
// in memory, that is in network byte order already.
bool hexWord(const QByteArray& field, DWORD& value)
{
    if (field.size() != 8)
        return false;
    bool ok = false;
    value = DWORD(field.toUInt(&ok, 16));
    return ok;
}

} // namespace

NetworkTables readNetworkTables()
{
    NetworkTables tables;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (iface.index() <= 0)
            continue;
        MibIfRow row;
        row.index = DWORD(iface.index());
        row.type = interfaceType(iface.type());
        row.physicalAddress = physicalAddress(iface.hardwareAddress());
        row.description = iface.humanReadableName();
        row.name = iface.name();
        tables.interfaces.append(row);
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            tables.addresses.append(
                {networkOrder(entry.ip().toIPv4Address()), row.index, networkOrder(entry.netmask().toIPv4Address())});
        }
    }
    std::stable_sort(tables.addresses.begin(), tables.addresses.end(),
                     [](const MibIpAddrRow& a, const MibIpAddrRow& b) {
                         return qFromBigEndian(a.address) < qFromBigEndian(b.address);
                     });
    QFile routes(QStringLiteral("/proc/net/route"));
    if (routes.open(QIODevice::ReadOnly))
        tables.routes = parseRouteTable(routes.read(1 << 20));
    return tables;
}

QList<RouteRow> parseRouteTable(const QByteArray& text)
{
    constexpr uint gatewayFlag = 0x2;
    QList<RouteRow> rows;
    const QList<QByteArray> lines = text.split('\n');
    // The first line names the columns.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 4)
            continue;
        RouteRow row;
        DWORD flags = 0;
        bool flagsOk = false;
        flags = DWORD(fields.at(3).toUInt(&flagsOk, 16));
        if (!flagsOk || !hexWord(fields.at(1), row.destination) || !hexWord(fields.at(2), row.gateway))
            continue;
        if (!(flags & gatewayFlag) || row.gateway == 0)
            continue;
        row.interfaceName = QString::fromLocal8Bit(fields.at(0));
        rows.append(row);
    }
    return rows;
}

QList<MibIfRow> buildAdapterList(const NetworkTables& tables)
{
    QList<MibIfRow> list;
    if (tables.interfaces.isEmpty() || tables.addresses.isEmpty())
        return list;
    for (const MibIfRow& row : tables.interfaces) {
        for (const MibIpAddrRow& address : tables.addresses) {
            if (address.index == row.index)
                list.append(row);
        }
    }
    return list;
}

QList<MibIpAddrRow> addressesOf(const NetworkTables& tables, DWORD index)
{
    QList<MibIpAddrRow> rows;
    for (const MibIpAddrRow& address : tables.addresses) {
        if (address.index == index)
            rows.append(address);
    }
    return rows;
}

DWORD firstGateway(const NetworkTables& tables, const QString& interfaceName)
{
    for (const RouteRow& route : tables.routes) {
        if (route.interfaceName == interfaceName && route.destination == 0)
            return route.gateway;
    }
    return 0;
}

const MibIfRow* interfaceRow(const NetworkTables& tables, DWORD index)
{
    for (const MibIfRow& row : tables.interfaces) {
        if (row.index == index)
            return &row;
    }
    return nullptr;
}
