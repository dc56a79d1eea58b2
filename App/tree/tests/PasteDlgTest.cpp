// The paste dialog on the whole document: the refusals, the preview, offline
// targets written at once and online ones synchronised through the
// Translator double, whose results the test hands over as the tree does.
#include "CopyDlg.h"
#include "PasteDlg.h"
#include "PasteTestSupport.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>

namespace {

const QString syncCommand = QStringLiteral("{4C56C9FC-6A04-4738-B980-6D551F5229B5}");

// Notes every progress step.
class RecordingPasteDlg : public PasteDlg {
public:
    using PasteDlg::PasteDlg;
    // The step is noted first and then shown as usual, so steps holds the reported counts in their
    // order without changing how the dialog behaves.
    void updateProgress(int done, const QString& text) override
    {
        steps << done;
        PasteDlg::updateProgress(done, text);
    }
    QList<int> steps;
};

// Builds the answer a target would send. In these tests 0 is success and 0x80000000 a failure that
// ends up in the error box; the {} clears the other fields.
KXRESULT resultOf(const QString& command, DWORD code)
{
    KXRESULT result{};
    result.result = code;
    stringToGuid(command, result.guid);
    return result;
}

} // namespace

// Nothing is passed from CopyDlg to PasteDlg directly, so a test must have copied before it calls
// prepare(), which works on the latest copy.
class PasteDialog : public PasteFixture {
protected:
    // Copies the ticked ids of the unit's copy tree, with scenes first to
    // last when last is not negative.
    void copyFrom(int n, const QStringList& ids, int first = 0, int last = -1)
    {
        CopyDlg dialog;
        ASSERT_TRUE(dialog.setup(host(), deviceId(n)));
        for (const QString& id : ids) {
            // The ids are in column 1 of the copy tree, at any depth. Exactly one match is
            // demanded, so an id that is missing or appears twice fails here instead of ticking a
            // wrong row.
            const QList<QTreeWidgetItem*> found =
                dialog.listViewParameter->findItems(id, Qt::MatchExactly | Qt::MatchRecursive, 1);
            ASSERT_EQ(found.size(), 1);
            found.first()->setCheckState(0, Qt::Checked);
        }
        // With the default last of -1 the scene choice is left as the dialog set it up.
        // copyFrom(1, ids, 3, 5) ticks the group and selects scenes 3 to 5.
        if (last >= 0) {
            dialog.buttonGroupScene->setChecked(true);
            dialog.radioButtonSelectedScene->setChecked(true);
            dialog.spinBoxToScene->setValue(last);
            dialog.spinBoxFromScene->setValue(first);
        }
        ASSERT_TRUE(dialog.copySelected());
    }

    // prepare() looks at the current scene of its targets. Scene 0 lies outside the scene ranges
    // copied here, so targets entered this way are not refused for it.
    void noCurrentScene(const QStringList& paths)
    {
        for (const QString& path : paths)
            scenes->currentScenes.insert(path, {0, 0});
    }

    static std::string cell(const PasteDlg& dialog, int row, int column)
    {
        const QTableWidgetItem* item = dialog.tablePaste->item(row, column);
        if (!item)
            return "<none>";
        return (item->icon().isNull() ? item->text() : QStringLiteral("<check>")).toStdString();
    }

    static std::string columns(const PasteDlg& dialog)
    {
        QStringList titles;
        for (int c = 0; c < dialog.tablePaste->columnCount(); ++c)
            titles << dialog.tablePaste->horizontalHeaderItem(c)->text();
        return titles.join(QLatin1Char('|')).toStdString();
    }
};

TEST_F(PasteDialog, IncompatibleTargetsAreRefusedWithTheModelsOfTheCopiedSeries)
{
    addUnit(1, PasteModels::grA);
    addUnit(2, QStringLiteral("TestRLQ"));
    addUnit(3, PasteModels::rlq);
    addUnit(4, PasteModels::rlqOther);
    addUnit(5, QStringLiteral("TestRLQ"));
    const struct {
        int source;
        int target;
        const char* text;
    } cases[] = {
        {1, 2,
         "Cannot paste: Incompatible device(s) selected.\nData copied from: PasteGRa\n"
         "Paste possible to: PasteGRa, PasteGRb, TestAmp"},
        {3, 4,
         "Cannot paste: Incompatible device(s) selected.\nData copied from: TestRLQ4\n"
         "Paste possible to: TestRLQ, TestRLQ4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CopyDlg copy;
        ASSERT_TRUE(copy.setup(host(), deviceId(c.source)));
        ASSERT_TRUE(copy.copyAll());
        PasteDlg dialog;
        ASSERT_TRUE(dialog.setup(host(), table()));
        // Has to exist before prepare(): the refusal is a modal box that blocks the call, and the
        // script's timer closes it from within.
        MessageBoxScript script;
        EXPECT_FALSE(dialog.prepare({unit(c.target)}));
        EXPECT_EQ(script.texts.join(QLatin1Char('#')).toStdString(), c.text);
    }
    // The same prefix passes.
    PasteDlg same;
    // The copy from the last case, unit 3 with TestRLQ4, is still in force. Unit 5 is a TestRLQ, a
    // different model that the refusal text above lists as possible.
    ASSERT_TRUE(same.setup(host(), table()));
    noCurrentScene({unit(5)});
    EXPECT_TRUE(same.prepare({unit(5)}));
}

TEST_F(PasteDialog, CurrentSceneInTheCopiedRangeIsRefusedUnlessProtected)
{
    addUnit(1, PasteModels::grA);
    addUnit(2, PasteModels::grB);
    copyFrom(1, {QStringLiteral("1")}, 3, 5);
    // Scene 4 is inside the copied range 3 to 5. With flags 0 the paste is refused; either bit, 1
    // or 0x10000, is enough to let it through.
    for (const auto& [flags, refused] : {std::pair{0u, true}, std::pair{1u, false}, std::pair{0x10000u, false}}) {
        SCOPED_TRACE(flags);
        scenes->currentScenes.insert(unit(2), {4, flags});
        PasteDlg dialog;
        ASSERT_TRUE(dialog.setup(host(), table()));
        MessageBoxScript script;
        EXPECT_EQ(dialog.prepare({unit(2)}), !refused);
        EXPECT_EQ(script.texts.join(QLatin1Char('#')).toStdString(),
                  refused ? "Cannot paste: The current scene (No. 04) cannot be overwritten.\n"
                            "Please try again without selecting the current scene."
                          : "");
    }
}

TEST_F(PasteDialog, PreviewShowsOneRowPerTargetAndAColumnPerGroup)
{
    addUnit(1, PasteModels::grA);
    addUnit(2, PasteModels::grA);
    addUnit(3, PasteModels::grB, 2);
    copyFrom(1, {QStringLiteral("1"), QStringLiteral("1/1"), QStringLiteral("2/1")}, 3, 5);
    noCurrentScene({unit(2), unit(3)});
    PasteDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), table()));
    ASSERT_TRUE(dialog.prepare({unit(2), unit(3)}));
    EXPECT_EQ(dialog.textLabelMessage->text().toStdString(),
              "Pasting parameters copied from PasteGRa to the following devices.\nAre you sure?");
    EXPECT_EQ(columns(dialog), "Processors|Amp Control|Out|Scenes");
    EXPECT_EQ(dialog.tablePaste->verticalHeaderItem(0)->text().toStdString(), "2:Unit 2");
    EXPECT_EQ(dialog.tablePaste->verticalHeaderItem(1)->text().toStdString(), "3:Unit 3");
    EXPECT_EQ(cell(dialog, 0, 0), "Amp, Outs");
    EXPECT_EQ(cell(dialog, 0, 1), "<check>");
    EXPECT_EQ(cell(dialog, 0, 2), "---");
    EXPECT_EQ(cell(dialog, 0, 3), "3 - 5");
    // Online: no scenes are pasted.
    EXPECT_EQ(cell(dialog, 1, 3), "---");
    EXPECT_FALSE(dialog.tablePaste->item(0, 0)->flags() & Qt::ItemIsEnabled);

    dialog.show();
    // save() does not create folders and would fail without this one.
    QDir().mkpath(QString::fromUtf8(TARNEL_PASTE_SCREENSHOT_DIR));
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(TARNEL_PASTE_SCREENSHOT_DIR) + QStringLiteral("/PasteDlg.png")));
}

TEST_F(PasteDialog, OfflineTargetsAreWrittenAtOnce)
{
    addUnit(1, PasteModels::grA);
    for (int n : {2, 3, 4})
        addUnit(n, PasteModels::grB);
    copyFrom(1, {QStringLiteral("1")});
    RecordingPasteDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), table()));
    ASSERT_TRUE(dialog.prepare({unit(2), unit(3), unit(4)}));
    MessageBoxScript script({MyButton::Yes});
    dialog.pushButtonOK_clicked();
    // One step per target, counted up as they are written. The three targets share a single
    // question, and as no result is awaited the dialog is already accepted when the call returns.
    EXPECT_EQ(dialog.steps, QList<int>({1, 2, 3}));
    // The other model's question only.
    EXPECT_EQ(script.texts.size(), 1);
    EXPECT_TRUE(trans.requests.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isPasting());
}

// Units 2 and 3 are online and unit 4 is offline, so one paste goes both ways: 4 is written at
// once, while 2 and 3 wait for results, which the tests feed in through onSyncResult().
class OnlinePaste : public PasteDialog {
protected:
    void SetUp() override
    {
        PasteDialog::SetUp();
        if (HasFatalFailure())
            return;
        addUnit(1, PasteModels::grA);
        for (int n : {2, 3, 4})
            addUnit(n, PasteModels::grA, n == 4 ? 0 : 3);
        // The error box shows these high byte first, each byte as three decimal digits: 0x0A gives
        // 010 and 0x02 gives 002.
        trans.addresses.insert(unit(2), 0x0A000102);
        trans.addresses.insert(unit(3), 0xC0A8000B);
        copyFrom(1, {QStringLiteral("1")});
        noCurrentScene({unit(2), unit(3), unit(4)});
        ASSERT_TRUE(pasteDialog.emplace().setup(host(), table()));
        ASSERT_TRUE(dialog().prepare({unit(2), unit(3), unit(4)}));
    }
    void TearDown() override
    {
        // The dialog was set up with the host and table of the base fixture, so it goes before
        // they do.
        pasteDialog.reset();
        PasteDialog::TearDown();
    }
    RecordingPasteDlg& dialog() { return *pasteDialog; }

    std::optional<RecordingPasteDlg> pasteDialog;
};

TEST_F(OnlinePaste, ErrorsAreReportedOnceEveryTargetHasAnswered)
{
    QSignalSpy ended(&dialog(), &PasteDlg::pasteEnded);
    ASSERT_TRUE(dialog().pasteFromDialog());
    // Both online units go out in one request, joined by a semicolon. The one step so far is
    // offline unit 4.
    EXPECT_EQ(trans.requests, QStringList({syncCommand + "|0|" + unit(2) + ";" + unit(3)}));
    EXPECT_EQ(dialog().steps, QList<int>({1}));
    ASSERT_TRUE(dialog().isPasting());

    MessageBoxScript script;
    dialog().onSyncResult(unit(2), resultOf(QStringLiteral("{C91528E4-ECA0-4387-B3C2-DEB7A0BDFE41}"), 0x80000000));
    dialog().onSyncResult(unit(2) + QStringLiteral("/x"), resultOf(syncCommand, 0x80000000));
    // Unit 2 has failed by now, yet its box is held back because unit 3 is still outstanding.
    EXPECT_TRUE(script.texts.isEmpty());
    EXPECT_TRUE(dialog().isPasting());
    dialog().onSyncResult(unit(3), resultOf(syncCommand, 0));
    EXPECT_EQ(script.texts.join(QLatin1Char('#')).toStdString(),
              "Communication timed out:\nFailed to copy data to device.|2:Unit 2\n\n|010.000.001.002\n\n");
    // Steps count finished targets: 1 was unit 4, and 3 takes in both online units once unit 3
    // succeeds. The failure of unit 2 reported no step of its own.
    EXPECT_EQ(dialog().steps, QList<int>({1, 3}));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(dialog().progressDialog(), nullptr);
}

TEST_F(OnlinePaste, SilentTargetsAreReportedAfterTheTimeOut)
{
    dialog().setSyncTimeOut(0);
    QSignalSpy ended(&dialog(), &PasteDlg::pasteEnded);
    ASSERT_TRUE(dialog().pasteFromDialog());
    MessageBoxScript script;
    dialog().onSyncResult(unit(2), resultOf(syncCommand, 0x80000001)); // aborted: still pending
    dialog().onSyncResult(unit(2), resultOf(syncCommand, 0x80000000));
    // The wait runs the event loop, in which both the time-out and the script's timer fire. It
    // returns as soon as the paste ends; 5000 ms is just the upper limit.
    ASSERT_TRUE(ended.wait(5000));
    // Unit 2 reported an error before the time-out and is not listed.
    EXPECT_EQ(script.texts.join(QLatin1Char('#')).toStdString(),
              "Communication timed out:\nFailed to copy data to device.|3:Unit 3\n\n|192.168.000.011\n\n");
    // A result after the end is dropped.
    dialog().onSyncResult(unit(3), resultOf(syncCommand, 0x80000000));
    EXPECT_EQ(script.texts.size(), 1);
}

TEST_F(OnlinePaste, DirectPasteStaysUntilItsResultsAreIn)
{
    QSignalSpy ended(&dialog(), &PasteDlg::pasteEnded);
    MessageBoxScript script({MyButton::Yes});
    ASSERT_TRUE(dialog().pasteDirect());
    ASSERT_TRUE(dialog().isPasting());
    dialog().onSyncResult(unit(2), resultOf(syncCommand, 0));
    dialog().onSyncResult(unit(3), resultOf(syncCommand, 0x80000000));
    // The first box is the question answered with Yes. The script is then empty, so the error box
    // at index 1 is closed with its first button.
    ASSERT_EQ(script.texts.size(), 2);
    EXPECT_EQ(script.texts.at(1).toStdString(),
              "Communication timed out:\nFailed to copy data to device.|3:Unit 3\n\n|192.168.000.011\n\n");
    EXPECT_EQ(ended.count(), 1);
    // A direct paste ends with pasteEnded but does not accept the dialog, unlike
    // pasteFromDialog().
    EXPECT_NE(dialog().result(), QDialog::Accepted);
}

TEST_F(OnlinePaste, RefusedRequestIsAnInternalError)
{
    // Set before the paste, so the request itself fails. The dialog must not be left pasting, as
    // it would then wait for results to a request that was refused.
    trans.requestResult = E_FAIL;
    MessageBoxScript script;
    EXPECT_FALSE(dialog().pasteFromDialog());
    EXPECT_EQ(script.texts, QStringList({QStringLiteral("Internal Error ( 0005 )")}));
    EXPECT_FALSE(dialog().isPasting());
}
