// The scene link manager's window: its rows, the rights that switch its
// controls, the first empty row for the main window, the notifications that
// rebuild it, its saved layout with the Link Setup panel, and its form.
#include "SceneTestSupport.h"

#include "FormTexts.h"
#include "AppGuids.h"
#include "GuidPath.h"
#include "SceneEvents.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QSignalSpy>
#include <QUiLoader>

#include <cstring>

namespace {

// Exercises the scene link manager's window on an area with one device, from its row list to its
// saved layout. The window shows 99 fixed rows, where link n stands at index n - 1, and keeps a
// cache of the links that exist. Tests change the document or call notifyDocument directly, then
// run settle before looking at the rows. Button operations are judged by the rows, the cache, the
// gate's log and the texts of the message boxes that appeared.
class SceneLinkWindow : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 26);
    }

    // The window told, as the document would, that the current role changed
    // to one with the rights.
    void announceRights(SceneLinkDlg& dlg, DWORD rights)
    {
        // The record starts zeroed and its flags name the role as the part it carries, so the
        // empty area and scene in it are not news for the window.
        tagKXCUR current{};
        current.flags = SceneCurrentPart::rolePart;
        current.role.security = rights;
        // The notice goes to the window alone. The role stored in the document stays unchanged, so
        // a second window opened later would not see these rights.
        dlg.notifyDocument(DocGuid::CurrentState, nullptr, int(kxCurRecordSize), &current);
        settle();
    }

    // Collects one column from top to bottom, so index i in the result belongs to link number i +
    // 1.
    static QStringList columnTexts(const SceneLinkDlg& dlg, int column)
    {
        QStringList texts;
        for (int i = 0; i < dlg.listViewSceneLink->topLevelItemCount(); ++i)
            texts << dlg.listViewSceneLink->topLevelItem(i)->text(column);
        return texts;
    }
};

TEST_F(SceneLinkWindow, NinetyNineRowsShowTheAreasLinksWithTheFirstSelected)
{
    // Link 17 is added before link 3, so the rows must be placed by number and not by the order of
    // arrival.
    addSceneLink(17, QStringLiteral("Finale"));
    addSceneLink(3, QStringLiteral("Opening"));
    SceneLinkDlg& dlg = openLinkDlg();
    ASSERT_EQ(dlg.listViewSceneLink->topLevelItemCount(), 99);
    const QStringList numbers = columnTexts(dlg, SceneLinkDlg::ColNumber);
    EXPECT_EQ(numbers.first(), "01");
    // Index 9 is link 10. Numbers below ten are padded to two digits, as "01" shows.
    EXPECT_EQ(numbers.at(9), "10");
    EXPECT_EQ(numbers.last(), "99");
    const QStringList titles = columnTexts(dlg, SceneLinkDlg::ColTitle);
    const QStringList flags = columnTexts(dlg, SceneLinkDlg::ColHasLink);
    for (int i = 0; i < 99; ++i) {
        SCOPED_TRACE(i + 1);
        // The loop counts from 0 and links from 1, so the linked rows are i = 2 and i = 16, the
        // same indexes used for the titles below.
        const bool linked = i + 1 == 3 || i + 1 == 17;
        EXPECT_EQ(flags.at(i), linked ? "1" : "0");
        if (!linked)
            EXPECT_EQ(titles.at(i), "[No Data]");
    }
    EXPECT_EQ(titles.at(2), "Opening");
    EXPECT_EQ(titles.at(16), "Finale");
    ASSERT_EQ(dlg.listViewSceneLink->selectedItems().size(), 1);
    EXPECT_EQ(dlg.listViewSceneLink->selectedItems().first(), dlg.row(1));
    EXPECT_TRUE(dlg.listViewSceneLink->isColumnHidden(SceneLinkDlg::ColHasLink));
    // The cache has entries for existing links alone; a row without a link gives null.
    EXPECT_TRUE(dlg.cachedLink(3) && dlg.cachedLink(17) && !dlg.cachedLink(1));
    EXPECT_EQ(dlg.linkWidget()->linkNumber(), 1);
}

TEST_F(SceneLinkWindow, WithoutACurrentAreaTheListIsEmptyAndTheRowOperationsDoNothing)
{
    // The stored record marks its area part as present but names no area. It must be stored before
    // the window opens, since the window reads it to build its list.
    tagKXCUR current{};
    current.flags = CurrentPart::Area;
    KXStrInfo root(QString{});
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, root.record(), &current));
    SceneLinkDlg& dlg = openLinkDlg();
    EXPECT_EQ(dlg.listViewSceneLink->topLevelItemCount(), 0);
    // Removes anything logged while the window opened, so that the final check covers the five
    // clicks alone.
    gate->writes.clear();
    // Collects every message box that appears. An empty list at the end shows that no operation
    // got as far as asking something.
    SceneModalAnswers answers;
    // click does nothing on a disabled button, so the test holds whether the button is disabled or
    // its handler returns early.
    dlg.pushButtonStore->click();
    dlg.pushButtonCopy->click();
    dlg.pushButtonPaste->click();
    dlg.pushButtonRecall->click();
    dlg.pushButtonDelete->click();
    settle();
    EXPECT_TRUE(answers.seen.isEmpty()) << answers.seen.join(';').toStdString();
    EXPECT_TRUE(gate->writes.isEmpty()) << gate->writes.join(';').toStdString();
    EXPECT_EQ(dlg.operation(), SceneLinkDlg::SLinkOperation::Idle);
}

TEST_F(SceneLinkWindow, TheMainWindowsNewLinkSelectsTheFirstEmptyRow)
{
    // Links 1 to 5 fill the top of the list, so the first free number is 6. The selection in the
    // list and the number in the Link Setup panel must both move there.
    for (DWORD n = 1; n <= 5; ++n)
        addSceneLink(n, QStringLiteral("L%1").arg(n));
    SceneLinkDlg& dlg = openLinkDlg();
    dlg.newSceneLinkFromMainPanel();
    EXPECT_EQ(dlg.listViewSceneLink->currentItem(), dlg.row(6));
    EXPECT_EQ(dlg.linkWidget()->linkNumber(), 6);
}

TEST_F(SceneLinkWindow, TheRoleSwitchesTheControlsAndTitleEditing)
{
    addSceneLink(2, QStringLiteral("Two"));
    struct Case {
        DWORD rights;
        bool edit, recall, box;
    };
    // In these cases bit 0 gives editing, bit 1 recall and bit 2 the store box. 0x6 is binary 110,
    // so recall and the box are on while store, copy, delete and title editing are off.
    const Case cases[] = {
        {0x7, true, true, true},
        {0x3, true, true, false},
        {0x6, false, true, true},
        {0x1, true, false, false},
    };
    SceneLinkDlg& dlg = openLinkDlg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        // Each case starts from full rights with the box ticked. Without this an unticked box
        // could be left over from the case before, instead of being caused by the lost right.
        announceRights(dlg, 0x7);
        dlg.checkBoxStore->setChecked(true);
        announceRights(dlg, c.rights);
        // The end of the previous round left row 3 selected, and delete and recall depend on the
        // selected row having a link.
        dlg.listViewSceneLink->setCurrentItem(dlg.row(2));
        EXPECT_EQ(dlg.pushButtonStore->isEnabled(), c.edit);
        EXPECT_EQ(dlg.pushButtonCopy->isEnabled(), c.edit);
        EXPECT_EQ(dlg.pushButtonDelete->isEnabled(), c.edit);
        EXPECT_EQ(dlg.pushButtonRecall->isEnabled(), c.recall);
        EXPECT_EQ(dlg.checkBoxStore->isEnabled(), c.box);
        EXPECT_EQ(dlg.checkBoxStore->isChecked(), c.box);
        EXPECT_EQ(dlg.titleEditable(dlg.row(2)), c.edit);
        // The title of an empty row cannot be edited, even when the role has the edit right.
        EXPECT_FALSE(dlg.titleEditable(dlg.row(3)));
        // An empty row offers neither delete nor recall.
        dlg.listViewSceneLink->setCurrentItem(dlg.row(3));
        EXPECT_FALSE(dlg.pushButtonDelete->isEnabled());
        EXPECT_FALSE(dlg.pushButtonRecall->isEnabled());
    }
}

TEST_F(SceneLinkWindow, PasteComesOnlyWithACopyAndTheEditRightTakesItAway)
{
    addSceneLink(2, QStringLiteral("Two"));
    SceneLinkDlg& dlg = openLinkDlg();
    EXPECT_FALSE(dlg.pushButtonPaste->isEnabled());
    // Copy works on the current row, and the window opens with row 1 selected, which has no link
    // here.
    dlg.listViewSceneLink->setCurrentItem(dlg.row(2));
    dlg.pushButtonCopy->click();
    EXPECT_TRUE(dlg.pushButtonPaste->isEnabled());
    ASSERT_TRUE(dlg.copyBuffer());
    EXPECT_EQ(wideToString(dlg.copyBuffer()->link.record()->label), "Two");
    // 0x6 lacks bit 0, the edit right, and so Paste is switched off.
    announceRights(dlg, 0x6);
    EXPECT_FALSE(dlg.pushButtonPaste->isEnabled());
    announceRights(dlg, 0x7);
    EXPECT_FALSE(dlg.pushButtonPaste->isEnabled()) << "only the next Copy gives it back";
    dlg.pushButtonCopy->click();
    EXPECT_TRUE(dlg.pushButtonPaste->isEnabled());
    // A copy that cannot read the link's members keeps the buffer it had.
    gate->refusedListPaths << guidToString(area) + QStringLiteral("/2");
    // Link 2 itself can still be found, but listing its members is refused, so this copy cannot be
    // completed.
    dlg.pushButtonCopy->click();
    ASSERT_TRUE(dlg.copyBuffer());
}

TEST_F(SceneLinkWindow, TheListFollowsTheDocumentsLinksAndAreas)
{
    addSceneLink(4, QStringLiteral("Four"));
    SceneLinkDlg& dlg = openLinkDlg();
    // Added while the window is open, so the row has to change through the document's
    // notification. The new link also becomes the current row.
    addSceneLink(8, QStringLiteral("Eight"));
    settle();
    EXPECT_EQ(dlg.row(8)->text(SceneLinkDlg::ColTitle), "Eight");
    EXPECT_EQ(dlg.listViewSceneLink->currentItem(), dlg.row(8));
    ASSERT_TRUE(dlg.cachedLink(8));

    // In-place rename goes to the document; the row follows its answer. An
    // empty row opens no editor.
    dlg.show();
    // Row 5 has no link, so the search for a line edit must find nothing. This has to run before
    // row 4 is edited, whose editor would be found as well.
    dlg.listViewSceneLink->editItem(dlg.row(5), SceneLinkDlg::ColTitle);
    EXPECT_FALSE(dlg.listViewSceneLink->findChild<QLineEdit*>());
    dlg.listViewSceneLink->editItem(dlg.row(4), SceneLinkDlg::ColTitle);
    auto* editor = dlg.listViewSceneLink->findChild<QLineEdit*>();
    // A child counts as visible only while its window is shown, which is why dlg.show() comes
    // first.
    ASSERT_TRUE(editor && editor->isVisible());
    editor->setText(QStringLiteral("Matinee"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits after Return through the event loop, and the new title then returns as
    // a document notification. Before settle the row may still show the old text.
    settle();
    EXPECT_EQ(dlg.row(4)->text(SceneLinkDlg::ColTitle), "Matinee");
    EXPECT_EQ(wideToString(dlg.cachedLink(4)->link.record()->label), "Matinee");

    // Delete asks first; No keeps the link.
    dlg.listViewSceneLink->setCurrentItem(dlg.row(4));
    {
        // The answers are used in order: No for the first box, Yes for the second. The block ends
        // their lifetime before the area checks begin.
        SceneModalAnswers answers({SceneModalAnswers::press(MyButton::No), SceneModalAnswers::press(MyButton::Yes)});
        dlg.pushButtonDelete->click();
        // Checked between the two clicks, because after the second one it could not be told which
        // answer removed the link.
        ASSERT_TRUE(dlg.cachedLink(4));
        dlg.pushButtonDelete->click();
        settle();
        // Expects exactly two boxes with the same text. The link number is padded to two digits in
        // the question too.
        EXPECT_EQ(answers.seen, QStringList(2, "box:Are you sure you want to delete Scene Link No.04?"));
    }
    EXPECT_FALSE(dlg.cachedLink(4));
    EXPECT_EQ(dlg.row(4)->text(SceneLinkDlg::ColTitle), "[No Data]");
    EXPECT_EQ(dlg.row(4)->text(SceneLinkDlg::ColHasLink), "0");

    // Removing an area that is not shown changes nothing.
    tagKXAREA other{};
    other.id = SceneIds::otherArea;
    // The notice carries a different area's id, so all 99 rows must remain.
    dlg.notifyDocument(DocGuid::AreaRemoved, nullptr, int(kxAreaRecordSize), &other);
    settle();
    EXPECT_EQ(dlg.listViewSceneLink->topLevelItemCount(), 99);
    // Removing the shown one empties the list.
    tagKXAREA shown{};
    shown.id = area;
    dlg.notifyDocument(DocGuid::AreaRemoved, nullptr, int(kxAreaRecordSize), &shown);
    // The document no longer lists the area's links.
    gate->refusedListPaths << guidToString(area);
    settle();
    EXPECT_EQ(dlg.listViewSceneLink->topLevelItemCount(), 0);
}

TEST_F(SceneLinkWindow, ALayoutSavedWithLinkSetupShownReadsBackToTheSameWidth)
{
    SceneLinkDlg& dlg = openLinkDlg();
    const int narrow = dlg.width();
    dlg.pushButtonDetail->setChecked(true);
    EXPECT_FALSE(dlg.linkWidget()->isHidden());
    const int panel = dlg.linkWidget()->width();
    // Showing the panel widens the window by the panel's own width and a gap of 6, so the list
    // keeps its room.
    EXPECT_EQ(dlg.width(), narrow + panel + 6);
    // A width 40 larger, a height of 600 and a column of 55 make the saved layout differ from the
    // one a new window starts with.
    dlg.resize(dlg.width() + 40, 600);
    const int wide = dlg.width();
    dlg.listViewSceneLink->setColumnWidth(SceneLinkDlg::ColNumber, 55);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("SceneLink"));
    document.appendChild(element);
    dlg.saveSettings(element);
    const QDomElement geometry = element.firstChildElement(QStringLiteral("SceneLinkDlg"));
    ASSERT_FALSE(geometry.isNull());
    // The saved width leaves out the panel. Here wide is narrow + panel + 6 + 40, so narrow + 40
    // is written.
    EXPECT_EQ(geometry.attribute(QStringLiteral("width")).toInt(), wide - panel - 6);
    // Whether the panel was shown is kept apart from the geometry, so that loading knows whether
    // to add its width again.
    EXPECT_EQ(element.firstChildElement(QStringLiteral("extension")).attribute(QStringLiteral("LinkSetup")), "1");
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("SceneLinkWidget")).isNull());

    SceneLinkDlg other;
    other.loadSettings(element);
    EXPECT_TRUE(other.pushButtonDetail->isChecked());
    EXPECT_FALSE(other.linkWidget()->isHidden());
    // Loading adds panel + 6 to the saved width and arrives at wide again. If the panel were
    // included in the saved value, the window would grow by that amount with each save and load.
    EXPECT_EQ(other.width(), wide);
    EXPECT_EQ(other.height(), 600);
    EXPECT_EQ(other.listViewSceneLink->columnWidth(SceneLinkDlg::ColNumber), 55);

    // Switched off again, the window loses the panel.
    other.pushButtonDetail->setChecked(false);
    EXPECT_TRUE(other.linkWidget()->isHidden());
    // Compared as a bound, since the layout may settle on a slightly different width once the
    // panel is gone.
    EXPECT_LT(other.width(), wide - panel);
}

TEST_F(SceneLinkWindow, EveryHideIsReportedAndAStoreChangeOfTheWidgetMakesStoreBold)
{
    SceneLinkDlg& dlg = openLinkDlg();
    // Two shows and two hides follow, one by the Close button and one by reject. A count of 2,
    // with false as the first argument, means that the signal reports the hides and not the shows.
    QSignalSpy shown(&dlg, &SceneLinkDlg::shownChanged);
    dlg.show();
    dlg.pushButtonClose->click();
    EXPECT_FALSE(dlg.isVisible());
    dlg.show();
    dlg.reject();
    EXPECT_EQ(shown.count(), 2);
    EXPECT_FALSE(shown.first().first().toBool());

    // Emitting the panel's signal from here takes the place of a real assignment in it, so the
    // test needs no rows in the panel.
    emit dlg.linkWidget()->setStoreButtonBold(true);
    EXPECT_TRUE(dlg.storeButtonBold());
    dlg.listViewSceneLink->setCurrentItem(dlg.row(9));
    EXPECT_FALSE(dlg.storeButtonBold()) << "a new selection clears the emphasis";
}

TEST_F(SceneLinkWindow, TheFormLoadsWithItsControlsAndTextsAndDrawsOffscreen)
{
    QFile file(QString::fromUtf8(TARNEL_SCENE_FORMS) + QStringLiteral("/SceneLinkDlg.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QUiLoader loader;
    const std::unique_ptr<QWidget> loaded(loader.load(&file));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->windowTitle(), "Scene Link Manager");

    addSceneLink(3, QStringLiteral("Opening"));
    SceneLinkDlg& dlg = openLinkDlg();
    // These names are listed by hand, so a control added to the form later is not covered until it
    // is entered here.
    for (const char* name :
         {"listViewSceneLink", "pushButtonDelete", "pushButtonCopy", "pushButtonPaste", "pushButtonDetail",
          "pushButtonStore", "pushButtonRecall", "pushButtonClose", "checkBoxStore"})
        EXPECT_TRUE(loaded->findChild<QWidget*>(QLatin1String(name))) << name;
    EXPECT_EQ(dlg.size(), QSize(293, 548).expandedTo(dlg.minimumSizeHint()));
    EXPECT_EQ(dlg.pushButtonCopy->shortcut(), QKeySequence(QStringLiteral("Alt+Y")));
    EXPECT_EQ(dlg.pushButtonDetail->size(), QSize(82, 25));
    EXPECT_TRUE(dlg.pushButtonDetail->isCheckable());
    EXPECT_TRUE(dlg.isSizeGripEnabled());
    EXPECT_EQ(dlg.listViewSceneLink->headerItem()->text(SceneLinkDlg::ColTitle), "Title");
    EXPECT_EQ(dlg.listViewSceneLink->header()->sectionResizeMode(SceneLinkDlg::ColTitle), QHeaderView::Fixed);

    // The form's design-time rows go as the window starts; the has-a-link
    // column is never shown.
    QStringList computed{QStringLiteral("listViewSceneLink.header2")};
    // Names the first column of twenty rows that exist in the form but not in the running window,
    // so their texts are left out of the comparison.
    for (int i = 0; i < 20; ++i)
        computed << QStringLiteral("listViewSceneLink.item%1.0").arg(i);
    // dlg already lists the area's links, so the texts are compared on a second window that was
    // given no document.
    SceneLinkDlg fresh;
    EXPECT_TRUE(textsAreTheForms(fresh, formTexts<Ui::SceneLinkDlg>(), computed));
    grab(&dlg, QStringLiteral("SceneLinkDlg"));
    dlg.pushButtonDetail->setChecked(true);
    grab(&dlg, QStringLiteral("SceneLinkDlgLinkSetup"));
}

} // namespace
