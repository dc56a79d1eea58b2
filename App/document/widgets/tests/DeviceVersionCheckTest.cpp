// Firmware screening of the project's devices: the whole document holds the
// devices and their states; the Translator fake reports their versions. The
// fixture models have no version description, so only "R" versions pass.

#include "AppDocTestSupport.h"
#include "DeviceVersionCheck.h"
#include "ErrorVersionDlg.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace {

QStringList labelsOf(const tagKXDEVS& devices)
{
    QStringList labels;
    for (ULONG i = 0; i < devices.count; ++i)
        labels << wideToString(devices.items[i].label);
    return labels;
}

} // namespace

class DeviceVersionCheck : public AppDocFixture {
protected:
    void SetUp() override
    {
        AppDocFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked before the fixture's document is used.
        if (HasFatalFailure())
            return;
        // offline; online and refused; online and accepted; online without an answer.
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Offline"));
        addDevice(deviceId(2), areaGuid(1), QStringLiteral("Refused"));
        addDevice(deviceId(3), areaGuid(1), QStringLiteral("Accepted"));
        addDevice(deviceId(4), areaGuid(1), QStringLiteral("Silent"));
        // Device 1 is given no status and so counts as offline, although the Translator has a
        // version for it that would be refused. Device 4 is online but missing from the versions
        // below, which makes it the silent one.
        setStatus(deviceId(2), 3);
        setStatus(deviceId(3), 1);
        setStatus(deviceId(4), 2);
        translator.versions = {{deviceId(1), QStringLiteral("V1.0")},
                               {deviceId(2), QStringLiteral("V1.0")},
                               {deviceId(3), QStringLiteral("R1.00")}};
        // The firmware dialog shows every listed device's address.
        for (int n = 1; n <= 4; ++n)
            translator.addresses.insert(deviceId(n), 0x7F00000Au + DWORD(n));
    }
    void TearDown() override
    {
        // A watch armed for a dialog that never came must not fire later.
        QCoreApplication::processEvents();
        AppDocFixture::TearDown();
    }

    // Closes the next modal firmware dialog and keeps its rows ("label|ID|model").
    void watchForDialog()
    {
        // Has to be called before the code that opens the dialog, as that call blocks in the
        // dialog's own event loop. The zero timer fires inside that loop, reads the rows and
        // rejects the dialog, which lets the blocked call return. If no dialog opens, the timer
        // fires at the next event processing, finds none and changes nothing.
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<ErrorVersionDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++dialogs;
            dialogFlags = dialog->windowFlags();
            QTreeWidget* rows = dialog->deviceList();
            for (int i = 0; i < rows->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = rows->topLevelItem(i);
                dialogRows << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
            }
            dialog->reject();
        });
    }

    int dialogs = 0;
    Qt::WindowFlags dialogFlags;
    QStringList dialogRows;
};

TEST_F(DeviceVersionCheck, ListDropsOnlineDevicesWithRefusedFirmwareAndKeepsTheRest)
{
    KXDevData quiet;
    ASSERT_EQ(getDeviceList(nullptr, &*document, QString(), *quiet.list(), false), S_OK);
    // A device that gives no version stays in the list; a version that was read and refused is
    // what removes one. The order of the document is kept.
    EXPECT_EQ(labelsOf(*quiet.list()), (QStringList{"Offline", "Accepted", "Silent"}));
    // Only online devices are asked for their version.
    EXPECT_EQ(translator.asked, (QStringList{deviceId(2), deviceId(3), deviceId(4)}));

    KXDevData reported;
    watchForDialog();
    ASSERT_EQ(getDeviceList(nullptr, &*document, QString(), *reported.list(), true), S_OK);
    EXPECT_EQ(labelsOf(*reported.list()), (QStringList{"Offline", "Accepted", "Silent"}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogRows, QStringList{"Refused|7|TestNamed"});
    EXPECT_TRUE(dialogFlags.testFlag(Qt::Dialog));
    EXPECT_TRUE(dialogFlags.testFlag(Qt::WindowTitleHint));
}

// A window closed while the list of refused devices it opened is shown: the
// list goes with it, and the screening returns without touching either.
TEST_F(DeviceVersionCheck, TheOwnerClosedUnderTheListLeavesBothAlone)
{
    KXDevData compatible;
    expectOwnersGoWithTheirDialogs({
        {"the refused devices", [] { return new QWidget; },
         [&](QWidget* owner) {
             EXPECT_EQ(getDeviceList(owner, &*document, QString(), *compatible.list(), true), S_OK);
         }},
    });
    // The output is complete even though the owner went away during the dialog.
    EXPECT_EQ(labelsOf(*compatible.list()), (QStringList{"Offline", "Accepted", "Silent"}));
}

TEST_F(DeviceVersionCheck, AllRefusedLeavesTheOutputAsPassedAndListsThemAll)
{
    // Turns the fixture into four refusals: devices 3 and 4 now report a "V" version, device 2 did
    // so already, and device 1 is put online so that its version counts.
    translator.versions[deviceId(3)] = QStringLiteral("V2.0");
    translator.versions[deviceId(4)] = QStringLiteral("V2.0");
    setStatus(deviceId(1), 1);
    tagKXDEVS out{0, nullptr};
    watchForDialog();
    // Finding no usable device is still a success, so a caller has to look at the count and not at
    // the result alone.
    ASSERT_EQ(getDeviceList(nullptr, &*document, QString(), out, true), S_OK);
    EXPECT_EQ(out.count, 0u);
    EXPECT_EQ(out.items, nullptr);
    EXPECT_EQ(dialogRows.size(), 4);
}

TEST_F(DeviceVersionCheck, FailuresLeaveTheOutputUntouched)
{
    // A count of 3 with null items is a pair that a reset to zero would visibly change; starting
    // from zero would hide such a write.
    tagKXDEVS out{3, nullptr};
    overlay->deviceListFails = true;
    EXPECT_EQ(getDeviceList(nullptr, &*document, QString(), out, false), E_FAIL);
    // Lifted again so that the next failure can come from the absent Translator and not from the
    // device list.
    overlay->deviceListFails = false;
    document->withoutTranslator = true;
    EXPECT_EQ(getDeviceList(nullptr, &*document, QString(), out, false), E_FAIL);
    EXPECT_EQ(getDeviceList(nullptr, nullptr, QString(), out, false), E_POINTER);
    EXPECT_EQ(out.count, 3u);
    // The document is still without its Translator here, so the single check cannot get a version
    // and answers no.
    EXPECT_FALSE(checkDeviceVersion(nullptr, &*document, tagKXDEV{}, false));

    // Without a Translator the split keeps its lists as they were.
    KXDevData devices;
    KXStrInfo all{QString()};
    ASSERT_EQ(list->GetList(&DocGuid::Device, all.record(), devices.list()), S_OK);
    KXDevInfoList compatible;
    KXDevInfoList incompatible;
    EXPECT_FALSE(splitDevicesByVersion(list.get(), nullptr, *devices.list(), compatible, incompatible));
    EXPECT_TRUE(compatible.empty() && incompatible.empty());
}

TEST_F(DeviceVersionCheck, SingleDeviceCheck)
{
    const struct {
        int device;
        bool usable;
        // Devices 2 and 4 are both unusable, but a dialog belongs to the refused one alone. Device
        // 4 shows where the two checks differ: the list keeps a silent device, while the single
        // check turns it down.
        int dialogs;
    } cases[] = {{1, true, 0}, {2, false, 1}, {3, true, 0}, {4, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // The counter belongs to the fixture and would otherwise add up over the cases.
        dialogs = 0;
        KXDevInfo device;
        KXStrInfo path(deviceId(c.device));
        ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), device.record()), S_OK);
        watchForDialog();
        EXPECT_EQ(checkDeviceVersion(nullptr, &*document, *device.record(), true), c.usable);
        // In a case without a dialog the watch is still pending. It has to run out here, or it
        // would fire during the next case beside that case's own watch.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs, c.dialogs);
    }
}

TEST_F(DeviceVersionCheck, StatusOneToThreeIsOnline)
{
    addDevice(deviceId(5), areaGuid(1));
    // A device without a state record is offline, and so is device 9 below, which is not in the
    // document at all.
    EXPECT_FALSE(isDeviceOnline(list.get(), deviceId(5)));
    const struct {
        DWORD status;
        // The values around the upper limit matter: 4 is the first one outside, and 0xFFFFFFFF
        // would be -1 if taken as signed and slip under a plain upper limit.
        bool online;
    } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        setStatus(deviceId(5), c.status);
        EXPECT_EQ(isDeviceOnline(list.get(), deviceId(5)), c.online);
    }
    EXPECT_FALSE(isDeviceOnline(list.get(), deviceId(9)));
    EXPECT_FALSE(isDeviceOnline(nullptr, deviceId(5)));
}
