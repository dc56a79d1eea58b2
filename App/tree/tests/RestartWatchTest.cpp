// The restart an update asks for: searched for until the device is back, and
// only for a while.
#include "RestartWatch.h"

#include "SharedGuids.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString device = QStringLiteral("{0A1B2C3D-0000-0000-0000-000000000001}");

TEST(RestartWatch, SearchesForARestartedDeviceUntilItIsBackOrTheSearchRunsOut)
{
    qint64 now = 1000;
    CRestartWatch watch(nullptr, [&] { return now; });
    QSignalSpy searches(&watch, &CRestartWatch::searchWanted);
    EXPECT_FALSE(watch.expectedLoss(device)) << "no update, no restart";

    watch.resultArrived(device.toLower() + QStringLiteral("/x"), DocGuid::UpdateFirmware, 0);
    now += CRestartWatch::lossWithinMs;
    ASSERT_TRUE(watch.expectedLoss(device));
    EXPECT_EQ(searches.size(), 1);
    EXPECT_TRUE(watch.searching());
    now += CRestartWatch::searchEveryMs;
    watch.tick();
    EXPECT_EQ(searches.size(), 2);
    watch.deviceFound(device);
    EXPECT_FALSE(watch.searching());
    watch.tick();
    EXPECT_EQ(searches.size(), 2);
    now += CRestartWatch::restartLagMs + 1;
    EXPECT_FALSE(watch.expectedLoss(device)) << "the restart is over";

    // A device that does not come back is searched for a bounded time.
    watch.resultArrived(device, DocGuid::RecoverFirmware, 0);
    ASSERT_TRUE(watch.expectedLoss(device));
    now += CRestartWatch::searchForMs + 1;
    searches.clear();
    watch.tick();
    EXPECT_TRUE(searches.isEmpty());
    EXPECT_FALSE(watch.searching());

    // An update that rebooted nothing: a loss long after it is a loss.
    watch.resultArrived(device, DocGuid::UpdateFirmware, 0);
    now += CRestartWatch::lossWithinMs + 1;
    EXPECT_FALSE(watch.expectedLoss(device));
}

// A device that answers its reboot goes when its manager is dropped, is
// found again while still up and then restarts: both losses are the
// restart, a third is not.
TEST(RestartWatch, ARestartThatLagsBehindItsAnswerRaisesNoAlarm)
{
    qint64 now = 1000;
    CRestartWatch watch(nullptr, [&] { return now; });
    QSignalSpy searches(&watch, &CRestartWatch::searchWanted);
    watch.resultArrived(device, DocGuid::UpdateFirmware, 0);
    ASSERT_TRUE(watch.expectedLoss(device));
    now += 300;
    watch.deviceFound(device);
    now += 700;
    ASSERT_TRUE(watch.expectedLoss(device)) << "the restart itself";
    EXPECT_EQ(searches.size(), 2);
    EXPECT_TRUE(watch.searching());
    now += CRestartWatch::searchEveryMs;
    watch.deviceFound(device);
    EXPECT_FALSE(watch.searching());
    EXPECT_FALSE(watch.expectedLoss(device)) << "back after its restart";

    // Found again and not restarting within the lag: a later loss is a loss.
    watch.resultArrived(device, DocGuid::UpdateFirmware, 0);
    ASSERT_TRUE(watch.expectedLoss(device));
    watch.deviceFound(device);
    now += CRestartWatch::restartLagMs + 1;
    EXPECT_FALSE(watch.expectedLoss(device));
}

} // namespace
