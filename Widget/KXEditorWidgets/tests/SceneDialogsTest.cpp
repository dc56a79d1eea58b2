/*
 * Checks the two scene chooser dialogs directly, on lists built by hand and without a host window.
 * In the store dialog the list fills a box with the entries that may be shown, the box's entry
 * fills the scene table, and the selected table row is read back as the result. Box indexes count
 * shown entries, so they differ from list positions after a hidden one. The lists are handed over
 * by address, and each test declares its list before the dialog so that it outlives it. The recall
 * dialog is checked for passing the list, the current scene and the result through to its tree.
 */
#include "GuidPath.h"
#include "SceneDialogs.h"
#include "SceneLists.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

GUID sceneDialogGuid(const char* text)
{
    GUID guid = GUID_NULL;
    stringToGuid(QString::fromLatin1(text), guid);
    return guid;
}

const GUID kDevA = sceneDialogGuid("{D0000000-0000-4000-8000-00000000000A}");
const GUID kDevB = sceneDialogGuid("{D0000000-0000-4000-8000-00000000000B}");
const GUID kAmp1 = sceneDialogGuid("{A0000000-0000-4000-8000-000000000001}");

// Any device other than kDevA is labelled "Rack B". The count decides, together with a null
// amplifier, whether an entry is shown, while sceneCount sets how many scene numbers it covers.
SCENE_STORE_INFO storeEntry(const GUID& device, const GUID& amp, const QString& ampLabel, int count, int sceneCount,
                            const QStringList& scenes)
{
    SCENE_STORE_INFO e;
    e.device = device;
    e.amp = amp;
    e.deviceLabel = device == kDevA ? "Rack A" : "Rack B";
    e.ampLabel = ampLabel;
    e.count = count;
    e.sceneCount = sceneCount;
    e.scenes = scenes;
    return e;
}

// A device standing alone (shown), a device with amplifiers (never shown),
// an amplifier with three scenes, and a device with many.
SCENE_STORE_LIST storeList()
{
    // A scene text is split at its first two slashes only: "1/0/Act 1/Part 2" becomes row 001,
    // name "Act 1/Part 2", state OFF. The second entry has a null amplifier and a count of 2, so
    // it is the hidden one, and list positions 2 and 3 become box indexes 1 and 2.
    return {storeEntry(kDevB, GUID_NULL, "", 0, 2, {"1/0/Act 1/Part 2"}), storeEntry(kDevA, GUID_NULL, "", 2, 1, {}),
            storeEntry(kDevA, kAmp1, "Amp 1", 2, 3, {"0/1/Opening", "2/65536/Hidden"}),
            storeEntry(kDevA, GUID_NULL, "", 0, 124, {})};
}

// A missing row gives an empty list, so a comparison fails cleanly instead of dereferencing null.
QStringList rowTexts(QTreeWidget* table, int row)
{
    QTreeWidgetItem* item = table->topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
}

} // namespace

TEST(SceneStoreDialog, ListsShownEntriesAndTheirSceneRows)
{
    const SCENE_STORE_LIST list = storeList();
    KXESceneStoreDialog dialog;
    EXPECT_EQ(dialog.objectName(), "KXESceneStoreDialog");
    EXPECT_EQ(dialog.windowTitle(), "Select Scene");
    EXPECT_GE(dialog.width(), 395);
    EXPECT_GE(dialog.height(), 293);
    dialog.setSceneStoreList(&list);
    KXESceneStoreComboBox* box = dialog.comboBox();
    ASSERT_EQ(box->count(), 3) << "the device with amplifiers is not offered";
    EXPECT_EQ(box->itemText(0), "Rack B");
    EXPECT_EQ(box->itemText(1), "Rack A/Amp 1");
    EXPECT_EQ(box->itemText(2), "Rack A");
    QTreeWidget* table = dialog.sceneTable();
    // Setting the list already fills the table for the first entry. Its sceneCount of 2 gives two
    // rows, and number 0, which has no scene text, appears as a placeholder.
    ASSERT_EQ(table->topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(table, 0), (QStringList{"000", "[No Data]", "-"}));
    EXPECT_EQ(rowTexts(table, 1), (QStringList{"001", "Act 1/Part 2", "OFF"}));

    dialog.changeItem(1);
    ASSERT_EQ(table->topLevelItemCount(), 2) << "scene 002 is not offered";
    EXPECT_EQ(rowTexts(table, 0), (QStringList{"000", "Opening", "ON"}));
    EXPECT_EQ(rowTexts(table, 1), (QStringList{"001", "[No Data]", "-"}));

    dialog.changeItem(2);
    // The rows come from sceneCount, as this entry has no scene texts at all. Rows 7, 42 and 123
    // cover one, two and three digits of the zero-padded number.
    ASSERT_EQ(table->topLevelItemCount(), 124);
    EXPECT_EQ(table->topLevelItem(7)->text(0), "007");
    EXPECT_EQ(table->topLevelItem(42)->text(0), "042");
    EXPECT_EQ(table->topLevelItem(123)->text(0), "123");

    dialog.changeItem(3); // past the shown entries: the table keeps its rows
    EXPECT_EQ(table->topLevelItemCount(), 124);
}

TEST(SceneStoreDialog, CurrentEntryAndSceneAreChosenAndReadBack)
{
    const SCENE_STORE_LIST list = storeList();
    KXESceneStoreDialog dialog;
    dialog.setSceneStoreList(&list);
    SCENE_STORE_INFO out;
    EXPECT_FALSE(dialog.getSceneStoreInfo(out)) << "no row selected";

    // List position 3 is box index 2, and scene 5 lies within its 124 rows.
    SCENE_STORE_INFO current = list[3];
    current.sceneNo = 5;
    dialog.setCurrentItem(current);
    EXPECT_EQ(dialog.comboBox()->currentIndex(), 2);
    ASSERT_TRUE(dialog.getSceneStoreInfo(out));
    EXPECT_EQ(out.sceneNo, 5u);
    EXPECT_EQ(out.device, kDevA);
    EXPECT_EQ(out.amp, GUID_NULL);
    EXPECT_EQ(out.deviceLabel, "Rack A");

    // An entry that is not shown leaves the box where it is; the row is still sought.
    SCENE_STORE_INFO hidden = list[1];
    // The number differs from the 5 selected before, so reading back 1 proves that the row moved.
    hidden.sceneNo = 1;
    dialog.setCurrentItem(hidden);
    EXPECT_EQ(dialog.comboBox()->currentIndex(), 2);
    ASSERT_TRUE(dialog.getSceneStoreInfo(out));
    EXPECT_EQ(out.sceneNo, 1u);
}

TEST(SceneStoreDialog, ChoosingInTheDropDownMovesTheBoxAndRefreshesTheTable)
{
    const SCENE_STORE_LIST list = storeList();
    KXESceneStoreDialog dialog;
    KXESceneStoreComboBox* box = dialog.comboBox();
    box->showPopup();
    EXPECT_EQ(box->dropDown(), nullptr) << "nothing opens before a list";
    dialog.setSceneStoreList(&list);
    // The dialog must be visible before the popup opens, so that the frame's visibility and its
    // place on the screen can be checked.
    dialog.show();
    box->showPopup();
    QFrame* frame = box->dropDown();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->size(), QSize(250, 350));
    // Under the box; the offscreen platform adds a 2-pixel frame margin to every window.
    EXPECT_LE((frame->geometry().topLeft() - box->mapToGlobal(QPoint(0, box->height()))).manhattanLength(), 4);

    KXEStoreSceneList* tree = box->sceneTree();
    // Three shown entries make two top-level items, because the amplifier hangs below its device.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* amp = nullptr;
    // The device is sought by its label, so the test does not depend on the order of the tree.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == "Rack A")
            amp = tree->topLevelItem(i)->child(0);
    }
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->text(0), "Amp 1");
    const QRect at = tree->visualItemRect(amp);
    // The click goes to the viewport because the item rectangle is in viewport coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(rowTexts(dialog.sceneTable(), 0), (QStringList{"000", "Opening", "ON"}));
}

TEST(SceneRecallDialog, ForwardsToTheRecallTree)
{
    SCENE_RECALL_INFO link;
    link.number = 3;
    link.name = "Show";
    SCENE_RECALL_INFO scene;
    scene.kind = 1;
    scene.device = kDevA;
    scene.amp = kAmp1;
    scene.deviceLabel = "Rack A";
    scene.ampLabel = "Amp 1";
    scene.scene = sceneDialogGuid("{5C000000-0000-4000-8000-000000000001}");
    scene.number = 4;
    scene.name = "Evening";
    const SCENE_RECALL_LIST list{link, scene};
    KXESceneRecallDialog dialog(nullptr, "recall");
    EXPECT_EQ(dialog.objectName(), "recall");
    EXPECT_EQ(dialog.windowTitle(), "Select Scene");
    dialog.setSceneRecallList(&list);
    SCENE_RECALL_INFO out;
    EXPECT_FALSE(dialog.getSceneRecallInfo(out));
    dialog.setCurrentItem(scene);
    // The item is selected explicitly, so the reading below does not rely on setCurrentItem to
    // select it.
    dialog.sceneList()->currentItem()->setSelected(true);
    ASSERT_TRUE(dialog.getSceneRecallInfo(out));
    EXPECT_TRUE(isSameScene(out, scene));
    EXPECT_EQ(out.name, "Evening");
}
