#pragma once
// The passwords of roles 1 to 4, each typed twice, hidden while "hide
// password" is checked; showing them needs the Administrator's password when
// it has one. Filled from and written into a role array of the five roles.
//
// Stored passwords stay secret: a field that holds a stored password is never
// shown in clear, only what was typed in this dialog is; a stored password
// that breaks the rules (longer than 8 characters, or characters other than
// digits and letters) is reported once, not put into its fields, and kept on
// OK unless a new one is typed for that role. GUI thread.

#include "KXRecords.h"
#include "FormDialog.h"
#include "ui_rolePasswordDlg.h"

#include <QDialog>
#include <QMap>

class QLineEdit;

class rolePasswordDlg : public FormDialog<Ui_rolePasswordDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(rolePasswordDlg)
public:
    rolePasswordDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = {});
    ~rolePasswordDlg() override;

    // At most 8 characters, digits and letters only; a failure is reported.
    virtual bool checkPassword(const QString& text);
    // Whether role 1 to 4 keeps its stored password because it broke the
    // rules and nothing new was typed.
    [[nodiscard]] bool keepsStoredPassword(int role) const { return m_keepStored.value(role, false); }

public slots:
    void accept() override;
    // Roles: the five role records (the Administrator's first); any other
    // count is ignored.
    virtual void setInit(const tagKXROLES& roles, const QString& administratorPassword);
    // The accepted passwords of roles 1 to 4 into the five role records.
    virtual void getNewPassword(tagKXROLES& roles);
    virtual void setPasswordViewMode();
    virtual void setInputPassword(const DWORD role, const QString& text);
    virtual void setInputConfirmPass(const DWORD role, const QString& text);
    virtual void checkBoxhidePass_clicked();
    virtual void lineEditR1Pass_textChanged(const QString& text);
    virtual void lineEditR1Cnf_textChanged(const QString& text);
    virtual void lineEditR2Pass_textChanged(const QString& text);
    virtual void lineEditR2Cnf_textChanged(const QString& text);
    virtual void lineEditR3Pass_textChanged(const QString& text);
    virtual void lineEditR3Cnf_textChanged(const QString& text);
    virtual void lineEditR4Pass_textChanged(const QString& text);
    virtual void lineEditR4Cnf_textChanged(const QString& text);

private:
    void init();
    // One field's change: accepted texts go into values, refused ones put
    // the field back to its last accepted text.
    void takeInput(QLineEdit* field, QMap<DWORD, QString>& values, DWORD role, const QString& text);

    QMap<DWORD, QString> m_passwords;
    QMap<DWORD, QString> m_confirmations;
    QMap<int, bool> m_keepStored;
    QString m_administratorPassword;
    QLabel* m_labels[5] = {};
    QLineEdit* m_passFields[5] = {};
    QLineEdit* m_confirmFields[5] = {};
    // Fields that hold a stored password: masked whatever the check box says.
    QList<QLineEdit*> m_storedFields;
};
