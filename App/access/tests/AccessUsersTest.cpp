// The user page's actions: adding and deleting users, the "Save" and role
// cells, a user's password, the automatic log-on user and the role
// passwords, all kept in the dialog until OK.
#include "AccessTestSupport.h"

#include "AddUserDemo.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "rolePasswordDlg.h"

#include <QInputDialog>
#include <QPushButton>

namespace {

// A further area for the adding test, on top of the two the fixture's project already has.
constexpr GUID foyer = kxGuid("{F0E70000-0000-4000-8000-000000000021}");

// Counts matches from zero: nth is lowered only when the name fits, because && stops at the first
// false operand. With nth 1 the first "Alice" lowers it to 0 and the second is returned. A missing
// row gives nullptr without a failure, so the callers can also check that a row is gone.
QTreeWidgetItem* rowNamed(QTreeWidget* list, const QString& name, int nth = 0)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name && nth-- == 0)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// The record starts with "Save" ON (security 1) and no area role set here, so a test can tell a
// later change to either from the starting state.
std::unique_ptr<CUserInfo> makeUser(const GUID& id, const QString& name)
{
    KXUserInfo record;
    record.record()->id = id;
    record.record()->name = toWideString(name);
    record.record()->password = toWideString(QString());
    record.record()->security = 1;
    return std::make_unique<CUserInfo>(*record.record());
}

GUID numberedGuid(int n)
{
    GUID id{};
    // The number fills the last group as twelve decimal digits: 7 ends in 000000000007. Different
    // numbers therefore give different ids.
    stringToGuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')), id);
    return id;
}

// Fills the add-user dialog and presses its OK.
ModalAnswers::Answer addUserAnswer(const QString& name, const QString& password, int roleIndex)
{
    // The values are captured by copy because the answer runs only when the dialog opens, long
    // after this function has returned.
    return [=](QWidget* modal) {
        auto* add = qobject_cast<AddUserDemo*>(modal);
        ASSERT_TRUE(add);
        add->lineEditUserName->setText(name);
        add->lineEditPass->setText(password);
        add->lineEditConfirmPass->setText(password);
        add->comboBoxRole->setCurrentIndex(roleIndex);
        add->pushButtonOK->click();
    };
}

} // namespace

using AccessUsers = AccessFixture;

TEST_F(AccessUsers, AddingAUserGivesItTheRoleInEveryArea)
{
    // The area must be in the project before the dialog opens, as the dialog is expected to hold
    // three areas and show a column for each.
    addArea(foyer, QStringLiteral("Foyer"));
    AccessDialog& dlg = openDialog();
    ModalAnswers answers;
    // The answer has to be queued before the click: the click opens the modal dialog and comes
    // back only when that is closed.
    answers.add(addUserAnswer(QStringLiteral("Carol"), QStringLiteral("pw1"), 1));
    dlg.pushButtonAdd->click();
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(dlg.users().size(), 4u);
    // The reference is to the user object itself, not to the list's slot, and it is read again
    // after OK.
    const CUserInfo& carol = *dlg.users().back();
    EXPECT_EQ(carol.name(), "Carol");
    EXPECT_EQ(wideToString(carol.info.record()->password), "pw1");
    EXPECT_EQ(carol.info.record()->security, 0u);
    EXPECT_NE(carol.id(), GUID_NULL);
    ASSERT_EQ(dlg.areaData.count(), 3u);
    // An area role is stored as one bit, 1 shifted by the combo index: index 1 gives 2, shown as
    // "Role 2".
    for (ULONG a = 0; a < dlg.areaData.count(); ++a)
        EXPECT_EQ(carol.areaRole(dlg.areaData.items()[a].id), 2u);
    QTreeWidgetItem* row = dlg.listViewUser->currentItem();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), "Carol");
    EXPECT_EQ(row->text(1), "OFF");
    for (int column = 2; column < 5; ++column)
        EXPECT_EQ(row->text(column), "Viewer (Role 2)");

    // Written on OK with its area roles.
    dlg.pushButtonOK->click();
    EXPECT_TRUE(userNames().contains("Carol"));
    EXPECT_EQ(areaRole(carol.id(), foyer), 2u);
}

TEST_F(AccessUsers, SeventeenUsersAtMostAndDeletingAsksFirst)
{
    AccessDialog& dlg = openDialog();
    // Fifteen users besides the Administrator.
    for (int n = 0; n < 13; ++n)
        dlg.m_users.push_back(makeUser(numberedGuid(n + 1), QStringLiteral("User %1").arg(n)));
    // The fixture's three users and the thirteen new ones make 16, one below the limit, so the
    // next Add reaches it. The Administrator counts towards the 17.
    ASSERT_EQ(dlg.users().size(), 16u);
    ModalAnswers answers;
    answers.add(addUserAnswer(QStringLiteral("Last"), QString(), 0));
    dlg.pushButtonAdd->click();
    ASSERT_EQ(dlg.users().size(), 17u);
    EXPECT_FALSE(dlg.pushButtonAdd->isEnabled());

    // Cancel keeps the user; OK deletes it and Add is offered again.
    QStringList texts;
    answers.add(ModalAnswers::box(&texts, MyButton::Cancel));
    dlg.listViewUser->setCurrentItem(rowNamed(dlg.listViewUser, "Bob"));
    dlg.pushButtonDelete->click();
    EXPECT_EQ(texts, QStringList{"Delete?"});
    EXPECT_EQ(dlg.users().size(), 17u);
    EXPECT_TRUE(rowNamed(dlg.listViewUser, "Bob"));
    // Bob's row is still the current one after the cancel, so it isn't selected again.
    answers.add(ModalAnswers::box(&texts, MyButton::Ok));
    dlg.pushButtonDelete->click();
    EXPECT_EQ(dlg.users().size(), 16u);
    EXPECT_FALSE(rowNamed(dlg.listViewUser, "Bob"));
    EXPECT_TRUE(dlg.pushButtonAdd->isEnabled());

    // The Administrator is never deleted, and nothing is asked.
    dlg.listViewUser->setCurrentItem(rowNamed(dlg.listViewUser, "Administrator"));
    // The slot is called directly because click() does nothing on a disabled button; the refusal
    // must hold in the slot itself.
    dlg.pushButtonDelete_clicked();
    EXPECT_EQ(dlg.users().size(), 16u);

    // A project that comes with 17 users gets no 18th (mend).
    dlg.m_users.push_back(makeUser(numberedGuid(99), QStringLiteral("Extra")));
    // Enabled by hand so that the click reaches the slot, whose own count check must refuse and
    // disable the button again.
    dlg.pushButtonAdd->setEnabled(true);
    dlg.pushButtonAdd->click();
    EXPECT_EQ(dlg.users().size(), 17u);
    EXPECT_FALSE(dlg.pushButtonAdd->isEnabled());
    EXPECT_EQ(answers.pending(), 0);
}

// The cells change the row's own user, also when another user has the
// same name (mend: the first user of the name was changed).
TEST_F(AccessUsers, TheCellsChangeTheEditedRowsUser)
{
    AccessDialog& dlg = openDialog();
    dlg.m_users.push_back(makeUser(numberedGuid(7), QStringLiteral("Alice")));
    // Selecting the page fills the list again, which gives the user pushed straight into m_users a
    // row.
    dlg.tabWidget_selected(QStringLiteral("User Settings"));
    QTreeWidgetItem* first = rowNamed(dlg.listViewUser, "Alice", 0);
    QTreeWidgetItem* second = rowNamed(dlg.listViewUser, "Alice", 1);
    ASSERT_TRUE(first && second);
    // The users stand in the order Administrator, Alice, Bob, so index 1 is the project's Alice
    // and the last entry is her namesake.
    CUserInfo& firstUser = *dlg.m_users.at(1);
    CUserInfo& secondUser = *dlg.m_users.back();

    dlg.listViewUser->setCurrentItem(second);
    // The press ties the combo to this row and column, so it must come before the choice is made.
    dlg.listViewUser_pressed(second, 1);
    EXPECT_EQ(dlg.saveCombo()->currentIndex(), 0) << "Security 1 reads ON";
    // The signal is emitted by hand because QComboBox sends activated() only for a user's choice,
    // not for setCurrentIndex(). The index runs against the stored value: 0 is ON (security 1), 1
    // is OFF (security 0).
    emit dlg.saveCombo()->activated(1);
    EXPECT_EQ(second->text(1), "OFF");
    EXPECT_EQ(secondUser.info.record()->security, 0u);
    EXPECT_EQ(firstUser.info.record()->security, 1u);

    const GUID stage = AccessIds::stage;
    // Columns 0 and 1 hold the name and "Save"; the areas follow. The search by header keeps the
    // test independent of their order.
    int stageColumn = 2;
    while (dlg.listViewUser->headerItem()->text(stageColumn) != "Stage")
        ++stageColumn;
    dlg.listViewUser_pressed(second, stageColumn);
    emit dlg.roleCombo()->activated(3);
    EXPECT_EQ(second->text(stageColumn), "Guest (Role 4)");
    EXPECT_EQ(secondUser.areaRole(stage), 8u);
    EXPECT_EQ(firstUser.areaRole(stage), 8u) << "Alice's own role there, unchanged";
    // Both users now hold 8 (index 3, 1 shifted by 3), which can't show whose role was set.
    // Choosing index 0 separates them: 1 for the edited row, still 8 for the other.
    dlg.listViewUser_pressed(second, stageColumn);
    emit dlg.roleCombo()->activated(0);
    EXPECT_EQ(secondUser.areaRole(stage), 1u);
    EXPECT_EQ(firstUser.areaRole(stage), 8u);
}

TEST_F(AccessUsers, TheAutoLogOnChoiceSetsClearsOrKeepsTheUser)
{
    AccessDialog& dlg = openDialog();
    ModalAnswers answers;
    QStringList offered;
    QString preselected;
    // The inner lambda copies name and accept, which end with this call, but refers to offered and
    // preselected so that the test can read them after the click.
    const auto choose = [&](const QString& name, bool accept) {
        return [&, name, accept](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            ASSERT_TRUE(input);
            offered = input->comboBoxItems();
            preselected = input->textValue();
            // The text is set before a cancel too, which shows that a rejected dialog's choice is
            // ignored.
            input->setTextValue(name);
            if (accept)
                input->accept();
            else
                input->reject();
        };
    };
    answers.add(choose("Bob", true));
    dlg.pushButtonAutoLogin->click();
    EXPECT_EQ(offered, (QStringList{"---", "Administrator", "Alice", "Bob"}));
    EXPECT_EQ(preselected, "---");
    // The choice is made by name but kept as the user's GUID text.
    EXPECT_EQ(dlg.autoLogOn(), guidToString(AccessIds::bob));

    answers.add(choose("Alice", false));
    dlg.pushButtonAutoLogin->click();
    // The dialog opens on the choice kept so far.
    EXPECT_EQ(preselected, "Bob");
    EXPECT_EQ(dlg.autoLogOn(), guidToString(AccessIds::bob)) << "cancel keeps it";

    answers.add(choose("---", true));
    dlg.pushButtonAutoLogin->click();
    EXPECT_TRUE(dlg.autoLogOn().isEmpty());
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(AccessUsers, ChangePasswordTakesTheNewPasswordOfItsOwnUserOnly)
{
    AccessDialog& dlg = openDialog();
    ModalAnswers answers;
    answers.add([](QWidget* modal) {
        auto* change = qobject_cast<AddUserDemo*>(modal);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->mode(), 1);
        EXPECT_EQ(change->getUserName(), "Bob");
        change->lineEditPass->setText("New2");
        change->lineEditConfirmPass->setText("New2");
        change->pushButtonOK->click();
    });
    dlg.listViewUser->setCurrentItem(rowNamed(dlg.listViewUser, "Bob"));
    dlg.pushButtonChangePass->click();
    EXPECT_EQ(wideToString(dlg.m_users.at(2)->info.record()->password), "New2");
    EXPECT_EQ(answers.pending(), 0);

    // Alice (Save ON, a role with Edit in the current area) may change only
    // her own password, whatever the button says (mend).
    logOn(AccessIds::alice);
    AccessDialog& own = openDialog();
    own.pushButtonChangePass->setEnabled(true);
    own.listViewUser->setCurrentItem(rowNamed(own.listViewUser, "Bob"));
    own.pushButtonChangePass->click();
    // "Secret1" is the stored password: "New2" stayed in the first dialog, which was never closed
    // with OK.
    EXPECT_EQ(wideToString(own.m_users.at(2)->info.record()->password), "Secret1") << "no dialog";
    answers.add([](QWidget* modal) {
        auto* change = qobject_cast<AddUserDemo*>(modal);
        ASSERT_TRUE(change);
        change->lineEditPass->setText("Mine3");
        change->lineEditConfirmPass->setText("Mine3");
        change->pushButtonOK->click();
    });
    own.listViewUser->setCurrentItem(rowNamed(own.listViewUser, "Alice"));
    own.pushButtonChangePass->click();
    EXPECT_EQ(wideToString(own.m_users.at(1)->info.record()->password), "Mine3");
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(AccessUsers, RolePasswordsComeBackFromTheirDialogOnlyWhenAccepted)
{
    AccessDialog& dlg = openDialog();
    ModalAnswers answers;
    answers.add([](QWidget* modal) {
        auto* roles = qobject_cast<rolePasswordDlg*>(modal);
        ASSERT_TRUE(roles);
        roles->lineEditR3Pass->setText("Role3");
        roles->lineEditR3Cnf->setText("Role3");
        // The fields are filled before the reject, so an unchanged password proves that the typed
        // text was dropped.
        roles->reject();
    });
    dlg.pushButtonChangeRolePass->click();
    EXPECT_EQ(dlg.roleSets().at(3)->password(), QString());
    answers.add([](QWidget* modal) {
        auto* roles = qobject_cast<rolePasswordDlg*>(modal);
        ASSERT_TRUE(roles);
        roles->lineEditR3Pass->setText("Role3");
        roles->lineEditR3Cnf->setText("Role3");
        roles->pushButtonOK->click();
    });
    dlg.pushButtonChangeRolePass->click();
    // Role sets count from zero: index 3 is filled from the R3 fields and is read back below as
    // role 4. Index 1 shows that the other role checked stays untouched.
    EXPECT_EQ(dlg.roleSets().at(3)->password(), "Role3");
    EXPECT_EQ(dlg.roleSets().at(1)->password(), QString());
    EXPECT_EQ(answers.pending(), 0);
    dlg.pushButtonOK->click();
    KXRoleInfo role;
    EXPECT_EQ(wideToString(readRole(4, role)->record()->password), "Role3");
}
