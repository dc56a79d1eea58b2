// The transfer of line numbers and delays: reading rebuilds the lines from
// the devices' answers, writing sends every device with a known power state
// its line and delay, and both report the devices that failed, were not sent
// to or stayed silent until the time-out.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "DocPath.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>

namespace {

using Dlg = PowerSequenceSetupDlg;

const QString receiveFailed = QStringLiteral("Failed to receive Power Sequence data from device.");
const QString sendFailed = QStringLiteral("Failed to send Power Sequence data to device.");
const QString timedOut = QStringLiteral("Communication timed out:\n");
const QString received = QStringLiteral("Power Sequence data has been received from device.");
const QString sent = QStringLiteral("Power Sequence data has been sent to device.");
const QString dropEdits = QStringLiteral("Power Sequence setup has been modified.\nAre you sure you want to receive "
                                         "data from device?\nChanges you have made will be lost.");

// What a report box shows: the heading, the devices' labels and, since the
// Translator knows no addresses here, an empty right text for each.
QString reportOf(const QString& heading, const QStringList& labels)
{
    return heading + QLatin1Char('|') + labels.join(QLatin1Char('\n')) + QStringLiteral("\n\n|")
           + QString(labels.size() + 1, QLatin1Char('\n'));
}

class PowerTransfer : public PowerTransferFixture {
protected:
    void SetUp() override
    {
        PowerTransferFixture::SetUp();
        if (HasFatalFailure())
            return;
        addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2);
        addSwitchedAmp(1, 1, 1, QStringLiteral("Left"), 2);
        addSwitchedDevice(2, 2, QStringLiteral("Desk"), 3);
    }

    static QString column(const Dlg& dialog, const QString& path, int column)
    {
        const QTreeWidgetItem* item = dialog.findItem(dialog.listViewDevice, path);
        return item ? item->text(column) : QStringLiteral("<none>");
    }
    // The entry's n-th request, in the order sent.
    [[nodiscard]] RequestTranslator::Sent nth(const QString& path, int n) const { return requestsOf(path).value(n); }
    static void putInLine(Dlg& dialog, unsigned line, const QString& path, unsigned delay)
    {
        dialog.powerLine(line)->insert(path, delay);
        int index = 0;
        ASSERT_TRUE(dialog.comboIndexOf(line, index));
        dialog.setDeviceLine(path, QString::number(line), dialog.comboBoxLine->itemText(index));
    }
};

TEST_F(PowerTransfer, AReadWithoutAKnownPowerStateEmptiesTheLinesAndSendsNothing)
{
    addDevice(deviceId(4), areaGuid(1), QStringLiteral("Plain"), PowerModels::unswitched, 4);
    setEntryState(devicePath(4), 2);
    auto dialog = openTransferDialog();
    dialog->powerLine(1)->insert(devicePath(4), 7);
    dialog->showLine(1);
    // Only the unswitched device has no power state; the others lose theirs.
    for (const QString& path : {devicePath(1), ampPath(1, 1), devicePath(2)})
        dialog->findItem(dialog->listViewDevice, path)->setText(Dlg::DevPower, QString());

    ModalAnswers none({});
    dialog->pushButtonDevToApp->click();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_TRUE(requests->sent.isEmpty());
    EXPECT_FALSE(dialog->transferRunning());
    EXPECT_TRUE(dialog->powerLine(1)->order().isEmpty());
    EXPECT_FALSE(dialog->lineContains(1, devicePath(4)));
    // Not redrawn until a line is shown again.
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 1);
}

TEST_F(PowerTransfer, AReadRebuildsTheLinesFromTheAnswersAndCountsDevices)
{
    auto dialog = openTransferDialog({"1", "3"});
    dialog->setEditMark(devicePath(1), true);
    dialog->setEditMark(devicePath(2), true);
    // Unsent edits are lost to a read only when the user agrees.
    {
        ModalAnswers keep({ModalAnswers::press(MyButton::No)});
        dialog->pushButtonDevToApp->click();
        ASSERT_TRUE(keep.done());
        EXPECT_EQ(keep.seen, QStringList{dropEdits});
        EXPECT_TRUE(requests->sent.isEmpty());
        EXPECT_FALSE(dialog->transferRunning());
    }
    {
        ModalAnswers drop({ModalAnswers::press(MyButton::Yes)});
        dialog->pushButtonDevToApp->click();
        ASSERT_TRUE(drop.done());
    }
    // Line number first, then the delay, of every entry in list order.
    EXPECT_EQ(requests->journal(), (QStringList{
                                       "read:" + devicePath(1) + "/17:" + PowerModels::lineNoAddress + ":0",
                                       "read:" + devicePath(1) + "/17:" + PowerModels::delayAddress + ":0",
                                       "read:" + ampPath(1, 1) + "/17:" + PowerModels::lineNoAddress + ":0",
                                       "read:" + ampPath(1, 1) + "/17:" + PowerModels::delayAddress + ":0",
                                       "read:" + devicePath(2) + "/17:" + PowerModels::lineNoAddress + ":0",
                                       "read:" + devicePath(2) + "/17:" + PowerModels::delayAddress + ":0",
                                   }));
    for (const RequestTranslator::Sent& sent : requests->sent)
        EXPECT_EQ(sent.record->record()->select, 0x10u);
    MyProgressDialog* progress = dialog->transferProgress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_EQ(progress->labelText(), QStringLiteral("Receiving Now..."));
    ASSERT_TRUE(sendTimer(*dialog));
    EXPECT_EQ(sendTimer(*dialog)->interval, Dlg::sendTimeoutMs);

    // An unknown line is made at its sorted place, in the combo and the menu.
    answer(*dialog, nth(devicePath(1), 0), 7);
    EXPECT_EQ(column(*dialog, devicePath(1), Dlg::DevLine), QStringLiteral("Line 007"));
    EXPECT_EQ(column(*dialog, devicePath(1), Dlg::DevLineNumber), QStringLiteral("7"));
    EXPECT_EQ(dialog->comboBoxLine->itemText(2), QStringLiteral("Line 007"));
    EXPECT_EQ(dialog->moveMenu()->actions().size(), 3);
    // The bar counts devices: one still awaits its delay.
    EXPECT_EQ(progress->value(), 0);
    answer(*dialog, nth(devicePath(1), 1), 5);
    EXPECT_EQ(progress->value(), 1);
    unsigned delay = 0;
    EXPECT_TRUE(dialog->powerLine(7)->delay(devicePath(1), delay));
    EXPECT_EQ(delay, 5u);
    EXPECT_EQ(column(*dialog, devicePath(1), Dlg::DevEdit), QString());

    // Line 0 is no line: "---", and its delay is dropped.
    answer(*dialog, nth(ampPath(1, 1), 0), 0);
    answer(*dialog, nth(ampPath(1, 1), 1), 9);
    EXPECT_EQ(column(*dialog, ampPath(1, 1), Dlg::DevLine), QStringLiteral("---"));
    EXPECT_FALSE(dialog->isInAnyLine(ampPath(1, 1)));

    // A line number without its delay shows the line but makes no entry.
    answer(*dialog, nth(devicePath(2), 0), 1);
    ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
    result(*dialog, nth(devicePath(2), 1), 0x80000000);
    ASSERT_TRUE(answers.done());
    EXPECT_EQ(answers.seen, QStringList{reportOf(receiveFailed, {"2:Desk"})});
    EXPECT_EQ(column(*dialog, devicePath(2), Dlg::DevLine), QStringLiteral("Line 001"));
    EXPECT_FALSE(dialog->lineContains(1, devicePath(2)));
    EXPECT_EQ(column(*dialog, devicePath(2), Dlg::DevEdit), QStringLiteral("E"));
    EXPECT_FALSE(dialog->transferRunning());
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 0);
}

TEST_F(PowerTransfer, OnlyAnErrorResultFailsADeviceAndSilenceEndsWithEveryDeviceThatDidNotAnswer)
{
    auto dialog = openTransferDialog();
    dialog->pushButtonDevToApp->click();
    ASSERT_EQ(requests->sent.size(), 6);
    ManualTimer* timer = sendTimer(*dialog);
    ASSERT_TRUE(timer);

    // Done and aborted change nothing: the answer brings the value. An error
    // of a write is no error of this read.
    result(*dialog, nth(devicePath(1), 0), 0);
    result(*dialog, nth(devicePath(1), 0), 0x80000001);
    RequestTranslator::Sent write = nth(devicePath(1), 0);
    write.command = DocGuid::SendParameter;
    result(*dialog, write, 0x80000000);
    EXPECT_EQ(dialog->transferProgress()->value(), 0);
    ASSERT_TRUE(dialog->transferRunning());

    // Each answer restarts the time-out.
    const int starts = timer->starts;
    answer(*dialog, nth(devicePath(1), 0), 0);
    EXPECT_EQ(timer->starts, starts + 1);
    EXPECT_EQ(timer->interval, Dlg::sendTimeoutMs);

    // The amplifier fails before the time-out; the time-out lists it after
    // the silent devices, in path order.
    result(*dialog, nth(ampPath(1, 1), 0), 0x80000000);
    ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
    timer->fire();
    ASSERT_TRUE(answers.done());
    QStringList silent{devicePath(1), devicePath(2)};
    silent.sort();
    const QStringList pending =
        silent.first() == devicePath(1) ? QStringList{"1:Rack", "2:Desk"} : QStringList{"2:Desk", "1:Rack"};
    EXPECT_EQ(answers.seen, QStringList{reportOf(timedOut + receiveFailed, pending + QStringList{"1:Rack - 0:Left"})});
    EXPECT_FALSE(dialog->transferRunning());
    EXPECT_FALSE(dialog->transferProgress());

    // What arrives afterwards belongs to no transfer.
    ModalAnswers none({});
    answer(*dialog, nth(devicePath(2), 0), 3);
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_EQ(column(*dialog, devicePath(2), Dlg::DevLine), QStringLiteral("---"));
}

TEST_F(PowerTransfer, ADeviceWhoseRequestsCannotGoOutIsReportedAndATransferSendingNothingEndsAtOnce)
{
    auto dialog = openTransferDialog();
    requests->refused = QStringList{devicePath(2)};
    dialog->pushButtonDevToApp->click();
    EXPECT_TRUE(requestsOf(devicePath(2)).isEmpty());
    EXPECT_EQ(dialog->transferProgress()->maximum(), 2);
    answer(*dialog, nth(devicePath(1), 0), 0);
    answer(*dialog, nth(devicePath(1), 1), 0);
    answer(*dialog, nth(ampPath(1, 1), 0), 0);
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
        answer(*dialog, nth(ampPath(1, 1), 1), 0);
        ASSERT_TRUE(answers.done());
        EXPECT_EQ(answers.seen, QStringList{reportOf(receiveFailed, {"2:Desk"})});
    }

    // Nothing going out, nothing will answer: no thirty seconds of waiting.
    requests->refused = QStringList{deviceId(1), deviceId(2)};
    ModalAnswers atOnce({ModalAnswers::press(MyButton::Ok)});
    dialog->pushButtonAppToDev->click();
    ASSERT_TRUE(atOnce.done());
    EXPECT_EQ(atOnce.seen, QStringList{reportOf(sendFailed, {"1:Rack", "1:Rack - 0:Left", "2:Desk"})});
    EXPECT_FALSE(dialog->transferRunning());
}

TEST_F(PowerTransfer, AnswersThatArriveWhileTheProgressAdvancesEndTheReadOnce)
{
    auto dialog = openTransferDialog();
    dialog->pushButtonDevToApp->click();
    ASSERT_EQ(requests->sent.size(), 6);
    // As after the toolkit's four seconds: from now on a step of the modal
    // progress may run the event loop.
    dialog->transferProgress()->setMinimumDuration(0);
    // A record of another size is not the answer it claims to be.
    {
        KXPrmInfo record(*nth(devicePath(2), 0).record->record());
        DocPath at(nth(devicePath(2), 0).key);
        dialog->notify(&DocGuid::GetParameter, at.record(), int(kxPrmRecordSize) - 8, record.record());
        QCoreApplication::sendPostedEvents(dialog.get());
    }
    answer(*dialog, nth(devicePath(1), 0), 0);
    answer(*dialog, nth(devicePath(1), 1), 0);
    result(*dialog, nth(ampPath(1, 1), 0), 0x80000000);
    EXPECT_EQ(dialog->transferProgress()->value(), 1);

    // The last two answers wait together; whichever handler ends the read,
    // it ends once, with one report.
    const auto post = [&](const RequestTranslator::Sent& request) {
        DocPath at(request.key);
        dialog->notify(&request.command, at.record(), int(kxPrmRecordSize), request.record->record());
    };
    const RequestTranslator::Sent line = nth(devicePath(2), 0);
    const RequestTranslator::Sent delay = nth(devicePath(2), 1);
    post(line);
    post(delay);
    ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
    // As the event loop delivers them.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.seen, QStringList{reportOf(receiveFailed, {"1:Rack - 0:Left"})});
    EXPECT_FALSE(dialog->transferRunning());
    EXPECT_EQ(column(*dialog, devicePath(2), Dlg::DevLine), QStringLiteral("---"));
}

TEST_F(PowerTransfer, AWriteSendsEveryDeviceItsLineAndDelayAndLine0ToADeviceInNoLine)
{
    auto dialog = openTransferDialog({"1", "3"});
    putInLine(*dialog, 1, devicePath(1), 5);
    putInLine(*dialog, 3, devicePath(2), 10);
    for (const QString& path : {devicePath(1), ampPath(1, 1), devicePath(2)})
        dialog->setEditMark(path, true);
    dialog->pushButtonAppToDev->click();
    EXPECT_EQ(requests->journal(), (QStringList{
                                       "write:" + devicePath(1) + "/17:" + PowerModels::lineNoAddress + ":1",
                                       "write:" + devicePath(1) + "/17:" + PowerModels::delayAddress + ":5",
                                       "write:" + ampPath(1, 1) + "/17:" + PowerModels::lineNoAddress + ":0",
                                       "write:" + devicePath(2) + "/17:" + PowerModels::lineNoAddress + ":3",
                                       "write:" + devicePath(2) + "/17:" + PowerModels::delayAddress + ":10",
                                   }));
    for (const RequestTranslator::Sent& sent : requests->sent)
        EXPECT_EQ(sent.record->record()->select, 0x80000010u);
    ASSERT_TRUE(dialog->transferProgress());
    EXPECT_EQ(dialog->transferProgress()->labelText(), QStringLiteral("Sending Now..."));
    EXPECT_EQ(dialog->transferProgress()->maximum(), 3);
    // Sending clears no mark: only the devices' confirmations do.
    EXPECT_FALSE(dialog->hasNoEditMarks());

    confirm(*dialog, nth(devicePath(1), 0));
    EXPECT_EQ(column(*dialog, devicePath(1), Dlg::DevEdit), QStringLiteral("E"));
    confirm(*dialog, nth(devicePath(1), 1));
    EXPECT_EQ(column(*dialog, devicePath(1), Dlg::DevEdit), QString());
    // The device in no line is sent no delay: its line 0 clears the mark.
    confirm(*dialog, nth(ampPath(1, 1), 0));
    EXPECT_EQ(column(*dialog, ampPath(1, 1), Dlg::DevEdit), QString());
    EXPECT_EQ(dialog->transferProgress()->value(), 2);
    confirm(*dialog, nth(devicePath(2), 0));
    // A write every device took ends with its result too, once.
    ModalAnswers done({ModalAnswers::press(MyButton::Ok)});
    confirm(*dialog, nth(devicePath(2), 1));
    ASSERT_TRUE(done.done());
    EXPECT_EQ(done.seen, QStringList{sent});
    EXPECT_TRUE(dialog->hasNoEditMarks());
    EXPECT_FALSE(dialog->transferRunning());
}

TEST_F(PowerTransfer, AReadEveryDeviceAnswersEndsWithItsResultAndAskingNothingWithoutEdits)
{
    auto dialog = openTransferDialog({"1"});
    ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
    dialog->pushButtonDevToApp->click();
    ASSERT_EQ(requests->sent.size(), 6);
    EXPECT_TRUE(answers.seen.isEmpty()) << "no edits: nothing to ask";
    for (const QString& path : {devicePath(1), ampPath(1, 1), devicePath(2)}) {
        answer(*dialog, nth(path, 0), 1);
        EXPECT_TRUE(answers.seen.isEmpty()) << "a delay still to come";
        answer(*dialog, nth(path, 1), 2);
    }
    ASSERT_TRUE(answers.done());
    EXPECT_EQ(answers.seen, QStringList{received});
    EXPECT_FALSE(dialog->transferRunning());
    EXPECT_TRUE(dialog->lineContains(1, devicePath(2)));
}

TEST_F(PowerTransfer, AStaleLineSendsNoDelayAndJoinsTheFailuresOfATimedOutWrite)
{
    auto dialog = openTransferDialog();
    // A read that missed its delay: the "Line" column shows line 1, which
    // does not hold the device.
    dialog->setDeviceLine(devicePath(1), QStringLiteral("1"), QStringLiteral("Line 001"));
    putInLine(*dialog, 1, devicePath(2), 4);
    dialog->setEditMark(devicePath(1), true);
    dialog->pushButtonAppToDev->click();
    ASSERT_EQ(requestsOf(devicePath(1)).size(), 1);
    EXPECT_EQ(requests->journal().first(), "write:" + devicePath(1) + "/17:" + PowerModels::lineNoAddress + ":1");
    confirm(*dialog, nth(devicePath(1), 0));
    EXPECT_EQ(column(*dialog, devicePath(1), Dlg::DevEdit), QStringLiteral("E"));
    confirm(*dialog, nth(ampPath(1, 1), 0));
    confirm(*dialog, nth(devicePath(2), 0));

    ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
    sendTimer(*dialog)->fire();
    ASSERT_TRUE(answers.done());
    EXPECT_EQ(answers.seen, QStringList{reportOf(timedOut + sendFailed, {"2:Desk", "1:Rack"})});
}

} // namespace
