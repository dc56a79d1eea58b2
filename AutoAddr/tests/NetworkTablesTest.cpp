// The adapter list built from the interface and address tables, and the
// gateways read from the routing table's text.
#include "AutoAddrTestSupport.h"

#include <gtest/gtest.h>

TEST(NetworkTables, EachPairOfInterfaceAndAddressIsOneEntryInInterfaceOrder)
{
    const NetworkTables tables = fixtureTables();
    const QList<MibIfRow> list = buildAdapterList(tables);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).description, QStringLiteral("lo"));
    EXPECT_EQ(list.at(1).index, 2u);
    EXPECT_EQ(list.at(2).index, 2u);

    NetworkTables noAddresses = tables;
    noAddresses.addresses.clear();
    EXPECT_TRUE(buildAdapterList(noAddresses).isEmpty());
    NetworkTables noInterfaces = tables;
    noInterfaces.interfaces.clear();
    EXPECT_TRUE(buildAdapterList(noInterfaces).isEmpty());
}

TEST(NetworkTables, TheRouteTableGivesGatewayRowsAndSkipsWhatItCannotRead)
{
    const QByteArray text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                            "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n"
                            "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n"
                            "eth1\t0000000A\t0200000A\t0003\t0\t0\t0\t000000FF\n"
                            "eth2\t00000000\t0300000A\t0001\t0\t0\t0\t00000000\n"
                            "eth3\t00000000\tXYZ0000A\t0003\n"
                            "eth4\t00000000\t0300000\t0003\n"
                            "eth5\t00000000\n"
                            "\n";
    const QList<RouteRow> routes = parseRouteTable(text);
    ASSERT_EQ(routes.size(), 2);
    EXPECT_EQ(routes.at(0).interfaceName, QStringLiteral("eth0"));
    EXPECT_EQ(routes.at(0).gateway, fixtureAddress(0xC0A80001));
    EXPECT_EQ(routes.at(1).destination, fixtureAddress(0x0A000000));

    NetworkTables tables;
    tables.routes = routes;
    EXPECT_EQ(firstGateway(tables, QStringLiteral("eth0")), fixtureAddress(0xC0A80001));
    // Only a default route names an adapter's gateway.
    EXPECT_EQ(firstGateway(tables, QStringLiteral("eth1")), 0u);
    EXPECT_TRUE(parseRouteTable(QByteArray()).isEmpty());
}
