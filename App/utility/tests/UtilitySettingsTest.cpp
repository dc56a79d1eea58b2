// The Setup pages: settings shown for one item and merged over several,
// written to every item they came from, refused writes and the document's
// change notifications; the panel-lock password.
#include "UtilityTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "PrmValue.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "userPassDialog.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString lockType = QStringLiteral("Lock/0/0/PanelLockType/0");
// Holds -1 for "OFF" and otherwise the scene's number from 0, so it is a signed Int16 where the
// other three are UInt16.
const QString vaScene = QStringLiteral("VA/0/0/SceneRecallEnable/0");
const QString contrast = QStringLiteral("BackLight/0/0/Contrast/0");
const QString preference = QStringLiteral("Dimmer/0/0/Preference/0");

// Tests put values in with setParam(), which a new selection picks up, or with announce(), which
// the open dialog has to follow at once. events->writes lists what was written, and
// events->refused names the keys whose writes are turned down.
class UtilitySettings : public UtilityFixture {
protected:
    // Two online devices with every setting.
    void twoDevices()
    {
        first = addUtilDevice(1, QStringLiteral("UtilGR"), 3, 1);
        second = addUtilDevice(2, QStringLiteral("UtilGR"), 3, 2);
        setAllParams(first);
        setAllParams(second);
    }
    // The document's change notification of a setting of the item.
    void announce(const QString& itemPath, const QString& uiType, const QString& id, DWORD type, int value)
    {
        // The key is the item's path and the setting's id joined by a bar. The part before the bar
        // becomes the notification's path, in lower case, and the rest is parsed into the record's
        // id.
        const QString key = paramKey(itemPath, uiType, id);
        KXPrmInfo record;
        ASSERT_TRUE(stringToPrmId(&record.record()->id, key.section(QLatin1Char('|'), 1)));
        record.record()->vals[kxPrmValueSlot].type = type;
        // The value goes in through the signed 16-bit member whatever the type says. Type and
        // value are set apart so that a test can announce a type the dialog does not expect.
        record.record()->vals[kxPrmValueSlot].value.i16 = SHORT(value);
        events->announce(key.section(QLatin1Char('|'), 0, 0).toLower(), *record.record());
    }
    // A logged-on user whose role in the area holds the rights.
    void logOnWithRights(DWORD rights)
    {
        const QString id = QStringLiteral("{05E20000-0000-4000-8000-0000000000AA}");
        KXUserInfo user;
        ASSERT_TRUE(stringToGuid(id, user.record()->id));
        user.record()->name = toWideString(QStringLiteral("Installer"));
        KXStrInfo userPath(id);
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, userPath.record(), user.record(), nullptr));
        const DWORD role = 2;
        KXStrInfo rolePath(appendPath(id, guidToString(areaGuid(1))));
        // The role number fills the first bytes of a zeroed record area, so nothing undefined
        // follows it.
        KXRecordArea number{};
        std::memcpy(number.bytes, &role, sizeof role);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, rolePath.record(), number.bytes));
        setRoleRights(rights);
        overlay->currentUser = user.record()->id;
    }
    void setRoleRights(DWORD rights)
    {
        KXStrInfo roleNumber(QStringLiteral("2"));
        KXRoleInfo record;
        // The record is read first and written back with one field changed, so the role's other
        // fields are kept. A test can call this again later to take a right away while the dialog
        // is open.
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), record.record()));
        record.record()->security = rights;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), record.record()));
    }

    QString first;
    QString second;
};

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

TEST_F(UtilitySettings, OneDeviceShowsEachSettingOnItsControl)
{
    twoDevices();
    // In these tests 3 is the partial lock, 2 the panel lock and 1 the edit lock.
    setParam(first, fullForm, lockType, KXPrmType::UInt16, 3);
    setParam(first, fullForm, QStringLiteral("Lock/0/0/MuteType/0"), KXPrmType::UInt16, 1);
    setParam(first, fullForm, QStringLiteral("Panel/0/0/HomeDispType/0"), KXPrmType::UInt16, 1);
    setParam(first, fullForm, QStringLiteral("PowerSequencer/0/0/PowerOnDelay/0"), KXPrmType::UInt16, 12);
    setParam(first, fullForm, contrast, KXPrmType::UInt16, 35);
    setParam(first, fullForm, QStringLiteral("BackLight/0/0/BackLightOn/0"), KXPrmType::UInt16, 1);
    setParam(first, fullForm, preference, KXPrmType::UInt16, 0);
    // A value of another type is not shown but still enables its setting.
    setParam(first, fullForm, QStringLiteral("Memory/0/0/LastMemResumeOn/0"), KXPrmType::Int16, 1);
    // The values have to be in place before this, since opening with a preselected device fills
    // the controls.
    ASSERT_TRUE(openDialog(first));
    EXPECT_TRUE(dialog->radioButtonUserLockPartial->isChecked());
    EXPECT_TRUE(dialog->radioButtonMuteLockOn->isChecked());
    EXPECT_TRUE(dialog->radioButtonPnlLibrary->isChecked());
    EXPECT_EQ(dialog->lineEditPwrDelay->text(), "12");
    // One setting drives two controls, so both the spin box and the slider must show 35.
    EXPECT_EQ(dialog->spinBoxLCDContrast->value(), 35);
    EXPECT_EQ(dialog->sliderLCD->value(), 35);
    EXPECT_TRUE(dialog->radioButtonLCDOn->isChecked());
    EXPECT_FALSE(dialog->checkBoxDimmerPriority->isChecked());
    // A preference of 0 turns off the dimmer buttons alone. The group around them stays enabled,
    // because the model has the setting.
    EXPECT_FALSE(dialog->radioButtonDimmerOn->isEnabled());
    EXPECT_TRUE(dialog->groupBoxDimmer->isEnabled());
    EXPECT_FALSE(dialog->radioButtonLastMemOn->isChecked());
    EXPECT_FALSE(dialog->radioButtonLastMemOff->isChecked());
    EXPECT_TRUE(dialog->buttonGroupLastMem->isEnabled());
    // Filling wrote nothing back.
    EXPECT_TRUE(events->writes.isEmpty());
    dialog->tabWidget->setCurrentWidget(dialog->tab);
    shoot(QStringLiteral("utility-setup-lcd.png"));
}

TEST_F(UtilitySettings, AModelWithoutTheLcdSettingsLeavesThemDisabled)
{
    const QString device = addUtilDevice(1, QStringLiteral("UtilPlain"), 3, 1);
    setAllParams(device, QStringLiteral("UIType93"));
    ASSERT_TRUE(openDialog(device));
    EXPECT_TRUE(dialog->buttonGroupUserLock->isEnabled());
    EXPECT_FALSE(dialog->textLabelLCDContrastTitle->isEnabled());
    EXPECT_FALSE(dialog->spinBoxLCDContrast->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupLCDBacl->isEnabled());
    EXPECT_FALSE(dialog->groupBoxDimmer->isEnabled());
    EXPECT_FALSE(dialog->textLabelUserLockPass->isEnabled());
    // A model without password digits gives no mask at all, unlike the "----" of a device whose
    // four digits are unset.
    EXPECT_EQ(dialog->lockPasswordMask(), "");
}

TEST_F(UtilitySettings, EmergencySceneListFollowsTheSceneCount)
{
    // No scenes: "OFF" only, and disabled.
    const QString rlq = addUtilDevice(1, QStringLiteral("UtilRLQ"), 3, 1);
    setParam(rlq, QStringLiteral("UIType92"), vaScene, KXPrmType::Int16, -1);
    ASSERT_TRUE(openDialog(rlq));
    EXPECT_EQ(comboTexts(dialog->comboBoxEmgSnc), QStringList{"OFF"});
    EXPECT_FALSE(dialog->buttonGroupVAScene->isEnabled());
    EXPECT_FALSE(dialog->textLabelVAScene->isEnabled());
    // The second device is added after this dialog was filled, so the dialog is destroyed first
    // and a new one opened with both devices.
    dialog.reset();

    const QString device = addUtilDevice(2, QStringLiteral("UtilGR"), 3, 2);
    setAllParams(device);
    setParam(device, fullForm, vaScene, KXPrmType::Int16, -1);
    ASSERT_TRUE(openDialog(device));
    // Eight scenes give nine entries, as "OFF" comes first and the scenes count from "00".
    EXPECT_EQ(comboTexts(dialog->comboBoxEmgSnc), (QStringList{"OFF", "00", "01", "02", "03", "04", "05", "06", "07"}));
    EXPECT_EQ(dialog->comboBoxEmgSnc->currentText(), "OFF");
    // Scene 0 is a real scene and must not be taken for "OFF", which is stored as -1.
    setParam(device, fullForm, vaScene, KXPrmType::Int16, 0);
    select({device});
    EXPECT_EQ(dialog->comboBoxEmgSnc->currentText(), "00");
    dialog->comboBoxEmgSnc->setCurrentIndex(0);
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so the test
    // sends it itself. Entry 0 is "OFF" and must store -1, one less than its index.
    emit dialog->comboBoxEmgSnc->activated(0);
    EXPECT_EQ(param(device, fullForm, vaScene), -1);
}

TEST_F(UtilitySettings, TwoDevicesMergeTheirValuesAndOneClickWritesBoth)
{
    twoDevices();
    addUtilDevice(3, QStringLiteral("UtilPlain"), 3, 3);
    setAllParams(devicePath(3), QStringLiteral("UIType93"));
    setParam(first, fullForm, lockType, KXPrmType::UInt16, 2);
    setParam(second, fullForm, lockType, KXPrmType::UInt16, 2);
    ASSERT_TRUE(openDialog());
    select({first, second});
    // Both devices hold 2, so the merged value is shown as if there were one device.
    EXPECT_TRUE(dialog->radioButtonUserLockPanel->isChecked());
    dialog->radioButtonUserLockEdit->click();
    EXPECT_EQ(param(first, fullForm, lockType), 1);
    EXPECT_EQ(param(second, fullForm, lockType), 1);

    // The devices now hold 1 and 0. With no common value no button may be checked, since a checked
    // one would be wrong for one of them.
    setParam(second, fullForm, lockType, KXPrmType::UInt16, 0);
    select({first, second});
    for (QAbstractButton* button : dialog->buttonGroupUserLockIds->buttons())
        EXPECT_FALSE(button->isChecked());

    // The smaller scene count of the two models: 8 and 4.
    select({first, devicePath(3)});
    // Four scenes and "OFF" make five entries, so each scene on offer exists on both devices.
    EXPECT_EQ(dialog->comboBoxEmgSnc->count(), 5);
    EXPECT_TRUE(dialog->comboBoxEmgSnc->isEnabled());
    // Only one of them has the LCD settings: they are shown and written for it.
    EXPECT_TRUE(dialog->spinBoxLCDContrast->isEnabled());
    // Cleared so that the count below covers the slider's move alone.
    events->writes.clear();
    dialog->sliderLCD->setValue(40);
    // One write means that the plain device was left out and that the slider and the spin box did
    // not both write the same change.
    EXPECT_EQ(events->writes.size(), 1);
}

TEST_F(UtilitySettings, ContrastFollowsTheDocumentForOneTargetAndMovesItselfForTwo)
{
    twoDevices();
    ASSERT_TRUE(openDialog(first));
    // With one target the slider writes the setting, and the change comes back as a notification
    // that moves the spin box.
    dialog->sliderLCD->setValue(55);
    EXPECT_EQ(param(first, fullForm, contrast), 55);
    // The document's notification moved the spin box.
    EXPECT_EQ(dialog->spinBoxLCDContrast->value(), 55);
    select({first, second});
    // With two targets no control follows a notification, so the dialog itself has to bring the
    // slider into line with the spin box.
    dialog->spinBoxLCDContrast->setValue(70);
    EXPECT_EQ(param(first, fullForm, contrast), 70);
    EXPECT_EQ(param(second, fullForm, contrast), 70);
    EXPECT_EQ(dialog->sliderLCD->value(), 70);
}

TEST_F(UtilitySettings, NotificationsMoveControlsOfTheOneItemShown)
{
    twoDevices();
    ASSERT_TRUE(openDialog(first));
    announce(first, fullForm, lockType, KXPrmType::UInt16, 3);
    EXPECT_TRUE(dialog->radioButtonUserLockPartial->isChecked());
    // Following a notification includes what depends on the value: a preference of 1 also enables
    // the dimmer buttons.
    announce(first, fullForm, preference, KXPrmType::UInt16, 1);
    EXPECT_TRUE(dialog->checkBoxDimmerPriority->isChecked());
    EXPECT_TRUE(dialog->radioButtonDimmerOn->isEnabled());
    announce(first, fullForm, vaScene, KXPrmType::Int16, 2);
    EXPECT_EQ(dialog->comboBoxEmgSnc->currentText(), "02");
    // Another device's change, and a value of another type, change nothing.
    announce(second, fullForm, lockType, KXPrmType::UInt16, 0);
    // Right device and right setting, but a signed type where the lock type is unsigned. The
    // partial lock must stay checked after both calls.
    announce(first, fullForm, lockType, KXPrmType::Int16, 1);
    EXPECT_TRUE(dialog->radioButtonUserLockPartial->isChecked());
    // Moving a control for a notification must not count as a user's change, or each announcement
    // would be written back to the document.
    EXPECT_TRUE(events->writes.isEmpty());

    // With two items selected an id has two targets: no control follows.
    select({first, second});
    dialog->radioButtonUserLockOff->click();
    // The first device's change is known to the dialog, but the second may hold another value, so
    // the button the user clicked stays checked.
    announce(first, fullForm, lockType, KXPrmType::UInt16, 2);
    EXPECT_TRUE(dialog->radioButtonUserLockOff->isChecked());
}

TEST_F(UtilitySettings, ARefusedWriteWarnsAndTheDocumentKeepsItsValue)
{
    twoDevices();
    setParam(first, fullForm, lockType, KXPrmType::UInt16, 2);
    // Refuses this one setting, so the click reaches the write and fails there.
    events->refused << paramKey(first, fullForm, lockType);
    ASSERT_TRUE(openDialog(first));
    ModalCloser closer;
    dialog->radioButtonUserLockOff->click();
    EXPECT_EQ(closer.texts, QStringList{"Internal Error ( 0008 )"});
    EXPECT_EQ(param(first, fullForm, lockType), 2);

    // Turning "Priority to Soft" off disables the dimmer buttons only once
    // the write went through.
    setParam(first, fullForm, preference, KXPrmType::UInt16, 1);
    // Selecting again brings the preference of 1 into the dialog, and the buttons must be enabled
    // before the refused click can show that they stay so.
    select({first});
    ASSERT_TRUE(dialog->radioButtonDimmerOn->isEnabled());
    events->refused << paramKey(first, fullForm, preference);
    dialog->checkBoxDimmerPriority->click();
    EXPECT_EQ(closer.texts.size(), 2);
    EXPECT_TRUE(dialog->radioButtonDimmerOn->isEnabled());
    EXPECT_EQ(param(first, fullForm, preference), 1);
    events->refused.clear();
    // The refused click left the box unticked while the document kept 1. The first click here
    // ticks it again and writes 1, and the second unticks it and writes 0, hence the final 0.
    dialog->checkBoxDimmerPriority->click();
    dialog->checkBoxDimmerPriority->click();
    EXPECT_EQ(closer.texts.size(), 2);
    EXPECT_FALSE(dialog->radioButtonDimmerOn->isEnabled());
    EXPECT_FALSE(dialog->radioButtonDimmerOff->isEnabled());
    EXPECT_EQ(param(first, fullForm, preference), 0);
}

TEST_F(UtilitySettings, WritesAskForTheEditRightWhenTheyAreMade)
{
    twoDevices();
    logOnWithRights(0x1);
    events->roleRights = 0x1;
    setParam(first, fullForm, lockType, KXPrmType::UInt16, 2);
    ASSERT_TRUE(openDialog(first));
    ASSERT_TRUE(dialog->buttonGroupUserLock->isEnabled());
    // The right goes after the dialog has enabled its controls, so the click is possible and the
    // check has to happen at the write. events->roleRights keeps its 0x1; just the role's record
    // changes.
    setRoleRights(0);
    ModalCloser closer;
    dialog->radioButtonUserLockOff->click();
    EXPECT_EQ(closer.texts, QStringList{"Internal Error ( 0008 )"});
    EXPECT_EQ(param(first, fullForm, lockType), 2);
    // The write is turned down before it gets to the document's events, unlike the entries in
    // events->refused.
    EXPECT_TRUE(events->writes.isEmpty());
}

TEST_F(UtilitySettings, PasswordDigitsShowOnlyAsAMask)
{
    twoDevices();
    const QString digit1 = QStringLiteral("Lock/0/0/Password/1");
    ASSERT_TRUE(openDialog(first));
    EXPECT_EQ(dialog->lockPasswordMask(), "----");
    EXPECT_EQ(dialog->textLabelLockPass->text(), "");
    // Digits count from 0, so this is the second place of the mask. The label shows four stars as
    // soon as one digit is set, which does not tell how many there are.
    announce(first, fullForm, digit1, KXPrmType::Int16, 7);
    EXPECT_EQ(dialog->lockPasswordMask(), "-*--");
    EXPECT_EQ(dialog->textLabelLockPass->text(), "****");
    // -1 marks a digit as not set, and with none left the label goes blank.
    announce(first, fullForm, digit1, KXPrmType::Int16, -1);
    EXPECT_EQ(dialog->textLabelLockPass->text(), "");

    // A new password typed into the panel password dialog reaches the four
    // digits of the device; no digit appears in the program's messages.
    static QStringList messages;
    // The list is static because a message handler is a plain function pointer and its lambda
    // cannot capture. It therefore outlives the test and is cleared for a repeated run.
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    ModalCloser closer;
    closer.onDialog = [](QDialog* shown) {
        auto* password = qobject_cast<userPassDialog*>(shown);
        ASSERT_TRUE(password);
        // The focus widget is looked up again for each key, since typing a digit moves the focus
        // to the next field.
        for (Qt::Key key : {Qt::Key_8, Qt::Key_0})
            QTest::keyClick(password->focusWidget(), key);
        // Steps over the third digit, so 5 lands in the fourth and the password is 8, 0, unset, 5.
        QTest::keyClick(password->focusWidget(), Qt::Key_Right);
        QTest::keyClick(password->focusWidget(), Qt::Key_5);
        password->accept();
    };
    dialog->pushButtonChgLockPass->click();
    // Put back before the checks, so that their own messages go the usual way.
    qInstallMessageHandler(previous);
    EXPECT_EQ(param(first, fullForm, QStringLiteral("Lock/0/0/Password/0")), 8);
    // A typed 0 is a digit and must be stored as 0, not taken for unset, which is -1.
    EXPECT_EQ(param(first, fullForm, digit1), 0);
    EXPECT_EQ(param(first, fullForm, QStringLiteral("Lock/0/0/Password/2")), -1);
    EXPECT_EQ(param(first, fullForm, QStringLiteral("Lock/0/0/Password/3")), 5);
    // The second device is not selected, so its digits stay unset.
    EXPECT_EQ(param(second, fullForm, digit1), -1);
    EXPECT_EQ(dialog->lockPasswordMask(), "**-*");
    // Looks for the digits run together and as a list with commas, the two ways a logged value
    // could show them.
    for (const QString& message : std::as_const(messages))
        EXPECT_FALSE(message.contains(QLatin1String("805")) || message.contains(QLatin1String("8, 0")))
            << message.toStdString();

    // Cancel writes nothing.
    events->writes.clear();
    closer.onDialog = [](QDialog* shown) { shown->reject(); };
    dialog->pushButtonChgLockPass->click();
    EXPECT_TRUE(events->writes.isEmpty());
}

// Typing into the contrast box: a figure past 100 % is refused with the
// range shown beside the box, and Return takes the entry without closing
// the dialog, wherever the focus is.
TEST_F(UtilitySettings, AContrastPastItsRangeIsRefusedWithAReasonAndReturnKeepsTheDialog)
{
    twoDevices();
    setParam(first, fullForm, contrast, KXPrmType::UInt16, 35);
    ASSERT_TRUE(openDialog(first));
    dialog->show();
    // Focus and visibility count for a window that is really on the screen, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->tabWidget->setCurrentWidget(dialog->tab);
    // Both the tab and the tool box page must be in front, or the box is hidden and the visibility
    // check on the reason would fail.
    dialog->toolBoxSeup->setCurrentWidget(dialog->page_2);
    QSpinBox* box = dialog->spinBoxLCDContrast;
    box->setFocus();
    box->selectAll();
    EXPECT_TRUE(dialog->textLabelLCDContrastReason->text().isEmpty());
    // Each key is taken by itself: 5 and then 50 are in range and accepted, and the last 0 would
    // make 500 and is refused. The box and the document therefore stay at 50.
    QTest::keyClicks(box, QStringLiteral("500"));
    EXPECT_EQ(box->value(), 50);
    EXPECT_EQ(param(first, fullForm, contrast), 50);
    EXPECT_EQ(dialog->textLabelLCDContrastReason->text(), QStringLiteral("The contrast must be from 0 to 100 %."));
    EXPECT_TRUE(dialog->textLabelLCDContrastReason->isVisible());

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // A result of 0 rules out that Return accepted the dialog, and the check above that it closed
    // in some other way.
    EXPECT_EQ(dialog->result(), 0);
    // An entry the box takes clears the reason.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("80"));
    EXPECT_EQ(param(first, fullForm, contrast), 80);
    EXPECT_TRUE(dialog->textLabelLCDContrastReason->text().isEmpty());
    // QDialog passes an unhandled Return or Enter to its default button, so both keys are tried
    // from the spin box, the slider and the device list.
    for (QWidget* focus : std::initializer_list<QWidget*>{box, dialog->sliderLCD, dialog->listViewDevice}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(dialog->isVisible());
    }
}
