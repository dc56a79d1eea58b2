// The system view creator against the whole document: the device list with
// its IDs, the view types and template pictures from the fixture templates,
// the default name, "Create" with its name check, its resource check and its
// close-editors path, the system-view description and the panel it inserts
// and asks the editor server to build.
#include "KXPanelCreatorDlg.h"
#include "DevListView.h"
#include "PanelsTestSupport.h"

#include "GuiResources.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QScrollBar>

#include <cstdlib>
#include <cstring>

namespace {

// Each test starts from an area holding one rack with two amplifiers and one controller, and opens
// a TestCreator on it through setup. Cells are filled by synthetic drag events carrying the record
// the device list keeps for a row, so list, drag text and grid are exercised together. The dialog
// never waits for a user: an override answers its warnings, and the window-system object counts
// are numbers the test sets. Outcomes are read from the dialog's result, the host's notified and
// requests lists, and the panels found in the area.
const QString kRack = QStringLiteral("{D1000000-0000-4000-8000-000000000001}");
const QString kCtrl = QStringLiteral("{D1000000-0000-4000-8000-000000000002}");
const QString kAmpA = QStringLiteral("{A1000000-0000-4000-8000-000000000001}");
const QString kAmpB = QStringLiteral("{A1000000-0000-4000-8000-000000000002}");
// The null GUID stands in the description for both halves of an empty cell, and for the amplifier
// of a cell that holds a device itself.
const QString kNull = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// The creator with its warnings answered by the test and each template
// taking window-system objects while it is built.
class TestCreator : public KXPanelCreatorDlg {
public:
    QStringList warnings;
    // Index of the button the override presses: 0 is the first, 1 the second. The default
    // therefore picks Cancel where a warning offers it.
    int answer = 1;
    // Added to both counts at each build. With the default of 0, building templates leaves the
    // counts as the test set them.
    DWORD costPerTemplate = 0;

protected:
    // The real build runs first and the counts rise only afterwards, so a caller that reads them
    // before and after the call sees exactly costPerTemplate as the difference.
    // setGuiResourceCounts takes the USER count first, then the GDI count.
    QWidget* buildTemplate(const QString& file) override
    {
        QWidget* built = KXPanelCreatorDlg::buildTemplate(file);
        setGuiResourceCounts(guiResourceCount(GR_USEROBJECTS) + costPerTemplate,
                             guiResourceCount(GR_GDIOBJECTS) + costPerTemplate);
        return built;
    }
    // Keeps text and both button captions in one string and returns at once, so no modal box stops
    // the test. A warning without captions ends in two bars, as in "Please type a new name.||".
    int showWarning(const QString& text, const QString& button0, const QString& button1) override
    {
        warnings << text + QLatin1Char('|') + button0 + QLatin1Char('|') + button1;
        return answer;
    }
};

// Cutting from.size() characters off the found path keeps its leading slash: from "/t", the file
// "/t/Basic/A.ui" becomes to + "/Basic/A.ui". This relies on from having no slash at its end. Only
// files are visited, so an empty folder is not recreated.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        // QFile::copy does not create folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// Sends the enter and then the drop, whatever the cell answered to the enter. sendEvent returns
// only after the event is handled, so the drag data can live on the stack. The null source says
// that the record comes from no other widget.
void place(KXDevBox* box, const PANEL_DEV& dev)
{
    KXDevDrag data(dev.dragText(), nullptr);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
}

} // namespace

class PanelCreator : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the devices would be added to a document that was never prepared.
        if (HasFatalFailure())
            return;
        setGuiResourceCounts(0, 0);
        // The templates have to be in place before a test calls setup, which reads the folders
        // under UI for its view types and pictures.
        copyTree(QString::fromUtf8(TARNEL_PANELS_TEMPLATES), appDir + QStringLiteral("/UI"));
        addDevice(kRack, areaGuid(1), QStringLiteral("Rack"), QStringLiteral("TestNamed"), 10);
        // The list shows the amplifier's number counted from zero: 3 here is the row "2:Left", and
        // 4 below is "3:Right".
        addAmp(kRack, kAmpA, QStringLiteral("Spare"), 3, QStringLiteral("Left"));
        addAmp(kRack, kAmpB, QStringLiteral("Other"), 4, QStringLiteral("Right"));
        addDevice(kCtrl, areaGuid(1), QStringLiteral("Ctrl"), QStringLiteral("WOP3"), 2);
    }
    void TearDown() override
    {
        // The counts are set through a free function and outlive the fixture object, so high
        // values from one test would otherwise reach the next.
        setGuiResourceCounts(0, 0);
        PanelFixture::TearDown();
    }
    // Puts panels straight into the document under area/panel ID, each with a fresh GUID. Call it
    // before setup, so that the dialog finds the names when it looks for a free one.
    void addPanels(const QStringList& names)
    {
        for (const QString& name : names) {
            KXCCPanelInfo panel;
            CoCreateGuid(&panel.record()->id);
            panel.setName(name);
            KXStrInfo path(appendPath(guidToString(areaGuid(1)), guidToString(panel.record()->id)));
            // A failing assertion here leaves this helper only; the calling test is marked as
            // failed but goes on.
            ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr));
        }
    }
    // Searches column 0 at every depth, so amplifier rows below a device are found too. The text
    // must match exactly, and amplifier rows read "02h:Left" rather than "2:Left" when hexadecimal
    // IDs are on. Returns null when there is no such row.
    KXDevListViewItem* row(TestCreator& dialog, const QString& text)
    {
        const QList<QTreeWidgetItem*> found =
            dialog.listViewDevice->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : static_cast<KXDevListViewItem*>(found.first());
    }
    // The record of the row, placed in the cell.
    void placeRow(TestCreator& dialog, const QString& text, int column, int row_)
    {
        KXDevListViewItem* item = row(dialog, text);
        // Stops before recordOf is asked about a row that does not exist, and names the text that
        // was looked for.
        ASSERT_NE(item, nullptr) << text.toStdString();
        // The record goes to the cell directly, past the list's own check whether a row may be
        // dragged, so a disabled row can be placed too.
        place(dialog.panelGrid->cell(column, row_), *dialog.recordOf(item));
    }
};

TEST_F(PanelCreator, ListsTheAreasDevicesWithTheirAmplifiersAndTheViewTypes)
{
    // Chosen before setup, since the rows' texts are checked right after it: device ID 10 must
    // read "0Ah".
    setHexIds(true);
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    KXDevListViewItem* rack = row(dialog, QStringLiteral("Rack"));
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->text(1), QStringLiteral("0Ah"));
    ASSERT_EQ(rack->childCount(), 2);
    EXPECT_EQ(rack->child(0)->text(0), QStringLiteral("02h:Left"));
    // An amplifier row repeats the ID of its device in the second column; its own number appears
    // only in the name.
    EXPECT_EQ(rack->child(0)->text(1), QStringLiteral("0Ah"));
    EXPECT_TRUE(rack->isExpanded());
    const PANEL_DEV* left = dialog.recordOf(rack->child(0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(guidToString(left->amp), kAmpA);
    EXPECT_EQ(left->model, QStringLiteral("Spare"));
    EXPECT_EQ(left->id, 10);

    KXDevListViewItem* ctrl = row(dialog, QStringLiteral("Ctrl"));
    ASSERT_NE(ctrl, nullptr);
    // Being enabled is a state apart from being selectable: the controller's row counts as
    // enabled, yet it can be neither selected nor dragged.
    EXPECT_FALSE(ctrl->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(ctrl->flags() & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(ctrl->rowEnabled());

    // Folders holding forms, sorted; a broken form gives no picture.
    QStringList types;
    for (int k = 0; k < dialog.comboBoxType->count(); ++k)
        types << dialog.comboBoxType->itemText(k);
    EXPECT_EQ(types, (QStringList{"Basic", "Wide"}));
    EXPECT_TRUE(dialog.hasPicture("Basic", "TestNamed"));
    EXPECT_TRUE(dialog.hasPicture("Wide", "Other"));
    EXPECT_FALSE(dialog.hasPicture("Basic", "Other"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("System View Creator"));
}

// The three models differ in their templates: the rack's has one in both types, Left's only in
// Basic and Right's only in Wide. Switching the type therefore swaps Left and Right, while the
// placed rack keeps its cell and gets another picture.
TEST_F(PanelCreator, ATypeChangeDisablesTheRowsItHasNoTemplateFor)
{
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    KXDevListViewItem* left = row(dialog, QStringLiteral("2:Left"));
    KXDevListViewItem* right = row(dialog, QStringLiteral("3:Right"));
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->rowEnabled());
    EXPECT_FALSE(right->rowEnabled()) << "Basic has no Other";
    placeRow(dialog, QStringLiteral("Rack"), 0, 0);
    // A device can be placed once: its row is disabled while a cell holds it, although Basic has a
    // template for it.
    EXPECT_FALSE(row(dialog, QStringLiteral("Rack"))->rowEnabled()) << "placed";
    const QImage basic = dialog.panelGrid->cell(0, 0)->picture();
    EXPECT_FALSE(basic.isNull());

    dialog.comboBoxType->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it to set off the change.
    emit dialog.comboBoxType->activated(1);
    EXPECT_FALSE(left->rowEnabled());
    EXPECT_TRUE(right->rowEnabled());
    EXPECT_NE(dialog.panelGrid->cell(0, 0)->picture().size(), basic.size()) << "the Wide picture";
    dialog.panelGrid->cell(0, 0)->clear();
    // Clearing the cell frees the row again, because the type now chosen has a template for the
    // rack as well.
    EXPECT_TRUE(row(dialog, QStringLiteral("Rack"))->rowEnabled());
}

// 1 and 3 are taken, and "2a" does not count as 2, so the first gap is 2. The search must not
// simply count the panels or go on after the highest number, which would give 6 or 4.
TEST_F(PanelCreator, TheDefaultNameIsTheFirstFreeNumber)
{
    addPanels({"System View 1", "System View 3", "System View 2a", "System View 01", "Other"});
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    EXPECT_EQ(dialog.lineEditName->text(), QStringLiteral("System View 2"));
}

// The button needs a name and at least one filled cell. Whether the name is taken is not part of
// that: it is checked on the click, which then leaves the dialog open.
TEST_F(PanelCreator, CreateFollowsTheNameAndTheCellsAndRefusesAnExactDuplicate)
{
    addPanels({"System View 1"});
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    // The name is already filled in by default at this point, so it is the empty grid that holds
    // the button back.
    EXPECT_FALSE(dialog.pushButtonCreate->isEnabled());
    placeRow(dialog, QStringLiteral("2:Left"), 1, 0);
    EXPECT_TRUE(dialog.pushButtonCreate->isEnabled());
    dialog.lineEditName->clear();
    EXPECT_FALSE(dialog.pushButtonCreate->isEnabled());
    dialog.lineEditName->setText(QStringLiteral("System View 1"));
    EXPECT_TRUE(dialog.pushButtonCreate->isEnabled());
    dialog.pushButtonCreate->click();
    EXPECT_EQ(dialog.warnings, QStringList{"Name already exists.\nPlease type a new name.||"});
    EXPECT_TRUE(host->requests.isEmpty());
    // The result is still 0 because the refused click did not accept the dialog.
    EXPECT_EQ(dialog.result(), 0);

    // Only an exact match is a duplicate. A name that differs in case is accepted, and both panels
    // then exist side by side.
    dialog.lineEditName->setText(QStringLiteral("system view 1"));
    dialog.pushButtonCreate->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    QStringList panels = areaPanels();
    // Sorted so that the check does not depend on the order in which the area returns its panels.
    // Capital letters sort before small ones.
    panels.sort();
    EXPECT_EQ(panels, (QStringList{"System View 1:0:0", "system view 1:0:0"}));
}

// The 18 parts are the area and panel GUIDs, four fields, and a device and amplifier GUID for each
// of the 3 x 2 cells: 2 + 4 + 12. Columns come before rows in the four fields.
TEST_F(PanelCreator, TheDescriptionListsTheCellsRowByRowInUpperCase)
{
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.spinBoxRows->setValue(2);
    dialog.spinBoxColumns->setValue(3);
    dialog.checkBoxStandby->setChecked(false);
    placeRow(dialog, QStringLiteral("2:Left"), 2, 0);
    placeRow(dialog, QStringLiteral("Rack"), 0, 1);
    const QString lowerRack = kRack.toLower();
    const QStringList parts = dialog.systemViewDescription().split('/');
    ASSERT_EQ(parts.size(), 18);
    EXPECT_EQ(parts[0], guidToString(areaGuid(1)).toUpper());
    EXPECT_EQ(parts[1], guidToString(dialog.panelId()).toUpper());
    EXPECT_EQ(parts.mid(2, 4), (QStringList{"1", "BASIC", "3", "2"}));
    // Cells run along a row first, so a cell's pair starts at 6 + 2 * (row * 3 + column). Left at
    // column 2, row 0 is at part 10, and the rack at column 0, row 1 is at part 12 with a null
    // amplifier.
    EXPECT_EQ(parts.mid(6),
              (QStringList{kNull, kNull, kNull, kNull, kRack, kAmpA, kRack, kNull, kNull, kNull, kNull, kNull}));
    EXPECT_NE(lowerRack, parts[10]);
}

// The two placed templates add 500 to the counts set at the end. 7000 + 500 = 7500 GDI objects
// still pass and 7501 do not; for USER objects the limit is 9000. Counting the emptied third cell
// as well would give 7750 and fail the first case.
TEST_F(PanelCreator, TheResourceCheckAddsThePlacedTemplatesCosts)
{
    const struct {
        DWORD gdi;
        DWORD user;
        bool ok;
    } cases[] = {{7000, 0, true}, {7001, 0, false}, {0, 8500, true}, {0, 8501, false}};
    for (const auto& c : cases) {
        // One of the two counts is 0 in each case, so their sum is enough to name the case.
        SCOPED_TRACE(c.gdi + c.user);
        // The previous case left its high counts behind, and the builds add to whatever is set.
        setGuiResourceCounts(0, 0);
        TestCreator dialog;
        // Each of the area's templates costs 250 of both kinds.
        dialog.costPerTemplate = 250;
        // costPerTemplate is set first because the templates are built during setup.
        ASSERT_TRUE(dialog.setup(&*host));
        placeRow(dialog, QStringLiteral("Rack"), 0, 0);
        placeRow(dialog, QStringLiteral("2:Left"), 1, 0);
        // Outside the chosen rows: emptied by the grid, never counted.
        dialog.spinBoxRows->setValue(8);
        placeRow(dialog, QStringLiteral("3:Right"), 0, 7);
        // Eight rows made the cell in row 7 usable for a moment; going back to four empties it.
        dialog.spinBoxRows->setValue(4);
        // Replaces the counts left by the builds, so what resourcesSuffice adds to them comes from
        // the costs recorded earlier. Note the order: USER first, although the table lists GDI
        // first.
        setGuiResourceCounts(c.user, c.gdi);
        EXPECT_EQ(dialog.resourcesSuffice(), c.ok);
    }
}

// Neither answer creates the panel. Even after the editors were told to close, the dialog stays
// open and the user has to press Create again.
TEST_F(PanelCreator, TooFewResourcesOfferToCloseTheEditorWindows)
{
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    placeRow(dialog, QStringLiteral("Rack"), 0, 0);
    // The templates cost nothing here, so the count alone decides: 7501 is one above the 7500 GDI
    // objects that still pass.
    setGuiResourceCounts(0, 7501);
    const QString closeEditors = guidToString(DocGuid::CloseEditors);
    dialog.answer = 1;
    // Forgets what setup may have notified, so that the list holds only what the clicks send.
    host->notified.clear();
    dialog.pushButtonCreate->click();
    EXPECT_TRUE(host->notified.isEmpty()) << "Cancel sends nothing";
    dialog.answer = 0;
    dialog.pushButtonCreate->click();
    EXPECT_EQ(host->notified, QStringList{closeEditors});
    EXPECT_EQ(dialog.warnings.first(),
              QStringLiteral("Failed creating System View: too many windows open.\nPlease try again after clicking "
                             "\"Close All Editor Windows\"|Close All Editor Windows|Cancel"));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(areaPanels(), QStringList());
}

TEST_F(PanelCreator, CreateInsertsThePanelAndAsksForTheSystemView)
{
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    placeRow(dialog, QStringLiteral("3:Right"), 0, 0);
    dialog.comboBoxType->setCurrentIndex(1);
    emit dialog.comboBoxType->activated(1);
    // Drops the same amplifier on its cell again, now with Wide chosen; the later drop replaces
    // the earlier one.
    placeRow(dialog, QStringLiteral("3:Right"), 0, 0);

    // A refused insert keeps the dialog and its layout, with a word.
    recordingList->refused.insert("Insert " + guidToString(DocGuid::CCPanel));
    dialog.pushButtonCreate->click();
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(dialog.warnings.size(), 1);
    // The request to build the view goes out only after the insert succeeded, so the editor server
    // is never asked for a panel the document does not hold.
    EXPECT_TRUE(host->requests.isEmpty());
    recordingList->refused.clear();

    // The second click uses the layout the refused one left untouched; nothing is placed again.
    dialog.pushButtonCreate->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(areaPanels(), QStringList{"System View 1:0:0"});
    ASSERT_EQ(host->requests.size(), 1);
    const SentRequest& sent = host->requests.first();
    // The description contains the panel's ID, so this also shows that the ID stays the same after
    // the dialog was accepted.
    EXPECT_EQ(sent.path, dialog.systemViewDescription());
    // The first cell follows directly on the two counts, which are four by four unless changed.
    EXPECT_TRUE(sent.path.contains("/WIDE/4/4/" + kRack + "/" + kAmpB + "/"));
    EXPECT_EQ(sent.size, int(kxOpenWndRecordSize));
    EXPECT_EQ(sent.label, QStringLiteral("System View 1"));
    // Copied into a real structure because a byte array promises no alignment for reading it in
    // place.
    tagKXOPENWND request{};
    std::memcpy(&request, sent.bytes.constData(), sizeof request);
    EXPECT_EQ(request.kind, DocGuid::CCPanel);
    EXPECT_EQ(request.flags, 1u);
    // The request carries the panel's record itself, and its ID must be the one named in the path.
    EXPECT_EQ(reinterpret_cast<const tagKXCCPANEL*>(request.item.bytes)->id, dialog.panelId());
}

// Both a host lacking the event list and no host at all must make setup return false rather than
// fail later.
TEST_F(PanelCreator, SetupFailsWithoutTheDocumentsInterfaces)
{
    host->withoutEventList = true;
    TestCreator dialog;
    EXPECT_FALSE(dialog.setup(&*host));
    EXPECT_FALSE(dialog.setup(nullptr));
}

// Every shipped model's simple view builds with the program's widget
// plug-ins and gives a picture.
TEST_F(PanelCreator, TheShippedTemplatesGivePicturesOfTheShippedModels)
{
    const QString shipped = QString::fromUtf8(TARNEL_PANELS_SHIPPED_APPDIR);
    QStringList models;
    for (const QString& file : QDir(shipped + "/UI/AmpSimple/Standard").entryList({"*.ui"}, QDir::Files))
        models << QFileInfo(file).completeBaseName();
    // Without any model the loops below would check nothing and the test would pass on an empty
    // folder.
    ASSERT_FALSE(models.isEmpty());
    for (int k = 0; k < models.size(); ++k)
        addAmp(kRack, QStringLiteral("{A2000000-0000-4000-8000-%1}").arg(k, 12, 10, QLatin1Char('0')), models[k],
               WORD(10 + k));
    // The application folder is switched for setup alone. It is put back before the assertion on
    // ready, because a failing assertion leaves the test at once and would skip the restoring
    // line.
    setenv("TARNEL_APPDIR", shipped.toLocal8Bit().constData(), 1);
    TestCreator dialog;
    const bool ready = dialog.setup(&*host);
    setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
    ASSERT_TRUE(ready);
    EXPECT_NE(dialog.comboBoxType->findText(QStringLiteral("Standard")), -1);
    for (const QString& model : models)
        EXPECT_TRUE(dialog.hasPicture("Standard", model)) << model.toStdString();
}

TEST_F(PanelCreator, APictureOfTheDialogWithPlacedDevices)
{
    TestCreator dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    placeRow(dialog, QStringLiteral("Rack"), 0, 0);
    placeRow(dialog, QStringLiteral("2:Left"), 1, 0);
    // Null GUIDs and a model without a template give a cell with no picture, and the name is too
    // long for it, so the screenshot shows both cases.
    place(dialog.panelGrid->cell(2, 1),
          PANEL_DEV{GUID{}, GUID{}, 5, QStringLiteral("Unknown"), QStringLiteral("An amplifier with a long name")});
    // isVisible is true only for widgets whose window is shown, so the visibility checks below
    // depend on this call.
    dialog.show();
    const QDir out(QString::fromUtf8(TARNEL_PANELS_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("KXPanelCreatorDlg.png"))));
    EXPECT_GE(dialog.width(), 530);
    EXPECT_GE(dialog.height(), 430);

    // The grid shows the columns and rows asked and no more: four by four
    // at first, then one row of two, with nothing to scroll to.
    EXPECT_EQ(dialog.panelGrid->size(), QSize(295, 295));
    EXPECT_FALSE(dialog.panelGrid->cell(4, 0)->isVisible());
    dialog.spinBoxRows->setValue(1);
    dialog.spinBoxColumns->setValue(2);
    EXPECT_EQ(dialog.panelGrid->size(), QSize(145, 70));
    EXPECT_FALSE(dialog.panelGrid->cell(2, 0)->isVisible());
    // The scroll view lays its bars out as its event loop turns.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dialog.scrollViewGrid->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(dialog.scrollViewGrid->verticalScrollBar()->isVisible());
    EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("KXPanelCreatorDlgOneRow.png"))));
}
