// The entries of the tree model on their own: number clashes, channel labels,
// slot texts, area counters and path lists.
#include "GuidPath.h"
#include "TreeArea.h"
#include "TreeDevice.h"

#include <gtest/gtest.h>

namespace {

// Pads n with zeros to twelve decimal digits, so 5 ends in "000000000005". The text order of these
// GUIDs is therefore the order of their numbers, which the expected lists rely on.
QString entryGuid(int n)
{
    return QStringLiteral("{E0000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// The record's id is made from the same n as the key used in addAmp(), so the two agree. The
// remaining fields stay zero.
tagKXAMP ampRecord(int n, WORD number)
{
    tagKXAMP amp{};
    stringToGuid(entryGuid(n), amp.id);
    amp.no = number;
    return amp;
}

// Devices start at 100, so device 1 has entryGuid(101) and does not share a GUID with the
// low-numbered amps.
tagKXDEV deviceRecord(int n)
{
    tagKXDEV device{};
    stringToGuid(entryGuid(100 + n), device.id);
    return device;
}

QList<int> clashBytes(const CTreeDevice& device)
{
    QList<int> bytes;
    for (const CTreeAmp* amp : device.amps())
        bytes << amp->numberClash();
    return bytes;
}

} // namespace

TEST(TreeEntries, NumberClashesMarkSharedNonZeroNumbersOnly)
{
    CTreeDevice device(deviceRecord(1), 0);
    // Key order is the order of the GUID texts: 1, 2, 3, 4.
    const WORD numbers[] = {1, 1, 2, 0};
    for (int i = 0; i < 4; ++i)
        device.addAmp(entryGuid(i + 1), ampRecord(i + 1, numbers[i]));
    // An amp numbered 0 keeps whatever byte it had.
    device.findAmp(entryGuid(4))->setNumberClash(1);
    // Amps 1 and 2 share number 1 and are marked, amp 3 is alone with 2, and amp 4 is skipped for
    // its 0 and keeps the 1 set above.
    EXPECT_TRUE(device.updateNumberClashes());
    EXPECT_EQ(clashBytes(device), (QList<int>{1, 1, 0, 1}));
    QStringList clashing;
    // The list follows the stored bytes, not the numbers, which is why amp 4 appears in it.
    device.clashingAmps(clashing);
    EXPECT_EQ(clashing, (QStringList{entryGuid(1), entryGuid(2), entryGuid(4)}));

    // With amp 2 moved to 7, number 1 is no longer shared, so the update must clear amp 1 as well
    // as the changed amp.
    device.findAmp(entryGuid(2))->setInfo(ampRecord(2, 7));
    device.updateNumberClashes();
    EXPECT_EQ(clashBytes(device), (QList<int>{0, 0, 0, 1}));

    // Three amps sharing one number are all marked.
    device.addAmp(entryGuid(5), ampRecord(5, 7));
    device.addAmp(entryGuid(6), ampRecord(6, 7));
    device.updateNumberClashes();
    EXPECT_EQ(clashBytes(device), (QList<int>{0, 1, 0, 1, 1, 1}));
    device.removeAmp(entryGuid(5));
    device.removeAmp(entryGuid(6));
    // No amp 9 was added; removing an unknown key changes nothing.
    device.removeAmp(entryGuid(9));
    device.updateNumberClashes();
    EXPECT_EQ(clashBytes(device), (QList<int>{0, 0, 0, 1}));
}

TEST(TreeEntries, ChannelLabelsAreKeyedFromOne)
{
    CTreeAmp amp(ampRecord(1, 1));
    // setNameAt() takes an index from 0 and setNameOf() a key from 1: index 0 is key 1, and index
    // 1 further down overwrites the "Right" of key 2.
    amp.setNameAt(0, QStringLiteral("Left"));
    amp.setNameOf(2, QStringLiteral("Right"));
    EXPECT_EQ(amp.nameOf(1), QStringLiteral("Left"));
    EXPECT_EQ(amp.nameOf(2), QStringLiteral("Right"));
    EXPECT_EQ(amp.nameOf(0), QString());
    amp.setNameAt(1, QStringLiteral("Sub"));
    EXPECT_EQ(amp.nameOf(2), QStringLiteral("Sub"));
    // 16-bit arithmetic: the last index wraps to key 0.
    amp.setNameAt(0xFFFF, QStringLiteral("Wrapped"));
    EXPECT_EQ(amp.nameOf(0), QStringLiteral("Wrapped"));
}

TEST(TreeEntries, PathListsComeFromLabelledAmpsOnly)
{
    CTreeDevice device(deviceRecord(1), 0);
    device.addAmp(entryGuid(1), ampRecord(1, 1));
    device.addAmp(entryGuid(2), ampRecord(2, 2));
    // Key 2 is set before key 1, yet the paths come out in key order. Amp 1 has no label and adds
    // no path.
    device.findAmp(entryGuid(2))->setNameOf(2, QStringLiteral("B"));
    device.findAmp(entryGuid(2))->setNameOf(1, QStringLiteral("A"));
    QStringList l1;
    QStringList l2;
    EXPECT_TRUE(device.collectPaths(l1, l2));
    const QString base = entryGuid(101) + QLatin1Char('/') + entryGuid(2);
    // The first list gets one path ending in "/0" for the labelled amp, the second one path per
    // label key.
    EXPECT_EQ(l1, QStringList{base + "/0"});
    EXPECT_EQ(l2, (QStringList{base + "/1", base + "/2"}));
}

TEST(TreeEntries, AttributesRememberEmptyTexts)
{
    CTreeDevice device(deviceRecord(1), 0);
    QString text = QStringLiteral("untouched");
    // For an unknown key the output is left alone. A key stored with an empty text also returns
    // false, but does overwrite the output, as the last check shows.
    EXPECT_FALSE(device.attribute(QStringLiteral("30/1"), text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_TRUE(device.lastTextEmpty());

    device.setAttribute(QStringLiteral("30/1"), QStringLiteral("NZ40-VFF"));
    EXPECT_FALSE(device.lastTextEmpty());
    EXPECT_TRUE(device.attribute(QStringLiteral("30/1"), text));
    EXPECT_EQ(text, QStringLiteral("NZ40-VFF"));

    device.setAttribute(QStringLiteral("30/1"), QString());
    EXPECT_TRUE(device.lastTextEmpty());
    EXPECT_FALSE(device.attribute(QStringLiteral("30/1"), text));
    EXPECT_EQ(text, QString()) << "the key is kept with its empty text";
}

TEST(TreeEntries, AreaCountersFollowTheDeviceTable)
{
    CTreeDeviceTable table;
    table.add(entryGuid(101), deviceRecord(1), 0);
    table.add(entryGuid(102), deviceRecord(2), 1);
    // The area keeps working with the table passed by address, so the table is declared first and
    // outlives it.
    CTreeArea area(&table, QStringLiteral("Stage"), entryGuid(200));

    area.addDevice(entryGuid(101));
    area.addDevice(entryGuid(101));
    area.addDevice(entryGuid(102));
    area.addDevice(entryGuid(103)); // not in the table
    // Adding a device twice lists and counts it twice, while the device missing from the table
    // changes neither. Device 102, entered in the table with 1 instead of 0, is left out of the
    // second counter: 3 in all, 2 counted.
    EXPECT_EQ(area.deviceList(), (QStringList{entryGuid(101), entryGuid(101), entryGuid(102)}));
    EXPECT_EQ(area.deviceCount(), 3);
    EXPECT_EQ(area.countedDeviceCount(), 2);

    // The list loses both entries of the device, but each counter goes down by one per call: 3 to
    // 2 and 2 to 1.
    area.removeDevice(entryGuid(101));
    EXPECT_EQ(area.deviceList(), QStringList{entryGuid(102)});
    EXPECT_EQ(area.deviceCount(), 2);
    EXPECT_EQ(area.countedDeviceCount(), 1);

    // The order matters: with the device gone from the table first, the area can no longer look it
    // up when removing it.
    table.remove(entryGuid(102));
    area.removeDevice(entryGuid(102));
    EXPECT_EQ(area.deviceCount(), 2) << "a device the table no longer holds is not counted down";
    EXPECT_EQ(table.find(entryGuid(102)), nullptr);
}
