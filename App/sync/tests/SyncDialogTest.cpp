// The synchronisation dialog's list, buttons, requests and closing against
// the whole document, with the Translator stand-in recording the requests.
#include "SyncTestSupport.h"

#include "AppGuids.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SyncDialogGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include <cstring>

namespace {

class SyncDialog : public SyncDlgFixture {
protected:
    [[nodiscard]] QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < dialog->listView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog->listView->topLevelItem(i);
            texts << QStringLiteral("%1|%2|%3|%4").arg(row->text(0), row->text(1), row->text(2), row->text(3));
        }
        return texts;
    }
    void setAdministratorPassword(const QString& password)
    {
        KXStrInfo path{QString::fromLatin1(kxNullGuidText)};
        KXUserInfo admin;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
        CoTaskMemFree(admin.record()->password);
        admin.record()->password = toWideString(password);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    }
    void setSolo(DWORD state)
    {
        KXStrInfo path(guidToString(area));
        KXSoloInfo solo;
        solo.record()->state = state;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::SoloState, path.record(), solo.record()));
    }
    [[nodiscard]] DWORD solo()
    {
        KXStrInfo path(guidToString(area));
        KXSoloInfo record;
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::SoloState, path.record(), record.record()));
        return record.record()->state;
    }
    void grab(QWidget* widget, const QString& name)
    {
        QDir().mkpath(QString::fromUtf8(TARNEL_SYNC_SCREENSHOT_DIR));
        widget->grab().save(QString::fromUtf8(TARNEL_SYNC_SCREENSHOT_DIR) + "/" + name + ".png");
    }
    void goOnline(QList<ModalAnswers::Step> steps = {})
    {
        ModalAnswers answers(std::move(steps));
        dialog->pushBtnOnline->click();
        seen = answers.seen;
    }
    void goOffline(QList<ModalAnswers::Step> steps = {ModalAnswers::press(MyButton::Ok)})
    {
        ModalAnswers answers(std::move(steps));
        dialog->pushBtnOffline->click();
        seen = answers.seen;
    }
    QStringList seen;
};

// The current area's devices with a MAC text and an address are listed with
// their ID, address and state; the others are left out.
TEST_F(SyncDialog, ListsTheCurrentAreasReachableDevices)
{
    addSyncDevice(1, 1, QStringLiteral("TestNamed"), 26);
    addSyncDevice(2, 3, QStringLiteral("TestNamed"), 300);
    addSyncDevice(3, 1, QStringLiteral("TestNamed"), 5, false);
    addSyncDevice(4, 1);
    trans.addresses.remove(deviceId(4));
    // An address of the widest form.
    trans.addresses.insert(deviceId(2), 0xA9FE640Bu);
    ASSERT_TRUE(openDialog());
    EXPECT_EQ(rows(), (QStringList{"Dev1|26|10.0.0.1|Offline", "Dev2|300|169.254.100.11|Online"}))
        << qPrintable(rows().join(' '));
    EXPECT_TRUE(dialog->pushBtnOnline->isEnabled());
    EXPECT_TRUE(dialog->pushBtnOffline->isEnabled());
    EXPECT_TRUE(dialog->pushBtnClose->isEnabled());
    EXPECT_TRUE(dialog->pushBtnEditable->isHidden());
    dialog->show();
    QCoreApplication::processEvents();
    // Every text shows whole in its column: each is as wide as its rows
    // need, the last one filling the rest.
    QTreeWidget* list = dialog->listView;
    const QAbstractItemView* view = list;
    for (int column = 0; column < list->columnCount() - 1; ++column)
        EXPECT_GE(list->columnWidth(column), view->sizeHintForColumn(column)) << column;
    grab(dialog.get(), "SynchronizationDlg");
}

TEST_F(SyncDialog, ShowsIdsInHexadecimalWithThePreference)
{
    setPreferenceValue(DocGuid::HexIdPreference, 1);
    addSyncDevice(1, 1, QStringLiteral("TestNamed"), 26);
    addSyncDevice(2, 1, QStringLiteral("TestNamed"), 300);
    ASSERT_TRUE(openDialog());
    // Sorted by ID in natural order: 1Ah before 12Ch.
    EXPECT_EQ(rows(), (QStringList{"Dev1|1Ah|10.0.0.1|Offline", "Dev2|12Ch|10.0.0.2|Offline"}))
        << qPrintable(rows().join(' '));
}

TEST_F(SyncDialog, WithoutDevicesOnlyCloseIsEnabled)
{
    ASSERT_TRUE(openDialog());
    EXPECT_FALSE(dialog->pushBtnOnline->isEnabled());
    EXPECT_FALSE(dialog->pushBtnOffline->isEnabled());
    EXPECT_TRUE(dialog->pushBtnClose->isEnabled());
    document->withoutTranslator = true;
    EXPECT_FALSE(openDialog());
    EXPECT_FALSE(SynchronizationDlg().attachDocument(nullptr));
}

// Go Online sends one entry per offline device in GUID-text order with its
// three strings; the key is mode and direction.
TEST_F(SyncDialog, GoOnlineSendsTheOfflineDevicesInKeyOrder)
{
    addSyncDevice(3, 1, QStringLiteral("TestNamed"), 3);
    addSyncDevice(1, 1, QStringLiteral("TestNamed"), 1);
    addSyncDevice(2, 1, QStringLiteral("TestNamed"), 2);
    ASSERT_TRUE(openDialog());
    goOnline();
    EXPECT_EQ(seen, QStringList());
    const QList<RecordedRequest> sent = trans.requestsOf(DocGuid::OnlineDirection);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).key, "3/1");
    EXPECT_EQ(sent.at(0).size, int(kxDevRecordSize));
    EXPECT_EQ(sent.at(0).count, 3u);
    EXPECT_EQ(sent.at(0).devices, (QStringList{deviceId(1), deviceId(2), deviceId(3)}));
    EXPECT_EQ(sent.at(0).labels, (QStringList{"Dev1", "Dev2", "Dev3"}));
    EXPECT_EQ(sent.at(0).numbers, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(sent.at(0).stringsAllocated);
    EXPECT_TRUE(sent.at(0).fourthNull);
    EXPECT_FALSE(dialog->pushBtnOnline->isEnabled());
    EXPECT_FALSE(dialog->pushBtnClose->isEnabled());
    EXPECT_TRUE(dialog->isTimerActive());
}

TEST_F(SyncDialog, TheKeyCarriesTheRightAndTheDirection)
{
    struct Case {
        const char* what;
        bool accessManagement;
        bool towardsDevices;
        const char* key;
    };
    const Case cases[] = {
        {"editing right, from the devices", false, false, "3/1"},
        {"editing right, to the devices", false, true, "3/0"},
        // The null GUID is the Administrator's too: its role in the area
        // lets it edit once the project manages access.
        {"access management, the Administrator", true, false, "3/1"},
    };
    addSyncDevice(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setAdministratorPassword(c.accessManagement ? QStringLiteral("pw") : QString());
        trans.requests.clear();
        ASSERT_TRUE(openDialog());
        if (c.towardsDevices)
            dialog->radioButtonAtoD->click();
        goOnline();
        ASSERT_EQ(trans.requestsOf(DocGuid::OnlineDirection).size(), 1);
        EXPECT_EQ(trans.requestsOf(DocGuid::OnlineDirection).at(0).key, QLatin1String(c.key));
    }
}

TEST_F(SyncDialog, WithEveryDeviceOnlineGoOnlineSendsNothing)
{
    addSyncDevice(1, 3);
    addSyncDevice(2, 2);
    ASSERT_TRUE(openDialog());
    EXPECT_EQ(dialog->onlineCandidates(), 0);
    dialog->pushBtnOnline->setEnabled(true);
    goOnline();
    EXPECT_TRUE(trans.requests.isEmpty());
}

// A WOP3 device keeps only its real amplifiers, and is taken online again
// while one of them is offline.
TEST_F(SyncDialog, TheControllerRuleWorksBothWays)
{
    addSyncDevice(1, 3, QStringLiteral("WOP3"));
    addAmp(deviceId(1), ampId(1), QStringLiteral("WOP3"));
    addSyncDevice(2, 3);
    addAmp(deviceId(2), ampId(2));
    KXStrInfo ampPath(appendPath(deviceId(1), ampId(1)));
    KXRecordArea state{};
    state.bytes[0] = 1;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, ampPath.record(), state.bytes));
    ASSERT_TRUE(openDialog());
    // Every device has a place under the null GUID; the controller's is no
    // amplifier, another model keeps it.
    EXPECT_EQ(dialog->ampEntries().keys(),
              (QStringList{appendPath(deviceId(1), ampId(1)), appendPath(deviceId(2), QLatin1String(kxNullGuidText)),
                           appendPath(deviceId(2), ampId(2))}));
    EXPECT_EQ(dialog->onlineCandidates(), 1);
    goOnline({ModalAnswers::press(MyButton::Ok)});
    ASSERT_EQ(trans.requestsOf(DocGuid::OnlineDirection).size(), 1);
    EXPECT_EQ(trans.requestsOf(DocGuid::OnlineDirection).at(0).devices, QStringList{deviceId(1)});

    state.bytes[0] = 3;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, ampPath.record(), state.bytes));
    ASSERT_TRUE(openDialog());
    EXPECT_EQ(dialog->onlineCandidates(), 0);
}

// The reminder: OK with the box ticked silences later ones, Cancel sends
// nothing and leaves the devices out of any operation.
TEST_F(SyncDialog, TheModeReminderCanBeSilencedAndCancelled)
{
    addSyncDevice(1, 1);
    addAmp(deviceId(1), ampId(1));
    ASSERT_TRUE(openDialog());
    goOnline({ModalAnswers::press(MyButton::Cancel)});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.at(0).startsWith("For LM-Z/Hy series")) << qPrintable(seen.at(0));
    EXPECT_TRUE(trans.requests.isEmpty());
    EXPECT_EQ(dialog->deviceEntries().value(deviceId(1))->syncStatus, SyncStatus::Outside);
    EXPECT_TRUE(dialog->canClose());

    goOnline({ModalAnswers::press(MyButton::Ok, true)});
    EXPECT_EQ(trans.requestsOf(DocGuid::OnlineDirection).size(), 1);
    EXPECT_EQ(preferenceValue(DocGuid::ModeReminder), 1u);

    ASSERT_TRUE(openDialog());
    goOnline();
    EXPECT_EQ(seen, QStringList());
    EXPECT_EQ(trans.requestsOf(DocGuid::OnlineDirection).size(), 2);
}

// A refused online request leaves nothing pending: the dialog can be closed
// and Go Online tried again.
TEST_F(SyncDialog, ARefusedOnlineRequestLeavesTheDialogClosable)
{
    addSyncDevice(1, 1);
    ASSERT_TRUE(openDialog());
    trans.answer = E_FAIL;
    goOnline({ModalAnswers::accept()});
    EXPECT_EQ(seen, QStringList{"Synchronization Error"});
    EXPECT_EQ(dialog->deviceEntries().value(deviceId(1))->syncStatus, SyncStatus::Outside);
    EXPECT_TRUE(dialog->canClose());
    EXPECT_TRUE(dialog->pushBtnOnline->isEnabled());
    EXPECT_TRUE(dialog->pushBtnClose->isEnabled());
    EXPECT_FALSE(dialog->isTimerActive());
}

TEST_F(SyncDialog, GoOfflineAsksSendsTheConnectedDevicesAndSwitchesSoloOff)
{
    addSyncDevice(1, 3);
    addSyncDevice(2, 1);
    addSyncDevice(3, 2);
    setSolo(1);
    ASSERT_TRUE(openDialog());
    goOffline({ModalAnswers::press(MyButton::Cancel)});
    EXPECT_EQ(seen, QStringList{"Going Offline.\nAre you sure?"});
    EXPECT_TRUE(trans.requests.isEmpty());
    EXPECT_EQ(solo(), 1u);

    dialog->radioButtonAtoD->click();
    goOffline();
    const QList<RecordedRequest> sent = trans.requestsOf(DocGuid::OnlineDirection);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).key, "1/0");
    EXPECT_EQ(sent.at(0).devices, (QStringList{deviceId(1), deviceId(3)}));
    EXPECT_EQ(solo(), 0u);
    EXPECT_EQ(dialog->deviceEntries().value(deviceId(1))->state, OnlineState::Offline);
}

// A refused offline request gives the devices back their states, leaves
// them out of any operation and says so.
TEST_F(SyncDialog, ARefusedOfflineRequestRestoresTheDevices)
{
    addSyncDevice(1, 3);
    ASSERT_TRUE(openDialog());
    trans.answer = E_FAIL;
    goOffline({ModalAnswers::press(MyButton::Ok), ModalAnswers::accept()});
    EXPECT_EQ(seen, (QStringList{"Going Offline.\nAre you sure?", "Synchronization Error"}));
    const SyncDeviceEntry* entry = dialog->deviceEntries().value(deviceId(1));
    EXPECT_EQ(entry->state, OnlineState::Online);
    EXPECT_EQ(entry->syncStatus, SyncStatus::Outside);
    EXPECT_TRUE(dialog->canClose());
    EXPECT_TRUE(dialog->pushBtnOffline->isEnabled());
}

// Escape and the close button are refused while a device is being brought
// online and accepted once it is done.
TEST_F(SyncDialog, ClosingWaitsForThePendingDevices)
{
    addSyncDevice(1, 1);
    ASSERT_TRUE(openDialog());
    dialog->show();
    goOnline();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    tellResult(deviceId(1), 0, 100, QStringLiteral("Completed"));
    EXPECT_EQ(statusOf(1), "Completed");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
