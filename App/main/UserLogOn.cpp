#include "UserLogOn.h"

#include "AccessRules.h"
#include "AddUserDemo.h"
#include "AppGuids.h"
#include "DialogFrames.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "LoginDlg.h"
#include "MainDocument.h"
#include "MyMessageBox.h"
#include "ProjectUserFile.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"

#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QWidget>

UserLogOn::UserLogOn(const MainDocument& document) : m_document(document) {}

UserLogOn::~UserLogOn() = default;

int UserLogOn::logOn(int mode, const QString& userName, KXUserInfo& user)
{
    if (mode < 0 || mode > 2)
        return 3;
    const QPointer<UserLogOn> alive(this);
    GuardedRun<LoginDlg> dialog(new LoginDlg(m_document.window(), nullptr, false, frameOf(0x1B0)));
    // The name is the folder whose project file holds the users; mode 2
    // without one offers the open project's Administrator.
    const bool withDocument = mode == 2 && userName.isEmpty();
    const int preparation = dialog->setLogOnMode(withDocument ? m_document.eventList().get() : nullptr, mode, userName);
    if (preparation == 0) {
        criticalBoxWithTexts(m_document.window(), tr("It failed in the user data acquisition."));
        return 3;
    }
    if (preparation == 1) {
        // The splash stays on top of every window: the dialog would show
        // behind it while the program starts.
        emit aboutToAsk();
        // Only a dialog that still stands was accepted; the window it
        // belongs to may go while it asks.
        if (dialog.exec() != QDialog::Accepted)
            return alive ? (mode == 0 ? 2 : 1) : 3;
    }
    m_state.deviceMatching = dialog->isDeviceMatching();
    // The chosen user's record goes to the caller only: it carries a
    // password and is neither logged nor shown.
    freeUserRecord(user.record());
    if (dialog->getLogOnUser(*user.record()))
        emit userLoggedOn(wideToString(user.record()->name));
    return 0;
}

bool UserLogOn::logOnToProject(const QString& folder, KXUserInfo& user, bool& loggedOn)
{
    loggedOn = false;
    KXUserData users;
    GUID autoLogOnId{};
    DWORD autoLogOnFlags = 0;
    // A file that cannot be read is the open's to report; a project without
    // access management has nobody to log on.
    if (!ProjectUserFile(QDir::fromNativeSeparators(folder)).readUsers(*users.list(), autoLogOnId, autoLogOnFlags)
        || !usesAccessManagement(*users.list()))
        return true;
    if (logOn(0, QDir::fromNativeSeparators(folder), user) != 0)
        return false;
    loggedOn = true;
    return true;
}

bool UserLogOn::setLoggedOnUser(const GUID& id)
{
    KXCurInfo current;
    current.record()->user.id = id;
    current.record()->flags = CurrentPart::User;
    KXStrInfo root{QString()};
    return setDocRecord(m_document.eventList().get(), &DocGuid::CurrentState, root.record(), current.record());
}

bool UserLogOn::changeUserPassword()
{
    IKXEventList* list = m_document.eventList().get();
    KXUserInfo user;
    KXStrInfo path(QString::fromLatin1(kxNullGuidText));
    if (!getDocRecord(list, &DocGuid::User, path.record(), user.record()))
        return false;
    GuardedRun<AddUserDemo> dialog(new AddUserDemo(m_document.window(), nullptr, true, frameOf(0x40001B2)));
    if (!dialog->setPasswordSettingMode(list, wideToString(user.record()->name)))
        return false;
    if (const QScreen* screen = m_document.window()->screen()) {
        const QRect area = screen->geometry();
        WindowPlacement::place(
            dialog.dialog(), QPoint(area.width() / 2 - dialog->width() / 2, area.height() / 2 - dialog->height() / 2));
    }
    QString password;
    if (dialog.exec([&password](AddUserDemo& asked, int) { password = asked.getPassword(); }) != QDialog::Accepted)
        return false;
    LPWSTR wide = toWideString(password);
    if (!wide)
        return false;
    CoTaskMemFree(user.record()->password);
    user.record()->password = wide;
    return setDocRecord(list, &DocGuid::User, path.record(), user.record());
}
