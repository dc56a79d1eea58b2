/*
 * Collects a password and its confirmation and hands it out only once it has passed the checks. OK
 * leads to accept, which runs checkInput and copies the field to m_newPassword before closing, so
 * getNewPassword does not depend on what the fields hold later.
 */
#include "AlertPassDlg.h"

#include "MyMessageBox.h"
#include "PasswordRules.h"

namespace {

constexpr int alertPasswordBytes = 8;

} // namespace

AlertPassDlg::AlertPassDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(301, 151));
    connect(pushButtonOK, &QPushButton::clicked, this, &AlertPassDlg::accept);
    connect(pushButtonCancel, &QPushButton::clicked, this, &AlertPassDlg::reject);
}

AlertPassDlg::~AlertPassDlg() = default;

QString AlertPassDlg::getNewPassword() const
{
    return m_newPassword;
}

// Two empty fields pass all three checks, so an empty password can result.
bool AlertPassDlg::checkInput()
{
    const QString password = lineEditNewPass->text();
    if (!isPasswordText(password)) {
        warningBoxWithTexts(this, tr("'0-9', 'A-Z' and 'a-z' can be used."));
        lineEditNewPass->clear();
        lineEditConfirm->clear();
        return false;
    }
    // Only digits and letters get this far, one byte each: "12345678" passes and "123456789" is
    // refused.
    if (deviceByteCount(password) > alertPasswordBytes) {
        warningBoxWithTexts(this, tr("Password (Max 8 characters)"));
        lineEditNewPass->clear();
        lineEditConfirm->clear();
        return false;
    }
    if (password != lineEditConfirm->text()) {
        warningBoxWithTexts(this, tr("The new passwords you have entered do not match."));
        // The first entry is valid by now, so it stays and only the confirmation is typed again.
        lineEditConfirm->clear();
        return false;
    }
    return true;
}

void AlertPassDlg::accept()
{
    if (!checkInput())
        return;
    m_newPassword = lineEditNewPass->text();
    QDialog::accept();
}

// Leaves m_newPassword alone: a password accepted earlier is still returned after a cancel.
void AlertPassDlg::reject()
{
    QDialog::reject();
}
