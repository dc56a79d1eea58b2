// The user page's actions: the "Save" and area role cells, adding and
// deleting users, a user's new password, the automatic log-on user, and the
// role passwords. Everything stays in the dialog until OK writes it back.
//
// Safe forms beside the design: the cells change the row's own user (taken
// from userItems), never the first user of the row's name; Change Password
// checks that the logged-on user is the Administrator or the row's own user
// with the right to change it, whatever the button's state; and Add refuses
// an 18th user also when the project was loaded with 17.
#include "AccessManagementDlg.h"

#include "AddUserDemo.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "rolePasswordDlg.h"

#include "ComRuntime.h"

#include <QComboBox>
#include <QInputDialog>

#include <algorithm>
#include <cstring>

namespace {

// The Administrator included.
constexpr std::size_t maxUsers = 17;
// setUserSave writes this as the whole security value, while mayChangePasswordOf tests it as a
// bit.
constexpr DWORD saveOn = 1;
constexpr DWORD saveOff = 0;
// Columns 0 and 1 hold the name and the "Save" text, so area a is shown in column 2 + a.
constexpr int usersFirstAreaColumn = 2;
const QString noUser = QStringLiteral("---");

} // namespace

void AccessManagementDlg::cmbSave_activated(int index)
{
    cmbSave->hidePopup();
    cmbSave->hide();
    cmbSave->setCurrentIndex(index);
    QTreeWidgetItem* row = listViewUser->currentItem();
    if (!row)
        return;
    row->setText(1, cmbSave->currentText());
    setUserSave(row, index);
}

void AccessManagementDlg::setUserSave(QTreeWidgetItem* row, int index)
{
    // The first entry of the list means on; any other index, -1 included, means off. A row without
    // a user changes nothing.
    if (CUserInfo* user = userOf(row))
        user->info.record()->security = index == 0 ? saveOn : saveOff;
}

void AccessManagementDlg::cmbAssignRoles_activated(int index)
{
    cmbAssignRoles->hidePopup();
    cmbAssignRoles->hide();
    cmbAssignRoles->setCurrentIndex(index);
    QTreeWidgetItem* row = listViewUser->currentItem();
    if (!row)
        return;
    row->setText(userColumn, cmbAssignRoles->currentText());
    setUserAreaRole(row, index);
}

void AccessManagementDlg::setUserAreaRole(QTreeWidgetItem* row, int index)
{
    CUserInfo* user = userOf(row);
    // Turns the column of the edited cell into an index of areaData: column 4 is area 2. Columns 0
    // and 1 give a negative area, which is refused before the cast to ULONG.
    const int area = userColumn - usersFirstAreaColumn;
    if (!user || area < 0 || ULONG(area) >= areaData.count())
        return;
    // The role ids are single bits, so the list index cannot be stored as it is: index 2, the
    // third role, becomes 4. An index outside 0 to 3 stores 0.
    static const DWORD roleIds[] = {1, 2, 4, 8};
    user->setAreaRole(areaData.items()[area].id, index >= 0 && index < 4 ? roleIds[index] : 0);
}

QStringList AccessManagementDlg::roleTexts() const
{
    QStringList texts;
    for (int n = 1; n <= 4; ++n)
        texts << roleText(n);
    return texts;
}

void AccessManagementDlg::pushButtonAdd_clicked()
{
    hideCellCombos();
    // Checked again at the click, so the limit does not depend on the button having been disabled
    // in time.
    if (m_users.size() >= maxUsers) {
        pushButtonAdd->setEnabled(false);
        return;
    }
    GuardedRun<AddUserDemo> dialog(new AddUserDemo(this, "AddUserDemo", true));
    for (const auto& user : m_users)
        dialog->addUserName(user->name());
    if (!dialog->setAddUserMode(host.get(), roleTexts()))
        return;
    if (dialog.exec() == QDialog::Accepted) {
        const int role = dialog->getRole();
        KXUserInfo record;
        CoCreateGuid(&record.record()->id);
        record.record()->name = toWideString(dialog->getUserName());
        record.record()->password = toWideString(dialog->getPassword());
        record.record()->security = saveOff;
        // The user is made only if both strings were created and the role can index m_roleSets and
        // roleData, whose entry 0 is not offered here. Otherwise the input is dropped and the list
        // stays unchanged.
        if (record.record()->name && record.record()->password && role >= 1 && role <= 4
            && std::size_t(role) < m_roleSets.size() && ULONG(role) < roleData.count()) {
            QTreeWidgetItem* last = listViewUser->topLevelItem(listViewUser->topLevelItemCount() - 1);
            auto* row = new CListViewItemColor(listViewUser, last);
            row->setText(0, dialog->getUserName());
            row->setText(1, tr("OFF"));
            auto user = std::make_unique<CUserInfo>(*record.record());
            // A new user starts with the chosen role in every area. Cell text and stored id are
            // set side by side, so that the row shows what the user holds.
            for (ULONG a = 0; a < areaData.count(); ++a) {
                row->setText(usersFirstAreaColumn + int(a), roleText(role));
                user->setAreaRole(areaData.items()[a].id, roleData.items()[role].id);
            }
            // The plain pointer must be taken before the move, after which user is null. The
            // object itself stays where it is, so the pointer in userItems remains valid while
            // m_users owns it.
            userItems.insert(row, user.get());
            m_users.push_back(std::move(user));
            listViewUser->scrollToItem(row);
            listViewUser->setCurrentItem(row);
        }
    }
    // Gone with its owner: nothing here is touched any more.
    if (!dialog)
        return;
    if (m_users.size() >= maxUsers)
        pushButtonAdd->setEnabled(false);
}

void AccessManagementDlg::pushButtonDelete_clicked()
{
    hideCellCombos();
    QTreeWidgetItem* row = listViewUser->currentItem();
    CUserInfo* user = userOf(row);
    // A user with the null id cannot be deleted, nor can a row that has no user.
    if (!user || user->id() == GUID_NULL)
        return;
    if (infoBox(this, tr("Delete?"), MyButton::Ok, MyButton::Cancel | MyButton::Default) != MyButton::Ok)
        return;
    // The map entry goes first, while row is still a valid key. The user is freed last, by the
    // erase, which finds it by its address and not by its name.
    userItems.remove(row);
    delete row;
    m_users.erase(std::remove_if(m_users.begin(), m_users.end(),
                                 [user](const std::unique_ptr<CUserInfo>& entry) { return entry.get() == user; }),
                  m_users.end());
    if (m_users.size() < maxUsers)
        pushButtonAdd->setEnabled(true);
}

bool AccessManagementDlg::mayChangePasswordOf(const CUserInfo& user) const
{
    if (isAdministrator())
        return true;
    // Someone who is not the Administrator must meet all conditions: be logged on, be the user of
    // this row, have the save bit set and hold the edit right. Without a current user the answer
    // is false.
    return currentUser && user.id() == currentUser->record()->id && (currentUser->record()->security & saveOn)
           && hasEditRight;
}

void AccessManagementDlg::pushButtonChangePass_clicked()
{
    hideCellCombos();
    CUserInfo* user = userOf(listViewUser->currentItem());
    if (!user || !mayChangePasswordOf(*user))
        return;
    GuardedRun<AddUserDemo> dialog(new AddUserDemo(this, "AddUserDemo", true));
    for (const auto& entry : m_users)
        dialog->addUserName(entry->name());
    // The password and the change mark are set only after OK; a cancelled dialog leaves the user
    // as it was.
    if (dialog->setChangePasswordMode(host.get(), user->name()) && dialog.exec() == QDialog::Accepted) {
        user->setPassword(dialog->getPassword());
        roleDataChanged();
    }
}

void AccessManagementDlg::pushButtonAutoLogin_clicked()
{
    hideCellCombos();
    // Entry 0 is the "no user" choice, so user i stands at i + 1. Index 0 therefore also serves as
    // "not found yet", and the dialog opens on "no user" when the stored id is empty or matches
    // nobody.
    int preselected = 0;
    QStringList choices{noUser};
    for (std::size_t i = 0; i < m_users.size(); ++i) {
        choices << m_users[i]->name();
        if (preselected == 0 && !autoLogOnUser.isEmpty() && guidToString(m_users[i]->id()) == autoLogOnUser)
            preselected = int(i) + 1;
    }
    bool chosen = false;
    const QString choice = QInputDialog::getItem(this, tr("Auto Log On"), tr("Please select user that logons."),
                                                 choices, preselected, false, &chosen);
    // Cancel keeps the stored user, whereas choosing the "no user" entry clears it.
    if (!chosen)
        return;
    if (choice == noUser) {
        autoLogOnUser.clear();
        return;
    }
    // The dialog returns a name, but the setting holds an id, so the name is looked up among the
    // users again.
    for (const auto& user : m_users) {
        if (user->name() == choice) {
            autoLogOnUser = guidToString(user->id());
            return;
        }
    }
}

void AccessManagementDlg::pushButtonChangeRolePass_clicked()
{
    hideCellCombos();
    roleDataChanged();
    KXRoleData roles;
    tagKXROLES& array = *roles.list();
    array.items = static_cast<tagKXROLE*>(CoTaskMemAlloc(sizeof(tagKXROLE) * roleCount));
    if (!array.items || m_roleSets.size() < std::size_t(roleCount))
        return;
    // Zeroed before the count is set, so that the array never counts entries with undefined
    // pointers.
    std::memset(array.items, 0, sizeof(tagKXROLE) * roleCount);
    array.count = roleCount;
    for (int i = 0; i < roleCount; ++i) {
        const tagKXROLE& source = *m_roleSets[std::size_t(i)]->info.record();
        array.items[i].id = source.id;
        // The label passes through a QString, so the array gets a string of its own and does not
        // share the pointer held by the role set.
        array.items[i].label = toWideString(wideToString(source.label));
        array.items[i].security = source.security;
        array.items[i].password = toWideString(m_roleSets[std::size_t(i)]->password());
    }
    GuardedRun<rolePasswordDlg> dialog(new rolePasswordDlg(this, "rolePasswordDlg", true));
    dialog->setInit(array, adminPassword);
    if (dialog.exec() == QDialog::Accepted)
        dialog->getNewPassword(array);
    // Gone with its owner: the roles it would write to went as well.
    if (!dialog)
        return;
    // Runs after Cancel too. getNewPassword was not called then, so the loop writes back the array
    // as it was filled from the role sets.
    for (int i = 0; i < roleCount; ++i)
        m_roleSets[std::size_t(i)]->setPassword(wideToString(array.items[i].password));
}
