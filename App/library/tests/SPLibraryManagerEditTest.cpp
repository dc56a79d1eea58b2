// The library window's edits of its device lists: adding files through "Add
// Item" with their checks and the list limit, drags between the lists,
// moves, the entries' colours, copy and paste, renaming and the question on
// closing; library files written in the suite's container.

#include "LibraryManagerFixture.h"
#include "LibraryTestSupport.h"
#include "SPLibrarySelectDlg.h"

#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace spLibraryManagerEditTest {

using namespace LibraryManagerTest;

namespace {

// Tests in this class script the window from outside: answer() queues the replies before the
// action that asks, and seen collects the texts shown. A case that expects no box queues no answer
// and checks that seen stays empty.
class LibraryEdits : public LibraryManager {
protected:
    // A component library file of the speaker processor, or of another
    // component, in the project's library folder.
    QString libraryFile(const CountingDlg& dialog, const QString& name, bool speakerProcessor = true)
    {
        // The file goes into the project's library folder, because the selection dialog offers
        // that folder's files under "Project Library" and the Add Item test picks them there.
        const QString path = dialog.projectLibraryFolder() + QLatin1Char('/') + name;
        // The component inside decides whether a file matches, not its name: Delay.ce2 has an
        // accepted ending and is still refused for its content, while Tops.ce2.bak has the right
        // content and is refused for its ending.
        const QByteArray text = speakerProcessor ? fixtureText(QStringLiteral("OneWay.ce2.xml"))
                                                 : QByteArray("<KXEditorLibrary Version=\"1.0.0\">"
                                                              "<Component name=\"Delay/Delay-Long  2 Output\"/>"
                                                              "</KXEditorLibrary>");
        EXPECT_TRUE(writeLibrarySource(path, text));
        return path;
    }
    // Titles in list order, so that one comparison checks the number of entries, their titles and
    // their order.
    static QStringList names(const CLibListManager& list)
    {
        QStringList out;
        for (int i = 0; i < list.size(); ++i)
            out << list.itemName(i);
        return out;
    }
    // Rows count in the entry view, which shows the list of the selected device. Call select()
    // first, and pass only rows that exist, since the item is used without a null check.
    static void selectEntries(CountingDlg& dialog, const QList<int>& rows)
    {
        dialog.listViewLibList->clearSelection();
        for (int row : rows)
            dialog.listViewLibList->topLevelItem(row)->setSelected(true);
    }
};

// Calls appendLibraryList directly with one path for each outcome, so the selection dialog plays
// no part. The upper-case ending of Tops.CE2 checks that the case of the ending does not matter.
TEST_F(LibraryEdits, EachChosenFileIsCheckedAndThePassingOnesAreAdded)
{
    addListed(1, 1, QStringLiteral("Stage"), 1);
    auto dialog = open();
    const QString good = libraryFile(*dialog, QStringLiteral("Tops.CE2"));
    const QString backup = libraryFile(*dialog, QStringLiteral("Tops.ce2.bak"));
    const QString other = libraryFile(*dialog, QStringLiteral("Delay.ce2"), false);
    const QString missing = dialog->projectLibraryFolder() + QStringLiteral("/Gone.ce2");
    select(*dialog, {0});
    // One OK for each of the three refused files; the good one asks nothing.
    answer({{MyButton::Ok}, {MyButton::Ok}, {MyButton::Ok}});
    // The result is 4, the number of paths handed in, although just one of them becomes an entry.
    EXPECT_EQ(dialog->appendLibraryList({dialog->deviceRow(deviceId(1))}, {missing, backup, good, other}, true), 4);
    // The boxes come in the order of the paths. A refusal does not end the run: good stands third,
    // after two refused files, and is still added. A missing file is named by its full path, the
    // other two by file name alone.
    EXPECT_EQ(seen, (QStringList{"Not found : " + missing, "Unsupported file format : Tops.ce2.bak",
                                 "File doesn't match component.\nDelay.ce2 is not a SpkProc library file."}));
    EXPECT_EQ(names(*dialog->libraryList(deviceId(1))), QStringList{"Tops"});
    EXPECT_EQ(dialog->listViewLibList->topLevelItem(0)->text(1), good);
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), "E");

    // Added again, it asks nothing and only marks the device.
    dialog->deviceRow(deviceId(1))->setText(Dlg::DevEdit, QString());
    // The edit mark was blanked by hand just before, so finding "E" again below proves that the
    // second call set it. The list still holds one entry, so a path already present is not added
    // twice.
    seen.clear();
    dialog->appendLibraryList({dialog->deviceRow(deviceId(1))}, {good}, true);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(names(*dialog->libraryList(deviceId(1))), QStringList{"Tops"});
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), "E");
}

// The limit is 1000 entries a device and is checked for each device against the whole choice. With
// two files chosen, 999 + 2 = 1001 is refused and 998 + 2 = 1000 just fits, so one device stays as
// it was while the other takes both.
TEST_F(LibraryEdits, AddItemLeavesOutADeviceWhoseListWouldPassTheLimit)
{
    addListed(1, 1, QStringLiteral("Full"), 1, 0xC0A80005);
    addListed(2, 2, QStringLiteral("Room"), 1);
    auto dialog = open();
    const QString a = libraryFile(*dialog, QStringLiteral("A.ce2"));
    const QString b = libraryFile(*dialog, QStringLiteral("B.ce2"));
    fill(*dialog->libraryList(deviceId(1)), 999);
    fill(*dialog->libraryList(deviceId(2)), 998);
    select(*dialog, {0, 1});
    // Takes the place of the user in the modal selection dialog. The cast is unchecked, so this
    // answer may only be set while the dialog shown is the library selection.
    dialog->answerDialog = [](QDialog& shown) {
        auto& choice = static_cast<SPLibrarySelectDlg&>(shown);
        // Ticks the "Project Library" item wherever it stands in the tree; the two files below it
        // are then chosen without being ticked one by one. The iterator yields null after the last
        // item, which ends the loop.
        for (QTreeWidgetItemIterator it(choice.listViewSpLibrary); *it; ++it) {
            if ((*it)->text(0) == QLatin1String("Project Library"))
                (*it)->setCheckState(0, Qt::Checked);
        }
        // OK is clicked and not just reported, so the dialog's own handler runs before its result
        // is read.
        choice.pushButtonOK->click();
        return choice.result();
    };
    answer({{MyButton::Ok}});
    dialog->pushButtonAdd->click();
    // One box, for the full device only. The number it offers is the room left, 1000 - 999 = 1,
    // and even that one file is not added.
    EXPECT_EQ(seen, QStringList{"Full 192.168.000.005\nMaximum number of Speaker Processor Library files(1000) "
                                "exceeded.\nThe number of Speaker Processor Library files that can be added is 1."});
    EXPECT_EQ(dialog->libraryList(deviceId(1))->size(), 999);
    EXPECT_EQ(dialog->libraryList(deviceId(2))->size(), 1000);
    // The list held indexes 0 to 997, so the new entries take 998 and 999, in the order A, B.
    EXPECT_EQ(dialog->libraryList(deviceId(2))->itemPath(998), a);
    EXPECT_EQ(dialog->libraryList(deviceId(2))->itemPath(999), b);

    // Cancel gives no files: nothing is added.
    dialog->answerDialog = {};
    dialog->libraryList(deviceId(2))->removeItemAt(0);
    select(*dialog, {1});
    dialog->pushButtonAdd->click();
    EXPECT_EQ(dialog->libraryList(deviceId(2))->size(), 999);
}

// Drags entries from one device's list to another device's row. It covers the limit, the colour an
// entry gets in its new list, and the question for an entry already held.
TEST_F(LibraryEdits, DroppedEntriesJoinTheDeviceUnderThePointerWithinItsLimit)
{
    addListed(1, 1, QStringLiteral("Source"), 1, 0xC0A80005);
    addListed(2, 2, QStringLiteral("Target"), 1);
    auto dialog = open();
    CLibListManager& source = *dialog->libraryList(deviceId(1));
    CLibListManager& target = *dialog->libraryList(deviceId(2));
    // An entry the source received from its own device.
    source.append(new CLibListConrol(QStringLiteral("Download Data(192.168.000.005)/0")));
    // The source now holds three entries: the received one at row 0, then e0 and e1. The received
    // one is black because its path carries this device's own address; the file entry after it is
    // red.
    fill(source, 2);
    select(*dialog, {0});
    EXPECT_EQ(dialog->listViewLibList->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 0));
    EXPECT_EQ(dialog->listViewLibList->topLevelItem(1)->foreground(0).color(), QColor(255, 0, 0));
    selectEntries(*dialog, {0, 1, 2});

    // Three entries are dropped. 998 + 3 = 1001 passes the limit, so none is taken and one box
    // appears; 997 + 3 = 1000 fits without a box. Keep the fitting case last, because the checks
    // after the loop read its result.
    const struct Case {
        int held;
        int after;
    } cases[] = {{998, 998}, {997, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        target.clearAll();
        // Paths under /other/ match none of the dropped ones, so the overwrite question cannot mix
        // into the count of boxes.
        for (int i = 0; i < c.held; ++i)
            target.append(new CLibListConrol(QStringLiteral("/other/o%1.ce2").arg(i)));
        seen.clear();
        if (c.after == c.held)
            answer({{MyButton::Ok}});
        // The last argument is true for entries dragged from the entry view; the test of dragged
        // devices passes false.
        dropOn(*dialog, dialog->deviceRow(deviceId(2)), true);
        EXPECT_EQ(target.size(), c.after);
        EXPECT_EQ(seen.size(), c.after == c.held ? 1 : 0);
    }
    // Received from the source's device, it is red in the target's list.
    select(*dialog, {1});
    // With 997 entries held before the drop, index 997 is the first one dropped, the received
    // entry.
    EXPECT_EQ(dialog->listViewLibList->topLevelItem(997)->text(1), "Download Data(192.168.000.005)/0");
    EXPECT_EQ(dialog->listViewLibList->topLevelItem(997)->foreground(0).color(), QColor(255, 0, 0));

    // An entry the target holds asks first, naming the target; Yes gives it
    // the dropped entry's title.
    target.clearAll();
    // The same path as row 1 of the source, under another title. The path decides that the entry
    // is already held; the title is what Yes changes, and the list keeps its single entry.
    target.append(new CLibListConrol(QStringLiteral("/lib/e0.ce2")));
    target.at(0)->name = QStringLiteral("Old");
    select(*dialog, {0});
    selectEntries(*dialog, {1});
    seen.clear();
    answer({{MyButton::Yes}});
    dropOn(*dialog, dialog->deviceRow(deviceId(2)), true);
    EXPECT_EQ(seen, QStringList{"Target\nOld:/lib/e0.ce2\nFile already exists.\nOverwrite?"});
    EXPECT_EQ(names(target), QStringList{"e0"});
}

// Drags whole devices. The target is compared with the selection before the number of selected
// devices is looked at: with A and B selected, a drop on B does nothing silently, while a drop on
// C is refused with a message.
TEST_F(LibraryEdits, ADeviceDroppedOnAnotherReplacesItsListWhenConfirmed)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    addListed(2, 2, QStringLiteral("B"), 1);
    addListed(3, 3, QStringLiteral("C"), 1);
    auto dialog = open();
    fill(*dialog->libraryList(deviceId(1)), 2);
    fill(*dialog->libraryList(deviceId(2)), 5);
    QTreeWidgetItem* a = dialog->deviceRow(deviceId(1));
    QTreeWidgetItem* b = dialog->deviceRow(deviceId(2));
    QTreeWidgetItem* c = dialog->deviceRow(deviceId(3));

    // Onto itself, or onto a selected device: nothing.
    select(*dialog, {0});
    dropOn(*dialog, a, false);
    select(*dialog, {0, 1});
    dropOn(*dialog, b, false);
    EXPECT_TRUE(seen.isEmpty());
    answer({{MyButton::Ok}});
    dropOn(*dialog, c, false);
    EXPECT_EQ(seen, QStringList{"Cannot copy data from multiple devices."});

    select(*dialog, {0});
    // Two drops, two answers: after Cancel the target keeps its five entries, after OK it holds
    // exactly the source's two. An append would have left seven.
    answer({{MyButton::Cancel}, {MyButton::Ok}});
    dropOn(*dialog, b, false);
    EXPECT_EQ(dialog->libraryList(deviceId(2))->size(), 5);
    dropOn(*dialog, b, false);
    EXPECT_EQ(names(*dialog->libraryList(deviceId(2))), (QStringList{"e0", "e1"}));
    EXPECT_EQ(b->text(Dlg::DevEdit), "E");
    EXPECT_EQ(seen.last(), "Copy library list.  Are you sure?");
}

// The selected entries move as a group or not at all. If one of them already stands at the edge
// they would move towards, the others stay too: rows 0 and 2 moved up leave the order unchanged,
// though row 2 has room.
TEST_F(LibraryEdits, MovesShiftTheSelectedEntriesTogetherAndKeepThemSelected)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    const struct Case {
        const char* name;
        QList<int> selected;
        bool up;
        QStringList order;
        // Left empty where nothing moves; the selection is then not checked.
        QStringList stillSelected;
    } cases[] = {
        {"first selected, up", {0, 2}, true, {"e0", "e1", "e2", "e3"}, {}},
        {"second and third, up", {1, 2}, true, {"e1", "e2", "e0", "e3"}, {"e1", "e2"}},
        {"last selected, down", {1, 3}, false, {"e0", "e1", "e2", "e3"}, {}},
        {"first, down", {0}, false, {"e1", "e0", "e2", "e3"}, {"e0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that the list begins as e0 to e3 and not in the order the
        // previous case left.
        auto dialog = open();
        fill(*dialog->libraryList(deviceId(1)), 4);
        select(*dialog, {0});
        selectEntries(*dialog, c.selected);
        (c.up ? dialog->pushButtonMoveUp : dialog->pushButtonMoveDown)->click();
        EXPECT_EQ(names(*dialog->libraryList(deviceId(1))), c.order);
        // The list and the view are compared separately, since a move has to change both.
        EXPECT_EQ(column(dialog->listViewLibList, 0), c.order);
        if (!c.stillSelected.isEmpty()) {
            QStringList selected;
            for (const QTreeWidgetItem* row : dialog->listViewLibList->selectedItems())
                selected << row->text(0);
            // Qt promises no order for selectedItems(), so the titles are sorted; stillSelected
            // must be written in sorted order as well.
            selected.sort();
            EXPECT_EQ(selected, c.stillSelected);
        }
    }
}

// Cancel leaves the three entries alone, OK removes rows 0 and 1 and leaves e2. Two neighbouring
// rows are chosen on purpose to watch the indexes: removing row 0 and then row 1 of the shortened
// list would leave e1 instead.
TEST_F(LibraryEdits, DeleteAsksAndRemovesTheSelectedEntriesFromEverySelectedDevice)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    addListed(2, 2, QStringLiteral("B"), 1);
    auto dialog = open();
    fill(*dialog->libraryList(deviceId(1)), 3);
    fill(*dialog->libraryList(deviceId(2)), 2);
    select(*dialog, {0});
    selectEntries(*dialog, {0, 1});
    answer({{MyButton::Cancel}, {MyButton::Ok}});
    dialog->pushButtonDelete->click();
    EXPECT_EQ(dialog->libraryList(deviceId(1))->size(), 3);
    dialog->pushButtonDelete->click();
    EXPECT_EQ(names(*dialog->libraryList(deviceId(1))), QStringList{"e2"});
    EXPECT_EQ(column(dialog->listViewLibList, 0), QStringList{"e2"});
    EXPECT_EQ(seen, (QStringList{"Are you sure you want to delete this?", "Are you sure you want to delete this?"}));
}

TEST_F(LibraryEdits, PasteReplacesTheSelectedListsWithTheCopyUnderNone)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    addListed(2, 2, QStringLiteral("B"), 1);
    auto dialog = open();
    CLibListManager& a = *dialog->libraryList(deviceId(1));
    // The second entry gets the maker at index 1, "Maker". The copy carries neither that list nor
    // the index, so after the paste the entry reads "none" in both categories.
    a.setCategoryList(CLibListManager::Makers, 0, {"none", "Maker"});
    fill(a, 2);
    a.at(1)->maker = 1;
    fill(*dialog->libraryList(deviceId(2)), 3);
    // Marks the target's list as received from its device. The paste must clear this mark, because
    // the list is then no longer what the device sent.
    dialog->deviceRow(deviceId(2))->setText(Dlg::DevFromDevice, "*");

    select(*dialog, {0});
    EXPECT_FALSE(dialog->pushButtonPaste->isEnabled()) << "nothing copied yet";
    dialog->pushButtonCopy->click();
    EXPECT_TRUE(dialog->pushButtonPaste->isEnabled());
    // Pasting twice shows that the first paste does not use up the copy, and that a paste
    // replaces: the list has two entries after the second round, not four.
    for (int paste = 0; paste < 2; ++paste) {
        SCOPED_TRACE(paste);
        select(*dialog, {1});
        dialog->pushButtonPaste->click();
        const CLibListManager& b = *dialog->libraryList(deviceId(2));
        EXPECT_EQ(names(b), (QStringList{"e0", "e1"}));
        EXPECT_EQ(b.categoryList(CLibListManager::Makers, 0), QStringList{"none"});
        EXPECT_EQ(b.itemCategoryName(1, 0), "none");
        EXPECT_EQ(b.itemCategoryName(1, 1), "none");
        EXPECT_EQ(column(dialog->listViewLibList, 0), (QStringList{"e0", "e1"}));
        EXPECT_EQ(dialog->deviceRow(deviceId(2))->text(Dlg::DevFromDevice), QString());
        EXPECT_EQ(dialog->deviceRow(deviceId(2))->text(Dlg::DevEdit), "E");
    }

    // A copy with two devices selected holds nothing: a paste empties.
    // (The button itself is off with two devices selected.)
    select(*dialog, {0, 1});
    // The slots are called directly, because a click on a disabled button does nothing. The paste
    // still runs with the empty copy and clears both selected lists.
    dialog->pushButtonCopy_clicked();
    dialog->pushButtonPaste_clicked();
    EXPECT_EQ(dialog->libraryList(deviceId(1))->size(), 0);
    EXPECT_EQ(dialog->libraryList(deviceId(2))->size(), 0);
}

// A and B hold the same path, C holds nothing. The new title must reach A and B, though only A's
// entry was double-clicked, and C must stay unmarked though it is selected.
TEST_F(LibraryEdits, ARenameReachesEverySelectedDeviceHoldingTheFile)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    addListed(2, 2, QStringLiteral("B"), 1);
    addListed(3, 3, QStringLiteral("C"), 1);
    auto dialog = open();
    fill(*dialog->libraryList(deviceId(1)), 1);
    fill(*dialog->libraryList(deviceId(2)), 1);
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // The cases share one window and build on each other: "cancelled" expects "Mid", the title the
    // case before it left. The field questions counts message boxes only. A title over twenty
    // bytes offers the shortened one, and No asks for a title again; a non-ASCII or empty title is
    // reported and asked for again.
    const struct Case {
        const char* name;
        QList<Answer> answers;
        QString result;
        int questions;
    } cases[] = {
        {"twenty bytes", {{MyButton::Ok, twenty}}, twenty, 0},
        {"twenty-one, shortened", {{MyButton::Ok, twenty + "U"}, {MyButton::Yes}}, twenty, 1},
        {"refused, then another", {{MyButton::Ok, twenty + "U"}, {MyButton::No}, {MyButton::Ok, "Tops"}}, "Tops", 1},
        {"not ASCII", {{MyButton::Ok, QStringLiteral("Caf\u00e9")}, {MyButton::Ok}, {MyButton::Ok, "Cafe"}}, "Cafe", 1},
        {"empty", {{MyButton::Ok, QString()}, {MyButton::Ok}, {MyButton::Ok, "Mid"}}, "Mid", 1},
        {"cancelled", {{MyButton::Cancel}}, "Mid", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A's entry in its view, then every device selected without the
        // view following, as the rename finds them.
        select(*dialog, {0});
        QTreeWidgetItem* row = dialog->listViewLibList->topLevelItem(0);
        {
            // Keeps the device list from announcing the added selections. Otherwise the entry view
            // would follow the selection, and row, taken above, might no longer be A's entry. The
            // inner block ends the silence before the rename runs.
            const QSignalBlocker quiet(dialog->listViewDevList);
            for (int n : {2, 3})
                dialog->deviceRow(deviceId(n))->setSelected(true);
        }
        // Marks left by the previous case are removed, so those checked below come from this
        // rename.
        for (int n : {1, 2, 3})
            dialog->deviceRow(deviceId(n))->setText(Dlg::DevEdit, QString());
        seen.clear();
        answer(c.answers);
        dialog->listViewLibList_doubleClicked(row);
        // seen also records the input prompts, as texts beginning with "input:". They are
        // subtracted, which leaves the message boxes.
        EXPECT_EQ(int(seen.size())
                      - int(std::count_if(seen.cbegin(), seen.cend(),
                                          [](const QString& s) { return s.startsWith("input:"); })),
                  c.questions);
        for (int n : {1, 2})
            EXPECT_EQ(dialog->libraryList(deviceId(n))->itemName(0), c.result) << n;
        // Whether a case renames can be read from its first answer, since the cases that begin
        // with OK all end in an accepted title.
        const bool renamed = c.answers.first().code == MyButton::Ok;
        EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), renamed ? "E" : "");
        EXPECT_EQ(dialog->deviceRow(deviceId(3))->text(Dlg::DevEdit), QString());
    }
}

// The question depends on the device's edit mark, which is set by hand here without changing a
// list.
TEST_F(LibraryEdits, ClosingAsksOnlyWhileADeviceHoldsUnsentChanges)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    auto dialog = open();
    dialog->show();
    dialog->pushButtonClose->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(seen.isEmpty());

    dialog->show();
    dialog->deviceRow(deviceId(1))->setText(Dlg::DevEdit, "E");
    // Cancel answers the Close button and OK answers reject(), the way the Escape key takes in a
    // QDialog. Both ways out must ask, hence two texts in seen.
    answer({{MyButton::Cancel}, {MyButton::Ok}});
    dialog->pushButtonClose->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    // An assertion that ends the test, because first() must not be called on an empty list.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen.first().startsWith("Speaker Proccesor Library has been modified."));
}

} // namespace

} // namespace spLibraryManagerEditTest
