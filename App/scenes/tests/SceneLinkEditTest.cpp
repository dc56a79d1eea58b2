// Editing the scene link widget's rows and taking them back for storing: the
// cell editors, the role gate, the assignment modes, loading a stored link and
// collecting the scenes of a link.
#include "SceneTestSupport.h"

#include "CustomCheckListItem.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QSpinBox>

namespace {

// Covers editing in the scene link widget, from pressing a cell to collecting the scenes that a
// link will store. The tree has a rack with two amplifiers, a stage and a switch without scene
// memory, and rows are found by path. An edit writes the hidden guid, flags and number columns
// beside the shown text, and collecting depends on what the edits left in the rows. Bold cells
// mark edits, and the host logs each request for a bold Store button in storeBold, which tests
// clear after loading because loading adds entries too.
class SceneLinkEdit : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 1);
        addAmp(SceneIds::rack, SceneIds::ampA, QStringLiteral("Left"), QStringLiteral("ScnEight"), 1);
        addAmp(SceneIds::rack, SceneIds::ampB, QStringLiteral("Right"), QStringLiteral("ScnEight"), 2);
        addDevice(SceneIds::stage, area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 2);
        addDevice(SceneIds::plain, area, QStringLiteral("Switch"), QStringLiteral("NoScenes"), 3);
        rackPath = path(SceneIds::rack);
        // The rack gets scenes 0 and 1 of its eight, so numbers 2 to 7 stay free. Guarded has flag
        // 0x10000 with bit 0 clear, which lets a test see whether other bits survive a protection
        // change.
        intro = addScene(rackPath, 0, QStringLiteral("Intro"));
        guarded = addScene(rackPath, 1, QStringLiteral("Guarded"), 0x10000);
    }

    // Stands in for a mouse press: it selects the row and calls the widget's slot directly. A
    // missing row is reported and returned as null, so a caller that uses the result has to check
    // it.
    CCustomCheckListItem* press(SceneLinkWidget& widget, const QString& at, int column)
    {
        CCustomCheckListItem* row = widget.findRow(at);
        EXPECT_TRUE(row);
        if (!row)
            return nullptr;
        widget.listViewScene->setCurrentItem(row);
        widget.listViewScene_pressed(row, column);
        return row;
    }

    QString rackPath;
    QString intro;
    QString guarded;
};

TEST_F(SceneLinkEdit, TheSceneEditorOffersTheModelsNumbersAndItsChoiceIsMarkedBold)
{
    SceneLinkWidget& widget = openWidget();
    CCustomCheckListItem* rack = press(widget, rackPath, SceneLinkWidget::ColScene);
    ASSERT_TRUE(rack);
    QComboBox* editor = widget.sceneEditor();
    ASSERT_FALSE(editor->isHidden());
    // The entries are "---" and the model's eight numbers, so a scene's number is its index minus
    // 1. Index 1 is scene 00 and index 3 is scene 02.
    ASSERT_EQ(editor->count(), 9);
    EXPECT_EQ(editor->itemText(0), "---");
    EXPECT_EQ(editor->itemText(1), "00 : Intro");
    EXPECT_EQ(editor->itemText(3), "02 : [No Data]");
    EXPECT_EQ(editor->currentIndex(), 0);

    // The slot is called with an index, as a user's choice would do. Setting the combo box's index
    // from code would not emit activated.
    widget.cmbScene_activated(1);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "00 : Intro");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), intro);
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    // Choosing a scene also replaces the protection shown for the row, so both cells are marked.
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColProtect));

    // A number without a scene, chosen again when the editor reopens.
    press(widget, rackPath, SceneLinkWidget::ColScene);
    widget.cmbScene_activated(4);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "03 : [No Data]");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "OFF");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), "");
    // There is no guid to remember for an empty number, so the number itself is kept in its hidden
    // column. On reopening, 3 leads back to index 4.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneNumber), "3");
    press(widget, rackPath, SceneLinkWidget::ColScene);
    EXPECT_EQ(editor->currentIndex(), 4);

    // "---" clears the assignment, in bold.
    widget.loadSceneLink(1, nullptr);
    // Loading the link logged one entry for each row with scene memory. They are removed so that
    // the check at the end sees just the entry from the edit.
    host->storeBold.clear();
    press(widget, rackPath, SceneLinkWidget::ColScene);
    widget.cmbScene_activated(0);
    // Besides the shown text, the guid, flags and number must be emptied, or a later collect could
    // still find a scene in the row.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), "");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColFlags), "");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneNumber), "");
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    EXPECT_EQ(host->storeBold, QList<bool>{true});
}

TEST_F(SceneLinkEdit, ProtectionChangesBitZeroOnlyAndNeedsAnAssignedRow)
{
    SceneLinkWidget& widget = openWidget();
    CCustomCheckListItem* rack = press(widget, rackPath, SceneLinkWidget::ColProtect);
    ASSERT_TRUE(rack);
    // The row has no scene yet, so there is nothing whose protection could change and no editor
    // opens.
    EXPECT_TRUE(widget.protectEditor()->isHidden());

    const SceneLinkItemMap items{{rackPath, guarded}};
    widget.loadSceneLink(1, &items);
    // The flags are not zero, yet the cell reads OFF, because the protection depends on bit 0
    // alone.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "OFF");
    press(widget, rackPath, SceneLinkWidget::ColProtect);
    ASSERT_FALSE(widget.protectEditor()->isHidden());
    EXPECT_EQ(widget.protectEditor()->currentIndex(), 0);
    host->storeBold.clear();
    widget.cmbProtect_activated(1);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "Read Only");
    // The flags are kept as decimal text. Setting bit 0 turns 0x10000 into 0x10001, and clearing
    // it below gives 0x10000 back, so the upper bit is never lost.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColFlags), QString::number(0x10001));
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColProtect));
    // The scene itself was not changed, so its cell keeps the normal weight.
    EXPECT_FALSE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    widget.cmbProtect_activated(0);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "OFF");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColFlags), QString::number(0x10000));
    // Returning to the original value still counts as an edit: two changes give two requests for a
    // bold button.
    EXPECT_EQ(host->storeBold, QList<bool>({true, true}));
}

TEST_F(SceneLinkEdit, WithoutTheEditRightNoEditorOpensAndTheModesAreDisabled)
{
    // 0x2 has bit 0 clear, so the role may not edit. The login comes before openWidget, so the
    // widget starts with these rights.
    logOnWithRights(0x2);
    SceneLinkWidget& widget = openWidget();
    EXPECT_FALSE(widget.editRight());
    EXPECT_FALSE(widget.checkBoxAllSelect->isEnabled());
    EXPECT_FALSE(widget.buttonGroupSceneAssign->isEnabled());
    CCustomCheckListItem* rack = press(widget, rackPath, SceneLinkWidget::ColScene);
    EXPECT_TRUE(widget.sceneEditor()->isHidden());
    // The rows' check boxes stay usable.
    rack->setOn(false);
    // Handing the check state down to the amplifiers is not an edit of the link, so it must work
    // without the edit right.
    widget.listViewScene_pressed(rack, SceneLinkWidget::ColName);
    EXPECT_FALSE(widget.findRow(path(SceneIds::rack, SceneIds::ampA))->isOn());
}

TEST_F(SceneLinkEdit, APressOnADeviceRowGivesItsAmplifiersItsCheckState)
{
    SceneLinkWidget& widget = openWidget();
    EXPECT_TRUE(widget.editRight());
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    // Sets the state first, as a click on the check box would. The press that follows copies it to
    // the device's own amplifiers and leaves the stage alone.
    rack->setOn(false);
    press(widget, rackPath, SceneLinkWidget::ColName);
    EXPECT_FALSE(widget.findRow(path(SceneIds::rack, SceneIds::ampA))->isOn());
    EXPECT_FALSE(widget.findRow(path(SceneIds::rack, SceneIds::ampB))->isOn());
    EXPECT_TRUE(widget.findRow(path(SceneIds::stage))->isOn());
    rack->setOn(true);
    // The earlier press was on the name column; this one shows that the id column has the same
    // effect.
    press(widget, rackPath, SceneLinkWidget::ColId);
    EXPECT_TRUE(widget.findRow(path(SceneIds::rack, SceneIds::ampB))->isOn());
}

TEST_F(SceneLinkEdit, SceneNumberModeAssignsTheNumberToTheCheckedRows)
{
    SceneLinkWidget& widget = openWidget();
    widget.loadSceneLink(1, nullptr);
    // Number mode works on the checked rows, so the stage must keep its "---" in normal weight.
    widget.findRow(path(SceneIds::stage))->setOn(false);
    host->storeBold.clear();
    widget.radioButtonSceneNo->click();
    EXPECT_TRUE(widget.spinBoxSceneNo->isEnabled());
    // The link number 1 is the spin box's value: the rack has a scene there.
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "01 : Guarded");
    // The amplifier has no scene 1 of its own. It still takes the number, shown as [No Data], and
    // does not borrow the rack's scene.
    EXPECT_EQ(widget.findRow(path(SceneIds::rack, SceneIds::ampA))->text(SceneLinkWidget::ColScene), "01 : [No Data]");
    EXPECT_EQ(widget.findRow(path(SceneIds::stage))->text(SceneLinkWidget::ColScene), "---");
    EXPECT_FALSE(SceneLinkWidget::isBold(widget.findRow(path(SceneIds::stage)), SceneLinkWidget::ColScene));
    // One request for each row changed: the rack and its two amplifiers. The stage is unchecked
    // and the switch has no scene memory.
    EXPECT_EQ(host->storeBold, QList<bool>({true, true, true}));

    // -1 lies just below the first scene number and stands for no scene. It clears the checked
    // rows, and that counts as an edit, so the cell is bold.
    widget.spinBoxSceneNo->setValue(-1);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));

    // Unchecking "Select All" assigns nothing and keeps the mode.
    host->storeBold.clear();
    widget.checkBoxAllSelect->setChecked(false);
    EXPECT_TRUE(host->storeBold.isEmpty());
    EXPECT_TRUE(widget.spinBoxSceneNo->isEnabled());
    // Loading a link clears the mode.
    widget.loadSceneLink(2, nullptr);
    EXPECT_EQ(widget.sceneAssignGroup()->checkedId(), -1);
    EXPECT_FALSE(widget.spinBoxSceneNo->isEnabled());
    // Loading puts the link's number into the box. It must not assign that number to the rows,
    // which is why the mode is cleared as well.
    EXPECT_EQ(widget.spinBoxSceneNo->value(), 2);
    EXPECT_EQ(widget.linkNumber(), 2);
}

TEST_F(SceneLinkEdit, CurrentSceneModeGivesEachCheckedRowItsDevicesCurrentScene)
{
    KXCurInfo current;
    stringToGuid(guarded, current.record()->scn.id);
    current.record()->flags = 0x10;
    KXStrInfo at(rackPath);
    // Stored under the rack's own path, so this is the current scene of that device and of no
    // other row.
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, at.record(), current.record()));
    SceneLinkWidget& widget = openWidget();
    widget.loadSceneLink(1, nullptr);
    host->storeBold.clear();
    widget.radioButtonCurrentScene->click();
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), guarded);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "01 : Guarded");
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    // The box belongs to number mode; the scene now comes from the device and the number is not
    // used.
    EXPECT_FALSE(widget.spinBoxSceneNo->isEnabled());
    // The amplifiers and the stage have no current scene: they stay as they were.
    EXPECT_EQ(widget.findRow(path(SceneIds::stage))->text(SceneLinkWidget::ColScene), "---");
    // The number of requests is left open here. What matters is that there is at least one and
    // that none of them asks for normal weight.
    EXPECT_FALSE(host->storeBold.isEmpty());
    for (bool bold : host->storeBold)
        EXPECT_TRUE(bold);
}

TEST_F(SceneLinkEdit, LoadingALinkShowsItsItemsInNormalWeightAndClearsTheBoldStoreOncePerRow)
{
    SceneLinkWidget& widget = openWidget();
    widget.loadSceneLink(3, nullptr);
    // Four rows with scene memory; the switch has none.
    EXPECT_EQ(host->storeBold, QList<bool>({false, false, false, false}));
    for (CCustomCheckListItem* row : widget.allRows()) {
        if (row->text(SceneLinkWidget::ColModel) != "NoScenes")
            EXPECT_EQ(row->text(SceneLinkWidget::ColScene), "---");
    }
    const SceneLinkItemMap items{{rackPath, intro}, {path(SceneIds::stage), newGuidText()}};
    // The stage's item holds a new guid that no stored scene has. The row falls back to "---"
    // instead of showing a dangling reference.
    widget.loadSceneLink(3, &items);
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "00 : Intro");
    EXPECT_FALSE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    // An item whose scene is gone shows nothing.
    EXPECT_EQ(widget.findRow(path(SceneIds::stage))->text(SceneLinkWidget::ColScene), "---");
}

TEST_F(SceneLinkEdit, CollectingClampsOnlyTheLinksOwnNumberToTheModelsScenes)
{
    const QString ampScene = addScene(path(SceneIds::rack, SceneIds::ampB), 0, QStringLiteral("Amp Intro"), 1);
    SceneLinkWidget& widget = openWidget();
    widget.loadSceneLink(12, nullptr);
    // The left amplifier is given number 2 by the user, the right one the
    // amplifier's first scene; the stage is cleared by hand.
    widget.findRow(rackPath)->setOn(false);
    widget.findRow(path(SceneIds::rack, SceneIds::ampB))->setOn(false);
    widget.findRow(path(SceneIds::stage))->setOn(false);
    // The click assigns the box's present value at once; setValue(2) then replaces it on the left
    // amplifier.
    widget.radioButtonSceneNo->click();
    widget.spinBoxSceneNo->setValue(2);
    press(widget, path(SceneIds::rack, SceneIds::ampB), SceneLinkWidget::ColScene);
    // Index 1 is scene number 0, the one added as Amp Intro above.
    widget.cmbScene_activated(1);
    press(widget, path(SceneIds::stage), SceneLinkWidget::ColScene);
    widget.cmbScene_activated(0);

    SceneLinkScenes scenes;
    QStringList unassigned;
    ASSERT_TRUE(widget.collectSceneLinkItems(12, scenes, unassigned, QString(), false));
    // The stage was set to "---" by hand, so it is reported as unassigned. The rack was left
    // untouched and instead takes the link's own number.
    EXPECT_EQ(unassigned, QStringList{path(SceneIds::stage)});
    // Three scenes for the rack and its amplifiers. The cleared stage is in the other list, and
    // the switch appears in neither.
    ASSERT_EQ(scenes.size(), 3u);
    // Link 12 is beyond the eight scenes of the rack: its last one.
    const tagKXSCN& rack = *scenes.at(rackPath)->record();
    // ScnEight numbers its scenes 0 to 7, so link 12 becomes 7. The new scene's default name
    // follows the clamped number and not the link's.
    EXPECT_EQ(rack.no, 7u);
    EXPECT_EQ(wideToString(rack.label), "Scene 07");
    EXPECT_NE(rack.id, GUID_NULL);
    const tagKXSCN& left = *scenes.at(path(SceneIds::rack, SceneIds::ampA))->record();
    EXPECT_EQ(left.no, 2u);
    const tagKXSCN& right = *scenes.at(path(SceneIds::rack, SceneIds::ampB))->record();
    // An existing scene is handed over with its own id and flags, so storing the link does not
    // create a second scene for that number.
    EXPECT_EQ(guidToString(right.id), ampScene);
    EXPECT_EQ(right.flags, 1u);
    // Scenes made for free numbers get a new id each, even within the same collect.
    EXPECT_NE(left.id, rack.id);

    // With the use-name flag a new scene takes the link's name.
    SceneLinkScenes named;
    unassigned.clear();
    ASSERT_TRUE(widget.collectSceneLinkItems(12, named, unassigned, QStringLiteral("Finale"), true));
    // The last argument makes new scenes use the link's name instead of one built from the number.
    EXPECT_EQ(wideToString(named.at(rackPath)->record()->label), "Finale");
}

TEST_F(SceneLinkEdit, RefreshingReReadsTheShownScenesAndTakesTheNumberWhereNoneIsShown)
{
    SceneLinkWidget& widget = openWidget();
    const SceneLinkItemMap items{{rackPath, intro}};
    widget.loadSceneLink(1, &items);
    KXScnInfo renamed;
    KXStrInfo at(rackPath + QLatin1Char('/') + intro);
    // Reads the whole record first, so that writing it back changes the name and leaves the id,
    // number and flags as they were.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Scene, at.record(), renamed.record()));
    renamed.setName(QStringLiteral("Doors"));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Scene, at.record(), renamed.record()));
    // Added after the link was loaded, so the left amplifier's row still shows no scene until the
    // refresh looks for number 1.
    const QString ampScene = addScene(path(SceneIds::rack, SceneIds::ampA), 1, QStringLiteral("Amp One"));
    host->storeBold.clear();
    widget.refreshSceneTexts(1);
    EXPECT_EQ(widget.findRow(rackPath)->text(SceneLinkWidget::ColScene), "00 : Doors");
    EXPECT_EQ(widget.findRow(path(SceneIds::rack, SceneIds::ampA))->text(SceneLinkWidget::ColSceneGuid), ampScene);
    // The right amplifier has no scene 1, so the refresh leaves it without an assignment instead
    // of entering an empty number.
    EXPECT_EQ(widget.findRow(path(SceneIds::rack, SceneIds::ampB))->text(SceneLinkWidget::ColScene), "---");
    // A refresh follows the document and is not an edit by the user, so it must not ask for a bold
    // Store button.
    EXPECT_TRUE(host->storeBold.isEmpty());
}

TEST_F(SceneLinkEdit, AnUnreadableSceneListHandsTheManagerNothingToStore)
{
    SceneLinkWidget& widget = openWidget();
    widget.loadSceneLink(1, nullptr);
    // Refused after loading, so the first read that fails is the one made while collecting.
    gate->refusedListPaths << path(SceneIds::stage);
    SceneLinkScenes scenes;
    // The list starts with an old entry to show that a failed collect empties its outputs and does
    // not merely leave them alone.
    QStringList unassigned{QStringLiteral("left over")};
    EXPECT_FALSE(widget.collectSceneLinkItems(1, scenes, unassigned, QString(), false));
    // The rack's scenes could still be read, but one unreadable device voids the whole result.
    // Otherwise the manager might store a link with part of its members missing.
    EXPECT_TRUE(scenes.empty());
    EXPECT_TRUE(unassigned.isEmpty());
}

} // namespace
