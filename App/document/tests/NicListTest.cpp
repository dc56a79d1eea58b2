// The adapter list: its bounds, the refresh rule and the system's own adapters.

#include "NicList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The last MAC byte repeats the low byte of the address, so 0xC0A80001 gives 0x01 and a test can
// tell whose MAC a slot holds.
NicAdapter adapter(const char* name, DWORD ip)
{
    NicAdapter a;
    a.name = QString::fromLatin1(name);
    a.ip = ip;
    a.mac = {0x00, 0x11, 0x22, 0x33, 0x44, BYTE(ip & 0xFF)};
    a.mask = 0xFFFFFF00;
    return a;
}

} // namespace

TEST(NicList, SlotsOutsideTheCapacityAreRefused)
{
    CNicList nics;
    EXPECT_EQ(nics.count(), 0);
    EXPECT_EQ(nics.capacity(), 0);
    // Twelve slots are asked for and eight granted, so the valid indexes run from 0 to 7.
    EXPECT_EQ(nics.setCapacity(12), 8);
    const BYTE mac[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(nics.setAdapter(7, QStringLiteral("eth7"), 0x0A000007, mac, 0xFF000000, 9));
    EXPECT_FALSE(nics.setAdapter(8, QStringLiteral("eth8"), 0x0A000008, mac, 0xFF000000, 10));
    // Slot 0 is within the capacity; the null MAC alone makes this call fail.
    EXPECT_FALSE(nics.setAdapter(0, QStringLiteral("eth0"), 0x0A000001, nullptr, 0xFF000000, 0));
    EXPECT_EQ(nics.name(7), "eth7");
    EXPECT_EQ(nics.macAddress(7)[5], 6);
    EXPECT_EQ(nics.value3(7), 9);

    // With four slots left, index 5 is out of range and the getters answer with empty, zero or
    // null values.
    EXPECT_EQ(nics.setCapacity(4), 4);
    EXPECT_EQ(nics.name(5), QString());
    EXPECT_EQ(nics.ipAddress(5), 0u);
    EXPECT_EQ(nics.macAddress(5), nullptr);
    EXPECT_EQ(nics.netmask(5), 0u);
    EXPECT_EQ(nics.name(-1), QString());
}

TEST(NicList, RefreshSkipsAdaptersWithoutAnAddressAndLoopback)
{
    QList<NicAdapter> adapters{adapter("lo", 0x7F000001), adapter("eth0", 0xC0A80001), adapter("down", 0),
                               adapter("eth1", 0x0A000002)};
    CNicList nics;
    nics.refresh(adapters);
    ASSERT_EQ(nics.count(), 2);
    EXPECT_EQ(nics.capacity(), 4);
    EXPECT_EQ(nics.name(0), "eth0");
    EXPECT_EQ(nics.ipAddress(0), 0xC0A80001u);
    EXPECT_EQ(nics.netmask(0), 0xFFFFFF00u);
    EXPECT_EQ(nics.macAddress(0)[5], 0x01);
    // The values 1 and 3 match the positions of eth0 and eth1 in the list passed in, while their
    // slots are 0 and 1.
    EXPECT_EQ(nics.value3(0), 1);
    EXPECT_EQ(nics.name(1), "eth1");
    EXPECT_EQ(nics.value3(1), 3);

    // More usable adapters than slots: the first eight are kept.
    QList<NicAdapter> many;
    for (int i = 1; i <= 10; ++i)
        many << adapter("eth", 0x0A000000 + DWORD(i));
    nics.refresh(many);
    EXPECT_EQ(nics.count(), 8);
    // The addresses start at 0x0A000001, so slot 7 holds the eighth adapter and the last two are
    // left out.
    EXPECT_EQ(nics.ipAddress(7), 0x0A000008u);
}

TEST(NicList, TheSystemsLoopbackIsNeverListed)
{
    const QList<NicAdapter> system = CNicList::systemAdapters();
    // If the system reported no loopback, the loop below could not show that refresh leaves it
    // out.
    ASSERT_TRUE(std::any_of(system.cbegin(), system.cend(), [](const NicAdapter& a) { return a.ip == 0x7F000001; }))
        << "this machine has no IPv4 loopback adapter";
    CNicList nics;
    nics.refresh(system);
    for (int i = 0; i < nics.count(); ++i) {
        SCOPED_TRACE(nics.name(i).toStdString());
        EXPECT_NE(nics.ipAddress(i), 0x7F000001u);
        EXPECT_NE(nics.ipAddress(i), 0u);
    }
}
