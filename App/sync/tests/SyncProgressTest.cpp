// Following an operation: the notifications the dialog accepts, the results
// and states applied to the rows, the end of an operation and its warnings.
#include "SyncTestSupport.h"

#include "KXInfo.h"
#include "KeptLayoutDelegate.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SyncDialogGuids.h"
#include "SyncWarnDialog.h"
#include "TestPaths.h"
#include "UpdateGuard.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QStyledItemDelegate>

namespace {

class SyncProgress : public SyncDlgFixture {
protected:
    // Three offline devices taken online.
    void startOnline()
    {
        for (int n = 1; n <= 3; ++n)
            addSyncDevice(n, 1);
        ASSERT_TRUE(openDialog());
        dialog->pushBtnOnline->click();
        ASSERT_EQ(trans.requestsOf(DocGuid::OnlineDirection).size(), 1);
    }
    // The warning dialog that opens next: its rows, then OK.
    ModalAnswers::Step readWarnings()
    {
        return [this](QWidget* w) {
            auto* warnings = qobject_cast<SyncWarnDialog*>(w);
            ASSERT_TRUE(warnings);
            for (int i = 0; i < warnings->listView->topLevelItemCount(); ++i)
                warned << warnings->listView->topLevelItem(i)->text(0) + "|"
                              + warnings->listView->topLevelItem(i)->text(1) + "|"
                              + warnings->listView->topLevelItem(i)->text(2);
            QDir().mkpath(QString::fromUtf8(TARNEL_SYNC_SCREENSHOT_DIR));
            warnings->grab().save(QString::fromUtf8(TARNEL_SYNC_SCREENSHOT_DIR)
                                  + QStringLiteral("/SyncWarnDialog%1.png").arg(++shots));
            warnings->accept();
        };
    }
    QStringList warned;
    int shots = 0;
};

TEST_F(SyncProgress, ResultsShowProgressCompletionAndErrors)
{
    startOnline();
    EXPECT_EQ(tellResult(deviceId(1), 1, 40, QStringLiteral("Reading")), 0);
    EXPECT_EQ(statusOf(1), "Reading/(40%)");
    EXPECT_EQ(dialog->progressBar->value(), 13);
    tellResult(deviceId(2), 1, 10, QString());
    EXPECT_EQ(statusOf(2), "(10%)");
    // The tick blinks the pending devices.
    dialog->timeout();
    EXPECT_EQ(statusOf(1), "Synchronizing");
    dialog->timeout();
    EXPECT_EQ(statusOf(1), QString(16, QLatin1Char(' ')));

    // The end walk names the finished devices before the first pending one.
    tellResult(deviceId(1), 0, 100, QStringLiteral("Done"));
    EXPECT_EQ(statusOf(1), "Completed");
    tellResult(deviceId(3), 0, 100, QString());
    EXPECT_EQ(statusOf(3), "(100%)");
    EXPECT_TRUE(dialog->isTimerActive());
    {
        ModalAnswers answers({readWarnings()});
        tellResult(deviceId(2), SyncResult::Error, 50,
                   QStringLiteral("The current scene 9 of the device is not in its scene table "
                                  "\"g:\\AMP00\\SCENE\\SCN_LST.DAT\"."));
        EXPECT_EQ(answers.seen, QStringList{"Tarnel"});
    }
    // The reason the Translator gave is listed with the device.
    EXPECT_EQ(warned, QStringList{"Dev2|10.0.0.2|The current scene 9 of the device is not in its scene table "
                                  "\"g:\\AMP00\\SCENE\\SCN_LST.DAT\"."});
    EXPECT_EQ(statusOf(1), "Completed");
    EXPECT_EQ(statusOf(2), "Synchronization Error");
    EXPECT_EQ(statusOf(3), "Completed");
    EXPECT_FALSE(dialog->isTimerActive());
    EXPECT_EQ(dialog->progressBar->value(), 100);
    EXPECT_TRUE(dialog->pushBtnOffline->isEnabled());
    EXPECT_FALSE(dialog->pushBtnOnline->isEnabled());
    EXPECT_TRUE(dialog->pushBtnClose->isEnabled());
}

// The list paints its texts from kept layouts: as the stock delegate would,
// as results change them.
TEST_F(SyncProgress, TheListLooksAsWithTheStockDelegate)
{
    startOnline();
    dialog->show();
    QAbstractItemDelegate* kept = dialog->listView->itemDelegate();
    QStyledItemDelegate stock;
    const auto compare = [&] { expectPaintsAs(*dialog->listView, &stock); };
    tellResult(deviceId(1), 1, 40, QStringLiteral("Reading"));
    tellResult(deviceId(2), 1, 10, QString());
    dialog->listView->topLevelItem(1)->setSelected(true);
    {
        SCOPED_TRACE("progress");
        compare();
    }
    tellResult(deviceId(1), 1, 70, QStringLiteral("Reading scenes and their presets from the device"));
    dialog->timeout();
    {
        SCOPED_TRACE("a longer text and the blink");
        compare();
    }
    auto* own = qobject_cast<KeptLayoutDelegate*>(kept);
    ASSERT_TRUE(own);
    EXPECT_GT(own->cells().keptLayouts(), 0) << "the cells were painted from kept layouts";
}

// The results that come in one turn show on the bar and in each row once,
// with what the last of them left (a text set meanwhile, the blink, is newer
// and stays); the end of the operation leaves the bar full even when a share
// was still due to show.
TEST_F(SyncProgress, ResultsOfOneTurnShowOnceAndTheEndLeavesTheBarFull)
{
    startOnline();
    QSignalSpy shown(dialog->progressBar, &QProgressBar::valueChanged);
    QSignalSpy rowChanges(dialog->listView->model(), &QAbstractItemModel::dataChanged);
    // Posted as the sink does, taken only at the turn's end.
    const auto post = [this](int n, DWORD code, DWORD percent) {
        KXResultInfo result;
        result.record()->result = code;
        result.record()->progress = percent;
        KXStrInfo where(deviceId(n));
        dialog->notify(&DocGuid::RequestResult, where.record(), int(kxResultRecordSize), result.record());
    };
    post(1, SyncResult::Progress, 30);
    post(1, SyncResult::Progress, 60);
    post(2, SyncResult::Progress, 30);
    deliver();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(dialog->progressBar->value(), 30);
    EXPECT_EQ(statusOf(1), "(60%)");
    EXPECT_EQ(statusOf(2), "(30%)");
    EXPECT_EQ(rowChanges.count(), 2) << "each row's text set once";
    post(1, SyncResult::Progress, 70);
    QCoreApplication::sendPostedEvents(dialog.get(), SyncEvent::Notifications);
    dialog->timeout();
    deliver();
    EXPECT_EQ(statusOf(1), statusOf(2)) << "the blink came after the result";

    post(1, SyncResult::Completed, 100);
    post(2, SyncResult::Completed, 100);
    post(3, SyncResult::Error, 40);
    {
        ModalAnswers answers({readWarnings()});
        deliver();
        EXPECT_EQ(answers.seen, QStringList{"Tarnel"});
    }
    EXPECT_EQ(dialog->progressBar->value(), 100);
    EXPECT_EQ(statusOf(1), "Completed");
    EXPECT_EQ(statusOf(2), "Completed");
    EXPECT_EQ(statusOf(3), "Synchronization Error");
    EXPECT_TRUE(dialog->pushBtnClose->isEnabled());
}

// A device that failed keeps its error while the others still synchronise:
// the blink of the pending devices does not make it look merely offline,
// however long the last device takes.
TEST_F(SyncProgress, AFailedDeviceKeepsItsErrorWhileTheOthersSynchronise)
{
    startOnline();
    tellResult(deviceId(1), SyncResult::Error, 50, QStringLiteral("The device holds no current state."));
    EXPECT_EQ(statusOf(1), "Synchronization Error");
    tellResult(deviceId(2), 0, 100, QString());
    for (int tick = 0; tick < 3; ++tick)
        dialog->timeout();
    EXPECT_EQ(statusOf(1), "Synchronization Error");
    EXPECT_EQ(statusOf(2), "Online");
    {
        ModalAnswers answers({readWarnings()});
        tellResult(deviceId(3), 0, 100, QString());
        EXPECT_EQ(answers.seen, QStringList{"Tarnel"});
    }
    EXPECT_EQ(warned, QStringList{"Dev1|10.0.0.1|The device holds no current state."});
    EXPECT_EQ(statusOf(1), "Synchronization Error");
    EXPECT_EQ(statusOf(2), "Completed");
    EXPECT_EQ(statusOf(3), "Completed");
}

// Wrong sizes, null records, unknown paths and other notifications change
// nothing; only a known notification of the wrong size answers 1.
TEST_F(SyncProgress, NotificationsItDoesNotTakeChangeNothing)
{
    startOnline();
    KXResultInfo result;
    result.record()->result = 0;
    result.record()->progress = 100;
    DWORD lost = 0;
    struct Case {
        const char* what;
        GUID event;
        QString path;
        int size;
        const void* record;
        int answer;
    };
    const Case cases[] = {
        {"result of the wrong size", DocGuid::RequestResult, deviceId(1), int(kxResultRecordSize) - 1, result.record(),
         1},
        {"result without record", DocGuid::RequestResult, deviceId(1), int(kxResultRecordSize), nullptr, 1},
        {"result for an unknown device", DocGuid::RequestResult, deviceId(9), int(kxResultRecordSize), result.record(),
         0},
        {"state of the wrong size", DocGuid::DeviceStatus, deviceId(1), 8, &lost, 1},
        {"state at a path that is no GUID", DocGuid::DeviceStatus, deviceId(1) + "/x", 4, &lost, 0},
        {"another notification", DocGuid::AreaRenamed, deviceId(1), 4, &lost, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tell(c.event, c.path, c.size, c.record), c.answer);
        const SyncDeviceEntry* entry = dialog->deviceEntries().value(deviceId(1));
        EXPECT_EQ(entry->syncStatus, SyncStatus::Pending);
        EXPECT_EQ(entry->state, OnlineState::Offline);
        EXPECT_EQ(dialog->deviceEntries().size(), 3);
    }
}

TEST_F(SyncProgress, ALostDeviceShowsLostAndLeavesTheOperation)
{
    startOnline();
    tellState(deviceId(2), 0);
    EXPECT_EQ(statusOf(2), "Lost");
    EXPECT_EQ(dialog->deviceEntries().value(deviceId(2))->syncStatus, SyncStatus::Outside);
    tellState(deviceId(1), 3);
    EXPECT_EQ(dialog->deviceEntries().value(deviceId(1))->syncStatus, SyncStatus::Finished);
}

TEST_F(SyncProgress, AnInsertedDeviceGetsARowAndEnablesGoOnline)
{
    addSyncDevice(1, 3);
    ASSERT_TRUE(openDialog());
    EXPECT_FALSE(dialog->pushBtnOnline->isEnabled());
    addSyncDevice(2, 1);
    KXDevInfo device;
    KXStrInfo path(deviceId(2));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    EXPECT_EQ(tell(DocGuid::DeviceInserted, deviceId(2), int(kxDevRecordSize), device.record()), 0);
    EXPECT_EQ(dialog->listView->topLevelItemCount(), 2);
    EXPECT_EQ(statusOf(2), "Offline");
    EXPECT_TRUE(dialog->pushBtnOnline->isEnabled());
    // Told again, it is not listed twice; a changed one shows Offline.
    tell(DocGuid::DeviceInserted, deviceId(2), int(kxDevRecordSize), device.record());
    EXPECT_EQ(dialog->listView->topLevelItemCount(), 2);
    tell(DocGuid::DeviceChanged, deviceId(2), int(kxDevRecordSize), device.record());
    EXPECT_EQ(statusOf(2), "Offline");
}

// Offline results: completion shows the message and ends the operation; an
// error or an abort ends the device's part too, so the dialog stays
// closable and the failed device is listed.
TEST_F(SyncProgress, OfflineFailuresFinishTheOperationAndAreListed)
{
    const DWORD codes[] = {SyncResult::Error, SyncResult::Aborted};
    for (DWORD code : codes) {
        SCOPED_TRACE(code);
        dialog.reset();
        trans.requests.clear();
        warned.clear();
        for (int n = 1; n <= 2; ++n)
            addSyncDevice(n, 3);
        ASSERT_TRUE(openDialog());
        {
            ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
            dialog->pushBtnOffline->click();
        }
        ASSERT_EQ(trans.requestsOf(DocGuid::OnlineDirection).size(), 1);
        EXPECT_FALSE(dialog->canClose());
        tellResult(deviceId(2), 1, 50, QStringLiteral("Closing"));
        EXPECT_EQ(statusOf(2), "Closing");
        tellResult(deviceId(1), 0, 100, QStringLiteral("Offline done"));
        EXPECT_FALSE(dialog->canClose());
        {
            ModalAnswers answers({readWarnings()});
            tellResult(deviceId(2), code, 0, QStringLiteral("Failed"));
        }
        EXPECT_EQ(warned, QStringList{"Dev2|10.0.0.2|Failed"});
        EXPECT_TRUE(dialog->canClose());
        EXPECT_EQ(statusOf(1), "Offline");
        EXPECT_TRUE(dialog->pushBtnOnline->isEnabled());
        EXPECT_TRUE(dialog->close());
        for (int n = 1; n <= 2; ++n) {
            KXStrInfo path(deviceId(n));
            KXDevInfo device;
            ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
            ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        }
    }
}

TEST_F(SyncProgress, CloseAfterSynchronizationClosesOnceNothingIsPending)
{
    for (int n = 1; n <= 2; ++n)
        addSyncDevice(n, 1);
    ASSERT_TRUE(openDialog());
    dialog->setCloseAfterSync(true);
    EXPECT_EQ(dialog->property("syncDialogFlag").toInt(), 1);
    dialog->show();
    dialog->pushBtnOnline->click();
    tellResult(deviceId(1), 0, 100, QString());
    EXPECT_TRUE(dialog->isVisible());
    tellResult(deviceId(2), 0, 100, QString());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST(SyncWarnDialogTest, ShowsOneRowPerPairAndSelectsNothing)
{
    SyncWarnDialog warnings(nullptr, QStringLiteral("Tarnel"), true);
    warnings.deviceLabels << "A"
                          << "B"
                          << "C";
    warnings.ipAddresses << "10.0.0.1"
                         << "10.0.0.2";
    warnings.fillList();
    ASSERT_EQ(warnings.listView->topLevelItemCount(), 2);
    EXPECT_EQ(warnings.listView->topLevelItem(1)->text(0), "B");
    EXPECT_EQ(warnings.listView->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(warnings.windowTitle(), "Tarnel");
    EXPECT_EQ(warnings.textLabel1->text(), "Synchronization failed.");
}

} // namespace
