// Sending the role data: the requests and role memory saves for the online
// devices, the progress dialog and how each way a send ends looks, with a
// recording Translator and results handed in as the document raises them.
#include "AccessTestSupport.h"

#include "GuidPath.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimerEvent>

#include <cstddef>
#include <cstring>

namespace {

// Braced upper-case GUID texts. The tests compare them as strings with what the recorders write,
// so the spelling must match the document's own form.
const QString stack = QStringLiteral("{57AC0000-0000-4000-8000-000000000041}");
const QString control = QStringLiteral("{C0417000-0000-4000-8000-000000000042}");
const QString controlAmp = QStringLiteral("{A4B00000-0000-4000-8000-000000000043}");
const QString setRoleText = QStringLiteral("{755407DF-A662-489B-BB2F-61D17757B1CE}");
const QString ampStateText = QStringLiteral("{C4902005-E63A-46EF-A7B0-E4B70297A9C8}");
// Result codes as a device would answer them. The tests below expect the first to put the device
// in the list of failures, and the second to end the whole send with no message.
constexpr DWORD failed = 0x80000000;
constexpr DWORD aborted = 0x80000001;

// A Qt message handler is a plain function pointer and cannot capture, so the messages land in
// this file-level list. A test clears it before installing the handler.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged << message;
}

} // namespace

// Adds to the project Stack, number 2, and the control device Ctl, number 3, beside the base
// fixture's Rack, number 1. The dialog's reads and writes go through the gate, its requests go to
// trans, and result() plays the document's answers back. A device counts as online only after
// setOnline(), which the tests call before opening the dialog.
class AccessSend : public AccessFixture {
protected:
    void SetUp() override
    {
        // Comes first because addDevice() reads the current area and writes through the event
        // list, and both exist only once the base has opened the document.
        AccessFixture::SetUp();
        addDevice(stack, QStringLiteral("Stack"), QStringLiteral("AccRole"), 2);
        addDevice(control, QStringLiteral("Ctl"), QStringLiteral("WOP3"), 3);
        addAmp(control, controlAmp, QStringLiteral("Amp B"), QStringLiteral("AccRole"), 2);
    }
    void setOnline(const QString& device)
    {
        // The status sits under device and null GUID, the same two-part path that the request
        // results use.
        KXStrInfo path(appendPath(device, QLatin1String(kxNullGuidText)));
        KXRecordArea record{};
        const DWORD state = 1;
        // The state is the leading DWORD of the record; the rest of the area stays zero.
        std::memcpy(record.bytes, &state, sizeof state);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, path.record(), record.bytes));
    }
    void setAdministratorPassword(const QString& password)
    {
        KXUserInfo admin;
        KXStrInfo path(QString::fromLatin1(kxNullGuidText));
        // The null GUID is the Administrator's own id. Reading the record first keeps its other
        // fields as they are when it is written back.
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
        // The record owns its strings as COM task memory, so the old password is freed before its
        // pointer is overwritten. CoTaskMemFree accepts null, which covers a record without one.
        CoTaskMemFree(admin.record()->password);
        admin.record()->password = toWideString(password);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    }
    // The dialog on the gate, with the recording Translator, shown.
    AccessDialog& openRecording()
    {
        // A dialog from an earlier call still points to the old gate, which the next line
        // destroys, so the dialog has to go first. References returned by earlier calls are dead
        // from here on.
        dialog.reset();
        gate = std::make_unique<EventListGate>(init.get());
        gate->recordedSets << DocGuid::AmpState;
        AccessDialog& dlg = openDialog(gate.get());
        // Replaces the translator that the dialog took during initialize(). The pointer counts
        // references on a member of the test, and its Release() deletes nothing, so trans only has
        // to outlive the dialog.
        dlg.translator = KXComPtr<IKXTrans>(&trans);
        dlg.show();
        return dlg;
    }
    // A request result as the document raises it, delivered from the event
    // loop.
    static void result(AccessDialog& dlg, const QString& device, DWORD code, const GUID& command = DocGuid::SetRole)
    {
        // The record names the command being answered, SetRole unless the test says otherwise; the
        // device is known from the path alone.
        KXRESULT record{};
        record.result = code;
        record.guid = command;
        KXStrInfo path(appendPath(device, QLatin1String(kxNullGuidText)));
        EXPECT_EQ(dlg.notify(&DocGuid::RequestResult, path.record(), int(kxResultRecordSize), &record), 0);
        // notify() only posts event 1056. Delivering it here, for this dialog alone, means the
        // result is fully handled when the helper returns, including any message box it opens.
        QCoreApplication::sendPostedEvents(&dlg, 1056);
    }
    static void stepTimer(QTimer* timer)
    {
        // An inactive timer has no id of its own, so the event below would fire nothing and the
        // test would pass for the wrong reason.
        ASSERT_TRUE(timer->isActive());
        // QTimer emits timeout when it receives a timer event carrying its own id, so the sixty
        // seconds pass without waiting.
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }
    // Starts a send to the fixture's Rack and Stack through OK.
    AccessDialog& sendToTwo()
    {
        // The control device stays offline, which makes two requests and a progress maximum of 2.
        // No password is set here; a test that wants one sets it before calling.
        setOnline(AccessIds::device);
        setOnline(stack);
        AccessDialog& dlg = openRecording();
        dlg.pushButtonOK->click();
        return dlg;
    }

    void releaseDocument() override
    {
        // The dialog belongs to the base class and would outlive gate and trans, which are
        // destroyed with this class. Dropping it here, then the gate, then the document, releases
        // each user before what it uses.
        dialog.reset();
        gate.reset();
        AccessFixture::releaseDocument();
    }

    // Answers S_OK by default, so each request is accepted until a test changes requestAnswer.
    RecordingTrans trans;
    std::unique_ptr<EventListGate> gate;
};

// Follows one click on OK through requests, role lists, memory saves and the progress dialog, with
// Rack and the control device online and an Administrator password set.
TEST_F(AccessSend, EachOnlineDeviceGetsTheRolesAndItsSaves)
{
    setOnline(AccessIds::device);
    setOnline(control);
    setAdministratorPassword(QStringLiteral("pw"));
    AccessDialog& dlg = openRecording();
    ASSERT_TRUE(dlg.pushButtonSend->isEnabled());
    // Send is enabled but never seen: its enabled state tells OK whether there is something to
    // send.
    EXPECT_TRUE(dlg.pushButtonSend->isHidden());
    dlg.pushButtonOK->click();
    // Stack is offline: no request; the control device's own first
    // amplifier gets no save.
    const QString size = QString::number(kxRoleRecordSize);
    QStringList requests = trans.requests;
    // The test does not fix which device comes first. After sorting, {C041... stands before
    // {DE71..., as 'C' is below 'D'.
    requests.sort();
    EXPECT_EQ(requests, (QStringList{setRoleText + "|" + control + "/pw|" + size,
                                     setRoleText + "|" + AccessIds::device + "/pw|" + size}));
    // One entry per request, each with the five roles as id and password; the passwords are empty
    // here, so nothing follows the colons.
    EXPECT_EQ(trans.roles, (QStringList{"0:,1:,2:,4:,8:", "0:,1:,2:,4:,8:"}));
    // The saves of a device follow its request: its amplifiers, then itself.
    const QStringList rackSaves{ampStateText + "|" + AccessIds::device + "/" + kxNullGuidText};
    // Amp B is saved under its own GUID and the device itself under the null GUID. Rack was given
    // no amplifier, so it has the second kind only.
    const QStringList controlSaves{ampStateText + "|" + control + "/" + controlAmp,
                                   ampStateText + "|" + control + "/" + kxNullGuidText};
    // The expected order is taken from the first request. If the control device was asked first,
    // its two saves come before Rack's one; a mix of the two devices' saves would fail either way.
    EXPECT_EQ(gate->sets,
              trans.requests.first().contains(control) ? controlSaves + rackSaves : rackSaves + controlSaves);
    ASSERT_TRUE(dlg.progressDialog);
    EXPECT_EQ(dlg.progressDialog->windowTitle(), "Send Role Data");
    EXPECT_EQ(dlg.progressDialog->labelText(), "Sending Now...");
    EXPECT_EQ(dlg.progressDialog->maximum(), 2) << "both devices are counted";
    EXPECT_EQ(dlg.progressDialog->value(), 0);
    ASSERT_TRUE(dlg.progressButton);
    EXPECT_EQ(dlg.progressButton->objectName(), "m_progressBtn");
    EXPECT_EQ(dlg.progressButton->text(), "Cancel");
    EXPECT_FALSE(dlg.pushButtonSend->isEnabled());
    EXPECT_TRUE(dlg.sendTimer->isActive());
    EXPECT_EQ(dlg.sendTimer->interval(), 60000);
    // A repeating timer runs on until it is stopped, so each way a send ends has to stop it; the
    // tests below check that it does.
    EXPECT_FALSE(dlg.sendTimer->isSingleShot());
    EXPECT_TRUE(dlg.isVisible()) << "the send closes the dialog, not OK";
    grab(dlg.progressDialog, QStringLiteral("SendRoleData"));
}

// With no password the key is the bare device GUID, without a trailing slash.
TEST_F(AccessSend, AnEmptyAdministratorPasswordLeavesTheDeviceAlone)
{
    AccessDialog& dlg = sendToTwo();
    ASSERT_EQ(trans.requests.size(), 2);
    // A recorded request reads command|key|size, and section 1 to 1 is the key in the middle.
    QStringList keys{trans.requests.at(0).section('|', 1, 1), trans.requests.at(1).section('|', 1, 1)};
    keys.sort();
    EXPECT_EQ(keys, (QStringList{stack, AccessIds::device}));
    EXPECT_TRUE(dlg.progressDialog);
}

// Send enabled at load, but no request taken: nothing to wait for, Send
// goes off and a second OK closes the dialog.
TEST_F(AccessSend, WithNothingCountedTheDialogStaysForASecondOk)
{
    setOnline(AccessIds::device);
    // The request is still recorded, but its failing answer keeps the device out of the count,
    // which ends at 0.
    trans.requestAnswer = E_FAIL;
    AccessDialog& dlg = openRecording();
    dlg.pushButtonOK->click();
    EXPECT_FALSE(dlg.progressDialog);
    EXPECT_FALSE(dlg.pushButtonSend->isEnabled());
    EXPECT_TRUE(dlg.isVisible());
    dlg.pushButtonOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The last good result must not close anything by itself: the progress dialog waits at Completed,
// and the access dialog is accepted only when its button is clicked.
TEST_F(AccessSend, AllGoodCompletesAndOnlyItsButtonCloses)
{
    AccessDialog& dlg = sendToTwo();
    result(dlg, AccessIds::device, 0);
    ASSERT_TRUE(dlg.progressDialog);
    EXPECT_EQ(dlg.progressDialog->labelText(), "Rack");
    EXPECT_EQ(dlg.progressDialog->value(), 1);
    result(dlg, stack, 0);
    ASSERT_TRUE(dlg.progressDialog);
    EXPECT_EQ(dlg.progressDialog->labelText(), "Completed");
    EXPECT_EQ(dlg.progressButton->text(), "OK");
    EXPECT_TRUE(dlg.progressButton->isEnabled());
    // QProgressDialog's default auto reset clears the value on reaching the maximum, so this holds
    // only while that behaviour is off.
    EXPECT_EQ(dlg.progressDialog->value(), dlg.progressDialog->maximum());
    EXPECT_FALSE(dlg.sendTimer->isActive());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The same button that cancels a running send now accepts the dialog. The request count below
    // tells the two apart, since a cancel would add a third.
    dlg.progressButton->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.progressDialog);
    EXPECT_EQ(trans.requests.size(), 2) << "no abort after a completed send";
}

// Covers both answers to the failure box, Ok closing the dialog and Cancel keeping it open for
// another send, and checks that the list of names does not carry over.
TEST_F(AccessSend, AFailureIsListedOnceAllHaveAnswered)
{
    {
        // The block ends the use of this reference and of the first answers before openRecording()
        // destroys the dialog.
        AccessDialog& dlg = sendToTwo();
        result(dlg, AccessIds::device, failed);
        EXPECT_TRUE(dlg.progressDialog) << "one device still to answer";
        ModalAnswers answers;
        QStringList texts;
        // Queued before the last result, because result() does not return until the box it opens
        // has been closed.
        answers.add(ModalAnswers::box(&texts, MyButton::Ok));
        result(dlg, stack, 0);
        EXPECT_EQ(texts, QStringList{"Could not send data to the device.\n Rack\n"});
        EXPECT_FALSE(dlg.progressDialog);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // Both devices are still online in the document, so the new dialog can send without calling
    // setOnline() again.
    AccessDialog& again = openRecording();
    again.pushButtonOK->click();
    ModalAnswers answers;
    QStringList texts;
    answers.add(ModalAnswers::box(&texts, MyButton::Cancel));
    result(again, stack, failed);
    result(again, AccessIds::device, failed);
    EXPECT_EQ(texts, QStringList{"Could not send data to the device.\n Stack\n Rack\n"}) << "in the order they came";
    EXPECT_TRUE(again.isVisible());
    EXPECT_TRUE(again.pushButtonSend->isEnabled());
    // The next send starts from a clean text.
    again.pushButtonSend_clicked();
    answers.add(ModalAnswers::box(&texts, MyButton::Cancel));
    result(again, AccessIds::device, 0);
    result(again, stack, failed);
    // Rack failed last time but answers well now, so only Stack may appear.
    EXPECT_EQ(texts.last(), "Could not send data to the device.\n Stack\n");
    // Nothing left over means that each expected box did open.
    EXPECT_EQ(answers.pending(), 0);
}

// One abort ends the send for both devices, although Stack has not answered yet. Unlike a failure
// it opens no box, so the script holds no answers.
TEST_F(AccessSend, AnAbortedResultEndsTheSendSilently)
{
    AccessDialog& dlg = sendToTwo();
    ModalAnswers none;
    result(dlg, AccessIds::device, aborted);
    EXPECT_FALSE(dlg.progressDialog);
    EXPECT_FALSE(dlg.sendTimer->isActive());
    EXPECT_TRUE(dlg.pushButtonSend->isEnabled());
    EXPECT_TRUE(dlg.isVisible());
    // The rest finds no progress dialog.
    result(dlg, stack, 0);
    EXPECT_FALSE(dlg.progressDialog);
}

// A result does not end the wait: Rack has answered, Stack has not, and the timer still runs out.
TEST_F(AccessSend, SixtySecondsWithoutAResultTimeOutOnce)
{
    AccessDialog& dlg = sendToTwo();
    result(dlg, AccessIds::device, 0);
    ModalAnswers answers;
    QStringList texts;
    // Without a code the first button is clicked, whatever it is.
    answers.add(ModalAnswers::box(&texts));
    stepTimer(dlg.sendTimer);
    EXPECT_EQ(texts, QStringList{"Communication timed out: \ncould not finish sending data to amp."});
    EXPECT_FALSE(dlg.progressDialog);
    EXPECT_FALSE(dlg.sendTimer->isActive());
    EXPECT_TRUE(dlg.pushButtonSend->isEnabled());
    result(dlg, stack, failed);
    EXPECT_EQ(texts.size(), 1) << "a later result is ignored";
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(dlg.isVisible());
}

// The abort goes out as a third request after the two for the devices, with an empty key, as it is
// meant for the whole send and not for one device.
TEST_F(AccessSend, CancelSendsTheAbortRecord)
{
    AccessDialog& dlg = sendToTwo();
    ASSERT_TRUE(dlg.progressButton);
    dlg.progressButton->click();
    EXPECT_FALSE(dlg.progressDialog);
    EXPECT_TRUE(dlg.pushButtonSend->isEnabled());
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(trans.requests.size(), 3);
    EXPECT_EQ(trans.requests.last(),
              QStringLiteral("{24DBE5C8-8318-4B1C-9CBE-CB209DDC57EC}||%1").arg(kxResultRecordSize));
    // All bytes are zero except the GUID of the command being aborted, placed at its offset in the
    // record. Comparing as hex keeps a mismatch readable.
    QByteArray expected(int(kxResultRecordSize), '\0');
    std::memcpy(expected.data() + offsetof(KXRESULT, guid), &DocGuid::SetRole, sizeof(GUID));
    EXPECT_EQ(trans.abortRecord.toHex(), expected.toHex());
    // Results that follow find no progress dialog.
    result(dlg, AccessIds::device, aborted);
    result(dlg, stack, 0);
    EXPECT_FALSE(dlg.progressDialog);
}

// Three notifications that must be ignored: a result for another command, a result record 4 bytes
// too short, and a full-sized record under another event type.
TEST_F(AccessSend, OtherResultsChangeNothing)
{
    AccessDialog& dlg = sendToTwo();
    result(dlg, AccessIds::device, 0, DocGuid::Clock);
    KXRESULT record{};
    record.guid = DocGuid::SetRole;
    KXStrInfo path(AccessIds::device);
    dlg.notify(&DocGuid::RequestResult, path.record(), int(kxResultRecordSize) - 4, &record);
    dlg.notify(&DocGuid::DeviceStatus, path.record(), int(kxResultRecordSize), &record);
    // Delivers whatever was posted after all, so the checks below also cover the handling and not
    // just notify().
    QCoreApplication::sendPostedEvents(&dlg, 1056);
    ASSERT_TRUE(dlg.progressDialog);
    EXPECT_EQ(dlg.progressDialog->value(), 0);
    EXPECT_EQ(dlg.progressDialog->labelText(), "Sending Now...");
}

// Mended: each device sent to counts once, others not at all, and one whose
// record is gone is still counted, by its GUID text.
TEST_F(AccessSend, EachDeviceSentToCountsOnce)
{
    AccessDialog& dlg = sendToTwo();
    result(dlg, AccessIds::device, 0);
    result(dlg, AccessIds::device, 0);
    // The control device is offline and was never sent to, and the next GUID belongs to no device.
    // Of these four results only the first counts, which leaves the value at 1 of 2.
    result(dlg, control, 0);
    result(dlg, QStringLiteral("{99999999-0000-4000-8000-000000000000}"), failed);
    ASSERT_TRUE(dlg.progressDialog);
    EXPECT_EQ(dlg.progressDialog->value(), 1);
    EXPECT_NE(dlg.progressDialog->labelText(), "Completed");

    KXDevInfo gone;
    KXStrInfo path(stack);
    // The record is read first because the removal is handed the record as well as the path.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), gone.record()));
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, path.record(), gone.record()));
    ModalAnswers answers;
    QStringList texts;
    answers.add(ModalAnswers::box(&texts, MyButton::Cancel));
    result(dlg, stack, failed);
    // With no record there is no label, so the GUID text stands in. The failure reported for the
    // unknown GUID above must not appear in this list.
    EXPECT_EQ(texts, QStringList{"Could not send data to the device.\n " + stack + "\n"});
    EXPECT_FALSE(dlg.progressDialog);
}

// A result arriving while another is handled waits for it: the count ends
// once, with the second result handled after the first.
TEST_F(AccessSend, AResultDuringAnUpdateWaitsItsTurn)
{
    // Calls notify() directly, since result() would deliver each event before the next one is
    // posted.
    AccessDialog& dlg = sendToTwo();
    KXRESULT record{};
    record.guid = DocGuid::SetRole;
    KXStrInfo first(appendPath(AccessIds::device, QLatin1String(kxNullGuidText)));
    KXStrInfo second(appendPath(stack, QLatin1String(kxNullGuidText)));
    dlg.notify(&DocGuid::RequestResult, first.record(), int(kxResultRecordSize), &record);
    dlg.notify(&DocGuid::RequestResult, second.record(), int(kxResultRecordSize), &record);
    // Both events posted; the modal progress dialog's update delivers the
    // second while the first is handled.
    QCoreApplication::sendPostedEvents(&dlg, 1056);
    ASSERT_TRUE(dlg.progressDialog);
    EXPECT_EQ(dlg.progressDialog->labelText(), "Completed");
    // Were the second result handled inside the first, or lost, the count could end twice or stop
    // at 1.
    EXPECT_EQ(dlg.progressDialog->value(), 2);
}

TEST_F(AccessSend, TheTraceOfARequestShowsNoPassword)
{
    setAdministratorPassword(QStringLiteral("Secr3t"));
    // Turns the debug trace on for this category; without it there would be nothing to search for
    // the password.
    QLoggingCategory::setFilterRules(QStringLiteral("tarnel.app.access.debug=true"));
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    sendToTwo();
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise keep
    // the handler installed for the tests that follow.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(trans.requests.size(), 2);
    EXPECT_TRUE(trans.requests.first().contains("/Secr3t")) << "the Translator gets it";
    // Proves that the requests were traced at all; an empty log would pass the password check
    // without showing anything.
    EXPECT_TRUE(logged.join('\n').contains(AccessIds::device));
    for (const QString& line : std::as_const(logged))
        EXPECT_FALSE(line.contains("Secr3t")) << line.toStdString();
}
