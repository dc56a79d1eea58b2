// The device log store: groups per log ID, their counts and first times, the
// latest-log view, the severity filter and the entry's display texts.

#include "LogStore.h"

#include "GuidLiteral.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID storeArea = kxGuid("{A0000000-0000-4000-8000-000000000001}");
constexpr GUID storeDevice = kxGuid("{D0000000-0000-4000-8000-000000000001}");
constexpr GUID storeAmp = kxGuid("{A1000000-0000-4000-8000-000000000001}");

// GoogleTest builds this fixture anew for each test, so a test may change device, amp or now
// without affecting the next one.
class LogStoreTest : public ::testing::Test {
protected:
    LogStoreTest()
    {
        device.record()->area = storeArea;
        device.record()->id = storeDevice;
        device.setLabel(QStringLiteral("Hall"));
        device.record()->desc = toWideString(QStringLiteral("GR8x"));
        device.record()->no = 12;
        amp.record()->id = storeAmp;
        amp.record()->no = 1;
        amp.setName(QStringLiteral("Ch"));
        amp.record()->desc = toWideString(QStringLiteral("GR8x-Ch"));
    }

    // A store clock that moves on by a minute at every arrival.
    static CFromDeviceInfo::Clock steppingClock(QDateTime& now)
    {
        // The clock captures now by reference, so it must not be called after the fixture is gone.
        // It steps before it returns: from 9:00 the first arrival is stamped 9:01 and the second
        // 9:02.
        return [&now] {
            now = now.addSecs(60);
            return now;
        };
    }

    // The record borrows the text literal through the const_cast, so the text must be neither
    // written to nor freed.
    static KXLOG log(DWORD number, DWORD severity, const char16_t* text, DWORD occurred = 1)
    {
        KXLOG record{};
        record.logId = number;
        record.alertType = severity;
        record.alertNo = 99; // the store keys by the log ID it is given
        record.status = occurred;
        // Offset from the number so that the record's own count can't be mistaken for the group's:
        // log 2 carries 102 while its group counts 2 logs.
        record.count = number + 100;
        record.year = 2026;
        record.month = 12;
        record.day = 18;
        // The device time is far from the 9:01 and 9:02 of the store clock, so mixing up device
        // time and received time would show.
        record.hour = 13;
        record.minute = 5;
        record.second = 7;
        record.text = const_cast<LPWSTR>(text);
        return record;
    }

    KXDevInfo device;
    KXAmpInfo amp;
    QDateTime now{QDate(2026, 12, 18), QTime(9, 0)};
};

TEST_F(LogStoreTest, AGroupCountsItsLogsAndKeepsItsFirstTime)
{
    CFromDeviceInfo entry(*device.record());
    entry.setClock(steppingClock(now));
    // appendLog returns how many logs the group now holds. ID 6 starts again at 1 because groups
    // are counted separately.
    EXPECT_EQ(entry.appendLog(5, log(1, 0x2, u"Temp high")), 1);
    EXPECT_EQ(entry.appendLog(5, log(2, 0x4, u"Temp very high", 0)), 2);
    EXPECT_EQ(entry.appendLog(6, log(3, 0x1, u"Other")), 1);

    const std::unique_ptr<LatestLog> latest = entry.latestLog(5);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->count, 2u);
    EXPECT_EQ(latest->firstTime, QTime(9, 1));
    EXPECT_EQ(latest->lastTime, QTime(9, 2));
    const tagKXLOG& record = *latest->log.record();
    EXPECT_EQ(record.logId, 2u);
    EXPECT_EQ(record.alertType, 0x4u);
    EXPECT_EQ(record.status, 0u);
    EXPECT_EQ(record.count, 102u);
    // log() set 99 and 2026 here, but the latest-log view leaves the alert number and the date at
    // zero. The times it offers are those of the store clock.
    EXPECT_EQ(record.alertNo, 0u);
    EXPECT_EQ(record.year, 0u);
    EXPECT_EQ(wideToString(record.text), QStringLiteral("Temp very high"));

    QList<tagLOGITEMS> items;
    ASSERT_TRUE(entry.copyLogs(5, items));
    ASSERT_EQ(items.size(), 2);
    // Copies come oldest first, and each keeps the text, device time and status of its own
    // arrival.
    EXPECT_EQ(items.at(0).alertText, QStringLiteral("Temp high"));
    EXPECT_EQ(items.at(0).deviceDate, QDate(2026, 12, 18));
    EXPECT_EQ(items.at(0).deviceTime, QTime(13, 5, 7));
    EXPECT_EQ(items.at(0).receivedTime, QTime(9, 1));
    EXPECT_TRUE(items.at(0).occurred);
    EXPECT_FALSE(items.at(1).occurred);
    // An ID that never had a log gives false and a null view, not an empty group.
    EXPECT_FALSE(entry.copyLogs(7, items));
    EXPECT_EQ(entry.latestLog(7), nullptr);
}

TEST_F(LogStoreTest, AnEmptiedGroupKeepsItsSeverityCountAndFirstTime)
{
    CFromDeviceInfo entry(*device.record());
    entry.setClock(steppingClock(now));
    entry.appendLog(5, log(1, 0x8, u"Fault"));
    entry.appendLog(5, log(2, 0x8, u"Fault"));
    // dropOldestLog returns the number of logs left: two become 1, then 0. Dropping from an
    // emptied group or from the unknown ID 9 also gives 0.
    EXPECT_EQ(entry.dropOldestLog(5), 1);
    EXPECT_EQ(entry.dropOldestLog(5), 0);
    EXPECT_EQ(entry.dropOldestLog(5), 0);
    EXPECT_EQ(entry.dropOldestLog(9), 0);
    EXPECT_EQ(entry.latestLog(5), nullptr);
    // The severity outlives the logs, so an emptied group still answers 0x8 although its latest
    // view is null. An unknown ID answers 0.
    EXPECT_EQ(entry.severityOf(5), 0x8u);
    EXPECT_EQ(entry.severityOf(9), 0u);

    // Two different counts meet here: the return value is 1, the logs held now, while the view's
    // count is 3, the logs that ever arrived. The first time stays 9:01 from the dropped log.
    EXPECT_EQ(entry.appendLog(5, log(3, 0x2, u"Warn")), 1);
    const std::unique_ptr<LatestLog> latest = entry.latestLog(5);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->count, 3u);
    EXPECT_EQ(latest->firstTime, QTime(9, 1));
    EXPECT_EQ(latest->lastTime, QTime(9, 3));
}

TEST_F(LogStoreTest, LogIdsFollowTheLatestSeverityInAscendingOrder)
{
    CFromDeviceInfo entry(*device.record());
    entry.appendLog(10, log(1, 0x4, u"a"));
    // Two severity bits at once: sharing one bit with the filter is enough to be listed under 0x4.
    entry.appendLog(2, log(2, 0x4 | 0x1, u"b"));
    entry.appendLog(7, log(3, 0x4, u"c"));
    // The later 0x2 replaces the group's 0x4, so 7 moves from the first filter's result to the
    // second's.
    entry.appendLog(7, log(4, 0x2, u"d"));
    // Severity 0 shares no bit with a filter, so ID 3 is missing even when all bits are asked for.
    entry.appendLog(3, log(5, 0, u"e"));
    // The order is numeric although the IDs are returned as text; sorted as strings, "10" would
    // come before "2".
    EXPECT_EQ(entry.logIds(0x4), QStringList({"2", "10"}));
    EXPECT_EQ(entry.logIds(0x2), QStringList({"7"}));
    EXPECT_EQ(entry.logIds(0xFFFFFFFF), QStringList({"2", "7", "10"}));
}

// Amplifier numbers are shown one lower and with two digits: 1 becomes "00" and 11 becomes "10".
// The device ID 12 is shown unchanged in both kinds of entry.
TEST_F(LogStoreTest, DisplayStringsOfDeviceAndAmplifierEntries)
{
    const struct {
        WORD number;
        QStringList expected;
    } cases[] = {
        {0, {guidToString(storeArea), "Hall", "GR8x", "12"}},
        {1, {guidToString(storeArea), "Hall/00:Ch", "GR8x-Ch", "12"}},
        {11, {guidToString(storeArea), "Hall/10:Ch", "GR8x-Ch", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        amp.record()->no = c.number;
        // Case number 0 stands for a device entry, built without an amplifier record.
        const std::unique_ptr<CFromDeviceInfo> entry =
            c.number ? std::make_unique<CFromDeviceInfo>(*device.record(), *amp.record())
                     : std::make_unique<CFromDeviceInfo>(*device.record());
        EXPECT_EQ(entry->isAmpEntry(), c.number != 0);
        EXPECT_EQ(entry->displayStrings(), c.expected);
    }
}

TEST_F(LogStoreTest, UpdatesReportOnlyWhatIsShown)
{
    CFromDeviceInfo entry(*device.record(), *amp.record());
    EXPECT_FALSE(entry.updateDevice(*device.record()));
    KXDevInfo remodelled(*device.record());
    // The copied description has to be freed before its pointer is overwritten, or it would leak.
    CoTaskMemFree(remodelled.record()->desc);
    remodelled.record()->desc = toWideString(QStringLiteral("GR4x"));
    // False means that no displayed text changed, not that the update was ignored: the next line
    // finds the new description stored. An amplifier entry shows the amplifier's description, not
    // the device's.
    EXPECT_FALSE(entry.updateDevice(*remodelled.record()));
    EXPECT_EQ(wideToString(entry.device().desc), QStringLiteral("GR4x"));
    KXDevInfo renumbered(*device.record());
    renumbered.record()->no = 13;
    EXPECT_TRUE(entry.updateDevice(*renumbered.record()));
    // Copied from the original device, so the ID goes back from 13 to 12 along with the new label.
    KXDevInfo relabelled(*device.record());
    relabelled.setLabel(QStringLiteral("Foyer"));
    EXPECT_TRUE(entry.updateDevice(*relabelled.record()));

    EXPECT_FALSE(entry.updateAmp(*amp.record()));
    KXAmpInfo renamed(*amp.record());
    renamed.setName(QStringLiteral("Left"));
    EXPECT_TRUE(entry.updateAmp(*renamed.record()));
    // Joins the label from the last device update with the name from the last amplifier update.
    EXPECT_EQ(entry.displayStrings().at(1), QStringLiteral("Foyer/00:Left"));
}

} // namespace
