// The scene manager's operations through its own buttons, editors and the
// boxes they open: store, rename, protect, cut, copy, paste, insert and the
// recall safe dialog, with a document that refuses what a test names.
#include "SceneTestSupport.h"

#include "MyMessageBox.h"
#include "RecallSafeDlg.h"
#include "ScnViewItem.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using Answers = SceneModalAnswers;

// Works the scene manager window as a user would, with clicks, in-place editors and answered
// boxes, and compares the rows it shows with the scenes in the document. The gate in front of the
// document records the writes and refuses those a test names, by path or by type. The helpers read
// the device through the shared path "at", so a test that moves to another device has to change it
// before calling stored(). Edits reach the document at once but are announced through the event
// queue, so most tests call settle() before they read the result.
class SceneManagerEdit : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Adding a device needs what the base SetUp prepares, and a fatal failure there does not
        // end this function by itself.
        if (HasFatalFailure())
            return;
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
        logOnWithRights(7);
        at = path(SceneIds::rack);
    }

    // The window on show, as its editors open only there.
    void open()
    {
        openManager();
        manager->show();
    }

    void select(unsigned number) { manager->listViewScene->setCurrentItem(manager->row(number)); }

    // A press into the row's cell, as the mouse makes it.
    void press(unsigned number, int column)
    {
        // The point lies 5 pixels inside the column, at the middle of the row. The events go to
        // the viewport because a Qt item view gets its mouse input there and not on the outer
        // widget.
        QTreeWidget* list = manager->listViewScene;
        const QRect row = list->visualItemRect(manager->row(number));
        const int x = list->header()->sectionViewportPosition(column) + 5;
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
    }

    // The row's name edited in place and committed.
    void rename(unsigned number, const QString& text)
    {
        QTreeWidget* list = manager->listViewScene;
        select(number);
        list->editItem(manager->row(number), 1);
        auto* editor = list->findChild<QLineEdit*>();
        ASSERT_TRUE(editor && editor->isVisible());
        editor->setText(text);
        // Qt's delegate commits on Return through a queued call, so the settle() that follows is
        // needed for the edit itself as well as for the document's announcement.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }

    // The same, committed by the list's delegate at once, so that the
    // document's announcement of it still waits in the event queue.
    void commitName(unsigned number, const QString& text)
    {
        QTreeWidget* list = manager->listViewScene;
        select(number);
        list->editItem(manager->row(number), 1);
        QLineEdit* editor = nullptr;
        // An editor closed earlier may still exist as a hidden child until Qt deletes it, so a
        // visible one is looked for. If none is visible the pointer stays null and the assertion
        // below stops the helper.
        for (QLineEdit* open : list->findChildren<QLineEdit*>())
            editor = open->isVisible() ? open : editor;
        ASSERT_TRUE(editor);
        editor->setText(text);
        const QModelIndex name = list->model()->index(list->indexOfTopLevelItem(manager->row(number)), 1);
        // Calling the delegate directly avoids the queued commit that a Return key would cause.
        // Writing the data does not close the editor, so closeEditor is emitted by hand
        // afterwards.
        list->itemDelegate()->setModelData(editor, list->model(), name);
        emit list->itemDelegate()->closeEditor(editor);
    }

    [[nodiscard]] QString shownName(unsigned number) const { return manager->row(number)->text(1); }

    // The rows as "<number>:<name>" for each stored scene, from the document.
    QStringList stored()
    {
        QStringList rows;
        // The map runs in ascending scene number, which gives the rows a fixed order to compare
        // with. The flags after the bar are dropped, so {7: "Night|0"} becomes "7:Night".
        const QMap<DWORD, QString> scenes = storedScenes(at);
        for (auto it = scenes.cbegin(); it != scenes.cend(); ++it)
            rows << QString::number(it.key()) + QLatin1Char(':') + it.value().section(QLatin1Char('|'), 0, 0);
        return rows;
    }

    QString at;
};

TEST_F(SceneManagerEdit, StoringIntoAnEmptyRowProposesItsNumberAndWritesANewScene)
{
    open();
    select(7);
    const QString twenty = QStringLiteral("Twenty characters!!!");
    // The answers are used in order: an empty name, OK to the complaint about it, a name of 20
    // characters, and Yes to its shortened form. After the empty name the question must return
    // with the same proposal, "Scene 07".
    Answers answers({Answers::enter(QString()), Answers::press(MyButton::Ok), Answers::enter(twenty),
                     Answers::press(MyButton::Yes)});
    manager->pushBtnStore->click();
    settle();
    EXPECT_EQ(answers.seen,
              QStringList({"input:Scene Name=Scene 07", "box:Enter scene name.", "input:Scene Name=Scene 07",
                           "box:Scene name has been shortened to \"Twenty characters!\"\nOK?"}));
    const QStringList stores = gate->writes.filter(guidToString(DocGuid::SceneStore));
    ASSERT_EQ(stores.size(), 1);
    EXPECT_TRUE(stores.first().startsWith(guidToString(DocGuid::SceneStore) + QLatin1Char('|') + at + '/'));
    // Device and amplifier fill the first two parts between slashes, so part 2 is the scene's
    // identifier. It must not be the null one, as this store creates a scene.
    EXPECT_NE(stores.first().section(QLatin1Char('/'), 2), SceneIds::null) << "a new identifier";
    // The three exclamation marks bring the name to 20 characters; cut to 18 it keeps the first of
    // them.
    EXPECT_EQ(storedScenes(at), (QMap<DWORD, QString>{{7, QStringLiteral("Twenty characters!|0")}}));
    EXPECT_EQ(shownName(7), "Twenty characters!");
    EXPECT_EQ(manager->txtDevCurScn->text(), "07 : Twenty characters!");

    // Cancelled, nothing is stored.
    select(8);
    Answers cancel({Answers::reject()});
    manager->pushBtnStore->click();
    // The count is still the 1 of the first store, so the cancelled one has added nothing.
    EXPECT_EQ(gate->writes.filter(guidToString(DocGuid::SceneStore)).size(), 1);
}

TEST_F(SceneManagerEdit, StoringOverASceneKeepsItsIdentifierNameAndFlagsAndAsksOnlyWhenSet)
{
    const QString id = addScene(at, 4, QStringLiteral("Keep"), 0x2);
    open();
    select(4);
    {
        // The object holds no answers but still records boxes, so an unexpected question would
        // appear in its list.
        Answers none;
        manager->pushBtnStore->click();
        EXPECT_EQ(none.seen, QStringList());
    }
    settle();
    // The path ends in the identifier the scene already had. A new one would break whatever refers
    // to the scene, such as a scene link.
    EXPECT_EQ(gate->writes.filter(guidToString(DocGuid::SceneStore)),
              QStringList{guidToString(DocGuid::SceneStore) + QLatin1Char('|') + at + QLatin1Char('/') + id});
    EXPECT_EQ(storedScenes(at), (QMap<DWORD, QString>{{4, QStringLiteral("Keep|2")}}));

    KXPrefInfo confirm;
    // Switches the overwrite question on as a stored preference, with the value 1 as an unsigned
    // number, after the first store has shown the behaviour without it.
    confirm.record()->kind = DocGuid::ConfirmSceneStore;
    confirm.record()->value.type = KXPrmType::UInt32;
    confirm.record()->value.value.u32 = 1;
    ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), confirm.record()), S_OK);
    Answers cancel({Answers::press(MyButton::Cancel)});
    manager->pushBtnStore->click();
    EXPECT_EQ(cancel.seen, QStringList{"box:Scene will be overwritten.\nAre you sure?"});
    EXPECT_EQ(gate->writes.filter(guidToString(DocGuid::SceneStore)).size(), 1);
}

// The editor keeps the fixed and keep-number bits and drops every other.
TEST_F(SceneManagerEdit, TheProtectEditorOpensOnTheSecondPressAndWritesTheProtectBit)
{
    // Starts from flags 0x20102. Choosing ON drops 0x100 and adds the protect bit 0x1, giving
    // 20003; choosing OFF afterwards takes that bit away again and leaves 20002.
    addScene(at, 2, QStringLiteral("Fixed"), 0x20002 | 0x100);
    addScene(at, 3, QStringLiteral("Locked"), 0x10001);
    open();
    QComboBox* editor = manager->protectEditor();
    press(2, 2);
    EXPECT_FALSE(editor->isVisible()) << "the press that selects the row";
    press(2, 2);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->currentText(), "OFF");
    // The signal is emitted directly because changing a combo box's index from code does not emit
    // activated(). Index 1 is ON and index 0 is OFF.
    emit editor->activated(1);
    settle();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(storedScenes(at).value(2), "Fixed|20003");
    EXPECT_EQ(manager->row(2)->text(2), "ON");
    // One press is enough this time, as the row is still selected from before.
    press(2, 2);
    ASSERT_TRUE(editor->isVisible());
    emit editor->activated(0);
    settle();
    EXPECT_EQ(storedScenes(at).value(2), "Fixed|20002");

    // Pressed twice, so that the selecting press is not the reason for the editor staying closed.
    press(3, 2);
    press(3, 2);
    EXPECT_FALSE(editor->isVisible()) << "a read-only scene";
}

TEST_F(SceneManagerEdit, ARenameIsCutToEighteenBytesAndARefusedOneShowsTheStoredName)
{
    const QString id = addScene(at, 6, QStringLiteral("Old"));
    open();
    {
        Answers answers({Answers::press(MyButton::Yes)});
        // The name has 20 characters, one byte each. The first 18 end with the "c" of "chr".
        rename(6, QStringLiteral("A name of twenty chr"));
        EXPECT_EQ(answers.seen, QStringList{"box:Scene name has been shortened to \"A name of twenty c\"\nOK?"});
    }
    EXPECT_EQ(storedScenes(at).value(6), "A name of twenty c|0");
    EXPECT_EQ(shownName(6), "A name of twenty c");

    // From here on the document refuses writes to this one scene. The row must go back to the
    // stored name, or the list would show a name the document does not have.
    gate->refusedSetPaths << at + QLatin1Char('/') + id;
    rename(6, QStringLiteral("Refused"));
    EXPECT_EQ(shownName(6), "A name of twenty c");
    EXPECT_EQ(storedScenes(at).value(6), "A name of twenty c|0");
}

// A rename and a protect chosen before the document announces the other:
// online that announcement waits for the device, so the second must build on
// what the first wrote, not on the row. A refused write is not built on.
TEST_F(SceneManagerEdit, ARenameAndAProtectBeforeTheAnnouncementKeepEachOther)
{
    // Refuse and Allow are not edits: they switch the gate's refusal for the case's scene on and
    // off between the edits.
    enum Step { Rename, Protect, Refuse, Allow };
    const struct {
        const char* what;
        QList<Step> steps;
        QString stored;
        QString shown;
    } cases[] = {
        {"rename, then protect", {Rename, Protect}, "New|1", "New"},
        {"protect, then rename", {Protect, Rename}, "New|1", "New"},
        {"refused rename, then protect", {Refuse, Rename, Allow, Protect}, "Old|1", "Old"},
    };
    QStringList ids;
    // Case n works on its own scene number n, so neither an edit nor a refusal can carry over into
    // the next case.
    for (unsigned n = 1; n <= std::size(cases); ++n)
        ids << addScene(at, n, QStringLiteral("Old"));
    open();
    for (unsigned n = 1; n <= std::size(cases); ++n) {
        const auto& c = cases[n - 1];
        SCOPED_TRACE(c.what);
        const QString scene = at + QLatin1Char('/') + ids.at(int(n - 1));
        for (const Step step : c.steps) {
            if (step == Rename) {
                // Uses commitName() because rename() ends with settle(), which would deliver the
                // announcement this test wants to keep waiting.
                commitName(n, QStringLiteral("New"));
            } else if (step == Protect) {
                select(n);
                emit manager->protectEditor()->activated(1);
            } else if (step == Refuse) {
                gate->refusedSetPaths << scene;
            } else {
                gate->refusedSetPaths.remove(scene);
            }
        }
        // The queue is emptied only after the last step of the case, when both edits have been
        // made.
        settle();
        EXPECT_EQ(storedScenes(at).value(n), c.stored);
        EXPECT_EQ(shownName(n), c.shown);
    }
}

// Cut at row 3, from the rows 3 and on; "F" scenes are fixed.
TEST_F(SceneManagerEdit, ACutMovesTheScenesBelowUpAroundTheFixedOnes)
{
    const struct {
        const char* name;
        QStringList rows; // "<number>:<name>", F... fixed
        QStringList after;
    } cases[] = {
        {"plain", {"3:A", "4:B", "6:C"}, {"3:B", "5:C"}},
        {"below a fixed scene", {"3:A", "4:F1", "5:B"}, {"3:B", "4:F1"}},
        {"below two fixed scenes", {"3:A", "4:F1", "5:F2", "6:B", "7:C"}, {"3:B", "4:F1", "5:F2", "6:C"}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device for each case keeps the scenes left by the case before out of the
        // comparison.
        const QString device = newGuidText();
        addDevice(device, area, QString::fromLatin1(c.name), QStringLiteral("ScnHundred"), 2);
        at = path(device);
        for (const QString& row : c.rows) {
            const QString name = row.section(QLatin1Char(':'), 1);
            addScene(at, row.section(QLatin1Char(':'), 0, 0).toUInt(), name,
                     name.startsWith(QLatin1Char('F')) ? 0x20000 : 0);
        }
        // The new device and its scenes have to be announced before the manager is switched over
        // to them.
        settle();
        manager->setCurrentDeviceChange(at);
        ASSERT_EQ(manager->shownPath(), at);
        select(3);
        ASSERT_TRUE(manager->pushBtnCut->isEnabled());
        Answers answers({Answers::press(MyButton::Ok)});
        manager->pushBtnCut->click();
        settle();
        EXPECT_EQ(answers.seen, QStringList{"box:Scene will be deleted.\nAre you sure?"});
        EXPECT_EQ(stored(), c.after);
        // A cut is also a copy, so the buffer now names the model of the device the scene came
        // from.
        EXPECT_EQ(manager->copyBufferModel(), "ScnHundred") << "A is in the copy buffer";
        EXPECT_EQ(shownName(3), c.after.first().section(QLatin1Char(':'), 1));
    }
}

TEST_F(SceneManagerEdit, AnInsertMovesTheScenesDownAndPastesTheBuffer)
{
    addScene(at, 3, QStringLiteral("A"));
    addScene(at, 4, QStringLiteral("F"), 0x20000);
    addScene(at, 10, QStringLiteral("B"));
    addScene(at, 2, QStringLiteral("Source"));
    open();
    select(2);
    manager->pushBtnCopy->click();
    select(3);
    ASSERT_TRUE(manager->pushBtnInsert->isEnabled());
    Answers none;
    manager->pushBtnInsert->click();
    settle();
    EXPECT_EQ(none.seen, QStringList());
    // B moves from 10 to 11. A would go from 3 to 4, but that number is fixed, so it lands on 5.
    // Row 3 is then free and receives the copy, which is why no overwrite question is expected.
    EXPECT_EQ(stored(), QStringList({"2:Source", "3:Source", "4:F", "5:A", "11:B"}));
    EXPECT_EQ(shownName(3), "Source");
    EXPECT_EQ(gate->writes.filter(guidToString(DocGuid::ScenePaste)).size(), 1);
}

TEST_F(SceneManagerEdit, InsertWaitsForRoomAndPasteForASceneOfTheSameModel)
{
    // Number 99 is the highest of this model's hundred scenes, counted from 0, so moving the
    // scenes down would push this one off the end.
    addScene(at, 99, QStringLiteral("Last"));
    addDevice(SceneIds::stage, area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 2);
    open();
    select(10);
    EXPECT_FALSE(manager->pushBtnInsert->isEnabled()) << "the last row is full";
    select(99);
    manager->pushBtnCopy->click();
    manager->setCurrentDeviceChange(path(SceneIds::stage));
    ASSERT_EQ(manager->shownPath(), path(SceneIds::stage));
    select(1);
    EXPECT_EQ(manager->copyBufferModel(), "ScnHundred");
    // Store being enabled shows that the device accepts scenes; Paste and Insert are off because
    // the buffer comes from another model.
    EXPECT_TRUE(manager->pushBtnStore->isEnabled());
    EXPECT_FALSE(manager->pushBtnPaste->isEnabled());
    EXPECT_FALSE(manager->pushBtnInsert->isEnabled());
}

// A refused move stops the walk: no scene takes a number still held, and
// nothing is pasted over a scene that did not move.
TEST_F(SceneManagerEdit, ARefusedMoveStopsCutAndInsertWithEveryNumberUnique)
{
    addScene(at, 3, QStringLiteral("A"));
    const QString b = addScene(at, 4, QStringLiteral("B"));
    addScene(at, 5, QStringLiteral("C"));
    addScene(at, 30, QStringLiteral("Source"));
    open();
    gate->refusedSetPaths << at + QLatin1Char('/') + b;
    select(3);
    {
        Answers answers({Answers::press(MyButton::Ok)});
        manager->pushBtnCut->click();
        settle();
    }
    // A is deleted, then B may not move from 4 to 3. C must stay at 5, since the 4 it would take
    // is still held by B.
    EXPECT_EQ(stored(), QStringList({"4:B", "5:C", "30:Source"}));
    EXPECT_EQ(shownName(5), "C");

    select(30);
    manager->pushBtnCopy->click();
    select(4);
    manager->pushBtnInsert->click();
    settle();
    // An insert walks from the highest number down: Source goes from 30 to 31 and C from 5 to 6,
    // then the move of B is refused. Starting at the low end would give two scenes the same number
    // on the way. Row 4 is still occupied, so the paste is left out.
    EXPECT_EQ(stored(), QStringList({"4:B", "6:C", "31:Source"}));
    EXPECT_TRUE(gate->writes.filter(guidToString(DocGuid::ScenePaste)).isEmpty());
}

// A paste the document refuses takes away only what it began: a scene that
// was in the row stays.
TEST_F(SceneManagerEdit, ARefusedPasteKeepsTheSceneItWasToOverwrite)
{
    addScene(at, 1, QStringLiteral("Source"));
    addScene(at, 2, QStringLiteral("Target"));
    open();
    select(1);
    manager->pushBtnCopy->click();
    // This refuses a whole type of write, whatever its path, so setting up and copying the scenes
    // is not affected.
    gate->refusedSets << DocGuid::ScenePaste;
    select(2);
    // The single OK belongs to the error box. The overwrite question is not switched on here, so
    // no other box comes before it.
    Answers answers({Answers::press(MyButton::Ok)});
    manager->pushBtnPaste->click();
    settle();
    EXPECT_EQ(answers.seen, QStringList{"box:Internal Error ( 0009 )"});
    EXPECT_EQ(stored(), QStringList({"1:Source", "2:Target"}));
}

TEST_F(SceneManagerEdit, TheRecallSafeDialogOpensInTheModeItWasLeftIn)
{
    open();
    QList<bool> opened;
    // Runs while the dialog is open: it notes whether Safe is chosen, clicks the other mode and
    // closes the dialog with reject(). The mode must therefore be remembered even when the dialog
    // is dismissed.
    const auto flip = [&opened](QWidget* window) {
        auto* dialog = qobject_cast<RecallSafeDlg*>(window);
        ASSERT_TRUE(dialog);
        opened << dialog->radioButtonSafe->isChecked();
        (dialog->radioButtonSafe->isChecked() ? dialog->radioButtonSelect : dialog->radioButtonSafe)->click();
        dialog->reject();
    };
    Answers answers({flip, flip});
    manager->pushBtnRecallSafe->click();
    manager->pushBtnRecallSafe->click();
    // The first opening finds Safe chosen and changes it to Select, so the second must find Safe
    // off.
    EXPECT_EQ(opened, QList<bool>({true, false}));
    EXPECT_EQ(answers.seen, QStringList({"dialog:Recall Safe", "dialog:Recall Safe"}));
}

} // namespace
