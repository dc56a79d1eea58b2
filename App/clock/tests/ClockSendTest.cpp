// Sending the clock: Send and OK write the record, the dialog counts the
// devices' results with a progress dialog, lists the failed devices and
// closes after OK once every device took the data.
#include "ClockNetTestSupport.h"

#include "ClockSetupDlg.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"

#include <QTimer>

#include <memory>

namespace {

// The leading number is the box's icon as ModalAnswers notes it: 4 for a question, 3 for a
// critical message.
const QString sendQuestion = QStringLiteral("4:Do you want to send clock data to all devices?");
const QString failureHead =
    QStringLiteral("3:Transmission of Clock information failed.\nPlease confirm physical connection.\n\nFailed "
                   "devices :\n");

// Every test starts from a stored clock with a daylight-saving rule, opens the dialog on it,
// starts a send and then plays the devices' answers by hand. No device and no waiting is involved.
class ClockSendTest : public ClockNetFixture {
protected:
    void SetUp() override
    {
        ClockNetFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The rule is deliberately not zero, so that a test can tell a record written without it
        // from one left untouched. The flags stay 0 for the same reason.
        tagKXCLOCK clock{};
        clock.dstEnable = 1;
        clock.dstOffsetHour = 1;
        clock.dstStartHour = 2;
        clock.dstEndHour = 3;
        storeClock(clock);
    }
    std::unique_ptr<ClockSetupDlg> open()
    {
        auto dialog = std::make_unique<ClockSetupDlg>(nullptr, "ClockSetupDlg");
        EXPECT_TRUE(dialog->initialize(&*document));
        dialog->show();
        return dialog;
    }
    // Null as long as no progress dialog exists, which the tests use to see that no send has
    // started.
    static MyProgressDialog* progressOf(ClockSetupDlg& dialog) { return dialog.findChild<MyProgressDialog*>(); }
    static QTimer* sendTimerOf(ClockSetupDlg& dialog) { return dialog.findChild<QTimer*>(QStringLiteral("sendTimer")); }
    // OK (or Send), answered Yes.
    void startSend(ClockSetupDlg& dialog, bool ok)
    {
        // The script lives only for this click, so a test can set up its own answers for the boxes
        // that come later.
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        if (ok)
            dialog.buttonOk->click();
        else
            dialog.pushButtonSend->click();
        EXPECT_EQ(answers.seen, QStringList{sendQuestion});
    }
};

TEST_F(ClockSendTest, WithNoDeviceConnectedOkWritesAndClosesAtOnce)
{
    // State 0 does not count as connected: there is nobody to send to, so neither the question nor
    // the progress appears, yet the record is written.
    addDeviceInState(1, 0, 1);
    auto dialog = open();
    ModalAnswers answers;
    dialog->buttonOk->click();
    EXPECT_TRUE(answers.seen.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(progressOf(*dialog));
    const tagKXCLOCK stored = storedClock();
    // OK stores 0x80000000 and keeps the rule, whereas Send below stores a record without that bit
    // and without the rule.
    EXPECT_EQ(stored.flags, 0x80000000u);
    EXPECT_EQ(stored.dstEnable, 1);
}

TEST_F(ClockSendTest, SendWritesTheRecordWithoutTheDstRule)
{
    addDeviceInState(1, 3, 1);
    auto dialog = open();
    dialog->checkBoxSendSync->setChecked(true);
    startSend(*dialog, false);
    const tagKXCLOCK stored = storedClock();
    EXPECT_EQ(stored.flags, 0x1u);
    // Bytes 16 to 39 of the record must be zero although SetUp stored a rule, so Send has cleared
    // them and not just left the flag out.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&stored) + 16, 24), QByteArray(24, '\0'));
    ASSERT_TRUE(progressOf(*dialog));
    EXPECT_EQ(progressOf(*dialog)->labelText(), "Sending Now...");
    // The progress runs to the number of devices counted for the send, here one.
    EXPECT_EQ(progressOf(*dialog)->maximum(), 1);
    EXPECT_FALSE(progressOf(*dialog)->isCloseButtonEnabled());
    grabTo(*progressOf(*dialog), QStringLiteral("ClockSendProgress.png"));
}

TEST_F(ClockSendTest, TwoSuccessesCloseTheProgressAndTheDialog)
{
    // States 3 and 1 both count as connected, which makes the maximum 2.
    addDeviceInState(1, 3, 1);
    addDeviceInState(2, 1, 2);
    auto dialog = open();
    startSend(*dialog, true);
    MyProgressDialog* progress = progressOf(*dialog);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->maximum(), 2);
    EXPECT_TRUE(dialog->isVisible());

    // Another request's result, or one of another size, is ignored.
    tellResult(*dialog, 1, 0, DocGuid::FirmwareVersion);
    // One byte less than the 28 of a result record, with the right request and a success code, so
    // only the size can be the reason for ignoring it.
    tellResult(*dialog, 1, 0, DocGuid::Clock, 28 - 1);
    deliverPosted();
    EXPECT_EQ(progress->value(), 0);

    ModalAnswers answers;
    // The dialog handles a result through an event it posts to itself, so the value moves only
    // after deliverPosted.
    tellResult(*dialog, 1, 0);
    deliverPosted();
    EXPECT_EQ(progress->value(), 1);
    tellResult(*dialog, 2, 0);
    deliverPosted();
    EXPECT_TRUE(answers.seen.isEmpty());
    // Either outcome is accepted: the progress dialog may be gone already or merely hidden.
    EXPECT_FALSE(progressOf(*dialog) && progressOf(*dialog)->isVisible());
    EXPECT_FALSE(sendTimerOf(*dialog)->isActive());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ClockSendTest, FailuresAreListedAndAbortsOnlyCounted)
{
    addDeviceInState(1, 3, 5, QStringLiteral("label"));
    addDeviceInState(2, 3, 6, QStringLiteral("aborted"));
    auto dialog = open();
    startSend(*dialog, true);
    // Both codes complete the count, but only 0x80000000 puts its device on the list; 0x80000001
    // is the abort and stays unlisted.
    tellResult(*dialog, 1, 0x80000000u);
    tellResult(*dialog, 2, 0x80000001u);
    {
        // The failure box opens while the posted event is delivered, so its answer has to be ready
        // before that call.
        ModalAnswers answers({ModalAnswers::dismiss()});
        deliverPosted();
        EXPECT_EQ(answers.seen, QStringList{failureHead + " 5:label\n"});
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    // A later send without failures closes the dialog all the same.
    startSend(*dialog, false);
    tellResult(*dialog, 1, 0);
    tellResult(*dialog, 2, 0);
    deliverPosted();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ClockSendTest, ATimeOutListsOnlyTheDevicesCountedForTheSend)
{
    // Of the three states, 3 and 2 are counted and 0 is not. Device 1 answers, so the time-out may
    // name device 2 only.
    addDeviceInState(1, 3, 1, QStringLiteral("answers"));
    addDeviceInState(2, 2, 2, QStringLiteral("silent"));
    addDeviceInState(3, 0, 3, QStringLiteral("offline"));
    auto dialog = open();
    startSend(*dialog, true);
    QTimer* timer = sendTimerOf(*dialog);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 5000);
    tellResult(*dialog, 1, 0);
    deliverPosted();
    {
        ModalAnswers answers({ModalAnswers::dismiss()});
        // Runs the five-second time-out at once; the failure box opens inside this call.
        fireTimer(timer);
        EXPECT_EQ(answers.seen, QStringList{failureHead + " 2:silent\n"});
    }
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // Answers after the time-out are ignored.
    ModalAnswers none;
    // Even a failure code must open no box now, as the send ended with the time-out.
    tellResult(*dialog, 2, 0x80000000u);
    deliverPosted();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(ClockSendTest, NoToTheQuestionWritesNothing)
{
    addDeviceInState(1, 3, 1);
    auto dialog = open();
    // With the box ticked a write would leave 0x1 in the flags, so the 0 read back below proves
    // that nothing was stored.
    dialog->checkBoxSendSync->setChecked(true);
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        dialog->buttonOk->click();
        EXPECT_EQ(answers.seen, QStringList{sendQuestion});
    }
    EXPECT_EQ(storedClock().flags, 0u);
    EXPECT_FALSE(progressOf(*dialog));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

} // namespace
