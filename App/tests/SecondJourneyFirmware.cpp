// 9. Device > Firmware Update > Firmware Update... and View > Device
// Information.
#include "SecondJourney.h"

#include "DeviceInformationDlg.h"
#include "FirmwareUpdateDlg.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// The release the generated package brings (the build writes it from the
// device models' source); the simulated devices come with V1.0.
const QString kNewFirmware = QStringLiteral("V1.1");
const QString kShippedFirmware = QStringLiteral("V1.0");

// The firmware versions the device information window shows for the
// devices with IDs 1, 2 ... up to count; "no row" for one it does not list.
QStringList shownVersions(DeviceInformationDlg* information, int count)
{
    QStringList shown;
    QTreeWidget* rows = information->listViewDevice;
    for (int id = 1; id <= count; ++id) {
        shown << QStringLiteral("no row");
        for (int n = 0; n < rows->topLevelItemCount(); ++n) {
            if (rows->topLevelItem(n)->text(DeviceInformationDlg::Id) == QString::number(id))
                shown.last() = rows->topLevelItem(n)->text(DeviceInformationDlg::FirmwareVer);
        }
    }
    return shown;
}

// A click on the check box of a row's first column, where a user ticks it.
void clickCheckBox(QTreeWidget* rows, QTreeWidgetItem* item)
{
    rows->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(rows->viewport());
    option.rect = rows->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = rows->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, rows);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

void SecondJourney::firmware()
{
    // Only devices that are present and offline take firmware: the area's
    // devices go offline first.
    goOffline(grx);
    // View > Device Information stays open beside the update.
    DeviceInformationDlg* information = showDeviceInformation({kShippedFirmware, kShippedFirmware});
    ASSERT_TRUE(information);
    firmwareDevice = devices.at(1);
    ASSERT_EQ(simulator.firmware(1), kShippedFirmware + QStringLiteral(" 0"));
    const QString label = row(Kind::DeviceKind, firmwareDevice)->text(CTreeDeviceListView::LabelColumn).trimmed();
    const QString package = QString::fromUtf8(TARNEL_JOURNEY_FIRMWARE);
    QStringList closing;
    ModalScript script({ModalScript::folder(package), expectDialog<FirmwareUpdateDlg>([&](FirmwareUpdateDlg* dialog) {
                            EXPECT_EQ(dialog->lineEditFolder->text(), QFileInfo(package).fileName());
                            // The three devices of both series are offline and listed with the
                            // firmware they run; the second GRx device is ticked.
                            QTreeWidget* rows = dialog->listViewDevice;
                            EXPECT_EQ(rows->topLevelItemCount(), 3);
                            const QList<QTreeWidgetItem*> found = rows->findItems(label, Qt::MatchExactly, 0);
                            ASSERT_EQ(found.size(), 1) << qPrintable(label);
                            QTreeWidgetItem* item = found.first();
                            EXPECT_EQ(item->text(1), kShippedFirmware);
                            EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
                            clickCheckBox(rows, item);
                            ASSERT_EQ(item->checkState(0), Qt::Checked);
                            ASSERT_TRUE(dialog->pushButtonUpdate->isEnabled());
                            ModalScript answers({ModalScript::press(MyButton::Ok)});
                            answers.leaveAlone(dialog);
                            QTest::mouseClick(dialog->pushButtonUpdate, Qt::LeftButton);
                            EXPECT_TRUE(pump([&] { return !dialog->isUpdating() && !answers.seen.isEmpty(); })) << [&] {
                                grab(dialog, "FailedFirmware.png");
                                return qPrintable(item->text(3));
                            }();
                            EXPECT_EQ(answers.seen, QStringList{QStringLiteral("1:Firmware updated successfully.")});
                            EXPECT_EQ(item->text(3), QStringLiteral("Completed"));
                            grab(dialog, "SecondJourneyFirmwareUpdate.png");
                            QTest::mouseClick(dialog->pushButtonClear, Qt::LeftButton);
                        })});
    window->actionFirmUpdate->trigger();
    EXPECT_EQ(script.seen.size(), 2) << qPrintable(script.seen.join('|'));
    // The device took the files, restarted and runs the new release; the
    // search finds it again with it.
    EXPECT_TRUE(pump([&] { return simulator.firmware(1) == kNewFirmware + QStringLiteral(" 1"); }))
        << qPrintable(simulator.firmware(1));
    EXPECT_EQ(simulator.firmware(0), kShippedFirmware + QStringLiteral(" 0"));

    // The device information window follows without a Refresh: the program
    // searches for the restarted device itself, and the updated device shows
    // with its new release beside the other one.
    const QStringList after{kShippedFirmware, kNewFirmware};
    EXPECT_TRUE(pump([&] { return shownVersions(information, 2) == after; }, 10000))
        << qPrintable(shownVersions(information, 2).join(QLatin1Char(',')));
    // The restart was the update's own: no alarm that the device was lost.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    EXPECT_FALSE(std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* shown) {
        return shown->isVisible() && shown->objectName() == QLatin1String("Device Lost");
    }));
    grab(information, "SecondJourneyFirmware.png");
    window->actionDeviceInformation->trigger();
    EXPECT_FALSE(information->isVisible());

    // The new release is one this program works with: the area goes online
    // again.
    ASSERT_TRUE(pump([&] { return statusOf(devices.at(0)) == 1 && statusOf(devices.at(1)) == 1; }));
    goOnline(grx, true);
    checkDevices("the firmware update");
}

// The project keeps no firmware version: the device reports it. Present
// again in the reopened project, the updated device shows its release.
void SecondJourney::firmwareBack()
{
    searchDevices();
    EXPECT_TRUE(showDeviceInformation({kShippedFirmware, kNewFirmware}));
    window->actionDeviceInformation->trigger();
}

// View > Device Information, once it lists the devices with IDs 1, 2 ... with
// these versions; null, a failure noted, when it does not.
DeviceInformationDlg* SecondJourney::showDeviceInformation(const QStringList& versions)
{
    window->actionDeviceInformation->trigger();
    auto* information = qobject_cast<DeviceInformationDlg*>(window->subWindow(SubWindowId::DeviceInformationDlg));
    if (!information || !information->isVisible()) {
        ADD_FAILURE() << "no device information window";
        return nullptr;
    }
    if (!pump([&] { return shownVersions(information, int(versions.size())) == versions; })) {
        ADD_FAILURE() << qPrintable(shownVersions(information, int(versions.size())).join(QLatin1Char(',')));
        return nullptr;
    }
    return information;
}
