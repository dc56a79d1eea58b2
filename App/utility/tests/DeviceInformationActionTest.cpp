// The buttons of the device information window, its rights and its
// settings.

#include "DevInfoTestSupport.h"

#include "DocumentLists.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SortedCheckListItem.h"
#include "UpdateGuard.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>

#include <cstring>

namespace {

using Dlg = DeviceInformationDlg;

// The recorder keeps commands as GUID text, so these are compared as strings and must match what
// guidToString writes, braces and upper case included.
const char* const kOnlineDirection = "{4D0FD0E9-70B6-4D86-A4F7-B073679DDE5E}";
const char* const kReboot = "{73B18CFD-E355-44D5-8A33-DE6CFDFB1E95}";

class DeviceInformationActions : public DevInfoFixture {
protected:
    // Sets the box on the item itself and leaves the selection alone. The device must be listed,
    // as a null row is not caught here.
    void check(int n) { static_cast<SortedCheckListItem*>(rowOf(n))->setOn(true); }

    // Keeps the order of sending, and is empty when the command was never sent.
    [[nodiscard]] QList<SentRequest> sentOf(const char* command) const
    {
        QList<SentRequest> found;
        for (const SentRequest& request : recorder->sent) {
            if (request.command == QLatin1String(command))
                found << request;
        }
        return found;
    }

    // A logged-on user whose role in the area lacks the Edit right.
    void logOnWithoutEditRight()
    {
        KXStrInfo roleKey(QStringLiteral("1"));
        KXRoleInfo role;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleKey.record(), role.record()));
        // Role 1 itself is rewritten, so anyone else who holds it in this document loses the right
        // as well.
        role.record()->security = 0x08;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleKey.record(), role.record()));
        KXUserInfo user;
        ASSERT_EQ(CoCreateGuid(&user.record()->id), S_OK);
        user.record()->name = toWideString(QStringLiteral("Operator"));
        user.record()->password = toWideString(QString());
        const QString userKey = guidToString(user.record()->id);
        KXStrInfo userPath(userKey);
        // The user is inserted before the role is attached, because the role's path starts with
        // this user's key.
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, userPath.record(), user.record(), nullptr));
        KXStrInfo rolePath(userKey + "/" + guidToString(area));
        KXRecordArea areaRole{};
        const DWORD roleId = 1;
        // The record is plain bytes with the role number at the front; the rest stays zero from
        // the initialization.
        std::memcpy(areaRole.bytes, &roleId, sizeof roleId);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, rolePath.record(), areaRole.bytes));
        KXCurInfo current;
        // Here 8 goes with the user field, as 1 goes with the area field in startDevices.
        current.record()->flags = 8;
        current.record()->user.id = user.record()->id;
        ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), current.record()), S_OK);
    }
};

TEST_F(DeviceInformationActions, RebootTakesTheConnectedOffLineAndRebootsEveryCheckedDevice)
{
    ASSERT_TRUE(startDevices(4));
    // Device 0 keeps state 1 from discovery. Devices 1 and 2 are connected and will be checked,
    // while 3 is connected but stays unchecked. So 1 and 2 should be taken off-line, 0, 1 and 2
    // rebooted, and 3 left alone.
    setState(1, 2);
    setState(2, 3);
    setState(3, 3);
    deliver();
    check(0);
    check(1);
    // Checking alone leaves Reboot as it was.
    EXPECT_FALSE(dialog->pushButtonReboot->isEnabled());
    check(2);
    // Selecting a row makes the window work out its buttons again, and only then do the boxes
    // checked above count.
    rowOf(0)->setSelected(true);
    EXPECT_TRUE(dialog->pushButtonReboot->isEnabled());

    QString question;
    ModalSteps steps({ModalSteps::press(MyButton::Yes, &question)});
    // The click returns only after the question has been answered, so everything the window sends
    // is recorded by the next line. No step remaining proves that the question was shown.
    dialog->pushButtonReboot->click();
    EXPECT_EQ(steps.remaining(), 0);
    EXPECT_EQ(question, "Are you sure you want to reboot the device(s) you have selected?");

    const QList<SentRequest> offline = sentOf(kOnlineDirection);
    ASSERT_EQ(offline.size(), 1);
    EXPECT_EQ(offline.at(0).key, "1/0");
    EXPECT_EQ(offline.at(0).size, int(kxDevRecordSize));
    QStringList connected = offline.at(0).devices;
    // Both sides are sorted because the order of devices within the request is not part of what is
    // tested.
    connected.sort();
    QStringList expectedConnected{key(1), key(2)};
    expectedConnected.sort();
    EXPECT_EQ(connected, expectedConnected);
    // The take-offline request comes before the reboots.
    EXPECT_EQ(recorder->sent.first().command, kOnlineDirection);

    QStringList rebooted;
    for (const SentRequest& request : sentOf(kReboot)) {
        rebooted << request.key;
        EXPECT_EQ(request.size, 0);
    }
    rebooted.sort();
    QStringList expectedRebooted{key(0), key(1), key(2)};
    expectedRebooted.sort();
    EXPECT_EQ(rebooted, expectedRebooted);
    // The recorder carries nothing out, so no device changed by itself: state 1 was written to the
    // document by the window. Device 3, unchecked, still has state 3.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(mainUnitStatus(list.get(), device(n)), 1u) << n;
    EXPECT_EQ(mainUnitStatus(list.get(), device(3)), 3u);
    // Amplifiers numbered other than 0 are marked off-line with their device.
    for (int n = 0; n < 3; ++n) {
        KXAmpData amps;
        DocPath path(key(n));
        ASSERT_EQ(list->GetList(&DocGuid::Amplifier, path.record(), amps.list()), S_OK);
        for (ULONG i = 0; i < amps.count(); ++i) {
            if (amps.items()[i].no == 0)
                continue;
            DocPath ampPath(key(n) + "/" + guidToString(amps.items()[i].id));
            KXDwordInfo state;
            ASSERT_EQ(list->Get(&DocGuid::DeviceStatus, ampPath.record(), state.record()), S_OK);
            EXPECT_EQ(state.record()->value, 1u);
        }
    }
    // The document already holds the new states, but the rows show them only after the window has
    // handled its posted events.
    deliver();
    EXPECT_EQ(rowOf(1)->text(Dlg::StateText), "Off-line");
    EXPECT_EQ(rowOf(2)->text(Dlg::StateText), "Off-line");
}

TEST_F(DeviceInformationActions, AnswerNoSendsNothing)
{
    ASSERT_TRUE(startDevices(1));
    setState(0, 3);
    deliver();
    check(0);
    rowOf(0)->setSelected(true);
    // The question must appear and be answered No; the untouched state 3 shows that nothing was
    // marked off-line before the answer.
    ModalSteps steps({ModalSteps::press(MyButton::No)});
    dialog->pushButtonReboot->click();
    EXPECT_TRUE(recorder->sent.isEmpty());
    EXPECT_EQ(mainUnitStatus(list.get(), device(0)), 3u);
}

TEST_F(DeviceInformationActions, FirmwareUpdateListsTheCheckedDevicesAndEndsWithAnEmptyEntry)
{
    ASSERT_TRUE(startDevices(3));
    QSignalSpy spy(dialog.get(), &Dlg::openFirmUpdateDialog);
    dialog->pushButtonFirmUpdate->click();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    // With no box checked the list is not empty: it holds the one closing empty string.
    EXPECT_EQ(spy.at(0).at(1).toStringList(), QStringList({QString()}));

    check(0);
    check(2);
    dialog->pushButtonFirmUpdate->click();
    ASSERT_EQ(spy.size(), 2);
    QStringList keys = spy.at(1).at(1).toStringList();
    ASSERT_EQ(keys.size(), 3);
    // The closing entry is taken off before sorting, as an empty string would otherwise move to
    // the front. Two checked devices thus give three entries.
    EXPECT_EQ(keys.takeLast(), QString());
    keys.sort();
    QStringList expected{key(0), key(2)};
    expected.sort();
    EXPECT_EQ(keys, expected);
}

// The buttons may still show a right that a change of user has taken away
// (the notification not handled yet): a press asks for the right again.
// Reboot follows the boxes of the rows listed: a box cleared, a checked row
// that leaves the list and the list filled again each leave it as reading
// every row would.
TEST_F(DeviceInformationActions, RebootFollowsTheBoxesOfTheListedRows)
{
    ASSERT_TRUE(startDevices(3));
    deliver();
    // Changing a box does not by itself refresh the button, so a notification is sent to make the
    // window decide again. It concerns device 2, which is never checked and so does not affect the
    // answer.
    const auto rebootAfterANotification = [&] {
        setState(2, 3);
        deliver();
        return dialog->pushButtonReboot->isEnabled();
    };
    EXPECT_FALSE(rebootAfterANotification());
    check(0);
    check(1);
    EXPECT_TRUE(rebootAfterANotification());
    static_cast<SortedCheckListItem*>(rowOf(0))->setOn(false);
    EXPECT_TRUE(rebootAfterANotification()) << "one box still checked";
    static_cast<SortedCheckListItem*>(rowOf(1))->setOn(false);
    EXPECT_FALSE(rebootAfterANotification());

    check(1);
    const GUID checkedDevice = device(1);
    // State 0 takes the row out of the list, leaving devices 0 and 2, both unchecked. No further
    // notification is needed for Reboot to turn off.
    setState(1, 0);
    deliver();
    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 2);
    EXPECT_FALSE(dialog->pushButtonReboot->isEnabled()) << "the checked row went";
    // The device comes back with a fresh row, so the box checked on the old one must not count any
    // more.
    setState(1, 3);
    deliver();
    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 3);
    EXPECT_EQ(device(1), checkedDevice);
    EXPECT_FALSE(rebootAfterANotification()) << "its new row starts unchecked";
}

TEST_F(DeviceInformationActions, RebootAndFirmwareUpdateCheckTheEditRightWhenPressed)
{
    ASSERT_TRUE(startDevices(1));
    setState(0, 3);
    deliver();
    check(0);
    rowOf(0)->setSelected(true);
    ASSERT_TRUE(dialog->pushButtonReboot->isEnabled());
    // Deliberately not followed by deliver: the window has not handled the change of user, so both
    // buttons are still enabled, as the next two assertions confirm.
    logOnWithoutEditRight();
    ASSERT_TRUE(dialog->pushButtonReboot->isEnabled());
    ASSERT_TRUE(dialog->pushButtonFirmUpdate->isEnabled());

    QSignalSpy firmware(dialog.get(), &Dlg::openFirmUpdateDialog);
    // No question is expected. The step is there so that one appearing anyway would be answered
    // instead of blocking the test, and the remaining count of 1 shows it was not used.
    ModalSteps steps({ModalSteps::press(MyButton::Yes)});
    dialog->pushButtonReboot->click();
    dialog->pushButtonFirmUpdate->click();
    EXPECT_EQ(steps.remaining(), 1);
    EXPECT_TRUE(recorder->sent.isEmpty());
    EXPECT_EQ(firmware.size(), 0);
    EXPECT_EQ(mainUnitStatus(list.get(), device(0)), 3u);
    // The refused press also refreshes the buttons, although the notification is still waiting.
    EXPECT_FALSE(dialog->pushButtonReboot->isEnabled());
    EXPECT_FALSE(dialog->pushButtonFirmUpdate->isEnabled());
}

TEST_F(DeviceInformationActions, UtilityEventLogAndCloseSignalTheMainWindow)
{
    ASSERT_TRUE(startDevices(1));
    setState(0, 3);
    deliver();
    rowOf(0)->setSelected(true);
    QSignalSpy utility(dialog.get(), &Dlg::openUtilityDialog);
    QSignalSpy eventLog(dialog.get(), &Dlg::openEventLogDialog);
    QSignalSpy shown(dialog.get(), &Dlg::shownChanged);
    dialog->pushButtonUtility->click();
    ASSERT_EQ(utility.size(), 1);
    // The utility window is asked for with the main unit's path, not with the bare device key.
    EXPECT_EQ(utility.at(0).at(0).toString(), key(0) + "/" + kxNullGuidText);
    dialog->pushButtonEventLog->click();
    ASSERT_EQ(eventLog.size(), 1);
    EXPECT_TRUE(eventLog.at(0).at(0).toBool());

    dialog->show();
    dialog->pushButtonClose->click();
    EXPECT_FALSE(dialog->isVisible());
    // One entry for both show and close, and it carries false: closing is announced, showing the
    // window directly is not.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.at(0).at(0).toBool());
}

TEST_F(DeviceInformationActions, SettingsKeepGeometryWidthsHiddenColumnsAndTheSavePath)
{
    ASSERT_TRUE(startDevices(1));
    dialog->setGeometry(40, 60, 1100, 320);
    dialog->listViewDevice->setColumnWidth(Dlg::SerialNo, 77);
    dialog->listViewDevice->hideColumnKeepingWidth(Dlg::Model);
    QDomDocument document;
    QDomElement root = document.createElement("MainPanel");
    document.appendChild(root);
    QDomElement element = document.createElement("DeviceInformation");
    root.appendChild(element);
    QDomElement extension = document.createElement("extension");
    extension.setAttribute("SavePath", "/somewhere/list.csv");
    QDomElement source = document.createElement("Source");
    source.appendChild(extension);
    // This element holds only the save path. The geometry and columns set above must survive the
    // load, as they are saved next and compared in the second window.
    dialog->loadSettings(source);
    EXPECT_EQ(dialog->savePath(), "/somewhere/list.csv");
    dialog->saveSettings(element);

    // A second window without setup, and so without a document: settings can be loaded before it
    // is connected to one.
    Dlg restored(nullptr, "DeviceInformationDlg");
    restored.loadSettings(element);
    EXPECT_EQ(restored.geometry(), QRect(40, 60, 1100, 320));
    EXPECT_EQ(restored.listViewDevice->columnWidth(Dlg::SerialNo), 77);
    EXPECT_TRUE(restored.listViewDevice->isColumnHidden(Dlg::Model));
    // A column that was never hidden is checked too, so that hiding all of them on load would not
    // pass.
    EXPECT_FALSE(restored.listViewDevice->isColumnHidden(Dlg::Id));
    EXPECT_EQ(restored.savePath(), "/somewhere/list.csv");

    // An element without the parts changes nothing.
    QDomElement emptyElement = document.createElement("DeviceInformation");
    restored.loadSettings(emptyElement);
    EXPECT_EQ(restored.savePath(), "/somewhere/list.csv");
    EXPECT_TRUE(restored.listViewDevice->isColumnHidden(Dlg::Model));
}

} // namespace
