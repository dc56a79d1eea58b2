// The small dialogs of users and passwords: add user in its three modes,
// the role passwords and the alert setup password.
#include "AccessTestSupport.h"

#include "AddUserDemo.h"
#include "AlertPassDlg.h"
#include "GuidPath.h"
#include "KXData.h"
#include "rolePasswordDlg.h"

#include "ComRuntime.h"

#include <QCloseEvent>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

// The five role records with these passwords of roles 1 to 4.
struct Roles {
    // Five records are always allocated and filled; count changes only the number the dialog is
    // told. That lets a test present an array of the wrong size without any access past its end.
    explicit Roles(const QStringList& passwords, ULONG count = 5)
    {
        list.list()->items = static_cast<tagKXROLE*>(CoTaskMemAlloc(sizeof(tagKXROLE) * 5));
        // CoTaskMemAlloc leaves the memory uninitialised, so fields not set below would hold stray
        // values, including pointers that are later freed.
        std::memset(list.list()->items, 0, sizeof(tagKXROLE) * 5);
        list.list()->count = count;
        for (int i = 0; i < 5; ++i) {
            tagKXROLE& role = list.list()->items[i];
            // Role 0 has id 0 and the others one bit each: roles 1, 2, 3 and 4 get 1, 2, 4 and 8.
            role.id = i == 0 ? 0 : DWORD(1) << (i - 1);
            role.label = toWideString(QStringLiteral("Role %1").arg(i));
            // Role 1 takes the first entry of the list. value() gives an empty string past the
            // end, so a shorter list leaves the remaining roles without a password.
            role.password = toWideString(i == 0 ? QString() : passwords.value(i - 1));
        }
    }
    // All five records are freed, whatever count a test gave.
    ~Roles() { list.list()->count = 5; }
    // The list hands its array back when destroyed, so each array must belong to exactly one Roles
    // object.
    Roles(const Roles&) = delete;
    Roles& operator=(const Roles&) = delete;
    [[nodiscard]] QString password(int role) const { return wideToString(list.items()[role].password); }
    // Members are destroyed after the destructor's body has run, so the list already sees the
    // count of five when it releases the records.
    KXRoleData list;
};

// Gives all eight fields in role order, each password followed by its confirmation, for checks
// that must hold for every field.
QList<QLineEdit*> roleFields(rolePasswordDlg& dlg)
{
    return {dlg.lineEditR1Pass, dlg.lineEditR1Cnf, dlg.lineEditR2Pass, dlg.lineEditR2Cnf,
            dlg.lineEditR3Pass, dlg.lineEditR3Cnf, dlg.lineEditR4Pass, dlg.lineEditR4Cnf};
}

} // namespace

using AccessPasswordDialogs = AccessFixture;

TEST_F(AccessPasswordDialogs, AddingAUserChecksItsFieldsInOrder)
{
    AddUserDemo add;
    EXPECT_FALSE(add.setAddUserMode(nullptr, {}));
    // The names already taken are given to the dialog one by one; the duplicate check below
    // compares with them.
    add.addUserName("Alice");
    ASSERT_TRUE(add.setAddUserMode(init.get(), {"Operator (Role 1)", "Viewer (Role 2)"}));
    EXPECT_EQ(add.windowTitle(), "Add User");
    EXPECT_FALSE(add.pushButtonOK->isEnabled());
    grab(&add, QStringLiteral("AddUserDemo"));
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* message; // null: accepted
    };
    // Each refused row passes the checks before its own, so the message shows the order: name
    // present, name new, passwords equal, characters allowed. "alice" is accepted beside "Alice"
    // because case counts, and its empty password shows that none is required.
    const Case cases[] = {
        {"", "", "", "Enter user name."},
        {"Alice", "", "", "This user name already exists."},
        {"Carol", "abc", "abd", "Wrong password."},
        {"Carol", "a b", "a b", "You can only use the following characters for password:\n'0-9', 'A-Z', 'a-z'."},
        {"Carol", "a-b", "a-b", "You can only use the following characters for password:\n'0-9', 'A-Z', 'a-z'."},
        {"alice", "", "", nullptr},
        {"Carol", "Abc123", "Abc123", nullptr},
    };
    ModalAnswers answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is reused, so an Accepted from an earlier row would otherwise still stand
        // when a later one is checked.
        add.setResult(0);
        add.lineEditUserName->setText(c.name);
        EXPECT_EQ(add.pushButtonOK->isEnabled(), *c.name != '\0');
        add.lineEditPass->setText(c.password);
        add.lineEditConfirmPass->setText(c.confirmation);
        QStringList texts;
        // A box is queued only for rows that must be refused. The pending() check at the end then
        // shows that each queued answer was used.
        if (c.message)
            answers.add(ModalAnswers::box(&texts));
        // The slot is called directly because the button is disabled for an empty name, and a
        // click would never reach the "Enter user name." check.
        add.pushButtonOK_clicked();
        EXPECT_EQ(texts, c.message ? QStringList{c.message} : QStringList());
        EXPECT_EQ(add.result(), c.message ? 0 : int(QDialog::Accepted));
    }
    add.comboBoxRole->setCurrentIndex(1);
    // Index 1 is "Viewer (Role 2)", so the role given is 2 and not the index.
    EXPECT_EQ(add.getRole(), 2);
    EXPECT_EQ(add.getUserName(), "Carol");
    EXPECT_EQ(add.getPassword(), "Abc123");

    // Names count the devices' 8-bit bytes: 32 pass, 33 do not; the field
    // takes 32 characters.
    EXPECT_TRUE(add.checkUserNameLength(QString(32, QLatin1Char('x'))));
    EXPECT_FALSE(add.checkUserNameLength(QString(33, QLatin1Char('x'))));
    // The accented letter counts as one byte. In UTF-8 these 32 characters would take 64 bytes and
    // be refused.
    EXPECT_TRUE(add.checkUserNameLength(QString(32, QChar(0x00E9))));
    add.lineEditUserName->setText(QString(40, QLatin1Char('y')));
    EXPECT_EQ(add.getUserName().size(), 32);
    EXPECT_TRUE(add.checkPasswordChars(QString()));
    // Only the ASCII letters and digits pass; an accented letter is refused in a password although
    // a name may hold it.
    EXPECT_FALSE(add.checkPasswordChars(QString(QChar(0x00E9))));
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(AccessPasswordDialogs, ChangingAPasswordNeedsAKnownName)
{
    AddUserDemo unknown;
    unknown.addUserName("Alice");
    // The name must have been added before. A refused call leaves the dialog as it was, with no
    // name and OK disabled.
    EXPECT_FALSE(unknown.setChangePasswordMode(init.get(), "Bob"));
    EXPECT_TRUE(unknown.getUserName().isEmpty());
    EXPECT_FALSE(unknown.pushButtonOK->isEnabled());

    AddUserDemo change;
    change.addUserName("Alice");
    // Here the name has to be a known one, so the check that refuses "Alice" when adding a user
    // must not apply on OK.
    ASSERT_TRUE(change.setChangePasswordMode(init.get(), "Alice"));
    EXPECT_EQ(change.windowTitle(), "Change Password");
    EXPECT_FALSE(change.lineEditUserName->isEnabled());
    EXPECT_TRUE(change.comboBoxRole->isHidden());
    EXPECT_EQ(change.minimumSize(), change.maximumSize()) << "it cannot be resized";
    ModalAnswers answers;
    QStringList texts;
    answers.add(ModalAnswers::box(&texts));
    change.lineEditPass->setText("One1");
    change.lineEditConfirmPass->setText("one1");
    change.pushButtonOK_clicked();
    EXPECT_EQ(texts, QStringList{"Wrong password."});
    change.lineEditConfirmPass->setText("One1");
    change.pushButtonOK_clicked();
    EXPECT_EQ(change.result(), int(QDialog::Accepted));
}

// The password that must be given: neither the close command nor Escape
// ends it, only matching valid passwords do.
TEST_F(AccessPasswordDialogs, APasswordSettingEndsOnlyWithMatchingValidPasswords)
{
    // The third argument is what sets this dialog apart from the others in this file, which leave
    // it at its default.
    AddUserDemo setting(nullptr, nullptr, true);
    ASSERT_TRUE(setting.setPasswordSettingMode(init.get(), "Administrator"));
    EXPECT_EQ(setting.windowTitle(), "Password Setting");
    EXPECT_EQ(setting.getUserName(), "Administrator");
    EXPECT_FALSE(setting.lineEditUserName->isEnabled());
    EXPECT_TRUE(setting.pushButtonOK->isHidden());
    // In this mode the Cancel button takes over the work of OK, which is hidden, so the clicks
    // below go to pushButtonCancel.
    EXPECT_EQ(setting.pushButtonCancel->text(), "&OK");
    // Setting a button's text in Qt replaces its shortcut by the one of the new text, here Alt+O.
    // Alt+C holds only if the shortcut is set after the text.
    EXPECT_EQ(setting.pushButtonCancel->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_FALSE(setting.windowFlags() & Qt::WindowCloseButtonHint);
    setting.show();
    // A close event starts out accepted, so reading false after the synchronous sendEvent shows
    // that the dialog itself refused it.
    QCloseEvent close;
    QCoreApplication::sendEvent(&setting, &close);
    EXPECT_FALSE(close.isAccepted());
    QTest::keyClick(&setting, Qt::Key_Escape);
    EXPECT_TRUE(setting.isVisible());

    ModalAnswers answers;
    QStringList texts;
    setting.lineEditPass->setText("Adm1");
    setting.lineEditConfirmPass->setText("Adm2");
    answers.add(ModalAnswers::box(&texts));
    setting.pushButtonCancel->click();
    setting.lineEditConfirmPass->setText("Adm1");
    // These passwords match, so the attempt gets past the comparison and is stopped by the hyphen.
    // The list collects both messages in order.
    setting.lineEditPass->setText("Adm-1");
    setting.lineEditConfirmPass->setText("Adm-1");
    answers.add(ModalAnswers::box(&texts));
    setting.pushButtonCancel->click();
    EXPECT_EQ(texts, (QStringList{"Wrong password.",
                                  "You can only use the following characters for password:\n'0-9', 'A-Z', 'a-z'."}));
    EXPECT_TRUE(setting.isVisible());
    setting.lineEditPass->setText("Adm1");
    setting.lineEditConfirmPass->setText("Adm1");
    setting.pushButtonCancel->click();
    EXPECT_EQ(setting.result(), int(QDialog::Accepted));
    EXPECT_EQ(setting.getPassword(), "Adm1");
    grab(&setting, QStringLiteral("AddUserDemoPasswordSetting"));
}

TEST_F(AccessPasswordDialogs, RolePasswordMismatchesAreReportedForTheFirstRole)
{
    rolePasswordDlg dlg;
    Roles roles({"", "", "", ""});
    dlg.setInit(*roles.list.list(), QString());
    // Shown so that isVisible() below can tell that a refused OK left the dialog open.
    dlg.show();
    grab(&dlg, QStringLiteral("rolePasswordDlg"));
    // Roles 1 and 3 both mismatch, one lacking its confirmation and the other its password. Only
    // role 1 is named, and its password field gets the focus.
    dlg.lineEditR1Pass->setText("abc");
    dlg.lineEditR3Cnf->setText("xyz");
    ModalAnswers answers;
    QStringList texts;
    answers.add(ModalAnswers::box(&texts));
    dlg.pushButtonOK->click();
    EXPECT_EQ(texts, QStringList{"Wrong password!\n Role1"});
    EXPECT_EQ(dlg.focusWidget(), dlg.lineEditR1Pass);
    EXPECT_EQ(dlg.lineEditR1Pass->selectedText(), "abc");
    EXPECT_TRUE(dlg.isVisible());

    // A refused character puts the field back to its last accepted text.
    answers.add(ModalAnswers::box(&texts));
    // The check runs as the text changes, not on OK, so the box opens inside setText and its
    // answer has to be queued before.
    dlg.lineEditR2Pass->setText("a b");
    EXPECT_EQ(texts.last(), "'0-9', 'A-Z' and 'a-z' can be used.");
    EXPECT_EQ(dlg.lineEditR2Pass->text(), QString());

    dlg.lineEditR1Cnf->setText("abc");
    dlg.lineEditR3Pass->setText("xyz");
    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    // The dialog does not write to the caller's records on OK; the new passwords arrive there with
    // this call.
    dlg.getNewPassword(*roles.list.list());
    EXPECT_EQ(roles.password(1), "abc");
    EXPECT_EQ(roles.password(2), QString());
    EXPECT_EQ(roles.password(3), "xyz");
    EXPECT_EQ(answers.pending(), 0);

    // A role array of another size is ignored both ways.
    rolePasswordDlg other;
    Roles four({"a", "b", "c", "d"}, 4);
    other.setInit(*four.list.list(), QString());
    for (QLineEdit* field : roleFields(other))
        EXPECT_TRUE(field->text().isEmpty());
    // A matching pair is typed, so the unchanged "a" below comes from the refused array size and
    // not from a missing entry.
    other.lineEditR1Pass->setText("zz");
    other.lineEditR1Cnf->setText("zz");
    other.getNewPassword(*four.list.list());
    EXPECT_EQ(four.password(1), "a");
}

// Stored passwords stay secret: only what is typed here is ever shown, and
// only after the Administrator's password.
TEST_F(AccessPasswordDialogs, ShowingPasswordsNeedsTheAdministratorAndNeverShowsStoredOnes)
{
    rolePasswordDlg dlg;
    // Role 1 has a stored password and role 2 only a typed one, so one dialog shows both ways of
    // treating a field.
    Roles roles({"Stor1", "", "", ""});
    dlg.setInit(*roles.list.list(), QStringLiteral("Adm1n"));
    dlg.lineEditR2Pass->setText("Typed2");
    ModalAnswers answers;
    QStringList texts;
    const auto typePassword = [](const QString& text) {
        // The text is captured by value because the returned function runs later, when the input
        // dialog opens, and the parameter may be gone by then.
        return [text](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            ASSERT_TRUE(input);
            EXPECT_EQ(input->labelText(), "Please input a password of settled Administrator");
            EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
            input->setTextValue(text);
            input->accept();
        };
    };
    // A wrong Administrator password keeps everything hidden.
    answers.add(typePassword("adm1n"));
    answers.add(ModalAnswers::box(&texts));
    dlg.checkBoxhidePass->click();
    EXPECT_EQ(texts, QStringList{"Wrong password!"});
    // The click itself unticks the box, so a ticked one here means the dialog put it back after
    // the refusal.
    EXPECT_TRUE(dlg.checkBoxhidePass->isChecked());
    for (QLineEdit* field : roleFields(dlg))
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);

    // The right one shows what was typed; the stored password stays masked.
    answers.add(typePassword("Adm1n"));
    dlg.checkBoxhidePass->click();
    EXPECT_FALSE(dlg.checkBoxhidePass->isChecked());
    EXPECT_EQ(dlg.lineEditR2Pass->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dlg.lineEditR1Pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.lineEditR1Cnf->echoMode(), QLineEdit::Password);
    // Emptied, the field holds what is typed from then on.
    dlg.lineEditR1Pass->clear();
    EXPECT_EQ(dlg.lineEditR1Pass->echoMode(), QLineEdit::Normal);
    // Masking is decided for each field: the confirmation still holds the stored password and
    // stays hidden although its neighbour was emptied.
    EXPECT_EQ(dlg.lineEditR1Cnf->echoMode(), QLineEdit::Password);
    // Hiding again asks for nothing; no answer is queued for this click.
    dlg.checkBoxhidePass->click();
    EXPECT_EQ(dlg.lineEditR2Pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(answers.pending(), 0);

    // Without an Administrator password nothing is asked.
    rolePasswordDlg open;
    Roles empty({"", "", "", ""});
    // No role has a stored password here, so nothing is left to mask and all eight fields become
    // readable.
    open.setInit(*empty.list.list(), QString());
    open.checkBoxhidePass->click();
    for (QLineEdit* field : roleFields(open))
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
}

// A stored password that breaks the rules is reported once and kept, not
// cut or emptied; a new one typed for its role replaces it.
TEST_F(AccessPasswordDialogs, AStoredPasswordBreakingTheRulesIsKept)
{
    rolePasswordDlg dlg;
    // Role 2 breaks the length rule with 11 characters against a limit of 8, and role 3 breaks the
    // character rule with its hyphen.
    Roles roles({"Good1", "longerthan8", "a-b", ""});
    ModalAnswers answers;
    QStringList texts;
    // Queued before setInit, which opens the box itself while it fills the fields.
    answers.add(ModalAnswers::box(&texts));
    dlg.setInit(*roles.list.list(), QString());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains("Role2, Role3"));
    EXPECT_TRUE(dlg.lineEditR2Pass->text().isEmpty());
    EXPECT_TRUE(dlg.lineEditR3Cnf->text().isEmpty());
    EXPECT_EQ(dlg.lineEditR1Pass->text(), "Good1");
    dlg.lineEditR3Pass->setText("New3");
    dlg.lineEditR3Cnf->setText("New3");
    dlg.pushButtonOK->click();
    ASSERT_EQ(dlg.result(), int(QDialog::Accepted));
    dlg.getNewPassword(*roles.list.list());
    EXPECT_EQ(roles.password(1), "Good1");
    // The field for role 2 was left empty, and that is not taken as a wish for an empty password:
    // the stored text survives uncut.
    EXPECT_EQ(roles.password(2), "longerthan8");
    EXPECT_EQ(roles.password(3), "New3");
    EXPECT_EQ(roles.password(4), QString());
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(AccessPasswordDialogs, TheAlertPasswordIsCheckedInOrder)
{
    AlertPassDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Change Alert Setup Password");
    EXPECT_EQ(dlg.lineEditNewPass->maxLength(), 8);
    grab(&dlg, QStringLiteral("AlertPassDlg"));
    struct Case {
        const char* password;
        const char* confirmation;
        const char* message;
        bool newCleared;
        bool confirmationCleared;
    };
    // A refused character clears both fields, a mismatch only the confirmation. The last row
    // mismatches only because the confirmation field is not cut at eight characters; cut, both
    // would read "abcdefgh".
    const Case cases[] = {
        {"a b", "a b", "'0-9', 'A-Z' and 'a-z' can be used.", true, true},
        {"abc", "ABC", "The new passwords you have entered do not match.", false, true},
        {"abcdefgh", "abcdefghi", "The new passwords you have entered do not match.", false, true},
    };
    ModalAnswers answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        QStringList texts;
        dlg.lineEditNewPass->setText(c.password);
        dlg.lineEditConfirm->setText(c.confirmation);
        answers.add(ModalAnswers::box(&texts));
        dlg.pushButtonOK->click();
        EXPECT_EQ(texts, QStringList{c.message});
        EXPECT_EQ(dlg.lineEditNewPass->text().isEmpty(), c.newCleared);
        EXPECT_EQ(dlg.lineEditConfirm->text().isEmpty(), c.confirmationCleared);
        // After a mismatch the first field still holds its text, but the dialog gives out no
        // password before it is accepted.
        EXPECT_EQ(dlg.getNewPassword(), QString());
    }
    // The eight-byte limit, for a text longer than the field takes.
    QStringList texts;
    answers.add(ModalAnswers::box(&texts));
    // With its normal limit of 8 the field would cut the text and the length check in checkInput()
    // could not be reached.
    dlg.lineEditNewPass->setMaxLength(32767);
    dlg.lineEditNewPass->setText("abcdefghi");
    dlg.lineEditConfirm->setText("abcdefghi");
    EXPECT_FALSE(dlg.checkInput());
    EXPECT_EQ(texts, QStringList{"Password (Max 8 characters)"});
    EXPECT_TRUE(dlg.lineEditNewPass->text().isEmpty());
    EXPECT_TRUE(dlg.lineEditConfirm->text().isEmpty());

    // The failed check emptied both fields, so this OK accepts an empty password, and no message
    // box is expected.
    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.getNewPassword(), QString());
    dlg.lineEditNewPass->setText("Ab12");
    dlg.lineEditConfirm->setText("Ab12");
    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.getNewPassword(), "Ab12");
    EXPECT_EQ(answers.pending(), 0);
}
