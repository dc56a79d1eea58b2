// The external port dialog against the whole document with the Translator
// fake: the range and value from the project, the wait for the chosen
// device's answer, who may edit, and what OK sends.
#include "DevDlgsTestSupport.h"

#include "ExternalDevicePortDlg.h"
#include "GuidPath.h"
#include "MessageBoxScript.h"
#include "SharedGuids.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

// Where the fixture model's port lies, as the overlay keys it.
const QString kPortKey = QStringLiteral("100/3/0/0/4/0");

// The dialog's requests are recorded as text in translator.requests, and a device's answer arrives
// only when a test calls tellPort(). The usual order is addPortDevice(), open(), tellPort():
// opening picks the first connected device and asks for its port at once, so the device, its state
// and its range must be in place before that.
class ExternalPort : public DevDlgFixture {
protected:
    void SetUp() override
    {
        DevDlgFixture::SetUp();
        // A fatal failure in the base SetUp() returns from that function only, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        addFixtureModels();
    }

    void TearDown() override
    {
        // The dialog was given a pointer to the document, so it goes before the base class tears
        // down. The override cursor belongs to the whole application; one left behind would carry
        // over into the next test.
        dialog.reset();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        DevDlgFixture::TearDown();
    }

    // Device n of model TestPort (ID n) in the state, whose port parameter
    // runs from 1024 to 60000 with the value stored.
    void addPortDevice(int n, DWORD state, DWORD stored = 49280, const QString& model = QStringLiteral("TestPort"))
    {
        addDevice(deviceId(n), area, QStringLiteral("Rack %1").arg(n), model, WORD(n));
        setStatus(deviceId(n), state);
        translator.versions.insert(deviceId(n), QStringLiteral("R1.00"));
        // The key joins the device's path with the port's place in the model. The stored value is
        // what the spin box shows until the device itself answers.
        overlay->parameterRanges.insert(deviceId(n) + "/" + kNullGuid + "/17/100|" + kPortKey,
                                        {1024, 60000, 1, stored});
    }

    void open()
    {
        dialog = std::make_unique<ExternalDevicePortDlg>(nullptr, "ExternalDevicePortDlg");
        ASSERT_TRUE(dialog->initialize(&*document));
    }

    // Hands the answer straight to the dialog as a 4-byte record, as if device n had sent it.
    void tellPort(int n, DWORD port) { tellDialog(*dialog, DocGuid::GetExtPort, deviceId(n), int(sizeof port), &port); }

    // A request is kept as command, device and data joined by "|", the data in hex. Cutting off
    // the command leaves "device|data", or "device|" for a request without data such as
    // GetExtPort.
    [[nodiscard]] QStringList requestsOf(const GUID& command) const
    {
        QStringList found;
        for (const QString& request : translator.requests) {
            if (request.startsWith(guidToString(command)))
                found << request.section(QLatin1Char('|'), 1);
        }
        return found;
    }

    std::unique_ptr<ExternalDevicePortDlg> dialog;
};

TEST_F(ExternalPort, TheReportedPortUnchangedClosesWithoutARequest)
{
    addPortDevice(1, 1);
    open();
    EXPECT_EQ(requestsOf(DocGuid::GetExtPort), QStringList{deviceId(1) + "|"});
    EXPECT_TRUE(dialog->isWaiting());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    EXPECT_FALSE(dialog->spinBoxPort->isEnabled());
    EXPECT_EQ(dialog->spinBoxPort->minimum(), 1024);
    EXPECT_EQ(dialog->spinBoxPort->maximum(), 60000);
    // Until the answer comes, the box shows the project's value, not the device's.
    EXPECT_EQ(dialog->spinBoxPort->value(), 49280);
    EXPECT_EQ(dialog->getPortTimer()->interval(), ExternalDevicePortDlg::getTimeoutMs);

    // The answer differs from the stored 49280 on purpose: the box must take the reported 50000,
    // and that becomes the value OK compares with. As the box still holds it, OK closes without a
    // question or a SetExtPort request.
    tellPort(1, 50000);
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_FALSE(dialog->getPortTimer()->isActive());
    EXPECT_EQ(dialog->spinBoxPort->value(), 50000);
    EXPECT_EQ(dialog->reportedPort(), 50000u);
    EXPECT_TRUE(dialog->spinBoxPort->isEnabled());
    EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
    dialog->show();
    saveScreenshot(dialog.get(), QStringLiteral("ExternalDevicePortDlg"));
    MessageBoxScript boxes;
    dialog->pushButtonOK->click();
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(requestsOf(DocGuid::SetExtPort), QStringList());
}

TEST_F(ExternalPort, OkFollowsTheParametersRange)
{
    addPortDevice(1, 1);
    open();
    tellPort(1, 49280);
    const struct {
        DWORD value;
        bool ok;
    } cases[] = {{1023, false}, {1024, true}, {60000, true}, {60001, false}, {0xFFFFFFFF, false}};
    // Both bounds are inclusive. The values go directly to buttonControl() because the spin box
    // would clamp 1023 to 1024 and 60001 to 60000. 0xFFFFFFFF is out of range even if it is read
    // as a signed -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dialog->buttonControl(c.value);
        EXPECT_EQ(dialog->pushButtonOK->isEnabled(), c.ok);
    }
}

// The first device's answer comes after the second was chosen: it is
// another device's, and only the second's answer ends the one wait.
TEST_F(ExternalPort, ASecondChoiceRestartsTheWaitAndOnlyTheChosenDevicesAnswerCounts)
{
    addPortDevice(1, 1, 5000);
    addPortDevice(2, 1, 6000);
    open();
    ASSERT_EQ(dialog->comboBoxDevice->count(), 2);
    EXPECT_EQ(guidToString(dialog->chosenDevice()), deviceId(1));
    // With the timer stopped by hand, finding it active again below proves that the second choice
    // restarted it.
    dialog->getPortTimer()->stop();
    // The slot is called directly because QComboBox emits activated() for a user's choice only,
    // not for setCurrentIndex().
    dialog->comboBoxDevice_activated(1);
    EXPECT_EQ(guidToString(dialog->chosenDevice()), deviceId(2));
    EXPECT_TRUE(dialog->getPortTimer()->isActive());
    EXPECT_EQ(requestsOf(DocGuid::GetExtPort), (QStringList{deviceId(1) + "|", deviceId(2) + "|"}));
    EXPECT_EQ(dialog->spinBoxPort->value(), 6000);

    // The late answer changes nothing: the box keeps the second device's stored 6000, and the wait
    // and its timer go on.
    tellPort(1, 5001);
    EXPECT_TRUE(dialog->isWaiting());
    EXPECT_TRUE(dialog->getPortTimer()->isActive());
    EXPECT_EQ(dialog->spinBoxPort->value(), 6000);
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());

    tellPort(2, 6001);
    EXPECT_FALSE(dialog->isWaiting());
    // Qt stacks override cursors. Had each of the two choices pushed one, a single restore at the
    // end would leave one here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog->spinBoxPort->value(), 6001);
    EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
}

TEST_F(ExternalPort, ThePortIsEditableOnlyOffLineWithTheEditRight)
{
    const struct {
        const char* what;
        DWORD state;
        int rights; // -1: nobody logged on
        bool editable;
    } cases[] = {
        {"offline, nobody logged on", 1, -1, true},
        {"monitoring", 2, -1, false},
        {"synchronised", 3, -1, false},
        {"offline, user with Edit", 1, 0x1, true},
        {"offline, user without Edit", 1, 0x8, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        addPortDevice(n, c.state);
        // One log-on serves both cases with a user. After it, the rights are changed by rewriting
        // the security of role 1 below.
        if (c.rights >= 0 && overlay->currentUser == GUID_NULL)
            logOnUser(DWORD(c.rights));
        if (c.rights >= 0) {
            KXStrInfo roleNumber(QStringLiteral("1"));
            KXRoleInfo role;
            ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), role.record()));
            role.record()->security = DWORD(c.rights);
            ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), role.record()));
        }
        open();
        // arg() replaces both places of "%1", so the third device is looked up as "3:Rack 3".
        const int row = dialog->comboBoxDevice->findText(QStringLiteral("%1:Rack %1").arg(n));
        ASSERT_GE(row, 0);
        dialog->comboBoxDevice_activated(row);
        // 2000 lies within the range and differs from the stored 49280, so the check below shows
        // that the answer is displayed even where the port cannot be edited.
        tellPort(n, 2000);
        EXPECT_EQ(dialog->spinBoxPort->value(), 2000);
        EXPECT_EQ(dialog->spinBoxPort->isEnabled(), c.editable);
        if (c.rights >= 0 && !(DWORD(c.rights) & 0x1)) {
            // Without the right OK may show the value changed, but can
            // only close: the box cannot be edited.
            EXPECT_FALSE(dialog->comboBoxDevice->isEnabled());
        } else {
            EXPECT_EQ(dialog->pushButtonOK->isEnabled(), c.editable);
        }
        dialog.reset();
        // State 0 takes this device out of the next dialog's list, so each case opens with its own
        // device alone.
        setStatus(deviceId(n), 0);
    }
}

TEST_F(ExternalPort, YesSendsTheNewPortAndNoKeepsTheDialog)
{
    addPortDevice(1, 1);
    open();
    dialog->show();
    tellPort(1, 49280);
    // The box now differs from the reported 49280, which is what makes OK ask and send.
    dialog->spinBoxPort->setValue(50001);
    {
        // The scope ends this script before the next one is set up with its own answer.
        MessageBoxScript boxes({MyButton::No});
        dialog->pushButtonOK->click();
        EXPECT_EQ(boxes.texts, QStringList{"Changing port number will interrupt network communication.\nAre you "
                                           "sure you want to change it ?"});
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(requestsOf(DocGuid::SetExtPort), QStringList());
    MessageBoxScript boxes({MyButton::Yes});
    // 50001 is 0xC351; with the low byte first in four bytes it is recorded as 51c30000.
    dialog->pushButtonOK->click();
    // 50001 as an unsigned 32-bit record.
    EXPECT_EQ(requestsOf(DocGuid::SetExtPort), QStringList{deviceId(1) + "|51c30000"});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The right is asked again when OK is pressed.
TEST_F(ExternalPort, OkWithoutTheEditRightSendsNothing)
{
    addPortDevice(1, 1);
    open();
    tellPort(1, 49280);
    dialog->spinBoxPort->setValue(50001);
    // The dialog was opened with nobody logged on, when an off-line port may be edited. Rights of
    // 0x8 lack the edit bit 0x1, so the log-on withdraws the right while a changed port is waiting
    // in the box.
    logOnUser(0x8);
    MessageBoxScript boxes({MyButton::Yes});
    dialog->pushButtonOK->click();
    // A Yes stands ready, yet no box appears: the right is checked before the question is asked.
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(requestsOf(DocGuid::SetExtPort), QStringList());
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    EXPECT_FALSE(dialog->spinBoxPort->isEnabled());
}

TEST_F(ExternalPort, NoAnswerWithinTenSecondsWarnsOnceAndStaysDisabled)
{
    addPortDevice(1, 1);
    open();
    MessageBoxScript boxes;
    // Runs the timeout at once instead of waiting out the interval.
    fireTimer(dialog->getPortTimer());
    EXPECT_EQ(boxes.texts, QStringList{"Could not change the port number."});
    EXPECT_FALSE(dialog->getPortTimer()->isActive());
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The wait is over, but the device's port is still unknown, so there is nothing that may be
    // edited or confirmed.
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    EXPECT_FALSE(dialog->spinBoxPort->isEnabled());
}

TEST_F(ExternalPort, AnRlqDeviceWithoutThePortParameterShowsTheFixedPort)
{
    addPortDevice(1, 1, 49280, QStringLiteral("TestRLQ8"));
    open();
    EXPECT_EQ(dialog->spinBoxPort->value(), ExternalDevicePortDlg::rlqPort);
    EXPECT_FALSE(dialog->spinBoxPort->isEnabled());
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    // The port is fixed, so the device is not asked and no wait begins.
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(requestsOf(DocGuid::GetExtPort), QStringList());
}

TEST_F(ExternalPort, WithoutAConnectedDeviceThereIsNoDevice)
{
    // A device in state 0 does not count as connected and is not offered.
    addPortDevice(1, 0);
    open();
    EXPECT_EQ(dialog->comboBoxDevice->currentText(), "No Device");
    EXPECT_FALSE(dialog->comboBoxDevice->isEnabled());
    EXPECT_FALSE(dialog->spinBoxPort->isEnabled());
    EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
    EXPECT_EQ(translator.requests, QStringList());
    // Without a translator initialize() fails, which a fresh dialog shows.
    document->withoutTranslator = true;
    ExternalDevicePortDlg refused;
    EXPECT_FALSE(refused.initialize(&*document));
}

} // namespace
