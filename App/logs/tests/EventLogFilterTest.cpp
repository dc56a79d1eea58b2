// The event log window's filters and what changes its rows wholesale: the
// filter buttons with the project's log setup, the bound of the arrival list,
// the current area and devices that move, come and go.

#include "LogsTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QToolButton>

namespace {

class EventLogFilterTest : public EventLogFixture {
protected:
    // A log setup with settings of its own beside the filter.
    void storeLogSetup(DWORD filter)
    {
        KXLogSetup setup;
        setup.record()->enable = 1;
        setup.record()->delDay = 30;
        setup.record()->folder = toWideString(QStringLiteral("/var/logs"));
        setup.record()->filter = filter;
        KXStrInfo none(QString{});
        ASSERT_EQ(services->Set(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), setup.record()), S_OK);
    }
    [[nodiscard]] QString storedFolder()
    {
        KXLogSetup setup;
        KXStrInfo none(QString{});
        EXPECT_EQ(services->Get(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), setup.record()), S_OK);
        return wideToString(setup.record()->folder);
    }
    // One group of each severity on device 1: log ID n has bit n-1.
    void logEachSeverity()
    {
        for (DWORD bit = 0; bit < 4; ++bit)
            log(deviceKey(1), bit + 1, 1u << bit);
    }
    [[nodiscard]] QToolButton* button(int bit) const
    {
        QToolButton* const buttons[] = {eventLog->toolButtonInformation, eventLog->toolButtonWarning,
                                        eventLog->toolButtonError, eventLog->toolButtonFault};
        return buttons[bit];
    }
    void current(const GUID& area, DWORD changes = 1)
    {
        KXCurInfo record;
        record.record()->area.id = area;
        record.record()->flags = changes;
        overlay->currentArea = area;
        ASSERT_EQ(eventLog->onDocumentNotify(&DocGuid::CurrentState, nullptr, int(kxCurRecordSize), record.record()),
                  S_OK);
    }
    void moveDevice(int n, const GUID& area)
    {
        KXDevInfo device;
        KXStrInfo path(deviceId(n));
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        device.record()->area = area;
        ASSERT_EQ(eventLog->onDocumentNotify(&DocGuid::DeviceChanged, path.record()->str, int(kxDevRecordSize),
                                             device.record()),
                  S_OK);
    }
    [[nodiscard]] QStringList sortedRowKeys() const
    {
        QStringList keys = rowKeys();
        keys.sort();
        return keys;
    }
};

TEST_F(EventLogFilterTest, TheButtonsFilterTheRowsAndStoreTheFilter)
{
    storeLogSetup(0xF);
    ASSERT_TRUE(openEventLog());
    logEachSeverity();
    log(deviceKey(2), 5, 0x3);
    EXPECT_EQ(eventLog->rowCount(), 5);

    for (int bit = 0; bit < 4; ++bit)
        button(bit)->click();
    EXPECT_EQ(eventLog->rowCount(), 0);
    EXPECT_EQ(storedFilter(), 0u);

    button(1)->click();
    EXPECT_EQ(sortedRowKeys(), QStringList({rowKey(1, 2), rowKey(2, 5)}));
    EXPECT_EQ(storedFilter(), 2u);
    // The other settings of the log setup stay.
    EXPECT_EQ(storedFolder(), QStringLiteral("/var/logs"));
    // A log that the filter hides still raises the popup.
    alert->hide();
    log(deviceKey(1), 6, 0x8);
    EXPECT_EQ(eventLog->rowOf(rowKey(1, 6)), nullptr);
    EXPECT_TRUE(alert->isVisible());

    // A new window starts from the stored filter.
    ASSERT_TRUE(openEventLog());
    EXPECT_EQ(eventLog->filterMask(), 2u);
    EXPECT_TRUE(button(1)->isChecked());
    EXPECT_FALSE(button(0)->isChecked());
}

// The filter reaches the project's log setup only after a successful read of
// it, and only for a user with the right to change the log setup; otherwise
// it filters the view alone.
TEST_F(EventLogFilterTest, TheFilterIsStoredOnlyAfterAReadAndWithTheRight)
{
    struct Case {
        const char* what;
        bool readFails;
        bool logOn;
        DWORD rights;
        bool stored;
    };
    const Case cases[] = {
        {"a log setup that cannot be read", true, false, 0, false},
        {"a user without the right", false, true, 0x2, false},
        {"a user with the right", false, true, 0x1, true},
    };
    bool loggedOn = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeLogSetup(0xF);
        if (c.logOn && !loggedOn) {
            logOnWithRights(c.rights);
            loggedOn = true;
        } else if (c.logOn) {
            KXRoleInfo role;
            KXStrInfo number(QStringLiteral("2"));
            ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, number.record(), role.record()));
            role.record()->security = c.rights;
            ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, number.record(), role.record()));
        }
        gate->failLogSetupRead = c.readFails;
        gate->filterWrites.clear();
        ASSERT_TRUE(openEventLog());
        // Set up, the buttons show the stored filter and write nothing back:
        // a project just opened stays unchanged.
        EXPECT_EQ(eventLog->filterMask(), 0xFu);
        EXPECT_EQ(gate->filterWrites, QList<DWORD>{});
        gate->filterWrites.clear();
        logEachSeverity();
        button(2)->click();
        EXPECT_EQ(sortedRowKeys(), QStringList({rowKey(1, 1), rowKey(1, 2), rowKey(1, 4)}));
        EXPECT_EQ(gate->filterWrites, c.stored ? QList<DWORD>{0xB} : QList<DWORD>{});
        EXPECT_EQ(storedFilter(), c.stored ? 0xBu : 0xFu);
        EXPECT_EQ(storedFolder(), QStringLiteral("/var/logs"));
    }
}

// After 10000 arrivals each new log drops the oldest kept one: its row goes
// only with the last log of its group, and no count decreases.
TEST_F(EventLogFilterTest, TheArrivalListKeepsTheLastTenThousandLogs)
{
    ASSERT_TRUE(openEventLog());
    log(deviceKey(1), 1, 0x1);
    log(deviceKey(1), 1, 0x1);
    log(deviceKey(2), 2, 0x1);
    KXLogInfo filler;
    filler.record()->alertType = 0x1;
    filler.record()->alertNo = 3;
    KXStrInfo path(deviceKey(1, ampId(1)));
    const auto arrive = [&] {
        eventLog->onDocumentNotify(&DocGuid::AlertRecord, path.record()->str, int(kxLogRecordSize), filler.record());
    };
    while (eventLog->arrivals().size() < EventLogDlg::maxArrivals)
        arrive();
    EXPECT_EQ(eventLog->rowCount(), 3);

    arrive();
    EXPECT_EQ(eventLog->arrivals().size(), EventLogDlg::maxArrivals);
    ASSERT_TRUE(eventLog->rowOf(rowKey(1, 1)));
    EXPECT_EQ(eventLog->rowOf(rowKey(1, 1))->text(EventLogDlg::Count), QStringLiteral("2"));
    arrive();
    EXPECT_EQ(eventLog->rowOf(rowKey(1, 1)), nullptr);
    EXPECT_TRUE(eventLog->rowOf(rowKey(2, 2)));
    arrive();
    EXPECT_EQ(eventLog->rowOf(rowKey(2, 2)), nullptr);
    EXPECT_EQ(eventLog->rowOf(rowKey(1, 3, ampId(1)))->text(EventLogDlg::Count), QStringLiteral("10000"));
    EXPECT_EQ(eventLog->arrivals().first(), rowKey(1, 3, ampId(1)));
    // The emptied group is still known, so its next log starts a new row.
    log(deviceKey(1), 1, 0x1);
    EXPECT_EQ(eventLog->rowOf(rowKey(1, 1))->text(EventLogDlg::Count), QStringLiteral("3"));
}

TEST_F(EventLogFilterTest, TheCurrentAreaAndMovingDevicesRebuildTheRows)
{
    ASSERT_TRUE(openEventLog());
    log(deviceKey(1), 1, 0x2);
    log(deviceKey(1, ampId(1)), 2, 0x2);
    log(deviceKey(3), 3, 0x2);
    const QStringList hall{rowKey(1, 1), rowKey(1, 2, ampId(1))};
    EXPECT_EQ(sortedRowKeys(), hall);

    current(areaGuid(2));
    EXPECT_EQ(sortedRowKeys(), QStringList{rowKey(3, 3)});
    // A current-state change that is no area change leaves the rows.
    KXCurInfo other;
    other.record()->area.id = areaGuid(1);
    other.record()->flags = 0x2;
    eventLog->onDocumentNotify(&DocGuid::CurrentState, nullptr, int(kxCurRecordSize), other.record());
    EXPECT_EQ(sortedRowKeys(), QStringList{rowKey(3, 3)});
    current(areaGuid(1));
    EXPECT_EQ(sortedRowKeys(), hall);

    // The device leaves the area with its amplifier, and comes back.
    moveDevice(1, areaGuid(2));
    EXPECT_EQ(eventLog->rowCount(), 0);
    moveDevice(1, areaGuid(1));
    EXPECT_EQ(sortedRowKeys(), hall);
    EXPECT_EQ(eventLog->entry(deviceKey(1, ampId(1)))->device().area, areaGuid(1));

    // An amplifier that comes later gets its own entry; removed, it and its
    // rows go.
    addAmp(deviceId(2), ampId(2), TreeModels::plain, 2, QStringLiteral("B"));
    ASSERT_TRUE(eventLog->entry(deviceKey(2, ampId(2))));
    log(deviceKey(2, ampId(2)), 4, 0x2);
    EXPECT_TRUE(eventLog->rowOf(rowKey(2, 4, ampId(2))));
    KXAmpInfo amp;
    KXStrInfo ampPath(deviceKey(2, ampId(2)));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()));
    ASSERT_EQ(
        eventLog->onDocumentNotify(&DocGuid::AmpRemoved, ampPath.record()->str, int(kxAmpRecordSize), amp.record()),
        S_OK);
    EXPECT_EQ(eventLog->entry(deviceKey(2, ampId(2))), nullptr);
    EXPECT_EQ(eventLog->rowOf(rowKey(2, 4, ampId(2))), nullptr);

    // A removed device takes its amplifiers' entries and rows with it.
    KXDevInfo device;
    KXStrInfo devicePath(deviceId(1));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, devicePath.record(), device.record()));
    ASSERT_EQ(eventLog->onDocumentNotify(&DocGuid::DeviceRemoved, devicePath.record()->str, int(kxDevRecordSize),
                                         device.record()),
              S_OK);
    EXPECT_EQ(eventLog->rowCount(), 0);
    EXPECT_EQ(eventLog->entry(deviceKey(1)), nullptr);
    EXPECT_EQ(eventLog->entry(deviceKey(1, ampId(1))), nullptr);
    alert->hide();
    log(deviceKey(1), 1, 0x8);
    EXPECT_FALSE(alert->isVisible());
}

} // namespace
