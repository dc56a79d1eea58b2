#pragma once
// The system's network tables as the address server reads them: one row per
// interface, one row per IPv4 address, and the gateways of the routing table.
// Addresses and masks are 32-bit words in network byte order (the first octet
// in the lowest byte on this machine), as the address server keeps them.

#include "WinTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// A physical address is at most 8 bytes.
inline constexpr int maxPhysicalAddressBytes = 8;

struct MibIfRow {
    DWORD index = 0;
    DWORD type = 0;
    QByteArray physicalAddress; // at most maxPhysicalAddressBytes
    QString description;
    // The interface's system name, by which the routing table names it.
    QString name;
};

struct MibIpAddrRow {
    DWORD address = 0;
    DWORD index = 0;
    DWORD mask = 0;
};

struct RouteRow {
    QString interfaceName;
    DWORD destination = 0;
    DWORD gateway = 0;
};

struct NetworkTables {
    QList<MibIfRow> interfaces;
    // Sorted by address, lowest first.
    QList<MibIpAddrRow> addresses;
    QList<RouteRow> routes;
};

// Where a dialog reads the tables from; the system's unless a test says.
using NetworkTableSource = std::function<NetworkTables()>;

// The interfaces and addresses of QNetworkInterface, the routes of
// /proc/net/route (none when it cannot be read).
NetworkTables readNetworkTables();

// The gateway routes of /proc/net/route's text: rows with the gateway flag and
// a gateway, in table order. Lines that are short or not hexadecimal are skipped.
QList<RouteRow> parseRouteTable(const QByteArray& text);

// One copy of the interface row per pair of interface and IPv4 address, in
// interface order and, within one, address order; empty when either table is.
QList<MibIfRow> buildAdapterList(const NetworkTables& tables);

// The addresses of one interface, in the table's order.
QList<MibIpAddrRow> addressesOf(const NetworkTables& tables, DWORD index);

// The gateway of the first default route through the named interface; 0 for none.
DWORD firstGateway(const NetworkTables& tables, const QString& interfaceName);

// The row of one interface, or null.
const MibIfRow* interfaceRow(const NetworkTables& tables, DWORD index);
