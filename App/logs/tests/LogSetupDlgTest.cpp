// The log setup dialog on the whole document: the log setup record it edits
// and writes, the present devices and amplifiers it offers, the output file
// checks, and the get-log runs against the Translator's recording stand-in,
// whose results come back through the document; the watchdog is fired by
// the test.
#include "LogsTestSupport.h"

#include "CustomCheckListItem.h"
#include "FolderFunctions.h"
#include "LogSetupDlg.h"
#include "ManualDialogTimer.h"
#include "MessageBoxScript.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidgetItemIterator>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// The whole text of the box that ends a run when the watchdog fires. It is compared literally, so
// the space before the colon and the line break count.
const QString timedOut = QStringLiteral("Communication timed out : \ncould not finish sending data to amp.");
// Recorded requests start with the command's GUID text; getLogRequests() picks the get-log ones by
// this prefix and cuts it off.
const QString getLogGuid = QStringLiteral("{6CA3D330-0465-42D1-9A1D-CE8B8E98D58B}");

// The dialog with the folder chooser answered by the test.
class TestLogSetupDlg : public LogSetupDlg {
public:
    using LogSetupDlg::LogSetupDlg;
    // What the chooser returns. An empty string stands for a cancelled chooser.
    QString chosenFolder;
    // The start folders the dialog passed in, one entry for each time it asked.
    QStringList asked;

protected:
    QString askFolder(const QString& start) override
    {
        asked << start;
        return chosenFolder;
    }
};

// Holds a document with devices in two areas and at most one open dialog. A test stores records
// and rights first and then calls open(), because the dialog takes its list and settings from the
// document as it stands then. Answers are raised with result() and come back through the sink set
// up here.
class LogSetupTest : public EventLogFixture {
protected:
    void SetUp() override
    {
        EventLogFixture::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so this one has
        // to stop by itself before it uses a half-built document.
        if (HasFatalFailure())
            return;
        // Device 1 "Front" (ID 10) has three amplifiers, all present, as is
        // device 2 "Back"; device 3 is in the other area.
        addAmp(deviceId(1), ampId(2), TreeModels::plain, 2, QStringLiteral("Mid"));
        // The rows show a number one below the fourth argument: 3 here is listed as "2:Rear", 2
        // above as "1:Mid".
        addAmp(deviceId(1), ampId(3), TreeModels::plain, 3, QStringLiteral("Rear"));
        for (int n = 1; n <= 3; ++n)
            setStatus(deviceId(n), 3);
        for (int a = 1; a <= 3; ++a)
            setAmpState(deviceId(1), ampId(a), 1);
        // Copied before the member is replaced and then captured by value, so the handler of the
        // base fixture keeps running ahead of the dialog's part. The base SetUp must have set one,
        // since calling an empty std::function throws.
        const std::function<void(const Note&)> others = sink1.onNotify;
        // The event log window passes every notification on while the
        // dialog is open.
        sink1.onNotify = [this, others](const Note& note) {
            others(note);
            GUID event{};
            // The sink stays installed for the whole test, also before open() and after the dialog
            // is gone, so notifications without a dialog are dropped here.
            if (!dialog || !stringToGuid(note.event, event))
                return;
            // A local object, because the dialog gets a bare pointer into it that must hold for
            // the whole call. A null path is passed on as null, not as an empty text.
            KXStrInfo path(note.path);
            dialog->onDocumentNotify(&event, note.pathIsNull ? nullptr : path.record()->str, note.size,
                                     note.dataPointer);
        };
        // The folder is created but the file is not, so a run asks about overwriting only after a
        // test has put something there.
        csv = dir.filePath(QStringLiteral("out/Log.csv"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture takes down the document it was set on. The sink
        // then finds no dialog and forwards nothing more to it.
        dialog.reset();
        EventLogFixture::TearDown();
    }

    // Sets the presence of one amplifier: the dialog lists it with state 1 and leaves it out with
    // state 0. The state fills the first four bytes of the record, the rest stays zero.
    void setAmpState(const QString& device, const QString& amp, DWORD state)
    {
        KXStrInfo path(appendPath(device, amp));
        KXRecordArea record{};
        std::memcpy(record.bytes, &state, sizeof state);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, path.record(), record.bytes));
    }

    // Builds a new dialog each time, so a test may call it again to see a changed document.
    // Pointers from row() and the old watchdog must not be used after that.
    bool open()
    {
        dialog = std::make_unique<TestLogSetupDlg>();
        // The test keeps a plain pointer and never deletes the timer; it is used only while the
        // dialog it was handed to is open.
        watchdog = new ManualTimer;
        dialog->setWatchdog(watchdog);
        if (!dialog->setDocument(static_cast<IKXClientServices*>(&*document)))
            return false;
        // Replaces the default name, which lies in the user's documents folder, so that runs stay
        // inside the test's own folder.
        dialog->setOutputFileName(csv);
        return true;
    }

    // The row whose key is key (a device or amplifier GUID text).
    CCustomCheckListItem* row(const QString& key) const
    {
        // The iterator also visits child rows, so amplifiers are found as well as devices. The
        // cast relies on the rows being made as check list items.
        for (QTreeWidgetItemIterator it(dialog->listViewDevice); *it; ++it) {
            if (dialog->keyOf(*it) == key)
                return static_cast<CCustomCheckListItem*>(*it);
        }
        // Null means the device or amplifier is not listed, which some tests check for.
        return nullptr;
    }

public:
    // A get-log result as the Translator raises it, through the document.
    void result(const QString& path, DWORD code)
    {
        // This method is public because the case lambdas of the refused-request test call it
        // through a LogSetupTest reference, which a derived test class may not do with a protected
        // member.
        KXResultInfo record;
        // The dialog takes 0 as done, 1 as a target without log messages and 0x80000000 as a
        // failure.
        record.record()->result = code;
        record.record()->guid = DocGuid::GetLog;
        KXStrInfo where(path);
        ASSERT_EQ(services->Notify(&DocGuid::RequestResult, where.record(), int(kxResultRecordSize), record.record()),
                  S_OK);
        // The tests look at the dialog right after this call, so the notification has to be
        // delivered before it returns.
        deliver();
    }

protected:
    // Get Log and Save, answering the boxes it opens; their texts.
    QStringList getLog(QList<int> answers = {})
    {
        // The script lives only as long as this call. Boxes that open later, such as the reports
        // after the last answer, need a script in the test itself.
        MessageBoxScript script(std::move(answers));
        // click() does nothing on a disabled button, so this also depends on the dialog allowing
        // the run.
        dialog->pushButtonGetLog->click();
        deliver();
        return script.texts;
    }

    // The get-log requests as "<path>|<records>".
    QStringList getLogRequests() const
    {
        QStringList out;
        for (const QString& request : translator.requests) {
            if (request.startsWith(getLogGuid))
                out << request.mid(getLogGuid.size() + 1);
        }
        return out;
    }

    // The path an answer carries. With the null key in place of an amplifier it means the device
    // itself, so target(1) and target(1, ampId(1)) are two separate targets.
    static QString target(int device, const QString& amp = kNullKey) { return appendPath(deviceId(device), amp); }

    // Plain copies of the record's fields, with the folder as a QString, so they outlive the
    // record they were read from.
    struct Stored {
        LONG enable = 0;
        DWORD recDay = 0;
        LONG autoDel = 0;
        DWORD delDay = 0;
        QString folder;
        DWORD filter = 0;
    };
    Stored storedSetup()
    {
        KXLogSetup setup;
        KXStrInfo none(QString{});
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_EQ(services->Get(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), setup.record()), S_OK);
        const tagKXLOGSETUP& r = *setup.record();
        return {r.enable, r.recDay, r.autoDel, r.delDay, wideToString(r.folder), r.filter};
    }
    // Meant to run before open(), so that the dialog starts from these values.
    void storeSetup(LONG enable, DWORD recDay, LONG autoDel, DWORD delDay, const QString& folder, DWORD filter)
    {
        KXLogSetup setup;
        setup.record()->enable = enable;
        setup.record()->recDay = recDay;
        setup.record()->autoDel = autoDel;
        setup.record()->delDay = delDay;
        setup.record()->folder = toWideString(folder);
        setup.record()->filter = filter;
        KXStrInfo none(QString{});
        ASSERT_EQ(services->Set(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), setup.record()), S_OK);
    }

    std::unique_ptr<TestLogSetupDlg> dialog;
    ManualTimer* watchdog = nullptr;
    QString csv;
};

// ---- the output file ---------------------------------------------------------------------------

TEST_F(LogSetupTest, TheOutputFileIsCheckedBeforeARunAndAnExistingOneDeletedOnlyOnYes)
{
    // One row of the table: the name typed, whether a file is put there first, the answers given,
    // the boxes expected in order, and whether a request goes out.
    struct Case {
        const char* name;
        QString file;
        bool exists;
        QList<int> answers;
        QStringList boxes;
        bool runs;
    };
    const QString other = dir.filePath(QStringLiteral("out/other.csv"));
    // The extension check is case-sensitive: ".CSV" is refused just as a name without an extension
    // is. A refused name leads to one box and no request.
    const Case cases[] = {
        {"upper-case extension",
         dir.filePath(QStringLiteral("out/Log.CSV")),
         false,
         {},
         {QStringLiteral("The extension is wrong. (*.csv)")},
         false},
        {"no extension",
         dir.filePath(QStringLiteral("out/Log")),
         false,
         {},
         {QStringLiteral("The extension is wrong. (*.csv)")},
         false},
        {"empty", QString(), false, {}, {QStringLiteral("Please specify file location to save.")}, false},
        {"existing, No", csv, true, {MyButton::No}, {QStringLiteral("File already exists. Overwrite?")}, false},
        {"existing, Yes", csv, true, {MyButton::Yes}, {QStringLiteral("File already exists. Overwrite?")}, true},
        {"another name", other, false, {}, {}, true},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        translator.requests.clear();
        // The file is written anew for each case that needs it and closed at the end of the block,
        // before the dialog tries to delete it.
        if (c.exists) {
            QFile file(c.file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        dialog->lineEditOutputFileName->setText(c.file);
        EXPECT_EQ(getLog(c.answers), c.boxes);
        EXPECT_EQ(!getLogRequests().isEmpty(), c.runs);
        if (c.exists)
            EXPECT_EQ(QFile::exists(c.file), !c.runs);
        // The file name sits between the device key and the record list, hence the slash before it
        // and the bar after it.
        if (c.runs)
            EXPECT_TRUE(getLogRequests().first().contains(QLatin1Char('/') + c.file + QLatin1Char('|')));
        // Ends the run, if one started, so that the next case can start its own.
        dialog->slotProgressCancel();
    }
}

TEST_F(LogSetupTest, AnExistingFileThatCannotBeDeletedStopsTheRun)
{
    ASSERT_TRUE(open());
    // A folder of that name: it exists, and no file removal takes it.
    ASSERT_TRUE(QDir().mkpath(csv));
    // Yes alone does not start the run: the removal has to succeed first, otherwise a second box
    // opens and no request is sent.
    EXPECT_EQ(getLog({MyButton::Yes}), (QStringList{QStringLiteral("File already exists. Overwrite?"),
                                                    QStringLiteral("The file could not be deleted.")}));
    EXPECT_TRUE(getLogRequests().isEmpty());
}

TEST_F(LogSetupTest, TheDefaultIsLogCsvInTheDocumentsFolderAndBrowseGivesLogCsvInTheChosenFolder)
{
    // Built by hand instead of with open(), which would overwrite the default name checked here.
    dialog = std::make_unique<TestLogSetupDlg>();
    ASSERT_TRUE(dialog->setDocument(static_cast<IKXClientServices*>(&*document)));
    EXPECT_EQ(dialog->outputFileName(),
              QDir::toNativeSeparators(personalDocumentsFolder() + QStringLiteral("/Log.csv")));
    dialog->lineEditOutputFileName->setText(dir.filePath(QStringLiteral("out/mine.csv")));
    dialog->chosenFolder = dir.filePath(QStringLiteral("picked"));
    dialog->pushButtonBrowscGet->click();
    // The chooser starts in the folder of the current name: "out/mine.csv" gives "out". The chosen
    // folder then gets "Log.csv", and the typed "mine.csv" is not kept.
    EXPECT_EQ(dialog->asked, QStringList{dir.filePath(QStringLiteral("out"))});
    EXPECT_EQ(dialog->outputFileName(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("picked/Log.csv"))));
    // Cancelled: nothing changes.
    dialog->chosenFolder.clear();
    dialog->pushButtonBrowscGet->click();
    EXPECT_EQ(dialog->outputFileName(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("picked/Log.csv"))));
}

// ---- the log setup record ----------------------------------------------------------------------

TEST_F(LogSetupTest, OkWritesTheSetupInRangeWithTheFolderCleanedAndTheFilterKept)
{
    // Values out of range on purpose. On OK the 0 record days become 1 and the 12000 delete days
    // 9999. In the folder the double slash and "." go and "tarnel/.." cancels out, which leaves
    // "/var/logs/kept".
    storeSetup(0, 0, 1, 12000, QStringLiteral("/var//logs/./tarnel/../kept"), 0x5);
    ASSERT_TRUE(open());
    // Logging off greys the group's controls; the check box stays usable.
    EXPECT_FALSE(dialog->groupBoxEnable->isChecked());
    EXPECT_FALSE(dialog->checkBoxAutoDelete->isEnabled());
    EXPECT_FALSE(dialog->lineEditFolder->isEnabled());
    EXPECT_FALSE(dialog->pushButtonBrowseAuto->isEnabled());
    EXPECT_TRUE(dialog->checkBoxEnable->isEnabled());
    // The folder is shown just as it was stored; it is cleaned only when OK writes it.
    EXPECT_EQ(dialog->lineEditFolder->text(), QStringLiteral("/var//logs/./tarnel/../kept"));
    EXPECT_EQ(dialog->spinBoxDeleteDays->value(), 9999);
    // The record days have no visible control, yet OK still writes them and lifts 0 to 1.
    EXPECT_TRUE(dialog->spinBoxRecord->isHidden());

    dialog->checkBoxEnable->click();
    EXPECT_TRUE(dialog->groupBoxEnable->isChecked());
    EXPECT_TRUE(dialog->checkBoxAutoDelete->isEnabled());
    EXPECT_TRUE(dialog->lineEditFolder->isEnabled());
    dialog->pushButtonOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const Stored stored = storedSetup();
    EXPECT_EQ(stored.enable, 1);
    EXPECT_EQ(stored.recDay, 1u);
    EXPECT_EQ(stored.autoDel, 1);
    EXPECT_EQ(stored.delDay, 9999u);
    EXPECT_EQ(stored.folder, QStringLiteral("/var/logs/kept"));
    // The test touches no filter control, so the stored 0x5 must be carried over when the record
    // is written back.
    EXPECT_EQ(stored.filter, 0x5u);
}

TEST_F(LogSetupTest, BrowseOnTheFirstTabPutsTheChosenFolderInAndCancelWritesNothing)
{
    storeSetup(1, 1, 0, 3, QString(), 0xF);
    ASSERT_TRUE(open());
    dialog->chosenFolder = dir.filePath(QStringLiteral("logs"));
    dialog->pushButtonBrowseAuto->click();
    // With no folder stored, the chooser starts in the current directory.
    EXPECT_EQ(dialog->asked, QStringList{QDir::currentPath()});
    EXPECT_EQ(dialog->lineEditFolder->text(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("logs"))));
    dialog->pushButtonCancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Browse changed only the edit field; the record is written on OK, so Cancel leaves it empty
    // as stored.
    EXPECT_EQ(storedSetup().folder, QString());
}

TEST_F(LogSetupTest, WithoutTheRightNothingIsWrittenAndNoLogIsFetched)
{
    storeSetup(1, 1, 0, 3, QStringLiteral("/logs"), 0xF);
    // Set before open(), which enables the controls according to the rights. These rights cover
    // neither the setup nor fetching logs.
    logOnWithRights(0x2);
    ASSERT_TRUE(open());
    for (QWidget* control : std::initializer_list<QWidget*>{dialog->pushButtonOK, dialog->pushButtonGetLog,
                                                            dialog->listViewDevice, dialog->checkBoxEnable})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The slots themselves refuse, whatever reaches them.
    dialog->lineEditFolder->setText(QStringLiteral("/elsewhere"));
    MessageBoxScript script;
    // Called directly, because click() on the disabled buttons would never reach the slots.
    dialog->pushButtonOK_clicked();
    QFile::remove(csv);
    QFile existing(csv);
    // A file at the output name shows the order of the checks: the right is tested before the
    // overwrite question, so that box does not open and the file stays.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    dialog->pushButtonGetLog_clicked();
    EXPECT_EQ(script.texts, (QStringList{QStringLiteral("You have no right to change the log setup."),
                                         QStringLiteral("You have no right to get the logs from the devices.")}));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(storedSetup().folder, QStringLiteral("/logs"));
    EXPECT_TRUE(translator.requests.isEmpty());
    EXPECT_TRUE(QFile::exists(csv));
}

// ---- the device list ---------------------------------------------------------------------------

TEST_F(LogSetupTest, ThePresentDevicesOfTheCurrentAreaAreListedWithTheirPresentAmplifiers)
{
    setAmpState(deviceId(1), ampId(2), 0);
    ASSERT_TRUE(open());
    QTreeWidget* tree = dialog->listViewDevice;
    // Device 3 is present too, but lies in the other area and is left out.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // Sorted by ID: 10 before 300.
    EXPECT_EQ(dialog->keyOf(tree->topLevelItem(0)), deviceId(1));
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("10"));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Front"));
    CCustomCheckListItem* first = row(deviceId(1));
    ASSERT_EQ(first->childCount(), 2);
    EXPECT_EQ(first->child(0)->text(0), QStringLiteral("0:Ch"));
    EXPECT_EQ(first->child(1)->text(0), QStringLiteral("2:Rear"));
    EXPECT_EQ(first->child(1)->text(2), TreeModels::plain);
    EXPECT_FALSE(row(ampId(2)));
    // Rows start out checked, so a run started at once covers every listed target.
    EXPECT_TRUE(first->isOn() && row(ampId(3))->isOn());
    EXPECT_TRUE(dialog->pushButtonGetLog->isEnabled());
    // Unchecking every row greys the button.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        static_cast<CCustomCheckListItem*>(*it)->setOn(false);
    EXPECT_FALSE(dialog->pushButtonGetLog->isEnabled());
    // A single checked row is enough to enable the button again.
    row(deviceId(2))->setOn(true);
    EXPECT_TRUE(dialog->pushButtonGetLog->isEnabled());
}

TEST_F(LogSetupTest, HexadecimalIdsAndAnAreaWithoutPresentDevices)
{
    setHexIds(true);
    // Device 3 belongs to this area, so it becomes the only one listed.
    overlay->currentArea = areaGuid(2);
    addAmp(deviceId(3), ampId(4), TreeModels::plain, 2, QStringLiteral("Left"));
    setAmpState(deviceId(3), ampId(4), 1);
    ASSERT_TRUE(open());
    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
    EXPECT_EQ(row(deviceId(3))->text(1), QStringLiteral("05h"));
    // Both numbers take the form of two hexadecimal digits and "h". The amplifier's is again one
    // below the argument: 2 gives "01h".
    EXPECT_EQ(row(ampId(4))->text(0), QStringLiteral("01h:Left"));

    setStatus(deviceId(3), 0);
    // A second dialog, since this test compares the list as it is built on opening.
    ASSERT_TRUE(open());
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->pushButtonGetLog->isEnabled());
}

// ---- get-log runs ------------------------------------------------------------------------------

TEST_F(LogSetupTest, ACheckedDeviceWithTwoOfThreeAmplifiersSendsOneRequestDeviceFirst)
{
    ASSERT_TRUE(open());
    row(ampId(2))->setOn(false);
    row(deviceId(2))->setOn(false);
    EXPECT_TRUE(getLog().isEmpty());
    // The null key stands for the device's own log and comes first, followed by the checked
    // amplifiers in list order.
    const QString records = QStringList{kNullKey, ampId(1), ampId(3)}.join(QLatin1Char(','));
    EXPECT_EQ(getLogRequests(), QStringList(deviceId(1) + QLatin1Char('/') + csv + QLatin1Char('|') + records));
    MyProgressDialog* progress = dialog->progressDialog();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Get Log and Save"));
    EXPECT_EQ(progress->labelText(), QStringLiteral("Event log is now being retrieved from device..."));
    // The progress counts targets, not requests: one request here, but three answers are due, from
    // the device and two amplifiers.
    EXPECT_EQ(progress->maximum(), 3);
    // In milliseconds, so 60 seconds. The timer never runs out by itself; a test has to fire it.
    EXPECT_EQ(watchdog->interval, 60000);
    EXPECT_TRUE(watchdog->active);
    grab(*progress, QStringLiteral("GetLogProgress"));
}

TEST_F(LogSetupTest, TheReportsListTheTargetsWithoutLogsAndThoseThatFailed)
{
    ASSERT_TRUE(open());
    row(ampId(2))->setOn(false);
    row(ampId(3))->setOn(false);
    getLog();
    // Device 1, its first amplifier and device 2, asked for in two requests.
    ASSERT_EQ(dialog->pendingTargets().size(), 3);
    // Made after getLog(), whose own script is gone by now, and kept to the end because the
    // reports open with the last answer.
    MessageBoxScript script;
    result(target(1), 1);
    const int startsBefore = watchdog->starts;
    result(target(1, ampId(1)), 0x80000000);
    // Each answer for a waiting target restarts the watchdog, so the limit applies to the time
    // between answers and not to the whole run.
    EXPECT_EQ(watchdog->starts, startsBefore + 1);
    EXPECT_TRUE(script.texts.isEmpty());
    result(target(2), 1);
    // Failures come first, then targets without logs, each as "ID:name" with "/number:label" added
    // for an amplifier. The answers 1, 0x80000000 and 1 put Front and Back in the second box and
    // amplifier 0:Ch in the first.
    EXPECT_EQ(script.texts, (QStringList{QStringLiteral("Error Get Log\n 10:Front/0:Ch\n"),
                                         QStringLiteral("There is no event log message.\n 10:Front\n 300:Back\n")}));
    EXPECT_FALSE(dialog->progressDialog());
    EXPECT_FALSE(watchdog->active);
}

TEST_F(LogSetupTest, RefusedRequestsUnknownAndLateAnswersLeaveEveryRunCountingRight)
{
    struct Case {
        const char* name;
        // What happens in the first run before its own answers.
        std::function<void(LogSetupTest&)> disturb;
        // The first run's boxes when its answers are in.
        QStringList boxes;
    };
    const Case cases[] = {
        {"a refused request", [](LogSetupTest&) {}, {QStringLiteral("Error Get Log\n 300:Back\n")}},
        {"an answer for no target",
         [](LogSetupTest& t) {
             // Neither was asked: device 3 is not listed and amplifier 2 is unchecked. After the
             // first answer two targets are left, so these two strays would close the run if they
             // were counted.
             t.result(target(3), 0);
             t.result(target(1, ampId(2)), 0);
         },
         {}},
        {"a second answer for a target", [](LogSetupTest& t) { t.result(target(1), 0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open());
        row(ampId(2))->setOn(false);
        row(ampId(3))->setOn(false);
        // The case name switches the refusal on, so renaming that case means changing this text
        // too.
        const bool refuse = std::string(c.name) == "a refused request";
        translator.answer = [refuse](const GUID&, const QString& path) {
            return refuse && path.startsWith(deviceId(2)) ? E_FAIL : S_OK;
        };
        MessageBoxScript script;
        // Clicked here and not through getLog(), because one script has to collect the boxes of
        // the whole run.
        dialog->pushButtonGetLog->click();
        deliver();
        // A refused request leaves nothing to wait for: device 2 drops out of the three targets at
        // once and shows up as an error in the final report.
        EXPECT_EQ(dialog->pendingTargets().size(), refuse ? 2 : 3);
        result(target(1), 0);
        c.disturb(*this);
        ASSERT_TRUE(dialog->progressDialog());
        result(target(1, ampId(1)), 0);
        if (!refuse) {
            // One answer is still due. Had the repeated answer for device 1 been counted, the run
            // would already be over.
            EXPECT_TRUE(dialog->progressDialog());
            result(target(2), 0);
        }
        EXPECT_EQ(script.texts, c.boxes);
        EXPECT_FALSE(dialog->progressDialog());
        EXPECT_FALSE(watchdog->active);
        translator.answer = nullptr;
    }
}

TEST_F(LogSetupTest, SixtySecondsWithoutAnAnswerEndTheRunAndItsLateAnswersAreIgnored)
{
    ASSERT_TRUE(open());
    row(deviceId(2))->setOn(false);
    row(ampId(2))->setOn(false);
    row(ampId(3))->setOn(false);
    getLog();
    result(target(1), 1);
    {
        // The block ends this script before the next getLog() sets up its own.
        MessageBoxScript script;
        watchdog->fire();
        deliver();
        EXPECT_EQ(script.texts, QStringList{timedOut});
        EXPECT_FALSE(dialog->progressDialog());
        EXPECT_FALSE(watchdog->active);
        // The late answer belongs to no run: no report, nothing counted.
        result(target(1, ampId(1)), 0x80000000);
        EXPECT_EQ(script.texts, QStringList{timedOut});
    }

    // The next run counts its own two answers, and ends with the second.
    getLog({MyButton::Yes});
    ASSERT_TRUE(dialog->progressDialog());
    // Again the device and one amplifier, with nothing carried over from the run that timed out.
    EXPECT_EQ(dialog->pendingTargets().size(), 2);
    MessageBoxScript script;
    result(target(1), 0);
    EXPECT_TRUE(dialog->progressDialog());
    EXPECT_TRUE(watchdog->active);
    result(target(1, ampId(1)), 0);
    EXPECT_FALSE(dialog->progressDialog());
    EXPECT_FALSE(watchdog->active);
    EXPECT_TRUE(script.texts.isEmpty());
}

TEST_F(LogSetupTest, CancellingTheRunAsksTheTranslatorToAbortTheGetLogCommand)
{
    ASSERT_TRUE(open());
    getLog();
    // Drops the two get-log requests, so that only what the cancel sends is left.
    translator.requests.clear();
    dialog->slotProgressCancel();
    EXPECT_FALSE(dialog->progressDialog());
    EXPECT_TRUE(dialog->pendingTargets().isEmpty());
    // One abort is enough for the whole run, although two devices were asked.
    ASSERT_EQ(translator.requests.size(), 1);
    EXPECT_TRUE(translator.requests.first().startsWith(QStringLiteral("{24DBE5C8-8318-4B1C-9CBE-CB209DDC57EC}||")));
    // The record names the get-log command.
    const QByteArray record = QByteArray::fromHex(translator.requests.first().section(QLatin1Char('|'), 2).toLatin1());
    ASSERT_EQ(record.size(), int(kxResultRecordSize));
    GUID command{};
    // Copied out at the field's offset, as the bytes of a QByteArray need not be aligned for the
    // structure.
    std::memcpy(&command, record.constData() + offsetof(KXRESULT, guid), sizeof command);
    EXPECT_EQ(command, DocGuid::GetLog);
}

TEST_F(LogSetupTest, TheEventLogWindowRunsTheDialogPassesItsNotificationsAndKeepsTheFileName)
{
    class Window : public RecordingEventLog {
    public:
        using RecordingEventLog::RecordingEventLog;
        // Takes the place of the modal loop. It must be set before the log setup button is
        // clicked.
        std::function<int(LogSetupDlg&)> run;

    protected:
        ModalRunner logSetupRunner() override
        {
            return [this](QDialog* d) { return run(*static_cast<LogSetupDlg*>(d)); };
        }
    };
    auto* window = new Window;
    // eventLog owns the window from here on; the plain pointer only serves to set run. The
    // fixture's own dialog stays null, so the sink's direct way is closed and notifications can
    // only arrive through the window.
    eventLog.reset(window);
    ASSERT_TRUE(eventLog->setDocument(static_cast<IKXClientServices*>(&*document)));
    eventLog->setGetLogPath(csv);
    QStringList seen;
    window->run = [&](LogSetupDlg& setup) {
        auto* timer = new ManualTimer;
        setup.setWatchdog(timer);
        seen << setup.windowTitle() << setup.outputFileName();
        setup.pushButtonGetLog->click();
        deliver();
        // The document's notification reaches the dialog through the window.
        result(target(1), 0);
        // All rows are checked: device 1, its three amplifiers and device 2 make five targets, and
        // one answer leaves four.
        seen << QString::number(setup.pendingTargets().size());
        setup.slotProgressCancel();
        setup.lineEditOutputFileName->setText(dir.filePath(QStringLiteral("out/kept.csv")));
        setup.show();
        setup.tabWidget3->setCurrentIndex(1);
        grab(setup, QStringLiteral("LogSetupDlgGetLog"));
        setup.tabWidget3->setCurrentIndex(0);
        grab(setup, QStringLiteral("LogSetupDlgSetup"));
        setup.pushButtonOK->click();
        return setup.result();
    };
    eventLog->pushButtonLogSetup->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Log Setup"), csv, QStringLiteral("4")}));
    // The window takes the name over from the dialog when it closes, so the next one can start
    // with it.
    EXPECT_EQ(eventLog->getLogPath(), dir.filePath(QStringLiteral("out/kept.csv")));
}

} // namespace
