// The cell editors of the user and function lists, the role labels and the
// first showing of the security page.
#include "AccessTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

// Whether the editor lies over the cell, in the list's own coordinates.
bool coversCell(QComboBox* combo, QTreeWidget* list, QTreeWidgetItem* row, int column)
{
    QRect cell = list->visualItemRect(row);
    // The item's rectangle spans the row, so the column's edges come from the header. The left
    // edge is set first, since setLeft moves the edge and changes the width, which setWidth then
    // fixes.
    cell.setLeft(list->header()->sectionViewportPosition(column));
    cell.setWidth(list->columnWidth(column));
    // The rectangle is in viewport coordinates, and the viewport sits below the header inside the
    // list.
    cell.translate(list->viewport()->pos());
    // Only the cell's centre has to be covered, so the editor may differ from the cell in size.
    // isVisible needs the dialog to be shown first.
    return combo->isVisible() && combo->geometry().contains(cell.center());
}

// The index is the role number, as entry 0 is not one of roles 1 to 4. Bit 0 is Edit, bits 1 and 2
// the scene functions, bit 3 View Log Window; the upper half is 0xFFFF in these tests.
DWORD functionBits(const AccessDialog& dlg, int role)
{
    return dlg.roleSets().at(std::size_t(role))->info.record()->security;
}

} // namespace

using AccessEdit = AccessFixture;

TEST_F(AccessEdit, UserCellsOpenTheirEditorOnTheStoredValue)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    QTreeWidget* users = dlg.listViewUser;
    QTreeWidgetItem* admin = users->topLevelItem(0);
    QTreeWidgetItem* alice = users->topLevelItem(1);
    QTreeWidgetItem* bob = users->topLevelItem(2);

    dlg.listViewUser_pressed(alice, 1);
    EXPECT_TRUE(coversCell(dlg.saveCombo(), users, alice, 1));
    EXPECT_EQ(dlg.saveCombo()->currentIndex(), 0) << "Alice's Save is ON";
    dlg.listViewUser_pressed(bob, 1);
    EXPECT_TRUE(coversCell(dlg.saveCombo(), users, bob, 1));
    EXPECT_EQ(dlg.saveCombo()->currentIndex(), 1);

    // Alice is role id 4 (role 3) in the hall, role id 8 (role 4) on the stage.
    const int hall = users->headerItem()->text(2) == "Hall" ? 2 : 3;
    dlg.listViewUser_pressed(alice, hall);
    EXPECT_FALSE(dlg.saveCombo()->isVisible()) << "one editor at a time";
    EXPECT_TRUE(coversCell(dlg.roleCombo(), users, alice, hall));
    // The combo lists roles 1 to 4 from index 0, so role id 4, which is role 3, stands at index 2.
    EXPECT_EQ(dlg.roleCombo()->currentIndex(), 2);
    // The two area columns are 2 and 3, so 5 minus one of them gives the other.
    dlg.listViewUser_pressed(alice, 5 - hall);
    EXPECT_TRUE(coversCell(dlg.roleCombo(), users, alice, 5 - hall));
    EXPECT_EQ(dlg.roleCombo()->currentIndex(), 3);
    grab(&dlg, QStringLiteral("AccessManagementRoleEditor"));

    // Neither the Administrator's row nor column 0 has an editor.
    for (const auto& [row, column] : {std::pair{admin, 1}, std::pair{admin, 2}, std::pair{bob, 0}}) {
        // The role editor is still open from the last press, so the first round also shows that
        // pressing a cell without an editor closes the open one.
        dlg.listViewUser_pressed(row, column);
        EXPECT_FALSE(dlg.saveCombo()->isVisible());
        EXPECT_FALSE(dlg.roleCombo()->isVisible());
    }
}

TEST_F(AccessEdit, OnlyTheAdministratorEditsUsers)
{
    // Alice has Save ON and now a role with Edit in the current area, which lets her change her
    // own password but not open an editor on Bob's row. Both calls come before the dialog opens,
    // because it takes the user's rights while loading.
    setAreaRole(AccessIds::alice, currentArea(), 4);
    logOn(AccessIds::alice);
    AccessDialog& dlg = openDialog();
    dlg.show();
    dlg.listViewUser_pressed(dlg.listViewUser->topLevelItem(2), 1);
    dlg.listViewUser_pressed(dlg.listViewUser->topLevelItem(2), 2);
    EXPECT_FALSE(dlg.saveCombo()->isVisible());
    EXPECT_FALSE(dlg.roleCombo()->isVisible());
}

// Role 2 has no Edit function, role 3 has Edit and both scene functions.
TEST_F(AccessEdit, SceneFunctionsOpenOnlyUnderAnEnabledEdit)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    dlg.tabWidget->setCurrentIndex(2);
    QTreeWidget* list = dlg.listViewDeviceFunc;
    QTreeWidgetItem* recall = dlg.functionRows().at(1);
    // In this list the column number is the role number: column 2 is role 2, whose Edit is off.
    dlg.listViewDeviceFunc_pressed(recall, 2);
    EXPECT_FALSE(dlg.funcCombo()->isVisible());
    dlg.listViewDeviceFunc_pressed(recall, 3);
    EXPECT_TRUE(coversCell(dlg.funcCombo(), list, recall, 3));
    EXPECT_EQ(dlg.funcCombo()->currentIndex(), 0);
    // Column 0 names the function and column 5 holds descriptive text; neither belongs to a role.
    for (int column : {0, 5}) {
        dlg.listViewDeviceFunc_pressed(recall, column);
        EXPECT_FALSE(dlg.funcCombo()->isVisible());
    }
}

TEST_F(AccessEdit, DisablingEditTakesTheSceneFunctionsWithIt)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    dlg.tabWidget->setCurrentIndex(2);
    const QList<QTreeWidgetItem*> rows = dlg.functionRows();
    // 7 is Edit (1) plus the two scene functions (2 and 4); the checks below depend on this start.
    ASSERT_EQ(functionBits(dlg, 3), 0xFFFF0000u | 7);
    dlg.listViewDeviceFunc_pressed(rows.at(0), 3);
    // activated is the signal of a user's choice, and setCurrentIndex would not send it. Index 0
    // is Enable, index 1 Disable.
    emit dlg.funcCombo()->activated(1);
    EXPECT_FALSE(dlg.funcCombo()->isVisible());
    for (QTreeWidgetItem* row : rows.mid(0, 3))
        EXPECT_EQ(row->text(3), "Disable");
    EXPECT_EQ(functionBits(dlg, 3), 0xFFFF0000u) << "bits 1, 2 and 4 cleared, the others kept";
    // The choice closed the editor, so the cell has to be pressed again before the next one.
    dlg.listViewDeviceFunc_pressed(rows.at(0), 3);
    emit dlg.funcCombo()->activated(0);
    EXPECT_EQ(functionBits(dlg, 3), 0xFFFF0000u | 1) << "Enable sets Edit only";
    EXPECT_EQ(rows.at(1)->text(3), "Disable");

    // View Log Window of role 1 changes role 1 alone.
    const DWORD role2 = functionBits(dlg, 2);
    // Role 1 starts with Edit and View Log Window, 1 + 8 = 9 in the low bits; disabling the latter
    // leaves 1.
    dlg.listViewDeviceFunc_pressed(rows.at(3), 1);
    emit dlg.funcCombo()->activated(1);
    EXPECT_EQ(functionBits(dlg, 1), 0xFFFF0000u | 1);
    EXPECT_EQ(functionBits(dlg, 2), role2);
    EXPECT_FALSE(dlg.pushButtonSend->isEnabled()) << "no device online: Send stays as it was";
}

TEST_F(AccessEdit, AnEmptiedLabelKeepsTheLastOne)
{
    AccessDialog& dlg = openDialog();
    // Clearing the field sends an empty text to the dialog, which keeps the stored label while the
    // field itself stays empty.
    dlg.lineEditRole2->clear();
    EXPECT_EQ(dlg.roleSets().at(2)->label(), "Viewer");
    dlg.lineEditRole2->setText("Watcher");
    EXPECT_EQ(dlg.roleSets().at(2)->label(), "Watcher");
    // Back on the user page the new label shows.
    dlg.tabWidget->setCurrentIndex(1);
    // Page 0 is current at the start, and selecting the current page again sends no change signal;
    // the detour over page 1 makes the list refresh.
    dlg.tabWidget->setCurrentIndex(0);
    // Fetched after the page change, so it does not matter whether the refresh reuses the rows.
    QTreeWidgetItem* bob = dlg.listViewUser->topLevelItem(2);
    // Bob has role 2 in one area only, and the document decides which column that area gets.
    EXPECT_TRUE(bob->text(2) == "Watcher (Role 2)" || bob->text(3) == "Watcher (Role 2)");
}

TEST_F(AccessEdit, APressOnTheDialogClosesTheOpenEditorWithoutEffect)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    dlg.tabWidget->setCurrentIndex(2);
    const DWORD before = functionBits(dlg, 1);
    dlg.listViewDeviceFunc_pressed(dlg.functionRows().at(0), 1);
    ASSERT_TRUE(dlg.funcCombo()->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), dlg.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the results can be checked on the next line.
    QCoreApplication::sendEvent(&dlg, &press);
    EXPECT_FALSE(dlg.funcCombo()->isVisible());
    EXPECT_EQ(functionBits(dlg, 1), before);
    EXPECT_EQ(dlg.functionRows().at(0)->text(1), "Enable");
}

// The rights records of the device are built on the first showing of the
// page only; its hidden parameters get none.
TEST_F(AccessEdit, TheSecurityPageBuildsTheRightsOnce)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    EXPECT_TRUE(dlg.treePending());
    dlg.tabWidget->setCurrentIndex(2);
    EXPECT_FALSE(dlg.treePending());
    const std::size_t records = dlg.roleSets().at(1)->prmSecurity.size();
    EXPECT_EQ(records, 8u) << "four visible parameters in each of two instances";
    // The lists must be equally long, because OK pairs the four roles' records and writes no role
    // word when they differ.
    for (int role = 2; role <= 4; ++role)
        EXPECT_EQ(dlg.roleSets().at(std::size_t(role))->prmSecurity.size(), records);
    // A mark set in memory only: a rebuild could give the same count again, but it would not bring
    // back this value.
    dlg.roleSets().at(1)->prmSecurity.front()->right = 2;
    dlg.tabWidget->setCurrentIndex(0);
    dlg.tabWidget->setCurrentIndex(2);
    EXPECT_EQ(dlg.roleSets().at(1)->prmSecurity.size(), records);
    EXPECT_EQ(dlg.roleSets().at(1)->prmSecurity.front()->right, 2) << "the records are kept";
}
