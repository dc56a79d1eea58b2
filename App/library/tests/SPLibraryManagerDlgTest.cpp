// The library manager window on the whole document in this process, with
// device models authored with and without a speaker-processor library and a
// temporary user library folder: which devices it lists and how, the buttons
// each selection and role allow, the category filters and dialog, the state
// notifications, and its form's texts and looks.

#include "FormTexts.h"
#include "LibraryManagerFixture.h"
#include "SPLibCategory.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

namespace spLibraryManagerDlgTest {

using namespace LibraryManagerTest;

namespace {

// Six devices are made and three are listed. Guarded and Plain drop out because of their models,
// and Elsewhere because it belongs to area 2 and not the current one.
TEST_F(LibraryManager, ListsTheCurrentAreasDevicesWhoseModelOffersALibrary)
{
    addListed(1, 10, QStringLiteral("Stage"), 2, 0xC0A80005);
    addListed(2, 9, QStringLiteral("Fill"), 0);
    addListed(3, 11, QStringLiteral("Pro"), 1, 0x0A000001, alsoLibrary);
    addListed(4, 12, QStringLiteral("Guarded"), 3, 0, protectedOnly);
    addListed(5, 13, QStringLiteral("Plain"), 3, 0, QStringLiteral("TestNamed"));
    addDevice(deviceId(6), areaGuid(2), QStringLiteral("Elsewhere"), withLibrary, 1);

    auto dialog = open();
    const QTreeWidget* list = dialog->listViewDevList;
    // Sorted by ID in natural order: 9 before 10.
    EXPECT_EQ(column(list, Dlg::DevLabel), (QStringList{"Fill", "Stage", "Pro"}));
    EXPECT_EQ(column(list, Dlg::DevId), (QStringList{"9", "10", "11"}));
    EXPECT_EQ(column(list, Dlg::DevModel), (QStringList{withLibrary, withLibrary, alsoLibrary}));
    // Each byte of the address becomes three digits: 0xC0A80005 is C0, A8, 00, 05 and so
    // 192.168.000.005. An address of 0 shows as empty text.
    EXPECT_EQ(column(list, Dlg::DevAddress), (QStringList{"", "192.168.000.005", "010.000.000.001"}));
    EXPECT_EQ(column(list, Dlg::DevKey), (QStringList{deviceId(2), deviceId(1), deviceId(3)}));
    EXPECT_EQ(column(list, Dlg::DevState), (QStringList{"0", "2", "1"}));
    EXPECT_EQ(column(list, Dlg::DevEdit), (QStringList{"", "", ""}));
    // Only listed devices get a library list; a model is read once.
    EXPECT_TRUE(dialog->libraryList(deviceId(1)) && dialog->libraryList(deviceId(3)));
    EXPECT_FALSE(dialog->libraryList(deviceId(4)));
    EXPECT_FALSE(dialog->libraryList(deviceId(5)));
    // Fill and Stage share this model, so a read for each device would give 2.
    EXPECT_EQ(dialog->reads.value(withLibrary), 1);
    // The model has to be read to find out that it offers nothing, so it counts once although its
    // device gets no row.
    EXPECT_EQ(dialog->reads.value(protectedOnly), 1);
    EXPECT_FALSE(dialog->reads.contains(QStringLiteral("Elsewhere")));

    // The series' pictures, by state.
    const QString images = appDir + QStringLiteral("/image/grx");
    EXPECT_EQ(dialog->deviceIconFile(withLibrary, {}, 2), images + QStringLiteral("_moni.png"));
    EXPECT_EQ(dialog->deviceIconFile(withLibrary, {}, 0), images + QStringLiteral("_dis.png"));
    // A state without a picture of its own, such as 7, falls back to the one for state 0.
    EXPECT_EQ(dialog->deviceIconFile(withLibrary, {}, 7), images + QStringLiteral("_dis.png"));
    EXPECT_EQ(dialog->deviceIconFile(QStringLiteral("Unknown"), {}, 1), QString());
    // Row 1 is Stage, since sorting by ID puts Fill first.
    EXPECT_FALSE(list->topLevelItem(1)->icon(Dlg::DevLabel).isNull());

    const QTreeWidgetItem* stage = list->topLevelItem(1);
    EXPECT_EQ(stage->font(Dlg::DevEdit).weight(), QFont::Bold);
    EXPECT_EQ(stage->font(Dlg::DevFromDevice).weight(), QFont::Bold);
    EXPECT_NE(stage->font(Dlg::DevLabel).weight(), QFont::Bold);
    // The order of the column constants matters: everything from DevKey on is hidden, so a column
    // meant to be seen has to come before it.
    for (int c = 0; c < Dlg::DevColumnCount; ++c)
        EXPECT_EQ(list->isColumnHidden(c), c >= Dlg::DevKey) << c;
    EXPECT_EQ(list->columnWidth(Dlg::DevId), 30);

    // The folders: the project's and the user's, made when missing.
    EXPECT_TRUE(dialog->projectLibraryFolder().endsWith(QStringLiteral("/Library/SpkProc/Speaker Processor  1 Way")));
    EXPECT_TRUE(QFileInfo(dialog->projectLibraryFolder()).isDir());
    // The folder name has two spaces before the 1, in the project's folder as in the user's; with
    // a single one the paths would not match.
    EXPECT_EQ(dialog->lastUsedFolder(), userFolder + QStringLiteral("/Library/SpkProc/Speaker Processor  1 Way"));
    EXPECT_TRUE(QFileInfo(dialog->lastUsedFolder()).isDir());
    EXPECT_TRUE(dialog->deviceFilesFolder().endsWith(QStringLiteral("/Devs")));

    // Nothing selected: nothing to transfer or edit.
    EXPECT_EQ(enabledButtons(*dialog), QStringList{});
}

// Sorted as text, "10" would come before "9". The hexadecimal form pads to two digits and adds an
// h, so 9 and 10 show as 09h and 0Ah.
TEST_F(LibraryManager, IdsShowInTheChosenFormAndSortByValue)
{
    addListed(1, 10, QStringLiteral("Ten"), 1);
    addListed(2, 9, QStringLiteral("Nine"), 1);
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex);
        // Set before the window opens, so that each pass builds its rows in the form under test.
        setHexIds(hex);
        auto dialog = open();
        EXPECT_EQ(column(dialog->listViewDevList, Dlg::DevId),
                  hex ? (QStringList{"09h", "0Ah"}) : (QStringList{"9", "10"}));
    }
}

TEST_F(LibraryManager, AnotherAreasDevicesLeaveItEmptyAndMissingPartsRefuseIt)
{
    addDevice(deviceId(1), areaGuid(2), QStringLiteral("Elsewhere"), withLibrary, 1);
    auto dialog = open();
    EXPECT_EQ(dialog->listViewDevList->topLevelItemCount(), 0);
    EXPECT_EQ(enabledButtons(*dialog), QStringList{});

    // Three causes are tried one at a time: no document, a device list that cannot be had, and no
    // translator. The list failure is switched off again before the last, so that the missing
    // translator alone explains the refusal.
    EXPECT_FALSE(Dlg().initialize(nullptr));
    overlay->deviceListFails = true;
    EXPECT_FALSE(Dlg().initialize(&*document));
    overlay->deviceListFails = false;
    document->withoutTranslator = true;
    EXPECT_FALSE(Dlg().initialize(&*document));
}

TEST_F(LibraryManager, TheButtonsFollowTheSelectionTheStatesAndTheRole)
{
    addListed(1, 1, QStringLiteral("Online"), 3);
    addListed(2, 2, QStringLiteral("Offline"), 0);
    // These four need just one selected device, connected or not. With two selected, Copy and
    // Export Library drop out, and the transfers do too as soon as one of the devices is not
    // connected.
    const QStringList editing{"Copy", "Add Item...", "Import Library...", "Export Library..."};
    const struct Case {
        const char* name;
        QList<int> rows;
        bool operatorWithoutEditing;
        QStringList enabled;
    } cases[] = {
        {"one connected", {0}, false, QStringList{"From Device", "To Device"} + editing},
        {"one not connected", {1}, false, editing},
        {"two, one not connected", {0, 1}, false, {"Add Item...", "Import Library..."}},
        {"a role without the editing bit", {0}, true, {"From Device"}},
    };
    // The role case has to stay last: nothing in the loop takes the added operator away, so it
    // would affect the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.operatorWithoutEditing)
            addOperator(2, true);
        // Opened anew for each case and after the operator is added, so the window starts with the
        // role in force.
        auto dialog = open();
        select(*dialog, c.rows);
        EXPECT_EQ(enabledButtons(*dialog), c.enabled);
        EXPECT_FALSE(dialog->hasCopyBuffer());
    }
}

TEST_F(LibraryManager, ANewStateChangesOnlyItsRowAndTheButtonsFollow)
{
    addListed(1, 1, QStringLiteral("Stage"), 0);
    auto dialog = open();
    select(*dialog, {0});
    EXPECT_FALSE(dialog->pushButtonDownloadList->isEnabled());
    // A device without a row is reported as false and changes nothing.
    EXPECT_FALSE(dialog->changeState(deviceId(9), 3));

    // The document announces the state under its lower-case path.
    translator.addresses.insert(deviceId(1), 0xC0A80005);
    DWORD state = 2;
    // The path is the device's id and the null GUID. Its lower-case id must still find the row,
    // which is looked up below with the id as first written.
    KXStrInfo path(appendPath(deviceId(1).toLower(), QLatin1String(kxNullGuidText)));
    dialog->documentNotify(&DocGuid::DeviceStatus, path.record(), int(sizeof state), &state);
    // Delivers the events posted to the window, 0 standing for every type, so the checks below see
    // the row after any work that was put off.
    QCoreApplication::sendPostedEvents(dialog.get(), 0);
    const QTreeWidgetItem* row = dialog->deviceRow(deviceId(1));
    EXPECT_EQ(row->text(Dlg::DevState), "2");
    // The translator got this address only after the window was opened, so the row shows it only
    // if the address is asked for again along with the new state.
    EXPECT_EQ(row->text(Dlg::DevAddress), "192.168.000.005");
    EXPECT_TRUE(dialog->pushButtonDownloadList->isEnabled());
    EXPECT_TRUE(dialog->pushButtonUploadList->isEnabled());

    // A device's warning names it; one without a row gets none.
    answer({{MyButton::Ok}});
    // One answer is scripted for two calls. This id has no row, so no box may open and the answer
    // is left for the next call, where %1 becomes the label Stage.
    dialog->dispoutErrorMessage(deviceId(9), QStringLiteral("%1 is gone."));
    dialog->dispoutErrorMessage(deviceId(1), QStringLiteral("%1 did not answer."));
    EXPECT_EQ(seen, QStringList{"Stage did not answer."});
}

TEST_F(LibraryManager, TheCategoryFiltersChooseTheEntriesShown)
{
    addListed(1, 1, QStringLiteral("Stage"), 1);
    auto dialog = open();
    CLibListManager* list = dialog->libraryList(deviceId(1));
    ASSERT_TRUE(list);
    // An entry's maker is an index into this list, and its series an index into the list of that
    // maker: b.ce2 with 1 and 1 is Maker and Line.
    list->setCategoryList(CLibListManager::Makers, 0, {"none", "Maker", "Other"});
    list->setCategoryList(CLibListManager::Series, 1, {"none", "Line"});
    const struct Entry {
        const char* path;
        quint16 maker;
        quint16 series;
    } entries[] = {{"/lib/a.ce2", 0, 0}, {"/lib/b.ce2", 1, 1}, {"/lib/c.ce2", 1, 0}, {"/lib/d.ce2", kNoCategory, 0}};
    for (const Entry& e : entries) {
        auto* entry = new CLibListConrol(QString::fromLatin1(e.path));
        entry->maker = e.maker;
        entry->series = e.series;
        list->append(entry);
    }
    // Selected only now, after the entries are in place, so that the list is filled with them. The
    // names shown are the file names without folder and ending.
    select(*dialog, {0});
    EXPECT_EQ(column(dialog->listViewLibList, 0), (QStringList{"a", "b", "c", "d"}));

    // Item 0 of a box is "*", so a box item is the category index plus one: items 2 and 1 mean
    // maker 1 and series 0, which only c.ce2 has. An entry with kNoCategory, like d.ce2, appears
    // under "*" alone.
    const struct Case {
        int box1;
        int box2;
        int shown1;
        int shown2;
        QStringList names;
    } cases[] = {
        // A maker past the first keeps the second box's item; the first
        // maker forces its first series; "*" forces "*".
        {2, 1, 2, 1, {"c"}},
        {1, 2, 1, 1, {"a"}},
        {0, 1, 0, 0, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box1);
        dialog->comboBox1->setCurrentIndex(c.box1);
        dialog->comboBox2->setCurrentIndex(c.box2);
        // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the slot
        // is called by hand.
        dialog->comboBox1_activated(c.box1);
        EXPECT_EQ(dialog->comboBox1->currentIndex(), c.shown1);
        EXPECT_EQ(dialog->comboBox2->currentIndex(), c.shown2);
        EXPECT_EQ(column(dialog->listViewLibList, 0), c.names);
    }
    // The second box's own choice, past the first maker.
    dialog->comboBox1->setCurrentIndex(2);
    dialog->comboBox1_activated(2);
    // Line belongs to the maker chosen just before, so the first box and its slot have to come
    // first; only then does item 2 stand for that series.
    dialog->comboBox2->setCurrentIndex(2);
    dialog->comboBox2_activated(2);
    EXPECT_EQ(dialog->comboBox2->currentIndex(), 2);
    // Its group stays disabled and hidden: the box itself is what the filter enables.
    EXPECT_TRUE(dialog->comboBox2->isEnabledTo(dialog->buttonGroup1));
    EXPECT_EQ(column(dialog->listViewLibList, 0), QStringList{"b"});
    // The colour tells entries received from this device from the others.
    EXPECT_EQ(dialog->listViewLibList->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
}

TEST_F(LibraryManager, GroupSettingRenamesTheCategoriesOfEverySelectedDeviceOnOkOnly)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    addListed(2, 2, QStringLiteral("B"), 1);
    auto dialog = open();
    // Only device 1 gets a maker besides "none"; device 2 keeps the bare list, which lets the test
    // tell the two apart.
    dialog->libraryList(deviceId(1))->setCategoryList(CLibListManager::Makers, 0, {"none", "First"});
    int runs = 0;
    const auto rename = [&runs](bool accept) {
        // accept is captured by copy because the returned lambda outlives the call that made it,
        // while runs refers to the counter of the test, which lives longer.
        return [&runs, accept](QDialog& shown) {
            auto& categories = static_cast<SPLibCategory&>(shown);
            ++runs;
            // The table leaves out "none", so this cell exists only because the names shown are
            // those of device 1. With the list of device 2 there would be no item here.
            categories.tableCategory->item(0, 0)->setText(QStringLiteral("Renamed"));
            (accept ? categories.pushButton1 : categories.pushButton2)->click();
            return categories.result();
        };
    };
    dialog->answerDialog = rename(true);
    dialog->pushButtonGroupSetting_clicked();
    EXPECT_EQ(runs, 0) << "nothing selected";

    select(*dialog, {0, 1});
    // The cell is edited and then cancelled, so device 2 must still hold nothing but "none".
    dialog->answerDialog = rename(false);
    dialog->pushButtonGroupSetting_clicked();
    EXPECT_EQ(dialog->libraryList(deviceId(2))->categoryList(CLibListManager::Makers, 0), QStringList{"none"});

    dialog->answerDialog = rename(true);
    dialog->pushButtonGroupSetting_clicked();
    // One run was cancelled and one accepted: the dialog opens once for the whole selection, not
    // once per device.
    EXPECT_EQ(runs, 2);
    // Device 2 had no maker to rename and still ends with the same two names, since OK writes the
    // whole list to each selected device.
    for (int n : {1, 2})
        EXPECT_EQ(dialog->libraryList(deviceId(n))->categoryList(CLibListManager::Makers, 0),
                  (QStringList{"none", "Renamed"}))
            << n;
}

TEST_F(LibraryManager, ADropFromNeitherListChangesNothing)
{
    addListed(1, 1, QStringLiteral("A"), 1);
    auto dialog = open();
    dialog->listViewDevList_dropped(nullptr);
    QMimeData data;
    data.setData(QStringLiteral("Tarnel/LibSetup"), "A");
    // An event built by hand has no source widget, as no drag is under way, so it comes from
    // neither list even though its data has the window's own format.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    dialog->listViewDevList_dropped(&drop);
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), QString());
}

TEST_F(LibraryManager, TheWindowShowsItsFormsTextsAndCanBeRead)
{
    {
        // This window lives in its own block, so it is gone before the devices are added and shows
        // the form without any rows.
        const auto empty = open();
        // The filters' "*" replaces the form's sample items.
        EXPECT_TRUE(
            textsAreTheForms(*empty, formTexts<Ui_SPLibraryManagerDlg>(), {"comboBox1.item0", "comboBox2.item0"}));
    }
    addListed(1, 10, QStringLiteral("Stage"), 2, 0xC0A80005);
    addListed(2, 9, QStringLiteral("Fill"), 0);
    auto dialog = open();
    EXPECT_GE(dialog->width(), 877);
    EXPECT_GE(dialog->height(), 460);
    auto* entry = new CLibListConrol(QStringLiteral("/lib/Club Tops.ce2"));
    dialog->libraryList(deviceId(1))->append(entry);
    dialog->show();
    // Row 1 is Stage with ID 10, the device that was given the entry, because ID 9 sorts before
    // it.
    select(*dialog, {1});
    // The group stays hidden even in a window that is shown, so this check means something only
    // after show().
    EXPECT_FALSE(dialog->buttonGroup1->isVisible());
    // The widgets are of different classes, so the list names QWidget as their common type. A
    // width below the minimum size hint would mean that contents are cut off.
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             dialog->listViewDevList, dialog->listViewLibList, dialog->pushButtonDownloadList, dialog->pushButtonClose})
        EXPECT_TRUE(w->isVisible() && w->width() >= w->minimumSizeHint().width()) << w->objectName().toStdString();
    const QDir out(QString::fromUtf8(TARNEL_LIBRARY_MANAGER_SCREENSHOTS));
    // mkpath with "." makes the folder itself together with any missing parents, without which the
    // picture could not be saved.
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(dialog->grab().save(out.filePath(QStringLiteral("SPLibraryManagerDlg.png"))));
}

} // namespace

} // namespace spLibraryManagerDlgTest
