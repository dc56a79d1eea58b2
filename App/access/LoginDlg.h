#pragma once
// The log-on dialog: a user of the project picks a name, types that user's
// password and confirms, or is logged on without the dialog when the project
// names an automatic log-on user. Modes 0 and 1 read the users from the
// project file of a folder (mode 0 at start-up, where the cancel button
// reads "&Exit"); mode 2 with the open document offers only its
// Administrator. Passwords are compared exactly and never logged or shown.
// GUI thread.

#include "KXData.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_LoginDlg.h"

#include <QDialog>

#include <memory>

class ProjectUserFile;

class LoginDlg : public FormDialog<Ui_LoginDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(LoginDlg)
public:
    LoginDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~LoginDlg() override;

    // 0 when no user list could be had, 1 when the dialog is to be shown, 2
    // when a user was logged on automatically.
    virtual int setLogOnMode(IUnknown* document, int mode, const QString& folder);
    [[nodiscard]] virtual bool isLoggedOn() const;
    // A deep copy of the logged-on user's record, which the caller frees;
    // false, record untouched, while nobody is logged on.
    virtual bool getLogOnUser(tagKXUESR& record) const;
    [[nodiscard]] virtual bool isDeviceMatching() const;

public slots:
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();

protected:
    // 0 the project file, 1 the document; the results of setLogOnMode.
    virtual int loadUsers(int source);

private:
    void init();
    void destroy();
    void updateOkButton();

    std::unique_ptr<ProjectUserFile> m_file;
    bool m_loggedOn = false;
    int m_mode = 1;
    KXUserData m_users;
    bool m_deviceMatching = false;
    KXUserInfo m_user;
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
};
