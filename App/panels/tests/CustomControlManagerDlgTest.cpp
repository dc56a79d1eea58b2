// The custom control panel manager against the whole document: the rows the
// logged-on user may use, renaming, the root row, window requests to the
// editor, New and Delete, the four passes of OK and the full-screen page.
#include "CustomControlManagerDlg.h"
#include "CustomControlNewDlg.h"
#include "FullScreenPanels.h"
#include "PanelsTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <QTreeWidgetItem>

#include <cstring>

namespace {

// Replaces the dialog's two modal steps, the delete question and the New dialog, with answers a
// test sets beforehand, so pressing Delete or New runs straight through without waiting for input.
class TestManager : public CustomControlManagerDlg {
public:
    using CustomControlManagerDlg::CustomControlManagerDlg;

    int deleteQuestions = 0;
    bool deleteAnswer = true;
    // Fills and answers the New dialog; unset: Cancel.
    std::function<void(CustomControlNewDlg&)> newAnswer;
    // Number of the role row the New dialog showed disabled, counted from 1, or -1 when none was.
    // It describes the latest run only.
    int newDialogRole = -1;

protected:
    bool confirmDelete() override
    {
        ++deleteQuestions;
        return deleteAnswer;
    }
    ModalRunner newDialogRunner() override
    {
        return [this](QDialog* dialog) {
            auto* made = static_cast<CustomControlNewDlg*>(dialog);
            // The role is read before the answer is looked at, so a cancelled New reports it too.
            // Rows are counted from 0 and roles from 1: a disabled third row gives k = 2 and role
            // 3.
            newDialogRole = -1;
            for (int k = 0; k < made->roleRows().size(); ++k) {
                if (made->roleRows()[k]->isDisabled())
                    newDialogRole = k + 1;
            }
            if (!newAnswer)
                return int(QDialog::Rejected);
            newAnswer(*made);
            // Accepted is returned without a click on the New dialog's OK button, so what that
            // button checks is not run here. The manager takes whatever newAnswer left in the
            // fields.
            return int(QDialog::Accepted);
        };
    }
};

// Gives test panels fixed identifiers, the number padded with zeros to twelve digits: 1 ends in
// 000000000001. The first group differs from the one in userId, so a panel and a user with the
// same number never share an identifier.
QString panelId(int n)
{
    return QStringLiteral("{CC000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

QString userId(int n)
{
    return QStringLiteral("{05E00000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// Checks with EXPECT because the fatal ASSERT macros return without a value and cannot be used in
// a function that returns one. A text that does not parse marks the test failed, but the test runs
// on.
GUID guidOf(const QString& text)
{
    GUID id{};
    EXPECT_TRUE(stringToGuid(text, id));
    return id;
}

} // namespace

// Adds an editor and a current area to the shared panel fixture, plus helpers that put panels,
// users and full-screen choices into the document. Tests fill the document and log a user on first
// and call initialize on the dialog afterwards.
class Manager : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The editor is a member of the fixture, so it outlives the dialogs, which are locals of
        // the test bodies.
        host->editor = &editor;
        // The document judges a user's full-screen panel by its own current area.
        KXCurInfo current;
        current.record()->area.id = areaGuid(1);
        current.record()->flags = 1;
        // The braces matter: with parentheses around QString() this line would declare a function
        // instead of an object.
        KXStrInfo noPath{QString()};
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, noPath.record(), current.record()));
    }
    void TearDown() override
    {
        // Runs after the test body has ended and its dialogs are destroyed, so a reference that a
        // dialog did not give back shows up here as a count above 1.
        EXPECT_EQ(editor.refs(), 1u) << "every reference the dialog took came back";
        PanelFixture::TearDown();
    }

    // The role argument is a mask with one bit per role, role n owning bit n - 1: 6 is binary 110
    // and lets in roles 2 and 3. A failed ASSERT in this helper leaves only the helper, not the
    // calling test.
    void addPanel(int n, const QString& label, LONG open, DWORD role, const GUID& area = areaGuid(1))
    {
        KXCCPanelInfo panel;
        panel.record()->id = guidOf(panelId(n));
        panel.setName(label);
        panel.record()->open = open;
        panel.record()->role = role;
        // A panel's path is the area's identifier followed by the panel's own. A user's
        // full-screen entry uses user and area instead.
        KXStrInfo path(appendPath(guidToString(area), panelId(n)));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr));
    }
    // A user (which turns access management on) holding the role value in
    // every area, that role with or without the panel-editing right.
    void addUser(int n, DWORD role, bool editing = true)
    {
        KXUserInfo user;
        user.record()->id = guidOf(userId(n));
        user.record()->name = toWideString(QStringLiteral("User %1").arg(n));
        user.record()->password = toWideString(QStringLiteral("Secret1"));
        KXStrInfo path(userId(n));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, path.record(), user.record(), nullptr));
        KXAreaData areas;
        KXStrInfo noPath{QString()};
        // The areas are read at the time of the call, so an area inserted later gives this user no
        // role. A test with a second area has to insert it before it adds users.
        ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Area, noPath.record(), areas.list()));
        for (ULONG i = 0; i < areas.count(); ++i)
            setUserRole(userId(n), areas.items()[i].id, role, editing ? 0xFFFFFFFF : 0);
    }
    // Changes only the overlay's current user and writes nothing to the document. The user's
    // record and roles have to come from addUser.
    void logOn(int n) { overlay->currentUser = guidOf(userId(n)); }
    void setFullScreen(int user, int panel, const GUID& area = areaGuid(1))
    {
        // Only the identifier is filled in: the entry points to a panel and does not carry its
        // name or mask.
        KXCCPanelInfo record;
        record.record()->id = guidOf(panelId(panel));
        KXStrInfo path(appendPath(userId(user), guidToString(area)));
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CustomPanelOfUser, path.record(), record.record()));
    }
    // The label of the user's full-screen panel in area 1, "none" when the document answers none.
    QString fullScreenOf(int user)
    {
        KXCCPanelInfo record;
        KXStrInfo path(appendPath(userId(user), guidToString(areaGuid(1))));
        // A failed read gets a text of its own, so a user without a panel cannot be confused with
        // one whose panel has an empty label.
        if (!getDocRecord(list.get(), &DocGuid::CustomPanelOfUser, path.record(), record.record()))
            return QStringLiteral("none");
        return wideToString(record.record()->label);
    }
    // areaPanels, sorted where the order of new identifiers decides it.
    QStringList sortedPanels()
    {
        // Each text reads label:open:role, so addPanel(1, "Desk", 0, 4) appears as "Desk:0:4".
        // Panels made by the New dialog get identifiers the test cannot foresee, hence the sort.
        QStringList texts = areaPanels();
        texts.sort();
        return texts;
    }
    // Builds an expected entry of recordingList->writes: operation, type identifier and path,
    // separated by blanks. The entries in recordingList->refused use the same form but stop after
    // the type.
    static QString write(const char* op, const GUID& type, const QString& path)
    {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(op), guidToString(type), path);
    }
    static QString panelWrite(const char* op, int n)
    {
        return write(op, DocGuid::CCPanel, appendPath(guidToString(areaGuid(1)), panelId(n)));
    }
    // Reads column 1 because column 0 of a panel row holds the check box and column 1 the name.
    // The names come in the order the rows are displayed.
    static QStringList enabledRows(const TestManager& dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.rootRow()->childCount(); ++i) {
            if (!dialog.rootRow()->child(i)->isDisabled())
                names << dialog.rootRow()->child(i)->text(1);
        }
        return names;
    }
    static QStringList rowTexts(const QTreeWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    }

    PanelEditor editor;
};

TEST_F(Manager, TheFormHoldsTheRootRowAndBothPages)
{
    // The dialog is only constructed here, so these checks cover what stands before initialize has
    // connected it to a document.
    TestManager dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CustomControlManagerDlg"));
    EXPECT_GE(dialog.width(), 370);
    EXPECT_GE(dialog.height(), 363);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    ASSERT_EQ(dialog.listViewCustomControl->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.listViewCustomControl->topLevelItem(0), dialog.rootRow());
    EXPECT_TRUE(dialog.rootRow()->isExpanded());
    EXPECT_EQ(dialog.listViewCustomControl->headerItem()->text(1), QStringLiteral("Name"));
    EXPECT_EQ(dialog.tabWidget->tabText(1), QStringLiteral("Panels for Full Screen Mode"));
    EXPECT_FALSE(dialog.fullScreen().combo()->isVisible());
    EXPECT_EQ(dialog.pushButtonNew->shortcut(), QKeySequence(QStringLiteral("Alt+N")));
}

// The rows come in document order; a click on the Name header orders them
// by name, digit runs by value.
TEST_F(Manager, TheNameHeaderOrdersTheRowsNaturally)
{
    addPanel(1, QStringLiteral("Panel 10"), 0, 0);
    addPanel(2, QStringLiteral("Stage"), 0, 0);
    addPanel(3, QStringLiteral("Panel 2"), 0, 0);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    // The dialog has to be shown so that the header is laid out and the click below meets the Name
    // section.
    dialog.show();
    const auto names = [&dialog] {
        QStringList texts;
        for (int i = 0; i < dialog.rootRow()->childCount(); ++i)
            texts << dialog.rootRow()->child(i)->text(1);
        return texts;
    };
    EXPECT_EQ(names(), (QStringList{"Panel 10", "Stage", "Panel 2"}));
    QHeaderView* header = dialog.listViewCustomControl->header();
    // The click goes to the viewport, where a header view receives its mouse input, and five
    // pixels into the section, away from the border with column 0.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // Plain text order would put "Panel 10" before "Panel 2", since 1 sorts before 2. By value, 2
    // comes before 10.
    EXPECT_EQ(names(), (QStringList{"Panel 2", "Panel 10", "Stage"}));
}

// Who may use which panel: the role's bit in the panel's mask, role 0 every
// panel, and nobody logged on every panel only without access management.
TEST_F(Manager, RowsAreEnabledForThePanelsTheUsersRoleReaches)
{
    // The order of the cases matters because they share one document. The first needs access
    // management off, and addUser turns it on; the last calls denyRights, which nothing in the
    // loop takes back.
    const struct {
        const char* name;
        int user;    // 0: nobody logged on
        DWORD role;  // the user's role value
        bool denied; // access management on and nobody's rights
        QStringList enabled;
        bool editing;
    } cases[] = {
        {"nobody, no access management", 0, 0, false, {"Zero", "Two", "TwoFour", "One"}, true},
        {"role 2", 1, 2, false, {"Two", "TwoFour"}, true},
        {"role 3", 2, 4, false, {"TwoFour"}, true},
        {"role 0", 3, 0, false, {"Zero", "Two", "TwoFour", "One"}, true},
        {"nobody, access management", 0, 0, true, {}, false},
    };
    // Role value 4 reaches only TwoFour, since 4 & 6 is 4 while 4 & 2 and 4 & 1 are 0. A mask of 0
    // opens a panel to no particular role, so Zero is enabled only where every panel is.
    addPanel(1, QStringLiteral("Zero"), 0, 0);
    addPanel(2, QStringLiteral("Two"), 0, 2);
    addPanel(3, QStringLiteral("TwoFour"), 1, 6);
    addPanel(4, QStringLiteral("One"), 0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.user) {
            addUser(c.user, c.role);
            logOn(c.user);
        }
        if (c.denied)
            denyRights();
        TestManager dialog;
        ASSERT_TRUE(dialog.initialize(&*host));
        EXPECT_EQ(enabledRows(dialog), c.enabled);
        EXPECT_EQ(dialog.editRight(), c.editing);
        EXPECT_EQ(dialog.pushButtonOK->isEnabled(), c.editing);
        EXPECT_EQ(dialog.pushButtonNew->isEnabled(), c.editing);
        EXPECT_EQ(dialog.tabWidget->isTabEnabled(1), c.editing);
        EXPECT_EQ(dialog.rootRow()->isDisabled(), !c.editing);
        EXPECT_TRUE(dialog.pushButtonCancel->isEnabled());
        // Logs the user off again, so that a following case with user 0 really runs with nobody
        // logged on.
        overlay->currentUser = GUID_NULL;
    }
}

TEST_F(Manager, WithoutTheEditorOrACurrentAreaItCannotBeUsed)
{
    // The two conditions end differently: without an editor initialize fails, while without a
    // current area it succeeds and leaves a dialog in which only Cancel can be used.
    host->editor = nullptr;
    {
        TestManager dialog;
        EXPECT_FALSE(dialog.initialize(&*host));
    }
    host->editor = &editor;
    overlay->currentArea = GUID_NULL;
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    // The list type is spelled out because the controls have different pointer types, from which
    // the compiler could not deduce a common one.
    for (QWidget* control :
         std::initializer_list<QWidget*>{dialog.tabWidget, dialog.listViewCustomControl, dialog.pushButtonNew,
                                         dialog.pushButtonDelete, dialog.pushButtonOK})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(dialog.pushButtonCancel->isEnabled());
}

TEST_F(Manager, RenamesKeepNamesUniqueAndCaseCounts)
{
    addPanel(1, QStringLiteral("Panel"), 0, 0);
    addPanel(2, QStringLiteral("Desk"), 0, 0);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    QTreeWidgetItem* row = dialog.rowOf(QStringLiteral("Panel"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->flags() & Qt::ItemIsEditable);
    // The cases build on each other, each starting from the name the one before left. Empty and
    // taken names are put back, and "panel" is accepted as a new name because case counts.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"", "Panel"}, {"Desk", "Panel"}, {"Panel", "Panel"}, {"panel", "panel"}, {"Panel", "Panel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting the text stands for the end of an edit in the row. The dialog reacts within this
        // call, so a refused name is already replaced when the next line reads it.
        row->setText(1, QString::fromLatin1(c.typed));
        EXPECT_EQ(row->text(1), QString::fromLatin1(c.kept));
        // The copy is what OK later writes, so it must follow the row: a row put back to "Panel"
        // with "Desk" still in its copy would write the refused name.
        EXPECT_EQ(wideToString(dialog.copyOf(row)->label), QString::fromLatin1(c.kept));
    }
    row->setText(1, QStringLiteral("panel"));
    dialog.pushButtonOK->click();
    EXPECT_EQ(areaPanels(), (QStringList{"panel:0:0", "Desk:0:0"}));
}

// The root toggles every usable row; a row the user may not use keeps its
// choice, and so does every row for a user without the edit right.
TEST_F(Manager, TheRootRowSwitchesTheUsableRows)
{
    // Role value 2 reaches Mine (2 & 2) but not Other (2 & 1 is 0). Other starts out open, so a
    // root press that wrongly cleared it would be noticed.
    addUser(1, 2);
    logOn(1);
    addPanel(1, QStringLiteral("Mine"), 0, 2);
    addPanel(2, QStringLiteral("Other"), 1, 1);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    QTreeWidgetItem* mine = dialog.rowOf(QStringLiteral("Mine"));
    QTreeWidgetItem* other = dialog.rowOf(QStringLiteral("Other"));
    dialog.listViewCustomControl_pressed(dialog.rootRow(), QPoint(), 0);
    EXPECT_EQ(mine->checkState(0), Qt::Checked);
    EXPECT_EQ(other->checkState(0), Qt::Checked);
    dialog.listViewCustomControl_pressed(dialog.rootRow(), QPoint(), 0);
    EXPECT_EQ(mine->checkState(0), Qt::Unchecked);
    EXPECT_EQ(other->checkState(0), Qt::Checked) << "an unusable row keeps its copy's choice";
    EXPECT_EQ(dialog.copyOf(mine)->open, 0);
    // Toggles the box directly instead of through the root row; the dialog has to carry that
    // change into the copy as well.
    mine->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dialog.copyOf(mine)->open, 1) << "a toggled box is taken";
    dialog.pushButtonOK->click();
    EXPECT_EQ(areaPanels(), (QStringList{"Mine:1:2", "Other:1:1"}));
}

TEST_F(Manager, TheRootCannotBeFoldedAway)
{
    addPanel(1, QStringLiteral("Desk"), 0, 0);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    dialog.show();
    // The tree applies the keys to its current item, so the root must be current for Left and
    // Minus to try folding it.
    dialog.listViewCustomControl->setCurrentItem(dialog.rootRow());
    QTest::keyClick(dialog.listViewCustomControl, Qt::Key_Left);
    QTest::keyClick(dialog.listViewCustomControl, Qt::Key_Minus);
    EXPECT_TRUE(dialog.rootRow()->isExpanded());
    // Here the row is folded from code, not by a key, and the double-click must leave it open.
    dialog.rootRow()->setExpanded(false);
    dialog.listViewCustomControl_doubleClicked(dialog.rootRow());
    EXPECT_TRUE(dialog.rootRow()->isExpanded());
}

// A double-click opens a closed panel and closes an open one; the request is
// the 248-byte window request with the dialog's window id and the panel.
TEST_F(Manager, DoubleClickOpensOrClosesThePanelsWindow)
{
    addPanel(1, QStringLiteral("Desk"), 1, 6);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    QTreeWidgetItem* row = dialog.rowOf(QStringLiteral("Desk"));
    const QString path = appendPath(guidToString(areaGuid(1)), panelId(1));
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        // Both lists are emptied so that each round sees only its own request and its own windows.
        host->requests.clear();
        editor.openWindows.clear();
        // The panel's window stands second and its path is in lower case. It still has to be
        // recognised as open, so neither the position nor the case of the identifier may matter.
        if (open)
            editor.openWindows = {{QStringLiteral("Other"), QStringLiteral("{A}/{B}")},
                                  {QStringLiteral("Desk"), path.toLower()}};
        dialog.listViewCustomControl_doubleClicked(row);
        ASSERT_EQ(host->requests.size(), 1);
        const SentRequest& sent = host->requests.first();
        EXPECT_EQ(sent.path, path);
        ASSERT_EQ(sent.size, int(kxOpenWndRecordSize));
        EXPECT_EQ(sent.label, QStringLiteral("Desk"));
        tagKXOPENWND expected{};
        expected.kind = DocGuid::CCPanel;
        expected.word24 = LONG(dialog.winId());
        // The flags tell the editor what to do: 1 opens the window and 0 closes it. The panel's
        // own open field is separate and stays 1 in both rounds, as it was stored.
        expected.flags = open ? 0 : 1;
        tagKXCCPANEL panel{};
        panel.id = guidOf(panelId(1));
        // The label's raw value differs from run to run, so it is taken over from the sent bytes.
        // Its text has been checked above; this only lets the rest be compared.
        std::memcpy(&panel.label, sent.bytes.constData() + offsetof(tagKXOPENWND, item) + offsetof(tagKXCCPANEL, label),
                    sizeof panel.label);
        panel.open = 1;
        panel.role = 6;
        std::memcpy(expected.item.bytes, &panel, sizeof panel);
        // Comparing the whole record also requires every field not set above to be zero in the
        // request.
        EXPECT_EQ(sent.bytes, QByteArray(reinterpret_cast<const char*>(&expected), int(sizeof expected)));
    }
}

TEST_F(Manager, DoubleClickDoesNothingForANewOrAnUnusablePanel)
{
    addUser(1, 2);
    logOn(1);
    addPanel(1, QStringLiteral("Other"), 0, 1);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    // Fresh exists only in the dialog until OK. Other is in the document, but its mask 1 does not
    // include the user's role value 2.
    dialog.newAnswer = [](CustomControlNewDlg& made) { made.lineEditName->setText(QStringLiteral("Fresh")); };
    dialog.pushButtonNew->click();
    dialog.listViewCustomControl_doubleClicked(dialog.rowOf(QStringLiteral("Fresh")));
    dialog.listViewCustomControl_doubleClicked(dialog.rowOf(QStringLiteral("Other")));
    EXPECT_TRUE(host->requests.isEmpty());
    // The dialog gives up before it asks the editor about open windows, not merely before it sends
    // a request.
    EXPECT_EQ(editor.asked, 0);
}

TEST_F(Manager, NewAddsTheCreatorsPanelWhichOnlyOkWrites)
{
    addUser(1, 4);
    logOn(1);
    addPanel(1, QStringLiteral("Desk"), 0, 4);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    // No answer is set yet, so this New is cancelled. The role is noted all the same: value 4 is
    // bit 2, which is role 3.
    dialog.pushButtonNew->click();
    EXPECT_EQ(dialog.newDialogRole, 3);
    EXPECT_EQ(dialog.rootRow()->childCount(), 1) << "a cancelled New adds nothing";
    dialog.newAnswer = [](CustomControlNewDlg& made) {
        made.lineEditName->setText(QStringLiteral("Front"));
        made.checkBoxStartup->setChecked(true);
    };
    dialog.pushButtonNew->click();
    ASSERT_EQ(dialog.rootRow()->childCount(), 2);
    QTreeWidgetItem* added = dialog.rootRow()->child(1);
    EXPECT_EQ(added->text(1), QStringLiteral("Front"));
    EXPECT_EQ(added->checkState(0), Qt::Checked);
    EXPECT_TRUE(added->flags() & Qt::ItemIsEditable);
    // The row is already in the list while the document still holds Desk alone.
    EXPECT_EQ(areaPanels(), QStringList{"Desk:0:4"});
    dialog.pushButtonOK->click();
    // Front carries mask 4, the creator's role value, which the New dialog derived from role
    // number 3.
    EXPECT_EQ(sortedPanels(), (QStringList{"Desk:0:4", "Front:1:4"}));
}

TEST_F(Manager, DeleteClosesTheWindowAtOnceAndCancelKeepsThePanel)
{
    addPanel(1, QStringLiteral("Desk"), 0, 0);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    dialog.listViewCustomControl->setCurrentItem(dialog.rootRow());
    dialog.pushButtonDelete->click();
    EXPECT_EQ(dialog.deleteQuestions, 0) << "the root is never deleted";
    dialog.listViewCustomControl->setCurrentItem(dialog.rowOf(QStringLiteral("Desk")));
    // A refused question counts as asked but must neither remove the row nor send a request, which
    // is why one request is expected below after two questions.
    dialog.deleteAnswer = false;
    dialog.pushButtonDelete->click();
    EXPECT_EQ(dialog.rootRow()->childCount(), 1);
    dialog.deleteAnswer = true;
    dialog.pushButtonDelete->click();
    EXPECT_EQ(dialog.deleteQuestions, 2);
    EXPECT_EQ(dialog.rootRow()->childCount(), 0);
    ASSERT_EQ(host->requests.size(), 1);
    // Flags of 0 ask the editor to close the window. This goes out as soon as the deletion is
    // confirmed, whereas the removal from the document waits for OK.
    EXPECT_EQ(reinterpret_cast<const tagKXOPENWND*>(host->requests.first().bytes.constData())->flags, 0u);
    dialog.pushButtonCancel->click();
    EXPECT_EQ(areaPanels(), QStringList{"Desk:0:0"});
    // The fixture's helpers write through list and do not appear here, so an empty record means
    // that the dialog itself wrote nothing.
    EXPECT_TRUE(recordingList->writes.isEmpty());
}

TEST_F(Manager, OkWritesRemovalsInsertionsKeptPanelsAndChoicesInThatOrder)
{
    addPanel(1, QStringLiteral("Gone"), 0, 0);
    addPanel(2, QStringLiteral("Kept"), 0, 0);
    addPanel(3, QStringLiteral("Also"), 1, 0);
    {
        TestManager dialog;
        ASSERT_TRUE(dialog.initialize(&*host));
        dialog.pushButtonOK->click();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        // Nothing was changed, yet each panel is set again. The full-screen choices are not: no
        // entry for a user appears in the record.
        EXPECT_EQ(recordingList->writes,
                  (QStringList{panelWrite("Set", 1), panelWrite("Set", 2), panelWrite("Set", 3)}))
            << "every panel is written again";
    }
    recordingList->writes.clear();
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    dialog.listViewCustomControl->setCurrentItem(dialog.rowOf(QStringLiteral("Gone")));
    dialog.pushButtonDelete->click();
    dialog.newAnswer = [](CustomControlNewDlg& made) { made.lineEditName->setText(QStringLiteral("New")); };
    dialog.pushButtonNew->click();
    // The new panel's identifier is generated, so it has to be read from the copy while the dialog
    // still holds it, to build the expected path.
    const GUID fresh = dialog.copyOf(dialog.rowOf(QStringLiteral("New")))->id;
    QTreeWidgetItem* adminRow = dialog.fullScreen().rows().first();
    dialog.listViewFullScreen_pressed(adminRow, QPoint(), 0);
    // The four entries are "---" for no panel and Kept, Also and New. Gone is no longer offered,
    // and New already is, although neither change has been written.
    ASSERT_EQ(dialog.fullScreen().combo()->count(), 4);
    dialog.cmbFullScreen_activated(dialog.fullScreen().combo()->findText(QStringLiteral("Kept")));
    dialog.pushButtonOK->click();
    // With no users in the document the page has a single row, whose choice is stored under the
    // null identifier in place of a user's.
    const QString adminArea = appendPath(QString::fromLatin1(kxNullGuidText), guidToString(areaGuid(1)));
    EXPECT_EQ(
        recordingList->writes,
        (QStringList{panelWrite("Remove", 1),
                     write("Insert", DocGuid::CCPanel, appendPath(guidToString(areaGuid(1)), guidToString(fresh))),
                     panelWrite("Set", 2), panelWrite("Set", 3), write("Set", DocGuid::CustomPanelOfUser, adminArea)}));
    EXPECT_EQ(sortedPanels(), (QStringList{"Also:1:0", "Kept:0:0", "New:0:0"}));
}

TEST_F(Manager, AFailedWriteEndsItsPassAndTheDialogStillCloses)
{
    addPanel(1, QStringLiteral("One"), 0, 0);
    addPanel(2, QStringLiteral("Two"), 0, 0);
    // Refuses each Set of a panel but lets Insert through, so the insertion pass succeeds and the
    // pass for kept panels fails at its first panel.
    recordingList->refused << QStringLiteral("Set ") + guidToString(DocGuid::CCPanel);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    dialog.newAnswer = [](CustomControlNewDlg& made) { made.lineEditName->setText(QStringLiteral("Three")); };
    dialog.pushButtonNew->click();
    dialog.pushButtonOK->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // The refused Set for panel 1 is recorded as an attempt. Panel 2 is never tried, which leaves
    // two entries instead of three.
    ASSERT_EQ(recordingList->writes.size(), 2);
    EXPECT_TRUE(recordingList->writes[0].startsWith(QStringLiteral("Insert")));
    EXPECT_EQ(recordingList->writes[1], panelWrite("Set", 1));
}

// The right is asked again on OK: taken away while the dialog was open, OK
// writes nothing and leaves only Cancel.
TEST_F(Manager, OkWithoutTheEditRightAnyMoreWritesNothing)
{
    addPanel(1, QStringLiteral("Desk"), 0, 0);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    ASSERT_TRUE(dialog.editRight());
    // The rights go away after initialize has already enabled OK, so the right found at opening is
    // out of date when OK runs.
    denyRights();
    recordingList->writes.clear();
    dialog.pushButtonOK_clicked();
    EXPECT_TRUE(recordingList->writes.isEmpty());
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialog.pushButtonOK->isEnabled());
    EXPECT_TRUE(dialog.pushButtonCancel->isEnabled());
}

// ---- full-screen page ------------------------------------------------------------------------

TEST_F(Manager, OnlyTheLoggedOnUsersRowOpensTheNaturallySortedChoice)
{
    addUser(1, 0);
    addUser(2, 2);
    addPanel(1, QStringLiteral("Panel 10"), 0, 2);
    addPanel(2, QStringLiteral("Panel 2"), 0, 2);
    addPanel(3, QStringLiteral("Only one"), 0, 1);
    logOn(2);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    const QList<QTreeWidgetItem*> rows = dialog.fullScreen().rows();
    // Three rows for two users: the page also has a row that belongs to neither of them.
    ASSERT_EQ(rows.size(), 3);
    QComboBox* combo = dialog.fullScreen().combo();
    for (QTreeWidgetItem* row : rows) {
        if (row == dialog.fullScreen().loggedOnRow())
            continue;
        dialog.listViewFullScreen_pressed(row, QPoint(), 0);
        EXPECT_FALSE(combo->isVisible());
    }
    // A widget counts as visible only when its window and its page are, so the dialog is shown and
    // the second page selected before the combo box is checked.
    dialog.show();
    dialog.tabWidget->setCurrentIndex(1);
    dialog.listViewFullScreen_pressed(dialog.fullScreen().loggedOnRow(), QPoint(), 0);
    EXPECT_TRUE(combo->isVisible());
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    // Only panels the user may use are offered: 2 & 2 lets in both numbered ones, 2 & 1 leaves out
    // "Only one". They are sorted by number value, not in document order.
    EXPECT_EQ(offered, (QStringList{"---", "Panel 2", "Panel 10"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    dialog.pushButtonCancel->click();
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(Manager, WithNobodyLoggedOnEveryRowOpensTheChoice)
{
    addPanel(1, QStringLiteral("Desk"), 0, 0);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    ASSERT_EQ(dialog.fullScreen().rows().size(), 1);
    dialog.listViewFullScreen_pressed(dialog.fullScreen().rows().first(), QPoint(), 0);
    EXPECT_EQ(dialog.fullScreen().combo()->count(), 2);
}

TEST_F(Manager, RenamesAndDeletionsShowAfterAPageSwitch)
{
    addUser(1, 0);
    addUser(2, 0);
    addPanel(1, QStringLiteral("Desk"), 0, 0);
    addPanel(2, QStringLiteral("Stage"), 0, 0);
    setFullScreen(1, 1);
    setFullScreen(2, 2);
    logOn(1);
    TestManager dialog;
    ASSERT_TRUE(dialog.initialize(&*host));
    // The rows are ordered by the panel's text, which is why the one without a panel comes first.
    EXPECT_EQ(rowTexts(dialog.listViewFullScreen), (QStringList{"---", "Desk", "Stage"}));
    dialog.rowOf(QStringLiteral("Desk"))->setText(1, QStringLiteral("Front"));
    dialog.listViewCustomControl->setCurrentItem(dialog.rowOf(QStringLiteral("Stage")));
    dialog.pushButtonDelete->click();
    dialog.tabWidget->setCurrentIndex(1);
    EXPECT_FALSE(dialog.pushButtonNew->isEnabled());
    // Stage was deleted, so user 2 falls back to "---" and moves ahead of user 1, whose row now
    // shows the new name.
    EXPECT_EQ(rowTexts(dialog.listViewFullScreen), (QStringList{"---", "---", "Front"}));
    dialog.tabWidget->setCurrentIndex(0);
    EXPECT_TRUE(dialog.pushButtonNew->isEnabled());
    dialog.pushButtonOK->click();
    EXPECT_EQ(fullScreenOf(1), QStringLiteral("Front"));
    EXPECT_EQ(fullScreenOf(2), QStringLiteral("none")) << "the deleted panel's user has none";
    // Losing the panel counts as a changed choice, so OK writes user 2's entry although nobody
    // touched that row.
    EXPECT_TRUE(recordingList->writes.contains(
        write("Set", DocGuid::CustomPanelOfUser, appendPath(userId(2), guidToString(areaGuid(1))))));
}

// The document keeps one entry per user: a choice survives the next opening,
// and a user whose panel lies in another area keeps it through an OK here.
TEST_F(Manager, AChoiceSurvivesAndAnotherAreasEntryIsKept)
{
    // The second area has to exist before the users are added, because addUser gives roles only in
    // the areas it finds.
    KXAreaInfo other;
    other.record()->id = areaGuid(2);
    other.setName(QStringLiteral("Foyer"));
    KXStrInfo areaPath(guidToString(areaGuid(2)));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, areaPath.record(), other.record(), nullptr));
    addUser(1, 0);
    addUser(2, 0);
    addPanel(1, QStringLiteral("Desk"), 0, 0);
    addPanel(2, QStringLiteral("Lobby"), 0, 0, areaGuid(2));
    setFullScreen(2, 2, areaGuid(2));
    logOn(1);
    {
        TestManager dialog;
        ASSERT_TRUE(dialog.initialize(&*host));
        QTreeWidgetItem* first = nullptr;
        // The row is looked up by its user, not by position: all rows read "---" at this point, so
        // their texts cannot tell them apart.
        for (QTreeWidgetItem* row : dialog.fullScreen().rows()) {
            if (dialog.fullScreen().userOf(row) == guidOf(userId(1)))
                first = row;
        }
        ASSERT_TRUE(first);
        dialog.listViewFullScreen_pressed(first, QPoint(), 0);
        // Index 0 is "---" and index 1 is Desk, the only panel of area 1.
        dialog.cmbFullScreen_activated(1);
        EXPECT_EQ(first->text(0), QStringLiteral("Desk"));
        dialog.pushButtonOK->click();
    }
    EXPECT_EQ(fullScreenOf(1), QStringLiteral("Desk"));
    KXCCPanelInfo kept;
    KXStrInfo secondPath(appendPath(userId(2), guidToString(areaGuid(2))));
    recordingList->writes.clear();
    TestManager again;
    ASSERT_TRUE(again.initialize(&*host));
    // User 2 shows "---" although an entry exists, because that entry lies in area 2.
    EXPECT_EQ(rowTexts(again.listViewFullScreen), (QStringList{"---", "---", "Desk"}));
    again.pushButtonOK->click();
    // No choice was changed in this dialog, so none may be written. Writing user 2's "---" would
    // overwrite the entry for the other area.
    for (const QString& w : std::as_const(recordingList->writes))
        EXPECT_FALSE(w.contains(guidToString(DocGuid::CustomPanelOfUser))) << w.toStdString();
    // The other area's entry is still the user's: the document answers it
    // when that area is current.
    overlay->currentArea = areaGuid(2);
    // The current area is kept in two places, the overlay and the document's own state record, and
    // both have to change together.
    KXCurInfo current;
    current.record()->area.id = areaGuid(2);
    current.record()->flags = 1;
    KXStrInfo noPath{QString()};
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, noPath.record(), current.record()));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::CustomPanelOfUser, secondPath.record(), kept.record()));
    EXPECT_EQ(wideToString(kept.record()->label), QStringLiteral("Lobby"));
}
