// The restoration dialog against the whole document with the Translator fake:
// who may start it, how it takes the online devices off line first, what it
// counts of the results, and how it ends, fails, times out and closes.
#include "DevDlgsTestSupport.h"

#include "GuidPath.h"
#include "MessageBoxScript.h"
#include "ReconstructFromDeviceDlg.h"
#include "SharedGuids.h"
#include "WidgetTestSupport.h"

#include <QTimer>

#include <memory>

namespace {

using Phase = ReconstructFromDeviceDlg::Phase;

// The tests play a restoration by hand: devices are added with one status each, the dialog is
// opened and started, and tellOffline and tellItem then deliver the results that a device would
// cause. The statuses at the press decide the path, either straight to Restoring or through
// TakingOffline first, so they are set before start(). The assertions read the requests recorded
// by the fake Translator together with the dialog's phase, log, progress bar and watchdog. A
// restoration result is addressed by the path built here, the device id followed by the null GUID.
QString target(int n)
{
    return deviceId(n) + QLatin1Char('/') + kNullGuid;
}

TEST_F(Reconstruct, OnlyTheAdministratorMayRestoreAndTheRightIsCheckedAgainWhenPressed)
{
    addDevices({1});
    logOnUser(0xF);
    open();
    EXPECT_EQ(dialog->textLabelLog->text(), "Restoration is only allowed by the Administrator.");
    EXPECT_FALSE(dialog->pushButtonRestoration->isEnabled());
    dialog->pushButtonRestoration->click();

    // The Administrator opened it; another user logged on before the press.
    overlay->currentUser = GUID_NULL;
    // Opening shows the rights of that moment, so the change of user needs a new dialog.
    dialog.reset();
    open();
    EXPECT_EQ(dialog->textLabelLog->text(), "Click Restoration button to begin.");
    EXPECT_TRUE(dialog->pushButtonRestoration->isEnabled());
    logOnUser(0xF);
    MessageBoxScript boxes({MyButton::Ok});
    dialog->pushButtonRestoration_clicked();
    // An Ok was ready for the confirmation, yet no box appeared: the right is checked before the
    // question is asked.
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(dialog->textLabelLog->text(), "Restoration is only allowed by the Administrator.");
    EXPECT_FALSE(dialog->pushButtonRestoration->isEnabled());
    // The record covers both halves of the test, the click on the disabled button as well as the
    // refused press.
    EXPECT_EQ(translator.requests, QStringList());
    EXPECT_EQ(dialog->phase(), Phase::Idle);
}

TEST_F(Reconstruct, WithoutAReadyDeviceThereIsNothingToRestore)
{
    // Neither status 0 nor status 4 makes a device ready; status 1 further down does.
    addDevices({0, 4});
    open();
    EXPECT_EQ(dialog->textLabelLog->text(), "No target device found.");
    EXPECT_FALSE(dialog->pushButtonRestoration->isEnabled());
    EXPECT_FALSE(dialog->progressBarRestoration->isTextVisible());

    // A device that goes before the press leaves nothing to restore.
    setStatus(deviceId(2), 1);
    dialog.reset();
    open();
    EXPECT_TRUE(dialog->pushButtonRestoration->isEnabled());
    // The button was enabled at opening and stays so, which lets the press happen; the statuses
    // must be read again then.
    setStatus(deviceId(2), 0);
    start();
    EXPECT_EQ(dialog->textLabelLog->text(), "No target device found.");
    EXPECT_FALSE(dialog->pushButtonRestoration->isEnabled());
    EXPECT_EQ(dialog->phase(), Phase::Idle);
    EXPECT_EQ(translator.requests, QStringList());
}

TEST_F(Reconstruct, OfflineDevicesAreRestoredAtOnce)
{
    addDevices({1, 1, 0});
    open();
    dialog->show();
    EXPECT_EQ(start(), "Proceeding to restore a project file from device.\nAre you sure you want to continue?");
    EXPECT_EQ(requestsOf(DocGuid::OnlineDirection), QStringList());
    // One request with an empty path serves all targets. The expected value is a list holding one
    // empty string, not an empty list.
    EXPECT_EQ(requestsOf(DocGuid::Restoration), QStringList{QString()});
    EXPECT_EQ(dialog->targetPaths(), (QStringList{target(1), target(2)}));
    EXPECT_EQ(dialog->phase(), Phase::Restoring);
    EXPECT_EQ(dialog->textLabelLog->text(), "Restoring...");
    EXPECT_FALSE(dialog->pushButtonRestoration->isEnabled());
    EXPECT_TRUE(dialog->watchdog()->isActive());
    EXPECT_EQ(dialog->watchdog()->interval(), ReconstructFromDeviceDlg::restoreTimeoutMs);
    // One step for each target: the third device has status 0 and is left out, so the bar ends at
    // 2 and not at 3.
    EXPECT_EQ(dialog->progressBarRestoration->maximum(), 2);

    tellItem(target(1), 0);
    EXPECT_EQ(dialog->textLabelLog->text(), "Rack 1 Restoring...");
    EXPECT_EQ(dialog->progressBarRestoration->value(), 1);
    saveScreenshot(dialog.get(), QStringLiteral("ReconstructFromDeviceDlg"));
    MessageBoxScript none;
    tellItem(target(2), 0);
    EXPECT_EQ(none.texts, QStringList());
    EXPECT_EQ(dialog->textLabelLog->text(), "Restoration successful.");
    EXPECT_EQ(dialog->phase(), Phase::Idle);
    EXPECT_TRUE(dialog->pushButtonRestoration->isEnabled());
    EXPECT_FALSE(dialog->watchdog()->isActive());
}

// Only the final take-offline results of the devices asked count, each
// once; the restoration follows the last of them.
TEST_F(Reconstruct, OnlineDevicesAreTakenOfflineFirstAndOnlyTheirOwnResultsCount)
{
    addDevices({3, 2, 1});
    open();
    EXPECT_EQ(
        start(),
        "All devices will go offline when restoration process is initiated.\nAre you sure you want to continue ?");
    // Statuses 3 and 2 count as online and are asked; the third device, with status 1, is offline
    // already.
    EXPECT_EQ(requestsOf(DocGuid::OnlineDirection), (QStringList{"1/0", "1/0"}));
    // Each request carries a list of its one device.
    const QStringList requests = translator.requests;
    ASSERT_EQ(requests.size(), 2);
    // Taking everything from the third field on proves that no second device follows in the list.
    EXPECT_EQ(requests.at(0).section('|', 2), deviceId(1));
    EXPECT_EQ(requests.at(1).section('|', 2), deviceId(2));
    EXPECT_EQ(dialog->phase(), Phase::TakingOffline);
    EXPECT_TRUE(dialog->watchdog()->isActive());
    EXPECT_FALSE(dialog->pushButtonRestoration->isEnabled());

    const GUID other = kxGuid("{73B18CFD-E355-44D5-8A33-DE6CFDFB1E95}");
    // In turn: a foreign GUID, a result of 1 that is not final, a device that was not asked, the
    // final result of device 1, and that result again. Only the fourth counts, so one of two
    // devices is still awaited.
    tellOffline(1, 0, other);
    tellOffline(1, 1);
    tellOffline(3, 0);
    tellOffline(1, 0);
    tellOffline(1, 0);
    EXPECT_EQ(dialog->phase(), Phase::TakingOffline);
    EXPECT_EQ(requestsOf(DocGuid::Restoration), QStringList());
    // A failure is a final result too. It ends the wait, and device 2 remains among the targets.
    tellOffline(2, 0x80000000);
    EXPECT_EQ(dialog->phase(), Phase::Restoring);
    EXPECT_EQ(requestsOf(DocGuid::Restoration), QStringList{QString()});
    EXPECT_EQ(dialog->targetPaths(), (QStringList{target(1), target(2), target(3)}));
}

// The second of three fails and an item of another device comes between:
// the end says failed and lists the one that failed.
TEST_F(Reconstruct, AFailedTargetFailsTheRestorationAndIsListed)
{
    addDevices({1, 1, 1});
    open();
    start();
    tellItem(target(1), 0);
    tellItem(deviceId(9) + QLatin1Char('/') + kNullGuid, 0);
    tellItem(target(1), 0);
    tellItem(target(2), 0x80000000);
    // Counted so far are targets 1 and 2. Had the foreign item or the repeated one counted, the
    // total would have reached three and ended the restoration before target 3 answered.
    EXPECT_EQ(dialog->phase(), Phase::Restoring);
    // The script must be in place before the last result, because the failure box opens while that
    // result is handled.
    MessageBoxScript boxes;
    tellItem(target(3), 0);
    EXPECT_EQ(boxes.texts, QStringList{"Failed in the restoration. \n Rack 2\n"});
    EXPECT_EQ(dialog->textLabelLog->text(), "Restoration failed.");
    // A failed target moves the bar on like a successful one.
    EXPECT_EQ(dialog->progressBarRestoration->value(), 3);
    EXPECT_TRUE(dialog->pushButtonRestoration->isEnabled());
    EXPECT_EQ(dialog->phase(), Phase::Idle);
}

TEST_F(Reconstruct, SilenceInEitherPhaseTimesOutOnce)
{
    // Status 1 goes straight to Restoring and status 3 waits in TakingOffline, so the two rounds
    // cover both phases.
    for (const DWORD state : {DWORD(1), DWORD(3)}) {
        SCOPED_TRACE(state);
        const QString id = deviceId(int(state));
        addDevice(id, area, QStringLiteral("Rack"));
        setStatus(id, state);
        open();
        start();
        EXPECT_EQ(dialog->phase(), state == 1 ? Phase::Restoring : Phase::TakingOffline);
        MessageBoxScript boxes;
        fireTimer(dialog->watchdog());
        const QString text = "Communication timed out: \ncould not finish sending data to amp.";
        EXPECT_EQ(boxes.texts, QStringList{text});
        EXPECT_EQ(dialog->textLabelLog->text(), text);
        EXPECT_FALSE(dialog->watchdog()->isActive());
        EXPECT_TRUE(dialog->pushButtonRestoration->isEnabled());
        EXPECT_EQ(dialog->phase(), Phase::Idle);
        // A late result starts nothing.
        tellOffline(int(state), 0);
        tellItem(target(int(state)), 0);
        EXPECT_EQ(dialog->phase(), Phase::Idle);
        EXPECT_EQ(dialog->textLabelLog->text(), text);
        dialog.reset();
        // Takes this round's device out of the next one, where it would otherwise be a second
        // target.
        setStatus(id, 0);
    }
}

TEST_F(Reconstruct, CloseAsksDuringARestorationAndCancelKeepsItRunning)
{
    addDevices({1, 1});
    open();
    dialog->show();
    start();
    {
        MessageBoxScript boxes({MyButton::Cancel});
        dialog->pushButtonClose->click();
        EXPECT_EQ(boxes.texts, QStringList{"Cancelling this process may damage the project file.\nAre you sure you "
                                           "want to continuel ?"});
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->phase(), Phase::Restoring);
    EXPECT_TRUE(dialog->watchdog()->isActive());
    // The window's close command asks the same, with the same box: the
    // script answers a box once unless told it may again.
    dialog->closeQuestion()->setProperty("scriptAnswered", false);
    {
        MessageBoxScript boxes({MyButton::Cancel});
        // close() returns false when the dialog refuses the close event.
        EXPECT_FALSE(dialog->close());
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    EXPECT_TRUE(dialog->isVisible());

    // The restoration ends while the question is open: the question goes
    // without effect and the dialog stays.
    tellItem(target(1), 0);
    // The zero timer fires only once an event loop runs, which here is the loop of the question
    // opened by the click below. No script answers that box, so the click returns only because the
    // end of the restoration removes the question.
    QTimer::singleShot(0, dialog.get(), [this] { tellItem(target(2), 0); });
    dialog->pushButtonClose->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->closeQuestion(), nullptr);
    EXPECT_EQ(dialog->textLabelLog->text(), "Restoration successful.");

    // Without a restoration Close closes.
    dialog->pushButtonClose->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Still the one request from the start: neither the refused closes nor the final one sent
    // another.
    EXPECT_EQ(requestsOf(DocGuid::Restoration).size(), 1);
}

TEST_F(Reconstruct, CloseWithOkDuringARestorationClosesAndSendsNothing)
{
    addDevices({1});
    open();
    dialog->show();
    start();
    // Counted after the start, so that the comparison covers only what closing adds.
    const int sent = int(translator.requests.size());
    MessageBoxScript boxes({MyButton::Ok});
    dialog->pushButtonClose->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(translator.requests.size(), sent);
}

TEST_F(Reconstruct, WithoutATranslatorTheDialogIsNotShown)
{
    document->withoutTranslator = true;
    ReconstructFromDeviceDlg refused;
    EXPECT_FALSE(refused.initialize(&*document));
    EXPECT_FALSE(refused.initialize(nullptr));
}

} // namespace
