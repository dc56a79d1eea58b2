// The alert setup window against the whole document: its device list per
// alert group, its buttons, its close question and its transfers, with the
// Translator answered by the test through the window's notification entry.

#include "AlertTestSupport.h"

#include "AlertPassDlg.h"
#include "AlertSetupFile.h"
#include "GuidPath.h"
#include "KXData.h"
#include "ManualDialogTimer.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "NewAlertSetup.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QtEndian>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstring>

namespace {

// Stock list for the groups whose contents the tests hardly look at (2, 14 and 4): two alerts, in
// the field order id, name, kind, type, fault, memory, component, element, parameter. Tests that
// go into channels or parameters use groupOneEntries() instead.
const QList<AlertListEntry> plainEntries = {
    {100, "Protection", 0, 1, 1, 0, 0, {}, {}},
    {500, "Line voltage", 5, 3, 0, 0, 0, {}, {}},
};

// Builds the "device/amplifier" key by which the window, the requests and the stored passwords
// name a unit. Amplifier 0 stands for the device itself: key(3, 0) is the GUID of device 3, a
// slash and the null GUID.
QString key(int device, int amp)
{
    return deviceId(device) + QLatin1Char('/') + (amp ? ampId(amp) : QString::fromLatin1(kxNullGuidText));
}

// Flattens a dialog to one string the tests can compare. A message box gives its text alone;
// another dialog gives its non-empty labels, then its text edits, joined by "|". So a "|" in an
// expected text tells that a dialog with several parts was shown, not a message box.
QString textOf(QDialog* dialog)
{
    // This test comes first because a message box is a QDialog with labels of its own, which the
    // search below would pick up as well.
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return box->text();
    QStringList parts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            parts << label->text();
    }
    for (const QTextEdit* edit : dialog->findChildren<QTextEdit*>())
        parts << edit->toPlainText();
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Opens the window with its clock and its modal dialogs replaced: the timer runs out only when a
// test fires it, and answer() settles each dialog without an event loop and logs it in "seen". A
// test therefore runs in a fixed order: queue the answers, click, check translator.requests, then
// play the Translator with result().
class AlertWindow : public AlertFixture {
protected:
    void SetUp() override
    {
        AlertFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
        // here before its document is used.
        if (HasFatalFailure())
            return;
        writeModel("AlertAmpB", alertModelDescription("AlertAmpB", "1", "HY", 0));
        writeModel("AlertTwo", alertModelDescription("AlertTwo", "2", "DW", 4));
        writeModel("AlertFourteen", alertModelDescription("AlertFourteen", "14", "", 0));
        writeModel("AlertFour", alertModelDescription("AlertFour", "4", "QN", 0));
        writeList(QStringLiteral("1"), alertListFile(groupOneEntries()));
        writeList(QStringLiteral("2"), alertListFile(plainEntries));
        writeList(QStringLiteral("14"), alertListFile(plainEntries));
        writeList(QStringLiteral("4"), alertListFile(plainEntries));
        // Group 1: amplifier 1 of device 1 (the base fixture's) and two of
        // device 2; group 2 the device itself; group 14 and 4 one each; an
        // amplifier without status is no alert unit.
        addDevice(deviceId(2), areaGuid(1), QStringLiteral("Stage"), QStringLiteral("AlertAmpB"), 10);
        addAmp(deviceId(2), ampId(2), QStringLiteral("AlertAmpB"), 1, QStringLiteral("Left"));
        // The amplifier number is counted from 1 here but shown from 0: 11 appears as "10:Right"
        // and the 1 of "Left" as "0:Left". The device number is shown unchanged, so "Stage" stays
        // 10.
        addAmp(deviceId(2), ampId(3), QStringLiteral("AlertAmpB"), 11, QStringLiteral("Right"));
        addAmp(deviceId(2), ampId(6), QStringLiteral("AlertAmpB"), 2, QStringLiteral("Silent"));
        // No amplifier is added to this device, so it is listed through its null-GUID unit, key(3,
        // 0).
        addDevice(deviceId(3), areaGuid(1), QStringLiteral("Side"), QStringLiteral("AlertTwo"), 3);
        addDevice(deviceId(4), areaGuid(1), QStringLiteral("Tower"), QStringLiteral("AlertFourteen"), 4);
        addAmp(deviceId(4), ampId(4), QStringLiteral("AlertFourteen"), 1, QStringLiteral("Top"));
        addDevice(deviceId(5), areaGuid(1), QStringLiteral("Four"), QStringLiteral("AlertFour"), 5);
        addAmp(deviceId(5), ampId(5), QStringLiteral("AlertFour"), 1, QStringLiteral("Low"));
    }

    // The window was given a pointer to the document, so it must go before the base class takes
    // the document down.
    void TearDown() override
    {
        window.reset();
        AlertFixture::TearDown();
    }

    // Writes a model description into the application's "Devices" folder under the bare model
    // name. The file is flushed and closed when the QFile leaves scope, so a window opened
    // afterwards reads it complete. A failed open marks the test as failed but leaves only this
    // helper.
    void writeModel(const char* model, const QByteArray& text)
    {
        QFile file(appDir + QStringLiteral("/Devices/") + QLatin1String(model));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Puts a device status record for one amplifier into the document. Only the leading status
    // word is set, the rest of the record stays zero. With a status of 1 the amplifier counts as
    // an alert unit.
    void setAmpStatus(const QString& ampKey, DWORD status)
    {
        KXStrInfo path(ampKey);
        KXRecordArea record{};
        std::memcpy(record.bytes, &status, sizeof status);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, path.record(), record.bytes));
    }

    // Gives every alert unit of the fixture a status except key(2, 6), which the list must leave
    // out. The group 4 amplifier gets one too, so its absence from the combo box comes from its
    // group and not from a missing status. Call it before open(), which builds the list.
    void listAll()
    {
        for (const QString& k : {key(1, 1), key(2, 2), key(2, 3), key(3, 0), key(4, 4), key(5, 5)})
            setAmpStatus(k, 1);
    }

    // Timer and modal runner are set before the document, so that nothing setDocument() starts or
    // shows can wait for a real clock or a real user. The optional key names the unit to select;
    // an empty one leaves the choice to the window. Statuses, models and list files must be in
    // place by then.
    void open(const QString& ampKey = QString())
    {
        window.emplace();
        timer = new ManualTimer;
        window->setTimer(timer);
        window->setModalRunner([this](QDialog* dialog) { return answer(dialog); });
        ASSERT_TRUE(window->setDocument(&*document, ampKey));
    }

    // Stands in for running a dialog: it logs the dialog in "seen" and returns the code the window
    // would have got from the user. Password prompts, the new password dialog and everything else
    // are told apart by type, and the order of "seen" is the order of showing.
    int answer(QDialog* dialog)
    {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            seen << QStringLiteral("input:") + input->labelText();
            EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
            // With nothing left in "typed" the prompt is cancelled. A test that expects no prompt
            // therefore leaves "typed" empty, and one that wants a second prompt cancelled queues
            // a single password.
            if (typed.isEmpty())
                return QDialog::Rejected;
            input->setTextValue(typed.takeFirst());
            return QDialog::Accepted;
        }
        if (auto* pass = qobject_cast<AlertPassDlg*>(dialog)) {
            seen << QStringLiteral("new password");
            pass->lineEditNewPass->setText(newPassword);
            pass->lineEditConfirm->setText(newPassword);
            pass->accept();
            // The dialog's own result is passed on, so the window sees what accept() made of the
            // two equal entries and not an assumed success.
            return pass->result();
        }
        seen << textOf(dialog);
        if (whileBoxOpen) {
            auto run = std::move(whileBoxOpen);
            run();
        }
        // Boxes without a queued answer are confirmed with OK, so a test queues answers only up to
        // the last one that differs.
        return boxAnswers.isEmpty() ? MyButton::Ok : boxAnswers.takeFirst();
    }

    // The Translator's result for an amplifier, as the document broadcasts it.
    void result(const QString& ampKey, const GUID& command, DWORD code)
    {
        KXRESULT record{};
        record.result = code;
        record.guid = command;
        KXStrInfo path(ampKey);
        window->notify(&DocGuid::RequestResult, path.record(), int(kxResultRecordSize), &record);
        QCoreApplication::processEvents();
    }

    // Replaces the selection as a whole, whatever was selected before. A key without a row fails
    // the test, and the keys after it are then not selected.
    void select(const QStringList& keys)
    {
        window->listViewDevice->clearSelection();
        for (const QString& k : keys) {
            QTreeWidgetItem* row = window->rowOfKey(k);
            ASSERT_TRUE(row) << k.toStdString();
            row->setSelected(true);
        }
    }

    // Stores a password as one the amplifier has already accepted, with the pending mark taken
    // off, so that a send uses it without a prompt. The group is fixed to "1", so only keys of
    // that group belong here.
    void storePassword(const QString& ampKey, const QString& password)
    {
        window->core().items().setPassword(QStringLiteral("1"), ampKey, password);
        window->core().items().clearPasswordPending(QStringLiteral("1"), ampKey);
    }

    std::optional<NewAlertSetup> window;
    // Handed to the window in open() and kept here only to be watched and fired. The fixture does
    // not delete it.
    ManualTimer* timer = nullptr;
    // Each dialog shown so far, in order. Password prompts carry the prefix "input:", which keeps
    // them apart from boxes with similar text.
    QStringList seen;
    // Answers for password prompts, taken from the front, one per prompt.
    QStringList typed;
    QString newPassword = QStringLiteral("New1");
    QList<int> boxAnswers;
    std::function<void()> whileBoxOpen;
};

// Runs without listAll(): the devices exist, but no unit has a status, so no group comes up at all
// and every transfer has to be off.
TEST_F(AlertWindow, NoAmplifierLeavesTheComboEmptyAndTransfersOff)
{
    open();
    EXPECT_EQ(window->comboBoxDevType->count(), 0);
    EXPECT_EQ(window->listViewDevice->topLevelItemCount(), 0);
    EXPECT_FALSE(window->pushButtonDownloadList->isEnabled());
    EXPECT_FALSE(window->pushButtonUploadList->isEnabled());
    EXPECT_FALSE(window->pushButtonSendPass->isEnabled());
    EXPECT_FALSE(window->pushButtonImport->isEnabled());
}

// Groups in numeric order, 14 among them and 4 left out; the null-GUID unit
// is its device's own row; the amplifier without status is missing.
TEST_F(AlertWindow, ListsTheGroupsAndTheirRows)
{
    listAll();
    open();
    QStringList titles;
    for (int i = 0; i < window->comboBoxDevType->count(); ++i)
        titles << window->comboBoxDevType->itemText(i);
    // Numeric order matters here: sorted as text, "14" would come between "1" and "2". Its model
    // was written with an empty series, and the title falls back to "alert14".
    EXPECT_EQ(titles, (QStringList{"GRx / HY", "DW", "alert14"}));
    EXPECT_EQ(window->currentGroup(), QStringLiteral("1"));
    // Amplifier 6 was added to the document but given no status, so it must have no row.
    EXPECT_FALSE(window->rowOfKey(key(2, 6)));
    ASSERT_TRUE(window->rowOfKey(key(2, 3)));
    EXPECT_EQ(window->rowOfKey(key(2, 3))->text(0), QStringLiteral("10:Right"));
    QTreeWidgetItem* stage = window->rowOfKey(key(2, 3))->parent();
    ASSERT_TRUE(stage);
    EXPECT_FALSE(stage->flags() & Qt::ItemIsSelectable) << "a device with amplifiers is only their heading";
    EXPECT_EQ(stage->text(1), QStringLiteral("10"));
    // The first enabled row, depth first, in ID order: device 1 (ID 7)
    // before device 2 (ID 10).
    EXPECT_EQ(window->listViewDevice->selectedItems().size(), 1);
    EXPECT_TRUE(window->rowOfKey(key(1, 1))->isSelected());
    EXPECT_TRUE(window->pushButtonDownloadList->isEnabled());
    // An address is shown whole, within the text margins of the usual styles.
    for (const char* address : {"127.000.000.010", "255.255.255.255", "192.168.100.200"})
        EXPECT_GT(window->listViewDevice->columnWidth(2),
                  window->listViewDevice->fontMetrics().horizontalAdvance(QLatin1String(address)) + 4)
            << address;

    // Setting the index in code does not emit activated(), which Qt sends only for a user's
    // choice. The test emits it itself, and the window then switches the group.
    window->comboBoxDevType->setCurrentIndex(1);
    emit window->comboBoxDevType->activated(1);
    ASSERT_EQ(window->listViewDevice->topLevelItemCount(), 1);
    QTreeWidgetItem* side = window->listViewDevice->topLevelItem(0);
    EXPECT_EQ(side->text(0), QStringLiteral("Side"));
    EXPECT_EQ(side->childCount(), 0);
    EXPECT_TRUE(side->flags() & Qt::ItemIsSelectable);
    // Column 4 holds the unit's key, which the selection test below reads back as well.
    EXPECT_EQ(side->text(4), key(3, 0));
}

TEST_F(AlertWindow, OpeningWithAKeySelectsItsGroupAndRow)
{
    listAll();
    open(key(4, 4));
    EXPECT_EQ(window->currentGroup(), QStringLiteral("14"));
    EXPECT_EQ(window->listViewDevice->selectedItems(), QList<QTreeWidgetItem*>{window->rowOfKey(key(4, 4))});
    ASSERT_TRUE(window->currentAlertList());
    EXPECT_EQ(window->currentAlertList()->objectName(), QStringLiteral("newAlertList14"));
}

TEST_F(AlertWindow, HexadecimalIds)
{
    listAll();
    // The setting is made before the window opens, so the rows are built with it. Amplifier number
    // 11 is shown as 10, which gives "0Ah", and device number 10 gives the same.
    setHexIds(true);
    open(key(2, 3));
    QTreeWidgetItem* right = window->rowOfKey(key(2, 3));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->text(0), QStringLiteral("0Ah:Right"));
    EXPECT_EQ(right->parent()->text(1), QStringLiteral("0Ah"));
}

TEST_F(AlertWindow, TwoRowsEnableSendingOnly)
{
    listAll();
    open();
    select({key(1, 1), key(2, 2)});
    EXPECT_FALSE(window->pushButtonDownloadList->isEnabled());
    EXPECT_TRUE(window->pushButtonUploadList->isEnabled());
    EXPECT_TRUE(window->pushButtonSendPass->isEnabled());
}

// A cell edit alone marks the page: closing and receiving both ask, and
// Cancel keeps what was edited.
TEST_F(AlertWindow, ACellEditMakesCloseAndReceiveAsk)
{
    listAll();
    open();
    window->show();
    QTreeWidget* page = window->currentAlertList();
    ASSERT_TRUE(page);
    QTreeWidgetItem* protection = page->topLevelItem(0)->child(0);
    page->setCurrentItem(protection);
    protection->setText(AlertColumn::Type, QStringLiteral("Warning"));

    // Two answers for three questions: the first close and the receive are cancelled, and the last
    // close finds the list empty and gets the default OK.
    boxAnswers = {MyButton::Cancel, MyButton::Cancel};
    window->reject();
    EXPECT_TRUE(window->isVisible());
    window->pushButtonDownloadList->click();
    EXPECT_EQ(seen, (QStringList{"Alert Setup has been modified.\nAre you sure you want to close this window? "
                                 "\nChanges you have made will be lost.",
                                 "Alert Setup has been modified.\nAre you sure you want to receive data from "
                                 "device?\nChanges you have made will be lost."}));
    // Cancel has to stop the receive before a request goes out, not merely keep the page from
    // being filled.
    EXPECT_TRUE(translator.requests.isEmpty());
    window->reject();
    EXPECT_FALSE(window->isVisible()) << "OK closes";
}

// A receive fills the page from the file the Translator left, marks the row
// and removes the file; an import takes the mark off again.
TEST_F(AlertWindow, ReceiveShowsTheSetupAndImportTakesTheMarkOff)
{
    listAll();
    open();
    select({key(1, 1)});
    window->pushButtonDownloadList->click();
    ASSERT_EQ(translator.requests.size(), 1);
    // A request is "command|password|units". A receive needs no password, so the field between the
    // two bars is empty.
    EXPECT_EQ(translator.requests.first(), QStringLiteral("{40E04336-3405-4939-909B-7E92A7746322}|%1|").arg(key(1, 1)));
    EXPECT_TRUE(timer->active);
    EXPECT_EQ(timer->interval, 30000);

    // The rule as the setup file holds it, with its numbers big-endian. All fields not set below
    // are zero, among them whatever would switch the alert on, hence the unchecked box expected
    // later.
    auto rule = std::make_shared<T_ALRT_FL_RULE_ITEM>();
    std::memset(rule.get(), 0, sizeof *rule);
    rule->alertId = qToBigEndian(quint32(100));
    rule->alertType = qToBigEndian(quint16(2));
    rule->faultOutput = qToBigEndian(quint16(1));
    AlertSetupFile file;
    file.build({rule});
    const QString folder = window->core().alertFolder(key(1, 1));
    // The file must lie in the unit's alert folder before the result is reported, because the
    // window reads it while handling that result.
    ASSERT_TRUE(file.save(folder));
    QTreeWidget* page = window->currentAlertList();
    QTreeWidgetItem* protection = page->topLevelItem(0)->child(0);
    // Switched on beforehand, so that the unchecked state after the receive can only come from the
    // received rule.
    protection->setCheckState(0, Qt::Checked);

    result(key(1, 1), DocGuid::GetAlert, AlertTransfer::kDone);
    EXPECT_TRUE(window->pendingRequests().isEmpty());
    EXPECT_FALSE(timer->active);
    EXPECT_EQ(window->rowOfKey(key(1, 1))->text(3), QStringLiteral("*"));
    EXPECT_EQ(protection->checkState(0), Qt::Unchecked) << "the received rule switches it off";
    EXPECT_EQ(protection->text(AlertColumn::Type), alertTypeText(2));
    // Filling the page from a received file changes its cells too, but must not count as an edit,
    // or the next close would ask about lost changes.
    EXPECT_FALSE(AlertSetupCore::hasModified(page));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/ALRT_SETUP.DAT")));
    EXPECT_EQ(seen, QStringList{"Alert Setup data has been received from device."})
        << "the receive ends with its result";

    const QString exported = appDir + QStringLiteral("/setup.ax1");
    ASSERT_TRUE(window->core().writeExportFile(exported, QStringLiteral("1"), page, true, &*window));
    // Set up before the click, because the import's file dialog blocks until it is answered.
    answerNextModal([exported](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(chooser);
        chooser->selectFile(exported);
        // QFileDialog overrides accept() as a protected member. Through the QDialog base the call
        // is allowed and still reaches the override.
        static_cast<QDialog*>(chooser)->accept();
    });
    window->pushButtonImport->click();
    EXPECT_TRUE(window->rowOfKey(key(1, 1))->text(3).isEmpty());
}

TEST_F(AlertWindow, AFailedReceiveNamesTheAmplifier)
{
    listAll();
    open();
    select({key(2, 3)});
    window->pushButtonDownloadList->click();
    result(key(2, 3), DocGuid::GetAlert, AlertTransfer::kFailed);
    // The receive's end names it once more, as a send's does.
    EXPECT_EQ(seen, (QStringList{"10:Stage/10:Right|Failed to receive Alert Setup data from device.",
                                 "Failed to receive Alert Setup data from device.\n10:Stage/10:Right"}));
    EXPECT_TRUE(window->rowOfKey(key(2, 3))->text(3).isEmpty());
}

// Three amplifiers with two stored passwords give two requests, the one
// with a "/" whole; an amplifier that refuses its password is asked for
// another and done after its second result.
TEST_F(AlertWindow, SendGroupsByPasswordAndAsksAgainOnARefusal)
{
    listAll();
    open();
    storePassword(key(1, 1), QStringLiteral("a/b"));
    storePassword(key(2, 2), QStringLiteral("same"));
    storePassword(key(2, 3), QStringLiteral("same"));
    select({key(1, 1), key(2, 2), key(2, 3)});
    window->pushButtonUploadList->click();
    EXPECT_TRUE(seen.isEmpty()) << "no password is missing";
    // Units sharing a password travel in one request, separated by commas. Here "a/b" goes to one
    // amplifier and "same" to two, which makes two requests for three amplifiers.
    EXPECT_EQ(
        translator.requests,
        (QStringList{QStringLiteral("{B8A4F14F-726B-4179-8CCF-06AAEEB9B300}|a/b|%1").arg(key(1, 1)),
                     QStringLiteral("{B8A4F14F-726B-4179-8CCF-06AAEEB9B300}|same|%1,%2").arg(key(2, 2), key(2, 3))}));
    // The setup is written once per amplifier, into its own folder, even where one request serves
    // several.
    for (const QString& k : {key(1, 1), key(2, 2), key(2, 3)})
        EXPECT_TRUE(QFile::exists(window->core().alertFolder(k) + QStringLiteral("/ALRT_SETUP.DAT")));
    EXPECT_EQ(window->pendingRequests().size(), 3);

    typed = {QStringLiteral("other")};
    const int starts = timer->starts;
    // The refusal prompts for this amplifier alone: "other" is taken from the queue, a new request
    // names only key(2, 2), and the amplifier stays pending until its second result.
    result(key(2, 2), DocGuid::SetAlert, AlertTransfer::kPasswordRefused);
    EXPECT_EQ(seen, QStringList{"input:10:Stage/0:Left has different Alert Setup password.\nPlease enter Alert "
                                "Setup password for this device."});
    EXPECT_EQ(translator.requests.last(),
              QStringLiteral("{B8A4F14F-726B-4179-8CCF-06AAEEB9B300}|other|%1").arg(key(2, 2)));
    EXPECT_EQ(timer->starts, starts + 1) << "the prompt's end restarts the full wait";
    EXPECT_TRUE(window->pendingRequests().contains(key(2, 2)));

    result(key(1, 1), DocGuid::SetAlert, AlertTransfer::kDone);
    // An aborted amplifier is finished as well, but as a failure. The closing box has to wait,
    // since key(2, 2) has not answered yet.
    result(key(2, 3), DocGuid::SetAlert, AlertTransfer::kAborted);
    EXPECT_EQ(window->pendingRequests().keys(), QStringList{key(2, 2)});
    result(key(2, 2), DocGuid::SetAlert, AlertTransfer::kDone);
    EXPECT_TRUE(window->pendingRequests().isEmpty());
    EXPECT_FALSE(timer->active);
    // Success makes the prompted password the stored one and takes its pending mark off, so the
    // next send can use it without asking.
    EXPECT_FALSE(window->core().items().passwordPending(QStringLiteral("1"), key(2, 2)));
    QString stored;
    window->core().items().password(QStringLiteral("1"), key(2, 2), stored);
    EXPECT_EQ(stored, QStringLiteral("other"));
    // The send ends with its result: the aborted amplifier did not take it.
    ASSERT_EQ(seen.size(), 2) << qPrintable(seen.join('|'));
    EXPECT_TRUE(seen.last().startsWith(QStringLiteral("Failed to send Alert Setup data to device.\n")))
        << qPrintable(seen.last());
    EXPECT_FALSE(seen.last().contains(QStringLiteral("0:Left"))) << "the amplifier that took it is not named";

    // A send every amplifier takes says so once, when the last has answered.
    seen.clear();
    // Both passwords are known by now, "a/b" and the newly accepted "other", so no prompt gets
    // into "seen". The amplifier that aborted is left out of this selection.
    select({key(1, 1), key(2, 2)});
    window->pushButtonUploadList->click();
    result(key(1, 1), DocGuid::SetAlert, AlertTransfer::kDone);
    EXPECT_TRUE(seen.isEmpty()) << "one amplifier still to answer";
    result(key(2, 2), DocGuid::SetAlert, AlertTransfer::kDone);
    EXPECT_EQ(seen, QStringList{"Alert Setup data has been sent to device."});
}

TEST_F(AlertWindow, ACancelledPromptEndsThatAmplifierSilently)
{
    listAll();
    open();
    select({key(1, 1), key(2, 2)});
    // One entry serves both amplifiers, as neither has a stored password and the window asks once
    // for all. It is used up by that prompt, so the one after the refusal is cancelled.
    typed = {QStringLiteral("first")};
    window->pushButtonUploadList->click();
    ASSERT_EQ(seen, QStringList{"input:Please enter current alert setup password."});
    ASSERT_EQ(translator.requests.size(), 1);
    EXPECT_TRUE(translator.requests.first().contains(QStringLiteral("|first|")));

    result(key(2, 2), DocGuid::SetAlert, AlertTransfer::kPasswordRefused);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(window->pendingRequests().keys(), QStringList{key(1, 1)});
    EXPECT_TRUE(timer->active) << "the others still wait";
    // The cancelled amplifier is dropped from the pending ones without a further request, while
    // key(1, 1) keeps waiting.
    EXPECT_EQ(translator.requests.size(), 1);
}

TEST_F(AlertWindow, TimeOutsNameTheirTransfer)
{
    listAll();
    open();
    // The buttons are held as member pointers, so that one loop can press each on the open window.
    // The text must name the transfer that was running, not just the time-out.
    const struct {
        const char* name;
        QPushButton* NewAlertSetup::*button;
        const char* text;
    } cases[] = {
        {"receive", &NewAlertSetup::pushButtonDownloadList,
         "Communication timed out: \nfailed to receive Alert Setup data from device."},
        {"send", &NewAlertSetup::pushButtonUploadList,
         "Communication timed out: \nfailed to send Alert Setup data to device."},
        {"password", &NewAlertSetup::pushButtonSendPass,
         "Communication timed out: \nfailed to send Alert Setup Password to device."},
    };
    storePassword(key(1, 1), QStringLiteral("pw"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        select({key(1, 1)});
        ((*window).*c.button)->click();
        ASSERT_TRUE(timer->active);
        // Stands for the full wait running out without an answer.
        timer->fire();
        EXPECT_TRUE(window->pendingRequests().isEmpty());
        EXPECT_EQ(seen.last(), QString::fromLatin1(c.text));
        const int shown = int(seen.size());
        // Nothing is pending any more, so this result finds no transfer to belong to and must not
        // open another box.
        result(key(1, 1), DocGuid::SetAlert, AlertTransfer::kFailed);
        EXPECT_EQ(seen.size(), shown) << "a late result is ignored";
    }
}

// The change carries both passwords escaped so that the Translator splits
// them at the one "/" between them.
TEST_F(AlertWindow, PasswordChangeSendsBothPasswordsApart)
{
    // A slash inside a password becomes "%2F", which leaves the separator as the only bare one.
    // The percent sign is escaped too: "%2F" typed as a password becomes "%252F" and decodes back
    // to itself instead of to a slash. An empty current password leaves nothing before the
    // separator.
    EXPECT_EQ(AlertTransfer::passwordChangeText(QStringLiteral("a/b"), QStringLiteral("c")), QStringLiteral("a%2Fb/c"));
    EXPECT_EQ(AlertTransfer::passwordChangeText(QString(), QStringLiteral("n")), QStringLiteral("/n"));
    EXPECT_EQ(AlertTransfer::passwordChangeText(QStringLiteral("%2F"), QStringLiteral("x")), QStringLiteral("%252F/x"));

    listAll();
    open();
    storePassword(key(1, 1), QStringLiteral("a/b"));
    select({key(1, 1)});
    window->pushButtonSendPass->click();
    EXPECT_EQ(seen, QStringList{"new password"});
    ASSERT_EQ(translator.requests.size(), 1);
    // Unlike a send, which carries "a/b" as it is, the change escapes it, because two passwords
    // share the field here.
    EXPECT_EQ(translator.requests.first(),
              QStringLiteral("{C9AC5537-FDFB-4E86-9BA0-39A31915D1A0}|a%2Fb/New1|%1").arg(key(1, 1)));
    result(key(1, 1), DocGuid::SetAlertPassword, AlertTransfer::kDone);
    QString stored;
    window->core().items().password(QStringLiteral("1"), key(1, 1), stored);
    // The new password replaces the stored one once the amplifier reports success, so later sends
    // use it.
    EXPECT_EQ(stored, QStringLiteral("New1"));

    window->reject();
    // "stored" still holds "New1" from the check above, so it is empty only if the call overwrites
    // it with nothing.
    window->core().items().password(QStringLiteral("1"), key(1, 1), stored);
    EXPECT_TRUE(stored.isEmpty()) << "closing forgets the passwords";
}

TEST_F(AlertWindow, ATooLongPasswordIsRefused)
{
    listAll();
    open();
    select({key(1, 1)});
    // Nine characters, one more than the limit. The window answers with the box and ends the send
    // without a request.
    typed = {QStringLiteral("123456789")};
    window->pushButtonUploadList->click();
    EXPECT_EQ(seen, (QStringList{"input:Please enter current alert setup password.", "Password (Max 8 characters)"}));
    EXPECT_TRUE(translator.requests.isEmpty());
}

// The window as the user sees it, saved where ALERT_WINDOW_PICTURE names.
TEST_F(AlertWindow, Picture)
{
    // Without the variable the test is skipped, so ordinary runs write no picture.
    const QString target = qEnvironmentVariable("ALERT_WINDOW_PICTURE");
    if (target.isEmpty())
        GTEST_SKIP() << "no picture asked for";
    listAll();
    open();
    window->show();
    EXPECT_TRUE(window->grab().save(target));
}

// A press on a cell of an alert opens that column's editor over it; the
// choice is written into the cell and marks the alert. A group without GPI
// outputs has no GPI editor; one with four offers them and "---".
TEST_F(AlertWindow, CellEditorsWriteTheChoice)
{
    listAll();
    open();
    // The window has to be on screen: isVisible() is true for an editor only if all its parents
    // are shown.
    window->show();
    QTreeWidget* page = window->currentAlertList();
    ASSERT_TRUE(page);
    QTreeWidgetItem* protection = page->topLevelItem(0)->child(0);
    page->setCurrentItem(protection);
    // Finds the editor now open over the page. Hidden combo boxes may exist in the viewport as
    // well, so being there is not enough and visibility decides.
    const auto shownEditor = [page]() -> QComboBox* {
        for (QComboBox* editor : page->viewport()->findChildren<QComboBox*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    };
    emit page->itemPressed(protection, AlertColumn::GpiOut);
    EXPECT_FALSE(shownEditor()) << "no GPI outputs in group 1";
    emit page->itemPressed(protection, AlertColumn::Type);
    QComboBox* editor = shownEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->currentText(), QStringLiteral("Fault"));
    // textActivated() is sent only for a user's choice, so it is emitted by hand. Its text is what
    // must end up in the cell, and the editor closes after it.
    emit editor->textActivated(QStringLiteral("Error"));
    EXPECT_FALSE(shownEditor());
    EXPECT_EQ(protection->text(AlertColumn::Type), QStringLiteral("Error"));
    EXPECT_TRUE(AlertSetupCore::hasModified(page));
    emit page->itemPressed(page->topLevelItem(0), AlertColumn::Type);
    EXPECT_FALSE(shownEditor()) << "a parent row has no editor";

    // Index 1 is group 2, whose model was written with four GPI outputs. It has its own page, so
    // the list must be fetched again after the switch.
    window->comboBoxDevType->setCurrentIndex(1);
    emit window->comboBoxDevType->activated(1);
    QTreeWidget* two = window->currentAlertList();
    QTreeWidgetItem* plain = two->topLevelItem(0)->child(0);
    two->setCurrentItem(plain);
    emit two->itemPressed(plain, AlertColumn::GpiOut);
    QComboBox* gpi = nullptr;
    for (QComboBox* candidate : two->viewport()->findChildren<QComboBox*>()) {
        if (candidate->isVisible())
            gpi = candidate;
    }
    ASSERT_TRUE(gpi);
    QStringList entries;
    for (int i = 0; i < gpi->count(); ++i)
        entries << gpi->itemText(i);
    EXPECT_EQ(entries, (QStringList{"CH 1", "CH 2", "CH 3", "CH 4", "---"}));
}

// Each group keeps its own selection while the user looks at another.
TEST_F(AlertWindow, EachGroupRemembersItsSelection)
{
    listAll();
    open();
    select({key(2, 2), key(2, 3)});
    window->comboBoxDevType->setCurrentIndex(2);
    emit window->comboBoxDevType->activated(2);
    EXPECT_TRUE(window->rowOfKey(key(4, 4))->isSelected()) << "a group first shown selects its first row";
    window->comboBoxDevType->setCurrentIndex(0);
    emit window->comboBoxDevType->activated(0);
    QStringList selected;
    for (QTreeWidgetItem* row : window->listViewDevice->selectedItems())
        selected << row->text(4);
    // The order of selectedItems() is no part of what is tested, so both lists are sorted before
    // they are compared.
    selected.sort();
    QStringList expected{key(2, 2), key(2, 3)};
    expected.sort();
    EXPECT_EQ(selected, expected);
    // The button state follows the restored selection: two rows again, so receiving is off.
    EXPECT_FALSE(window->pushButtonDownloadList->isEnabled());
}

// Sending writes each channel alert's switch back into its parameter's flag
// word: bit 15 set for a channel switched off, cleared for one switched on,
// the other bits kept; then the amplifier's alert data is saved.
TEST_F(AlertWindow, SendingWritesTheChannelSwitchesIntoTheFlagWords)
{
    listAll();
    open();
    storePassword(key(1, 1), QStringLiteral("pw"));
    select({key(1, 1)});
    QTreeWidget* page = window->currentAlertList();
    ASSERT_TRUE(page);
    QTreeWidgetItem* channels = page->topLevelItem(0)->child(1);
    // At least two channels are needed, as the first is switched on and the others off, and both
    // directions are to be checked.
    ASSERT_GT(channels->childCount(), 1);
    // Rebuilds the parameter ID from the row's path column, whose parts 1 to 5 are component,
    // element, x, y and parameter.
    const auto idOf = [](QTreeWidgetItem* item) {
        const QString path = item->text(AlertColumn::Path);
        KXPRM_ID id{};
        id.cpt = WORD(pathPart(path, 1).toUInt());
        id.elm = WORD(pathPart(path, 2).toUInt());
        id.x = WORD(pathPart(path, 3).toUInt());
        id.y = WORD(pathPart(path, 4).toUInt());
        id.prm = WORD(pathPart(path, 5).toUInt());
        return id;
    };
    KXStrInfo memory(key(1, 1) + QStringLiteral("/2"));
    QStringList expected;
    for (int i = 0; i < channels->childCount(); ++i) {
        QTreeWidgetItem* channel = channels->child(i);
        const bool on = i == 0;
        channel->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        // Bits the switch must leave alone, and the opposite of the switch.
        // The word read back carries the bit every listed number's read has
        // (it lets the parameter join a link): the switch off hands it back,
        // and the memory does not store it.
        constexpr DWORD kLinkBit = 0x02000000;
        // A channel switched on starts at 0x8005 and must end as 0005. One switched off starts at
        // 0x0005 and must end as 0x8005 with the link bit, written 2008005. Starting from the
        // opposite state makes a missing write show up.
        const DWORD before = (on ? 0x8000u : 0u) | 0x0005u;
        KXPrmInfo prm;
        prm.record()->id = idOf(channel);
        prm.record()->select = 256;
        // The record is read first so that the write below changes only the flags and hands the
        // other fields back as they were.
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Parameter, memory.record(), prm.record()));
        prm.record()->flags = before;
        // Set again so that the write does not depend on what the read left in this field.
        prm.record()->select = 256;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Parameter, memory.record(), prm.record()));
        const KXPRM_ID id = idOf(channel);
        expected << QStringLiteral("%1|%2/%3/%4/%5/%6/0|%7")
                        .arg(key(1, 1) + QStringLiteral("/2"))
                        .arg(id.cpt)
                        .arg(id.elm)
                        .arg(id.x)
                        .arg(id.y)
                        .arg(id.prm)
                        .arg(on ? 0x0005u : 0x8005u | kLinkBit, 4, 16, QLatin1Char('0'));
    }
    // The order in which the window writes the channels does not matter, so expected and recorded
    // writes are both sorted.
    std::sort(expected.begin(), expected.end());

    window->pushButtonUploadList->click();
    ASSERT_EQ(translator.requests.size(), 1);
    QStringList written = overlay->flagWrites;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    // The saved alert data lands beside the alert folder, in the memory's.
    QString memoryFolder = window->core().alertFolder(key(1, 1));
    // Cuts the trailing "Alert" off the folder path, which leaves the amplifier's own folder with
    // its slash. Memory 2 then has its folder there.
    memoryFolder.chop(int(qstrlen("Alert")));
    EXPECT_TRUE(QFile::exists(memoryFolder + QStringLiteral("2/ExBit")));
}

// A group may hold models whose alerts come from other memories: each
// amplifier takes the switches of its own alert memories' channels, and a
// memory that raises no alerts on its model keeps its flag words.
TEST_F(AlertWindow, EachAmplifierOfASendTakesTheSwitchesOfItsOwnAlertMemories)
{
    // Derives a model whose alerts come from memory 3: the block of memory 2 is copied under the
    // new number, then the original loses its alert mark. Both memories therefore have the same
    // components and parameters.
    QByteArray otherMemory = alertModelDescription("AlertAmpM3", "1", "HY", 0);
    const QByteArray alertMemory = "<Mem id=\"2\" storage=\"dev\" role=\"0\" alert=\"1\"";
    const qsizetype at = otherMemory.indexOf(alertMemory);
    // The search needs the exact text of the description. Without a match the edits below would
    // have no valid position to work on.
    ASSERT_GE(at, 0);
    const qsizetype end = otherMemory.indexOf("</Mem>", at) + qsizetype(qstrlen("</Mem>"));
    QByteArray third = otherMemory.mid(at, end - at);
    third.replace("id=\"2\"", "id=\"3\"");
    // Inserted behind the original block, which leaves "at" valid for the replacement that
    // follows.
    otherMemory.insert(end, "\n  " + third);
    otherMemory.replace(at, alertMemory.size(), "<Mem id=\"2\" storage=\"dev\" role=\"0\" alert=\"0\"");
    writeModel("AlertAmpM3", otherMemory);
    addDevice(deviceId(6), areaGuid(1), QStringLiteral("Wing"), QStringLiteral("AlertAmpM3"), 6);
    addAmp(deviceId(6), ampId(7), QStringLiteral("AlertAmpM3"), 1, QStringLiteral("Far"));
    listAll();
    // listAll() does not know this amplifier, so its status is set separately, still before the
    // window opens.
    setAmpStatus(key(6, 7), 1);
    open();
    // The same password for both amplifiers puts them into a single request, as checked below.
    storePassword(key(1, 1), QStringLiteral("pw"));
    storePassword(key(6, 7), QStringLiteral("pw"));
    select({key(1, 1), key(6, 7)});
    QTreeWidget* page = window->currentAlertList();
    ASSERT_TRUE(page);
    QTreeWidgetItem* channels = page->topLevelItem(0)->child(1);
    ASSERT_GT(channels->childCount(), 0);
    for (int i = 0; i < channels->childCount(); ++i)
        channels->child(i)->setCheckState(0, i == 0 ? Qt::Checked : Qt::Unchecked);

    window->pushButtonUploadList->click();
    ASSERT_EQ(translator.requests.size(), 1);
    int ownWrites = 0;
    // A recorded write starts with the unit's key and the memory number. None may name the second
    // amplifier, and memory 2 of the first must have exactly one write per listed channel. The
    // const view keeps the loop from detaching the shared list.
    for (const QString& write : std::as_const(overlay->flagWrites)) {
        EXPECT_FALSE(write.startsWith(key(6, 7))) << qPrintable(write);
        if (write.startsWith(key(1, 1) + QStringLiteral("/2|")))
            ++ownWrites;
    }
    EXPECT_EQ(ownWrites, channels->childCount()) << qPrintable(overlay->flagWrites.join(' '));
}
