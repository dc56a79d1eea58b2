// The dialog's list, its requests and whole updates against the Translator
// and simulated devices.

#include "FirmwareDlgFixture.h"

#include "AppGuids.h"
#include "CCheckListItem.h"
#include "DocQueries.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "TestPaths.h"
#include "UpdateGuard.h"
#include "WidgetTestSupport.h"

#include <GuidPath.h>

#include <QDir>
#include <QSet>
#include <QTest>

#include <cstring>

namespace {

const char firmwarePackage[] = R"(<FirmUpdateDescs>
  <FirmUpdateDesc dev="TestAmp">
    <Prog><File src="Prog" name="main.bin" dst="g:\PROG\main.bin"/></Prog>
    <Cpt><File src="Cpt" name="a.bin" dst="g:\CPT\"/></Cpt>
  </FirmUpdateDesc>
</FirmUpdateDescs>)";

const QString successText = QStringLiteral("1:Firmware updated successfully.");

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QDir shots(QString::fromUtf8(TARNEL_FIRMWARE_SCREENSHOT_DIR));
    ASSERT_TRUE(QDir().mkpath(shots.path()));
    EXPECT_TRUE(widget->grab().save(shots.filePath(name)));
}

} // namespace

class FirmwareUpdateDlgTest : public FirmwareDlgFixture {
protected:
    // Runs the update to its end, stepping the blink as the clock would, and
    // keeps every Status text shown meanwhile.
    void runUpdate(QSet<QString>& shown)
    {
        dialog->pushButtonUpdate->click();
        ASSERT_TRUE(pumpUntil([&] {
            if (progress->active)
                progress->fire();
            for (const QString& text : statusTexts())
                shown.insert(text);
            return !dialog->isUpdating();
        }));
    }
};

// Only devices present and offline are offered, with their version and their
// address written with three digits per octet.
TEST_F(FirmwareUpdateDlgTest, ListsOnlyPresentOfflineDevices)
{
    startDevices(3, firmwarePackage);
    trans->addresses.insert(deviceKey(2), 0x0A000001);
    ASSERT_NE(open(0), nullptr);
    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 3);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Firmware Update"));
    EXPECT_EQ(dialog->firmwarePath(), folder + QStringLiteral("/FirmUpdate"));
    EXPECT_EQ(dialog->lineEditFolder->text(), QStringLiteral("fw"));
    ASSERT_NE(rowOf(0), nullptr);
    EXPECT_EQ(rowOf(0)->text(2), QStringLiteral("127.000.000.010"));
    EXPECT_EQ(dialog->listViewDevice->findItems(QStringLiteral("010.000.000.001"), Qt::MatchExactly, 2).size(), 1);
    QString version;
    KXStrInfo key(deviceKey(0));
    KXStrInfo answer;
    ASSERT_EQ(realTrans->Configure(&DocGuid::FirmwareVersion, key.record(), int(kxStrRecordSize), answer.record()),
              S_OK);
    EXPECT_EQ(rowOf(0)->text(1), wideToString(answer.record()->str));
    EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
    EXPECT_TRUE(dialog->listViewDevice->isEnabled());
    saveScreenshot(dialog.get(), QStringLiteral("firmware-update-list.png"));
    dialog.reset();

    setState(0, 3);
    setState(1, 2);
    setState(2, 0);
    ASSERT_NE(open(0), nullptr);
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->listViewDevice->isEnabled());
    EXPECT_FALSE(dialog->pushButtonSelectAll->isEnabled());
    EXPECT_FALSE(dialog->pushButtonClearAll->isEnabled());
    EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
    EXPECT_TRUE(dialog->pushButtonClear->isEnabled());
    dialog->pushButtonClear->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(FirmwareUpdateDlgTest, TicksOnlyTheListedDevicesAndWarnsWhenNoneIs)
{
    startDevices(2, firmwarePackage);
    ASSERT_NE(open(0, {QStringLiteral("{11111111-2222-3333-4444-555555555555}")}), nullptr);
    EXPECT_FALSE(static_cast<CCheckListItem*>(rowOf(0))->isOn());
    EXPECT_FALSE(static_cast<CCheckListItem*>(rowOf(1))->isOn());
    EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
    {
        BoxAnswers boxes;
        QMetaObject::invokeMethod(dialog.get(), "pushButtonUpdate_clicked");
        EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("2:Please select a device to update.")});
    }
    EXPECT_TRUE(trans->sent.isEmpty());
    EXPECT_EQ(dialog->entryStatus(rowOf(0)), FirmUpdateEntry::Idle);

    dialog->checkDevices({deviceKey(1)});
    EXPECT_FALSE(static_cast<CCheckListItem*>(rowOf(0))->isOn());
    EXPECT_TRUE(static_cast<CCheckListItem*>(rowOf(1))->isOn());
    EXPECT_TRUE(dialog->pushButtonUpdate->isEnabled());
    dialog->pushButtonClearAll->click();
    EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
    rowOf(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(dialog->pushButtonUpdate->isEnabled());
}

// Two devices take the package: they show their progress, end "Completed" in
// blue, hold the new files, and the user hears of success once.
TEST_F(FirmwareUpdateDlgTest, UpdatesTwoDevicesToTheEnd)
{
    startDevices(2, firmwarePackage);
    ASSERT_NE(open(0), nullptr);
    dialog->pushButtonSelectAll->click();
    BoxAnswers boxes;
    QSet<QString> shown;
    runUpdate(shown);

    ASSERT_EQ(trans->sent.size(), 1);
    const RecordingTrans::Sent& sent = trans->sent.first();
    EXPECT_EQ(sent.command, DocGuid::UpdateFirmware);
    EXPECT_EQ(sent.key, folder + QStringLiteral("/FirmUpdate"));
    EXPECT_EQ(sent.size, int(kxDevRecordSize));
    EXPECT_EQ(QSet<QString>(sent.devices.begin(), sent.devices.end()), (QSet<QString>{deviceKey(0), deviceKey(1)}));
    EXPECT_TRUE(shown.contains(QStringLiteral("Executing..."))) << QStringList(shown.values()).join('|').toStdString();
    EXPECT_EQ(boxes.seen, QStringList{successText});
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        auto* row = static_cast<CCheckListItem*>(rowOf(n));
        EXPECT_EQ(row->text(3), QStringLiteral("Completed"));
        EXPECT_EQ(row->color(3), QColor(Qt::blue));
        EXPECT_EQ(row->data(3, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
        EXPECT_FALSE(row->isOn());
        EXPECT_EQ(dialog->entryStatus(row), FirmUpdateEntry::Idle);
        EXPECT_EQ(sim.file(n, QStringLiteral("g:\\PROG\\main.bin")), QByteArray("M2"));
        EXPECT_EQ(sim.file(n, QStringLiteral("g:\\CPT\\a.bin")), QByteArray("A2"));
    }
    // Only Close is left.
    EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
    EXPECT_FALSE(dialog->listViewDevice->isEnabled());
    EXPECT_FALSE(dialog->pushButtonSelectAll->isEnabled());
    EXPECT_TRUE(dialog->pushButtonClear->isEnabled());
    EXPECT_TRUE(dialog->isCloseButtonEnabled());
    EXPECT_FALSE(timeOut->active);
    saveScreenshot(dialog.get(), QStringLiteral("firmware-update-done.png"));
}

TEST_F(FirmwareUpdateDlgTest, RecoveryModeSendsTheRecoveryCommand)
{
    startDevices(2, firmwarePackage);
    ASSERT_NE(open(1, {deviceKey(1)}), nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Recovery Update"));
    BoxAnswers boxes;
    QSet<QString> shown;
    dialog->pushButtonUpdate->click();
    progress->fire();
    saveScreenshot(dialog.get(), QStringLiteral("recovery-update-running.png"));
    ASSERT_TRUE(pumpUntil([&] {
        if (progress->active)
            progress->fire();
        return !dialog->isUpdating();
    }));
    ASSERT_EQ(trans->sent.size(), 1);
    EXPECT_EQ(trans->sent.first().command, DocGuid::RecoverFirmware);
    EXPECT_EQ(trans->sent.first().devices, QStringList{deviceKey(1)});
    EXPECT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(rowOf(0)->text(3), QString());
}

// A package that names a file outside its folder ends the device with an
// error, and nothing reaches the device.
TEST_F(FirmwareUpdateDlgTest, APackageNamingAFileOutsideItsFolderSendsNothing)
{
    startDevices(1, R"(<FirmUpdateDescs><FirmUpdateDesc dev="TestAmp">
        <Prog><File src="" name="../x" dst="g:\PROG\main.bin"/></Prog></FirmUpdateDesc></FirmUpdateDescs>)");
    QFile outside(dir.filePath(QStringLiteral("x")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("X");
    outside.close();
    ASSERT_NE(open(0), nullptr);
    dialog->pushButtonSelectAll->click();
    BoxAnswers boxes;
    QSet<QString> shown;
    runUpdate(shown);
    EXPECT_EQ(rowOf(0)->text(3), QStringLiteral("The firmware package names a file outside its folder."));
    EXPECT_EQ(
        boxes.seen,
        QStringList{QStringLiteral("2:Failed updating firmware :\n\n %1  127.000.000.010\n").arg(rowOf(0)->text(0))});
    for (const SimRequest& request : sim.requests(0)) {
        EXPECT_NE(request.record.commandClass, 0x02);
        EXPECT_FALSE(request.record.commandClass == 0x00 && request.record.subClass == 0x03);
    }
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\PROG\\main.bin")), QByteArray("M1"));
}

// Closing asks while the update runs; Cancel keeps the dialog and its
// update, OK closes it.
TEST_F(FirmwareUpdateDlgTest, ClosingWhileUpdatingAsks)
{
    startDevices(2, firmwarePackage);
    trans->requests = RecordingTrans::Requests::Swallow;
    ASSERT_NE(open(0), nullptr);
    dialog->pushButtonSelectAll->click();
    dialog->pushButtonUpdate->click();
    ASSERT_TRUE(dialog->isUpdating());
    EXPECT_FALSE(dialog->pushButtonClear->isEnabled());
    EXPECT_FALSE(dialog->isCloseButtonEnabled());
    EXPECT_TRUE(progress->active);
    EXPECT_EQ(progress->interval, 500);
    EXPECT_EQ(timeOut->interval, 20 * 60 * 1000);
    const QString question = QStringLiteral("2:Ending the update before it is complete may cause the device to stop "
                                            "working correctly.\nAre you sure ?");
    {
        BoxAnswers boxes({MyButton::Cancel});
        dialog->close();
        EXPECT_EQ(boxes.seen, QStringList{question});
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isUpdating());
    {
        BoxAnswers boxes({MyButton::Cancel});
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_EQ(boxes.seen, QStringList{question});
    }
    EXPECT_TRUE(dialog->isVisible());
    {
        BoxAnswers boxes({MyButton::Ok});
        dialog->close();
        EXPECT_EQ(boxes.seen, QStringList{question});
    }
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// The main window closing the dialog while its question is open: the
// question goes with it, and the close request returns touching neither.
TEST_F(FirmwareUpdateDlgTest, TheDialogClosedUnderItsQuestionLeavesNothingBehind)
{
    startDevices(1, firmwarePackage);
    trans->requests = RecordingTrans::Requests::Swallow;
    ASSERT_NE(open(0), nullptr);
    dialog->pushButtonSelectAll->click();
    dialog->pushButtonUpdate->click();
    ASSERT_TRUE(dialog->isUpdating());
    FirmwareUpdateDlg* owner = dialog.release();
    const auto seen = deleteOwnerInNextModal(owner);
    owner->close();
    EXPECT_TRUE(ownerWentWithItsDialog(*seen));
}

// A refused request is every ticked device failing: the failure summary,
// then idle rows.
TEST_F(FirmwareUpdateDlgTest, ARefusedRequestEndsWithTheFailureSummary)
{
    startDevices(2, firmwarePackage);
    trans->requests = RecordingTrans::Requests::Refuse;
    ASSERT_NE(open(0), nullptr);
    dialog->checkDevices({deviceKey(0)});
    BoxAnswers boxes;
    dialog->pushButtonUpdate->click();
    EXPECT_EQ(
        boxes.seen,
        QStringList{QStringLiteral("2:Failed updating firmware :\n\n %1  127.000.000.010\n").arg(rowOf(0)->text(0))});
    EXPECT_FALSE(dialog->isUpdating());
    EXPECT_EQ(dialog->entryStatus(rowOf(0)), FirmUpdateEntry::Idle);
    EXPECT_FALSE(static_cast<CCheckListItem*>(rowOf(0))->isOn());
    EXPECT_EQ(rowOf(0)->text(3), QStringLiteral("Error"));
    EXPECT_EQ(static_cast<CCheckListItem*>(rowOf(0))->color(3), QColor(Qt::red));
    EXPECT_EQ(rowOf(1)->text(3), QString());
    EXPECT_FALSE(progress->active);
    EXPECT_FALSE(timeOut->active);
}

// With access management, nobody logged on (the built-in administrator's
// null identifier) holds only what the administrator's role in the area
// grants: without right 1 the dialog does not open.
TEST_F(FirmwareUpdateDlgTest, DoesNotOpenForNobodyUnderAccessManagement)
{
    startDevices(1, firmwarePackage);
    KXUserInfo user;
    user.record()->id = kxGuid("{0B7C4D2E-91A5-4F36-8E27-D41C5A6B3F08}");
    user.record()->name = toWideString(QStringLiteral("Operator"));
    KXStrInfo empty{QString()};
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, empty.record(), user.record(), nullptr));
    KXCurInfo current;
    ASSERT_TRUE(readCurrent(list.get(), CurrentPart::Area | CurrentPart::User, *current.record()));
    ASSERT_EQ(current.record()->user.id, GUID_NULL);
    KXStrInfo rolePath(QStringLiteral("2"));
    KXRoleInfo role;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, rolePath.record(), role.record()));
    role.record()->security = 0;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, rolePath.record(), role.record()));
    KXStrInfo adminRole(appendPath(QLatin1String(kxNullGuidText), guidToString(current.record()->area.id)));
    KXRecordArea roleValue{};
    const DWORD secondRole = 2;
    std::memcpy(roleValue.bytes, &secondRole, sizeof secondRole);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, adminRole.record(), roleValue.bytes));
    EXPECT_EQ(open(0), nullptr);
    role.record()->security = 1;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, rolePath.record(), role.record()));
    EXPECT_NE(open(0), nullptr);
}

// What the main window hands over decides whether the dialog opens.
TEST_F(FirmwareUpdateDlgTest, RefusesAnUnknownModeAndAMissingFolder)
{
    startDevices(1, firmwarePackage);
    EXPECT_EQ(open(2), nullptr);
    FirmwareUpdateDlg bare;
    EXPECT_FALSE(bare.setDocument(document.get(), QStringLiteral("0||")));
    EXPECT_FALSE(bare.setDocument(document.get(), QStringLiteral("0")));
    EXPECT_FALSE(bare.attachDocument(nullptr));
}
