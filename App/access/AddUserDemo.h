#pragma once
// The dialog that names a new user with its password and role (mode 0, "Add
// User"), takes a new password for a named user (mode 1, "Change Password"),
// or asks the password that a named user must have (mode 2, "Password
// Setting", which only matching valid passwords end). It checks and hands
// back; the caller stores. Passwords are never logged or shown. GUI thread.

#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_AddUserDemo.h"

#include <QDialog>
#include <QStringList>

class AddUserDemo : public FormDialog<Ui_AddUserDemo> {
    Q_OBJECT
    Q_DISABLE_COPY(AddUserDemo)
public:
    AddUserDemo(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~AddUserDemo() override;

    // Each false, and the dialog is not to be shown, for a null document or
    // one without IKXEventList; mode 1 also for a name addUserName never
    // gave.
    virtual bool setAddUserMode(IUnknown* document, const QStringList& roleNames);
    virtual bool setChangePasswordMode(IUnknown* document, const QString& userName);
    virtual bool setPasswordSettingMode(IUnknown* document, const QString& userName);
    [[nodiscard]] virtual QString getUserName() const;
    [[nodiscard]] virtual QString getPassword() const;
    // 1 for the first role of the list.
    [[nodiscard]] virtual int getRole() const;
    // A name that exists already; a new user may not take it.
    virtual void addUserName(const QString& name);
    // At most 32 bytes in the devices' 8-bit text.
    [[nodiscard]] virtual bool checkUserNameLength(const QString& name) const;
    [[nodiscard]] virtual bool checkPasswordChars(const QString& password) const;
    [[nodiscard]] int mode() const { return m_mode; }

public slots:
    virtual void lineEditUserName_textChanged(const QString& text);
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    // In mode 2 only matching valid passwords end the dialog: Escape does not.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void init();
    bool takeDocument(IUnknown* document);
    void fixSize();
    [[nodiscard]] bool passwordsAccepted();

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    QStringList m_names;
    int m_mode = 0;
};
