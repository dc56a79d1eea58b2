/*
 * Edits the passwords of roles 1 to 4. Each text change runs through takeInput, which stores valid
 * text in m_passwords or m_confirmations, or puts the last valid text back. accept compares those
 * two maps, not the fields, and getNewPassword writes m_passwords into the caller's records. Call
 * setInit before the dialog is shown and getNewPassword after it was accepted. Arrays are indexed
 * by role number.
 */
#include "rolePasswordDlg.h"

#include "GuidPath.h"
#include "MyMessageBox.h"
#include "PasswordRules.h"

#include "ComRuntime.h"

#include <QInputDialog>

namespace {

constexpr int roleArraySize = 5;
constexpr int rolePasswordLength = 8;

} // namespace

rolePasswordDlg::rolePasswordDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(317, 387));
    connect(checkBoxhidePass, &QCheckBox::clicked, this, &rolePasswordDlg::checkBoxhidePass_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &rolePasswordDlg::accept);
    connect(pushButtonCancel, &QPushButton::clicked, this, &rolePasswordDlg::reject);
    connect(lineEditR1Pass, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR1Pass_textChanged);
    connect(lineEditR1Cnf, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR1Cnf_textChanged);
    connect(lineEditR2Pass, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR2Pass_textChanged);
    connect(lineEditR2Cnf, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR2Cnf_textChanged);
    connect(lineEditR3Pass, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR3Pass_textChanged);
    connect(lineEditR3Cnf, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR3Cnf_textChanged);
    connect(lineEditR4Pass, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR4Pass_textChanged);
    connect(lineEditR4Cnf, &QLineEdit::textChanged, this, &rolePasswordDlg::lineEditR4Cnf_textChanged);
    init();
}

rolePasswordDlg::~rolePasswordDlg() = default;

void rolePasswordDlg::init()
{
    // Slot 0 is a filler so that the index equals the role number, as in the five role records;
    // the loops start at 1.
    QLabel* const labels[] = {nullptr, textLabelRole1, textLabelRole2, textLabelRole3, textLabelRole4};
    QLineEdit* const passwords[] = {nullptr, lineEditR1Pass, lineEditR2Pass, lineEditR3Pass, lineEditR4Pass};
    QLineEdit* const confirmations[] = {nullptr, lineEditR1Cnf, lineEditR2Cnf, lineEditR3Cnf, lineEditR4Cnf};
    for (int n = 1; n <= 4; ++n) {
        m_labels[n] = labels[n];
        m_passFields[n] = passwords[n];
        m_confirmFields[n] = confirmations[n];
        m_labels[n]->setText(tr("Role %1").arg(n));
        m_passFields[n]->clear();
        m_confirmFields[n]->clear();
    }
    checkBoxhidePass->setChecked(true);
    setPasswordViewMode();
}

// Runs at every text change, not only at OK, so it has to let unfinished and empty text pass.
bool rolePasswordDlg::checkPassword(const QString& text)
{
    if (text.size() > rolePasswordLength) {
        warningBoxWithTexts(this, tr("Password (Max 8 characters)"));
        return false;
    }
    if (!isPasswordText(text)) {
        warningBoxWithTexts(this, tr("'0-9', 'A-Z' and 'a-z' can be used."));
        return false;
    }
    return true;
}

void rolePasswordDlg::setInit(const tagKXROLES& roles, const QString& administratorPassword)
{
    // Any other shape of the list leaves the dialog as init made it; getNewPassword makes the same
    // test before it indexes items.
    if (roles.count != roleArraySize || !roles.items)
        return;
    m_administratorPassword = administratorPassword;
    QStringList refused;
    for (int n = 1; n <= 4; ++n) {
        const QString stored = wideToString(roles.items[n].password);
        // Checked here, before a field would cut or refuse it: a stored
        // password that breaks the rules is kept as it is, not changed
        // behind the user's back.
        if (stored.size() > rolePasswordLength || deviceByteCount(stored) > rolePasswordLength
            || !isPasswordText(stored)) {
            // The fields of this role stay empty. A stored "pass-word", with 9 characters and a
            // hyphen, ends here.
            m_keepStored.insert(n, true);
            refused << tr("Role%1").arg(n);
            continue;
        }
        // setText emits textChanged, which carries the value into m_passwords and m_confirmations.
        // Without that, accept and getNewPassword would take the role's password for empty.
        m_passFields[n]->setText(stored);
        m_confirmFields[n]->setText(stored);
        // Marks fields that hold a stored password, so that they stay masked even when the check
        // box is cleared. An empty one has nothing to hide.
        if (!stored.isEmpty())
            m_storedFields << m_passFields[n] << m_confirmFields[n];
    }
    setPasswordViewMode();
    if (!refused.isEmpty())
        warningBoxWithTexts(this, tr("The stored password of %1 is longer than 8 characters or holds other "
                                     "characters than '0-9', 'A-Z' and 'a-z'.\nIt is kept unless you type a "
                                     "new one.")
                                      .arg(refused.join(QStringLiteral(", "))));
}

void rolePasswordDlg::getNewPassword(tagKXROLES& roles)
{
    if (roles.count != roleArraySize || !roles.items)
        return;
    for (int n = 1; n <= 4; ++n) {
        if (keepsStoredPassword(n))
            continue;
        // A role without an entry in the map yields an empty text, which is written like any other
        // password.
        LPWSTR copy = toWideString(m_passwords.value(DWORD(n)));
        // When the copy fails the role keeps its old password, since that is freed only below.
        if (!copy)
            continue;
        CoTaskMemFree(roles.items[n].password);
        roles.items[n].password = copy;
    }
}

void rolePasswordDlg::setPasswordViewMode()
{
    const bool hidden = checkBoxhidePass->isChecked();
    for (int n = 1; n <= 4; ++n) {
        for (QLineEdit* field : {m_passFields[n], m_confirmFields[n]}) {
            // A stored "abcd" edited to "abcde" stays masked; once the field has been emptied, new
            // text follows the check box.
            const bool masked = hidden || m_storedFields.contains(field);
            field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
        }
    }
}

void rolePasswordDlg::takeInput(QLineEdit* field, QMap<DWORD, QString>& values, DWORD role, const QString& text)
{
    if (!checkPassword(text)) {
        // This emits textChanged again and enters here a second time with the earlier value, which
        // passes, so it ends there. Typing "-" after "abc" gives "abc-", is reported, and the
        // field returns to "abc". Without an earlier value the field becomes empty, which passes
        // too.
        field->setText(values.value(role));
        return;
    }
    values.insert(role, text);
    // An emptied field no longer holds a stored password: what is typed into
    // it now may be shown.
    if (text.isEmpty() && m_storedFields.removeAll(field) > 0)
        setPasswordViewMode();
    // Something typed for a role whose stored password was kept replaces it.
    if (!text.isEmpty())
        m_keepStored.remove(int(role));
}

void rolePasswordDlg::setInputPassword(const DWORD role, const QString& text)
{
    if (role >= 1 && role <= 4)
        takeInput(m_passFields[role], m_passwords, role, text);
}

void rolePasswordDlg::setInputConfirmPass(const DWORD role, const QString& text)
{
    if (role >= 1 && role <= 4)
        takeInput(m_confirmFields[role], m_confirmations, role, text);
}

// By the time the slot runs the box has already changed, so unchecked means the user asks to see
// the passwords. An empty administrator password skips the question.
void rolePasswordDlg::checkBoxhidePass_clicked()
{
    if (!checkBoxhidePass->isChecked() && !m_administratorPassword.isEmpty()) {
        bool confirmed = false;
        const QString typed =
            QInputDialog::getText(this, tr("Input password"), tr("Please input a password of settled Administrator"),
                                  QLineEdit::Password, QString(), &confirmed);
        if (confirmed && typed != m_administratorPassword) {
            warningBoxWithTexts(this, tr("Wrong password!"));
            confirmed = false;
        }
        // Reached by a cancelled prompt as well as a wrong password. The box is ticked again and
        // the echo modes need no update, as they were not changed; setChecked does not emit
        // clicked, so the slot is not entered again.
        if (!confirmed) {
            checkBoxhidePass->setChecked(true);
            return;
        }
    }
    setPasswordViewMode();
}

void rolePasswordDlg::accept()
{
    for (int n = 1; n <= 4; ++n) {
        // A role whose stored password was kept and not touched has no entry in either map, and
        // two empty texts are equal. Typing only a confirmation for it is a mismatch.
        if (m_passwords.value(DWORD(n)) == m_confirmations.value(DWORD(n)))
            continue;
        warningBoxWithTexts(this, tr("Wrong password!\n Role%1").arg(n));
        m_passFields[n]->setFocus();
        m_passFields[n]->selectAll();
        // Stops at the first role that differs, so one message appears per attempt and the dialog
        // stays open.
        return;
    }
    QDialog::accept();
}

// Runs for setText as well as for typing, so the values set by setInit and those put back by
// takeInput pass through here too.
void rolePasswordDlg::lineEditR1Pass_textChanged(const QString& text)
{
    setInputPassword(1, text);
}

// Stores the confirmation without comparing it: the two entries naturally differ while the user
// types, and accept compares them at the end.
void rolePasswordDlg::lineEditR1Cnf_textChanged(const QString& text)
{
    setInputConfirmPass(1, text);
}

void rolePasswordDlg::lineEditR2Pass_textChanged(const QString& text)
{
    setInputPassword(2, text);
}

void rolePasswordDlg::lineEditR2Cnf_textChanged(const QString& text)
{
    setInputConfirmPass(2, text);
}

void rolePasswordDlg::lineEditR3Pass_textChanged(const QString& text)
{
    setInputPassword(3, text);
}

void rolePasswordDlg::lineEditR3Cnf_textChanged(const QString& text)
{
    setInputConfirmPass(3, text);
}

void rolePasswordDlg::lineEditR4Pass_textChanged(const QString& text)
{
    setInputPassword(4, text);
}

void rolePasswordDlg::lineEditR4Cnf_textChanged(const QString& text)
{
    setInputConfirmPass(4, text);
}
