// The network setup dialog against the whole document and a recording
// Translator double: the octet fields' typing and focus rules, the address
// it shows and sends, and who may send one.
#include "ClockNetTestSupport.h"

#include "MyMessageBox.h"
#include "NetworkSetupDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString networkNote =
    QStringLiteral("Note: To apply, set IP SETTING DIP switch on the rear\npanel to PC mode. Turn off the power and "
                   "turn on again.");

// The recorder stands in for the Translator: its addresses are what the dialog is told about a
// device, and queries() lists what the dialog sent. Both are keyed by deviceId, so a test adds the
// device and its address before it opens the dialog.
class NetworkSetupDlgTest : public ClockNetFixture {
protected:
    // A present device (state 1) at 192.168.0.10, and the dialog on it, shown.
    std::unique_ptr<NetworkSetupDlg> openOnPresentDevice()
    {
        addDeviceInState(1, 1, 5, QStringLiteral("Stage"));
        // One octet per byte, the first in the highest: C0 A8 00 0A is 192, 168, 0, 10.
        recorder.addresses.insert(deviceId(1), 0xC0A8000Au);
        return open();
    }
    // Opens the dialog on whatever devices the test has added so far. It waits until the window is
    // active, because the focus checks mean nothing in an inactive one.
    std::unique_ptr<NetworkSetupDlg> open()
    {
        auto dialog = std::make_unique<NetworkSetupDlg>(nullptr, "NetworkSetupDlg");
        EXPECT_TRUE(dialog->initialize(&*document));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static QStringList octets(const NetworkSetupDlg& dialog)
    {
        return {dialog.lineEdit1->text(), dialog.lineEdit2->text(), dialog.lineEdit3->text(), dialog.lineEdit4->text()};
    }
    // setText sends no key events, so neither the jump after a third digit nor the clamping on
    // leaving a field takes place. A missing part gives an empty field, as value() returns an
    // empty string past the end.
    static void typeAddress(NetworkSetupDlg& dialog, const QStringList& parts)
    {
        QLineEdit* fields[] = {dialog.lineEdit1, dialog.lineEdit2, dialog.lineEdit3, dialog.lineEdit4};
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(parts.value(i));
    }
};

TEST_F(NetworkSetupDlgTest, ShowsTheTranslatorsAddressOfThePresentDeviceAndTheFixedMask)
{
    auto dialog = openOnPresentDevice();
    EXPECT_EQ(dialog->windowTitle(), "IP Address");
    // The entry joins the number and the name given to addDeviceInState.
    EXPECT_EQ(dialog->comboBoxDevice->currentText(), "5:Stage");
    EXPECT_EQ(octets(*dialog), (QStringList{"192", "168", "0", "10"}));
    EXPECT_EQ(dialog->currentAddress(), 0xC0A8000Au);
    EXPECT_TRUE(dialog->lineEdit1->isEnabled());
    EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
    EXPECT_FALSE(dialog->lineEdit1->testAttribute(Qt::WA_InputMethodEnabled));
    // The fields ending in _2 hold the subnet mask, which is shown but can't be edited.
    QLineEdit* mask[] = {dialog->lineEdit1_2, dialog->lineEdit2_2, dialog->lineEdit3_2, dialog->lineEdit4_2};
    QStringList maskTexts;
    for (QLineEdit* field : mask) {
        maskTexts << field->text();
        EXPECT_FALSE(field->isEnabled());
    }
    EXPECT_EQ(maskTexts, (QStringList{"255", "255", "255", "0"}));
    EXPECT_TRUE(dialog->textLabelRLQ_Note->text().isEmpty());
    // Equal minimum and maximum sizes mean that the user can't resize the dialog.
    EXPECT_EQ(dialog->size(), dialog->minimumSize());
    EXPECT_EQ(dialog->size(), dialog->maximumSize());
    grabTo(*dialog, QStringLiteral("NetworkSetupDlg.png"));
}

TEST_F(NetworkSetupDlgTest, OctetFieldsKeepLeadingDigitsAndClampWhenLeft)
{
    auto dialog = openOnPresentDevice();
    QLineEdit* fields[] = {dialog->lineEdit1, dialog->lineEdit2, dialog->lineEdit3, dialog->lineEdit4};
    struct Case {
        const char* what;
        int field;
        QString typed;
        QString afterLeaving;
    };
    // The limits differ by field: the first octet takes 1 to 223, the middle ones 0 to 255, and
    // the last goes up to 253. So 300 becomes 223, 255 or 253 depending on where it is typed, and
    // an empty field becomes the lowest value, 1 in the first and 0 in the third. Of "19a2" just
    // the digits before the letter stay.
    const Case cases[] = {
        {"pasted 19a2", 0, "19a2", "19"}, {"first empty", 0, "", "1"},     {"first 0", 0, "0", "1"},
        {"first 300", 0, "300", "223"},   {"second 300", 1, "300", "255"}, {"last 300", 3, "300", "253"},
        {"last 254", 3, "254", "253"},    {"third empty", 2, "", "0"},     {"within limits", 1, "42", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit* field = fields[c.field];
        // The field needs the focus before it gets the text, because the clamping happens when the
        // focus leaves it.
        field->setFocus();
        field->setText(c.typed);
        // The remainder wraps the last field round to the first: (3 + 1) % 4 is 0.
        fields[(c.field + 1) % 4]->setFocus();
        EXPECT_EQ(field->text(), c.afterLeaving);
    }

    // A typed letter vanishes at once.
    dialog->lineEdit2->setFocus();
    // Emptied first, so that "1" is a single digit and the focus doesn't move on by itself.
    dialog->lineEdit2->clear();
    QTest::keyClicks(dialog->lineEdit2, "1x");
    EXPECT_EQ(dialog->lineEdit2->text(), "1");
    // "." moves on without leaving a dot.
    QTest::keyClick(dialog->lineEdit2, '.');
    EXPECT_EQ(dialog->lineEdit2->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), dialog->lineEdit3);
    // A third digit moves on with the next field's text selected; the last
    // field's moves to OK.
    dialog->lineEdit3->clear();
    QTest::keyClicks(dialog->lineEdit3, "123");
    EXPECT_EQ(QApplication::focusWidget(), dialog->lineEdit4);
    EXPECT_EQ(dialog->lineEdit4->selectedText(), dialog->lineEdit4->text());
    // The old text is still selected from the jump, so the first digit replaces it and "100" is
    // the whole content, whose third digit moves the focus to OK.
    QTest::keyClicks(dialog->lineEdit4, "100");
    EXPECT_EQ(QApplication::focusWidget(), dialog->pushButtonOK);
    // The arrows cross fields at the ends of a number.
    dialog->lineEdit2->setFocus();
    dialog->lineEdit2->setCursorPosition(0);
    QTest::keyClick(dialog->lineEdit2, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), dialog->lineEdit1);
    // end(false) puts the cursor behind the last digit without selecting, which is where the right
    // arrow leaves the field.
    dialog->lineEdit1->end(false);
    QTest::keyClick(dialog->lineEdit1, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), dialog->lineEdit2);
    EXPECT_EQ(dialog->lineEdit2->cursorPosition(), 0);
}

TEST_F(NetworkSetupDlgTest, OkSendsAChangedAddressOnlyWhenConfirmed)
{
    auto dialog = openOnPresentDevice();
    const QString question = QStringLiteral("4:Changing IP address will interrupt network communication.\nAre you "
                                            "sure you want to change it ?");

    // Unchanged: closes without a question or a call.
    dialog->pushButtonOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.queries().isEmpty());

    // The first OK closed the dialog with Accepted. The result is cleared so that the check after
    // the refused sending can't pass or fail on this old value.
    dialog->setResult(0);
    dialog->show();
    // The empty third field is not turned into 0 here, because it was filled by setText and never
    // left. OK therefore finds an incomplete address and refuses it before asking the question.
    typeAddress(*dialog, {"192", "168", "", "11"});
    {
        ModalAnswers answers({ModalAnswers::dismiss()});
        dialog->pushButtonOK->click();
        EXPECT_EQ(answers.seen, (QStringList{"2:Wrong IP address."}));
    }
    typeAddress(*dialog, {"192", "168", "0", "11"});
    {
        // After No the dialog stays open with the typed address, and nothing has been sent.
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        dialog->pushButtonOK->click();
        EXPECT_EQ(answers.seen, (QStringList{question}));
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(octets(*dialog), (QStringList{"192", "168", "0", "11"}));
    EXPECT_TRUE(recorder.queries().isEmpty());

    // Refused by the Translator: the dialog stays and says so.
    recorder.queryAnswer = E_FAIL;
    {
        // Two boxes in a row: Yes to the question lets the call go out, and its failure then
        // brings up the message.
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes), ModalAnswers::dismiss()});
        dialog->pushButtonOK->click();
        EXPECT_EQ(answers.seen, (QStringList{question, "2:The IP address could not be sent to the device."}));
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    recorder.queryAnswer = S_OK;
    typeAddress(*dialog, {"192", "168", "0", "10"});
    dialog->lineEdit4->setText("12");
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        dialog->pushButtonOK->click();
    }
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QString sent = QStringLiteral("4:{58AE26F9-F1D5-4C84-BBCE-02DEFBAA15B7}:%1:").arg(deviceId(1));
    // The refused call is in the list as well: c0a8000b is the .11 that failed and c0a8000c the
    // .12 that was accepted. The unchanged, incomplete and declined attempts left no entry.
    EXPECT_EQ(recorder.queries(), (QStringList{sent + "c0a8000b", sent + "c0a8000c"}));
}

TEST_F(NetworkSetupDlgTest, PacksTheFirstOctetIntoTheHighByte)
{
    auto dialog = openOnPresentDevice();
    typeAddress(*dialog, {"192", "168", "0", "10"});
    EXPECT_EQ(dialog->typedAddress(), 0xC0A8000Au);
    typeAddress(*dialog, {"10", "1", "2", "3"});
    EXPECT_EQ(dialog->typedAddress(), 0x0A010203u);
}

TEST_F(NetworkSetupDlgTest, EditingNeedsAPresentDeviceWhoseAddressIsKnown)
{
    struct Case {
        const char* what;
        DWORD state;
        bool addressKnown;
        QStringList shown;
        bool editable;
    };
    // Just the state differs between the first two cases, and just the known address between the
    // first and the third, so each shows one condition that blocks editing by itself.
    const Case cases[] = {
        {"present", 1, true, {"10", "0", "0", "7"}, true},
        {"online", 3, true, {"10", "0", "0", "7"}, false},
        {"unknown to the Translator", 1, false, {"0", "0", "0", "0"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        addDeviceInState(n, c.state, WORD(n));
        if (c.addressKnown)
            recorder.addresses.insert(deviceId(n), 0x0A000007u);
        auto dialog = open();
        // Picks the last entry, the device added in this round, by calling the slot that a choice
        // in the list would call.
        dialog->comboBoxDevice_activated(dialog->comboBoxDevice->count() - 1);
        EXPECT_EQ(octets(*dialog), c.shown);
        EXPECT_EQ(dialog->lineEdit1->isEnabled(), c.editable);
        EXPECT_EQ(dialog->pushButtonOK->isEnabled(), c.editable);
        EXPECT_TRUE(dialog->comboBoxDevice->isEnabled());
        // State 0 takes the device out of the list again, so that the next round isn't left with
        // this one beside its own.
        setStatus(deviceId(n), 0);
    }
}

TEST_F(NetworkSetupDlgTest, WithoutDevicesOnlyCancelWorks)
{
    // A device in state 0 is known to the document but not present, so the list shows its
    // placeholder instead of it.
    addDeviceInState(1, 0, 1);
    auto dialog = open();
    EXPECT_EQ(dialog->comboBoxDevice->count(), 1);
    EXPECT_EQ(dialog->comboBoxDevice->currentText(), "No Device");
    EXPECT_FALSE(dialog->comboBoxDevice->isEnabled());
    EXPECT_FALSE(dialog->lineEdit1->isEnabled());
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    EXPECT_TRUE(dialog->pushButtonCencel->isEnabled());
    dialog->pushButtonCencel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(NetworkSetupDlgTest, TheRlqNoteFollowsTheChosenDevice)
{
    addDeviceInState(1, 1, 1, QStringLiteral("Left"), QStringLiteral("RLQ4"));
    addDeviceInState(2, 1, 2, QStringLiteral("Right"));
    auto dialog = open();
    // The first entry is chosen when the dialog opens, so its note must be there without any
    // action by the user.
    EXPECT_EQ(dialog->textLabelRLQ_Note->text(), networkNote);
    grabTo(*dialog, QStringLiteral("NetworkSetupDlgRlq.png"));
    dialog->comboBoxDevice_activated(1);
    EXPECT_TRUE(dialog->textLabelRLQ_Note->text().isEmpty());
}

TEST_F(NetworkSetupDlgTest, WithoutTheRightNothingIsSentEvenWhenForced)
{
    addDeviceInState(1, 1, 5, QStringLiteral("Stage"));
    recorder.addresses.insert(deviceId(1), 0xC0A8000Au);
    // The rights are set before the dialog opens, which is why this test doesn't use
    // openOnPresentDevice.
    logOnWithRights(0x2);
    auto dialog = open();
    EXPECT_EQ(octets(*dialog), (QStringList{"192", "168", "0", "10"}));
    EXPECT_FALSE(dialog->comboBoxDevice->isEnabled());
    EXPECT_FALSE(dialog->lineEdit1->isEnabled());
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    EXPECT_TRUE(dialog->pushButtonCencel->isEnabled());

    // setText also works on disabled fields, so the address really is changed and a missing call
    // can't be explained by an unchanged one.
    typeAddress(*dialog, {"192", "168", "0", "11"});
    {
        ModalAnswers answers({ModalAnswers::dismiss()});
        // click() does nothing on a disabled button; calling the slot shows that the right is
        // checked there as well.
        dialog->pushButtonOK_clicked();
        EXPECT_EQ(answers.seen, (QStringList{"2:You have no right to change the IP address."}));
    }
    EXPECT_TRUE(recorder.queries().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(NetworkSetupDlgTest, InitializeFailsOnlyWithoutTheDocumentsInterfacesOrTranslator)
{
    NetworkSetupDlg withoutDocument(nullptr, "NetworkSetupDlg");
    // A null document is no failure: the dialog initializes but leaves OK disabled.
    EXPECT_TRUE(withoutDocument.initialize(nullptr));
    EXPECT_FALSE(withoutDocument.pushButtonOK->isEnabled());
    document->withoutTranslator = true;
    NetworkSetupDlg withoutTranslator(nullptr, "NetworkSetupDlg");
    EXPECT_FALSE(withoutTranslator.initialize(&*document));
}

} // namespace
