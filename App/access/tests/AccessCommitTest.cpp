// OK's write-back, read back from the document.
#include "AccessTestSupport.h"

#include "GuidPath.h"
#include "SharedGuids.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Changes the state of an open access dialog in memory, clicks OK and reads the result back from
// the document. The users, rights records, role labels and auto log-on user go from the dialog's
// members through the OK handler into the document, while sink1 records the notifications in their
// order. Two tests clear those notes just before the click, so that what they look up or count
// comes from the write-back alone. The other cases cover what is left unwritten: unpaired rights,
// everything after a refused user, and an unknown area role.
constexpr GUID userRemoved = kxGuid("{AB246B89-4282-4345-BD17-BEDF76C5654E}");
constexpr GUID userInserted = kxGuid("{6A2B31F2-1EFA-4BE9-A557-A7EB69E09A58}");
// Carol is put into the dialog only, so OK has to add her. Dave is put into both the dialog and
// the document, which provokes the refusal.
constexpr GUID carol = kxGuid("{CA201000-0000-4000-8000-000000000005}");
constexpr GUID dave = kxGuid("{DA7E0000-0000-4000-8000-000000000006}");

std::unique_ptr<CUserInfo> newUser(const GUID& id, const QString& name)
{
    KXUserInfo record;
    record.record()->id = id;
    record.record()->name = toWideString(name);
    record.record()->password = toWideString(QStringLiteral("Pass1"));
    record.record()->security = 1;
    return std::make_unique<CUserInfo>(*record.record());
}

// The reference is to the user the list entry owns, not to the entry, so it survives later
// insertions and ends when that user is removed. On a miss the first user stands in, so the list
// must not be empty.
CUserInfo& userNamed(AccessDialog& dlg, const QString& name)
{
    for (auto& user : dlg.m_users) {
        if (user->name() == name)
            return *user;
    }
    // A fatal assertion cannot be used in a function that returns a value, so the miss is recorded
    // and the test runs on.
    ADD_FAILURE() << "no user " << name.toStdString();
    return *dlg.m_users.front();
}

} // namespace

class AccessCommit : public AccessFixture {
protected:
    // Position of the first note of this event, or -1 when there is none; a caller comparing
    // positions has to rule out -1 first.
    int noteIndex(const GUID& event) const
    {
        for (int i = 0; i < sink1.notes.size(); ++i) {
            if (sink1.notes.at(i).event == text(event))
                return i;
        }
        return -1;
    }
    QStringList sortedUserNames()
    {
        QStringList names = userNames();
        names.sort();
        return names;
    }
};

TEST_F(AccessCommit, OkWritesEverythingBackInItsOrder)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    // The rights records are built when this page is first shown; without the switch the lists
    // read below would be empty.
    dlg.tabWidget->setCurrentIndex(2);
    auto& rights = dlg.m_roleSets;
    ASSERT_EQ(rights.at(1)->prmSecurity.size(), 8u);
    const KXPRM_ID viewed = rights.at(2)->prmSecurity.at(0)->prmId;
    const KXPRM_ID edited = rights.at(1)->prmSecurity.at(1)->prmId;
    // Right 1 for role 2 is 1 << 2 = 4 before the shift by 2, so the role word gets 4 << 2 = 16.
    rights.at(2)->prmSecurity.at(0)->right = 1;
    // Bits 10 to 31 belong to others and stay; the four roles' bits go.
    setRoleWord(edited, 0x00050000u | 0x3FFu);

    const GUID hall = currentArea();
    // Bob leaves only the dialog's list here; OK finds him missing from it and removes him from
    // the document.
    dlg.m_users.erase(std::remove_if(dlg.m_users.begin(), dlg.m_users.end(),
                                     [](const auto& user) { return user->id() == AccessIds::bob; }),
                      dlg.m_users.end());
    auto added = newUser(carol, QStringLiteral("Carol"));
    // Area roles are keyed by the area's GUID text and hold role ids, one bit per role: 1, 2, 4
    // and 8 for roles 1 to 4. They are filled in before the move below, which leaves the pointer
    // null.
    added->areaRoles.insert(guidToString(hall), 2);
    added->areaRoles.insert(guidToString(secondArea), 8);
    dlg.m_users.push_back(std::move(added));
    userNamed(dlg, "Alice").info.record()->security = 0;
    userNamed(dlg, "Alice").areaRoles.insert(guidToString(hall), 1);
    dlg.lineEditRole3->setText("Technician");
    dlg.autoLogOnUser = guidToString(AccessIds::alice);
    sink1.notes.clear();

    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());

    // Without this check a missing removal would give -1, which is less than an insertion's index,
    // and the order test would pass.
    ASSERT_GE(noteIndex(userRemoved), 0);
    EXPECT_LT(noteIndex(userRemoved), noteIndex(userInserted)) << "removal before insertion";
    EXPECT_EQ(sortedUserNames(), (QStringList{"Administrator", "Alice", "Carol"}));
    KXUserInfo alice;
    KXStrInfo alicePath(guidToString(AccessIds::alice));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, alicePath.record(), alice.record()));
    EXPECT_EQ(alice.record()->security, 0u);

    KXRoleInfo role3;
    KXRoleInfo role4;
    EXPECT_EQ(wideToString(readRole(4, role3)->record()->label), "Technician");
    EXPECT_EQ(wideToString(readRole(8, role4)->record()->label), "Guest");

    EXPECT_EQ(roleWord(viewed) & 0x3FFu, 16u) << "View of role 2 is bit 4";
    // With the link bit that every read of a listed number carries.
    EXPECT_EQ(roleWord(edited), 0x00050000u | 0x02000000u);
    // Two role words were due, yet the note comes once for the whole write-back.
    EXPECT_EQ(notesOf(DocGuid::LockWorkEnds), 1);

    EXPECT_EQ(areaRole(AccessIds::alice, hall), 1u);
    // Only Alice's hall role was changed, so her role in the second area must come back as loaded.
    EXPECT_EQ(areaRole(AccessIds::alice, secondArea), 8u);
    EXPECT_EQ(areaRole(carol, hall), 2u);
    EXPECT_EQ(areaRole(carol, secondArea), 8u);
    EXPECT_EQ(autoLogOnText(), guidToString(AccessIds::alice) + "/1");
}

// Rights records that no longer pair up across the four roles write no role
// word; no auto log-on user is the null GUID with flag 0.
TEST_F(AccessCommit, UnequalRightsListsWriteNoRoleWord)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    dlg.tabWidget->setCurrentIndex(2);
    auto& role2 = dlg.m_roleSets.at(2)->prmSecurity;
    ASSERT_FALSE(role2.empty());
    const KXPRM_ID first = role2.front()->prmId;
    role2.front()->right = 2;
    // Role 3 now has one record fewer than the others. Had role 2's right 2 been written all the
    // same, its word would hold 2 << 2 << 2 = 32 instead of 0.
    dlg.m_roleSets.at(3)->prmSecurity.pop_back();
    sink1.notes.clear();
    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(roleWord(first) & 0x3FFu, 0u);
    EXPECT_EQ(notesOf(DocGuid::LockWorkEnds), 0);
    EXPECT_EQ(autoLogOnText(), QLatin1String(kxNullGuidText) + "/0");
}

// The document refuses to add a user it already holds: the write-back stops
// there, says so and leaves the dialog open; the roles are not written.
TEST_F(AccessCommit, ARefusedWriteKeepsTheDialogOpenWithAWarning)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    dlg.m_users.push_back(newUser(dave, QStringLiteral("Dave")));
    // Dave enters the document after the dialog has loaded its users, so the dialog still takes
    // him for new and tries to add him.
    addUser(dave, QStringLiteral("Dave"), 1);
    dlg.lineEditRole1->setText("Changed");
    QString warning;
    // Set up before the click, because the warning is modal and has to be answered while the click
    // is still being handled. A modal of another kind leaves the text empty, and the comparison
    // below fails.
    answerNextModal([&warning](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        warning = box->text();
        box->done(0);
    });
    dlg.pushButtonOK->click();
    EXPECT_EQ(warning, "The access settings could not be written to the project completely.");
    EXPECT_TRUE(dlg.writeBackFailed());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    KXRoleInfo role;
    EXPECT_EQ(wideToString(readRole(1, role)->record()->label), "Operator");
}

// An area role that is none of the five roles has no record to write: that
// area keeps its role and the rest is written.
TEST_F(AccessCommit, AnUnknownAreaRoleIsSkipped)
{
    AccessDialog& dlg = openDialog();
    dlg.show();
    const GUID hall = currentArea();
    // 16 lies beyond role 4's id 8. The hall must keep its 4, while the second area's change from
    // 8 to 2 shows that the loop goes on after the skip.
    userNamed(dlg, "Alice").areaRoles.insert(guidToString(hall), 16);
    userNamed(dlg, "Alice").areaRoles.insert(guidToString(secondArea), 2);
    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(areaRole(AccessIds::alice, hall), 4u);
    EXPECT_EQ(areaRole(AccessIds::alice, secondArea), 2u);
}
