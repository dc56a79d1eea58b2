// The log-on dialog on project files the document saved, and on the open
// document.
#include "AccessTestSupport.h"

#include "GuidPath.h"
#include "LoginDlg.h"
#include "ProjectLogin.h"
#include "ProjectUserFile.h"
#include "RecordRoutines.h"
#include "ScopedBuffer.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

constexpr GUID twin1 = kxGuid("{7A110000-0000-4000-8000-000000000031}");
constexpr GUID twin2 = kxGuid("{7A120000-0000-4000-8000-000000000032}");

// Frees the record when the scope ends, also when a failing ASSERT returns from the test early.
// The record starts zeroed, so one that a refused getLogOnUser never filled is still released
// without reading stray pointers.
struct LoggedOnUser {
    ~LoggedOnUser() { freeUserRecord(&record); }
    tagKXUESR record{};
};

} // namespace

class AccessLogOn : public AccessFixture {
protected:
    // Saves the project into a folder of its own and gives the folder.
    QString saveProject(const QString& autoLogOn = QString())
    {
        // Without an argument the setting is left as it stands in the project; no empty value is
        // written over it.
        if (!autoLogOn.isEmpty()) {
            KXStrInfo value(autoLogOn);
            KXStrInfo root(QString{});
            EXPECT_EQ(services->Set(&DocGuid::AutoLogin, root.record(), int(kxStrRecordSize), value.record()), S_OK);
        }
        // The counter gives Show1, Show2 and so on, so a second save in one test leaves the first
        // project file in place for dialogs that still read it.
        const QString folder = dir.filePath(QStringLiteral("Show%1").arg(++m_saves));
        // EXPECT is used throughout this helper because the ASSERT macros return without a value
        // and so do not compile in a function that returns a QString.
        EXPECT_TRUE(QDir().mkpath(folder));
        KXStrInfo path(folder);
        EXPECT_EQ(services->Set(&DocGuid::SaveProject, nullptr, int(kxStrRecordSize), path.record()), S_OK);
        EXPECT_TRUE(QFile::exists(ProjectUserFile(folder).path()));
        return folder;
    }
    // Gives the position of the nth entry of that name, counted from 0, or -1 when there are
    // fewer.
    static int indexOf(const LoginDlg& dlg, const QString& name, int nth = 0)
    {
        for (int i = 0; i < dlg.comboBoxUser->count(); ++i) {
            // nth counts down on matching names only, as && skips the right side otherwise. With
            // nth 1 the first match sees 1 and leaves 0, and the second match sees 0 and is
            // returned.
            if (dlg.comboBoxUser->itemText(i) == name && nth-- == 0)
                return i;
        }
        return -1;
    }
    int m_saves = 0;
};

TEST_F(AccessLogOn, TheProjectFileNamesItsFolder)
{
    EXPECT_EQ(ProjectUserFile(QStringLiteral("/data/Show")).path(), "/data/Show/Show.tnp");
    // The root has no folder name to take over, so "tnp" stands in for it, and the separator is
    // added even though the folder already ends in one.
    EXPECT_EQ(ProjectUserFile(QStringLiteral("/")).path(), "//tnp.tnp");
}

TEST_F(AccessLogOn, APasswordMustMatchExactly)
{
    const QString folder = saveProject();
    LoginDlg dlg;
    // The result tells what is left to do: 1 means the dialog must be shown, 2 that a user is
    // already logged on, 0 that there is nothing to log on to.
    ASSERT_EQ(dlg.setLogOnMode(nullptr, 1, folder), 1);
    EXPECT_EQ(dlg.pushButtonCancel->text(), "&Cancel");
    EXPECT_EQ(dlg.windowTitle(), "Log On");
    ASSERT_GE(indexOf(dlg, "Alice"), 0);
    EXPECT_GE(indexOf(dlg, "Administrator"), 0);
    EXPECT_FALSE(dlg.isLoggedOn());
    LoggedOnUser none;
    EXPECT_FALSE(dlg.getLogOnUser(none.record));

    // Case counts; the refused text is selected for the next typing.
    dlg.comboBoxUser->setCurrentIndex(indexOf(dlg, "Alice"));
    dlg.lineEditPass->setText("secret1");
    ModalAnswers answers;
    QStringList texts;
    // The answer must be queued before the click, because the click does not return until the
    // message box is closed.
    answers.add(ModalAnswers::box(&texts));
    dlg.pushButtonOK->click();
    EXPECT_EQ(texts, QStringList{"Wrong password!"});
    EXPECT_EQ(dlg.lineEditPass->selectedText(), "secret1");
    EXPECT_FALSE(dlg.isLoggedOn());
    // Changed from its default before OK, so the false read below can only come from the box.
    dlg.checkBoxMatch->setChecked(false);
    dlg.lineEditPass->setText("Secret1");
    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dlg.isLoggedOn());
    EXPECT_FALSE(dlg.isDeviceMatching());
    LoggedOnUser user;
    ASSERT_TRUE(dlg.getLogOnUser(user.record));
    EXPECT_EQ(user.record.id, AccessIds::alice);
    EXPECT_EQ(answers.pending(), 0);

    // The Administrator's password is empty: an empty field passes.
    LoginDlg admin;
    // Mode 0 reads the same file as mode 1 but labels the second button "&Exit".
    ASSERT_EQ(admin.setLogOnMode(nullptr, 0, folder), 1);
    EXPECT_EQ(admin.pushButtonCancel->text(), "&Exit");
    admin.comboBoxUser->setCurrentIndex(indexOf(admin, "Administrator"));
    admin.pushButtonOK->click();
    EXPECT_TRUE(admin.isLoggedOn());
    EXPECT_TRUE(admin.isDeviceMatching()) << "the box is checked when built";
    grab(&admin, QStringLiteral("LoginDlg"));
}

TEST_F(AccessLogOn, TheAutoLogOnUserNeedsNoDialog)
{
    const QString folder = saveProject(guidToString(AccessIds::bob) + "/1");
    LoginDlg dlg;
    // Unticked first, so the true expected below shows that the automatic log-on sets device
    // matching itself and does not just keep the default.
    dlg.checkBoxMatch->setChecked(false);
    ASSERT_EQ(dlg.setLogOnMode(nullptr, 1, folder), 2);
    EXPECT_TRUE(dlg.isLoggedOn());
    EXPECT_TRUE(dlg.isDeviceMatching());
    LoggedOnUser user;
    ASSERT_TRUE(dlg.getLogOnUser(user.record));
    EXPECT_EQ(user.record.id, AccessIds::bob);
    EXPECT_EQ(dlg.comboBoxUser->count(), 0);

    // Mode 2 never logs on by itself.
    LoginDlg fromFile;
    // The file still names Bob for automatic log-on; the same folder gave 2 in mode 1.
    EXPECT_EQ(fromFile.setLogOnMode(nullptr, 2, folder), 1);
    EXPECT_FALSE(fromFile.isLoggedOn());

    // An auto log-on user the file does not hold: the dialog is shown.
    const QString unknown = saveProject(QStringLiteral("{12345678-1234-4234-8234-123456789012}/1"));
    LoginDlg other;
    EXPECT_EQ(other.setLogOnMode(nullptr, 1, unknown), 1);
    EXPECT_FALSE(other.isLoggedOn());
    EXPECT_GT(other.comboBoxUser->count(), 0);
}

TEST_F(AccessLogOn, TheOpenDocumentOffersOnlyItsAdministrator)
{
    // The saved folder is not used. The call puts an automatic log-on user into the open document,
    // which must neither log on by itself nor add Bob to the list.
    saveProject(guidToString(AccessIds::bob) + "/1");
    LoginDlg dlg;
    ASSERT_EQ(dlg.setLogOnMode(init.get(), 2, QString()), 1);
    ASSERT_EQ(dlg.comboBoxUser->count(), 1);
    EXPECT_EQ(dlg.comboBoxUser->itemText(0), "Administrator");
    dlg.pushButtonOK->click();
    LoggedOnUser user;
    ASSERT_TRUE(dlg.getLogOnUser(user.record));
    // The Administrator is the user whose id is GUID_NULL, so this id alone does not mean that
    // nobody logged on; the return value of getLogOnUser does.
    EXPECT_EQ(user.record.id, GUID_NULL);
}

TEST_F(AccessLogOn, TwoUsersOfOneNameAreTakenByPosition)
{
    addUser(twin1, QStringLiteral("Twin"), 1);
    addUser(twin2, QStringLiteral("Twin"), 1);
    // Gives the second twin a password of its own. With equal names, only the password and the id
    // can show which of the two entries was used.
    KXUserInfo second;
    second.record()->id = twin2;
    second.record()->name = toWideString(QStringLiteral("Twin"));
    second.record()->password = toWideString(QStringLiteral("Other2"));
    KXStrInfo path(guidToString(twin2));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), second.record()));
    const QString folder = saveProject();
    LoginDlg dlg;
    ASSERT_EQ(dlg.setLogOnMode(nullptr, 1, folder), 1);
    const int first = indexOf(dlg, "Twin", 0);
    const int other = indexOf(dlg, "Twin", 1);
    // Finding the second match implies that the first exists, so one check covers both positions.
    ASSERT_GE(other, 0);
    ModalAnswers answers;
    QStringList texts;
    answers.add(ModalAnswers::box(&texts));
    dlg.comboBoxUser->setCurrentIndex(first);
    dlg.lineEditPass->setText("Other2");
    dlg.pushButtonOK->click();
    EXPECT_EQ(texts, QStringList{"Wrong password!"});
    // Only the selection changes. The refused "Other2" is still in the field and now fits the
    // entry chosen.
    dlg.comboBoxUser->setCurrentIndex(other);
    dlg.pushButtonOK->click();
    LoggedOnUser user;
    ASSERT_TRUE(dlg.getLogOnUser(user.record));
    EXPECT_EQ(user.record.id, twin2);
}

TEST_F(AccessLogOn, WithoutUsersOrAFileThereIsNothingToLogOnTo)
{
    // A project file without users: no current user, so OK stays disabled
    // (mend: OK compared against a user that does not exist).
    const QString folder = dir.filePath(QStringLiteral("Empty"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedBuffer holder;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(holder.scrambleText(QStringLiteral("<FileInfo><FileHeader ID=\"%1\"/><UserInfomation/></FileInfo>")
                                        .arg(QLatin1String(kxProjectFileId)),
                                    &bytes, &length));
    QFile file(ProjectUserFile(folder).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes), qint64(length));
    // Closing flushes the bytes to disk before the dialog opens the file by its path.
    file.close();
    LoginDlg empty;
    ASSERT_EQ(empty.setLogOnMode(nullptr, 1, folder), 1);
    EXPECT_EQ(empty.comboBoxUser->count(), 0);
    EXPECT_FALSE(empty.pushButtonOK->isEnabled());
    // Called directly, since click() does nothing on a disabled button and the slot's own handling
    // of a missing user would not be reached.
    empty.pushButtonOK_clicked();
    EXPECT_FALSE(empty.isLoggedOn());

    LoginDlg failing;
    EXPECT_EQ(failing.setLogOnMode(nullptr, 1, QString()), 0);
    EXPECT_EQ(failing.setLogOnMode(nullptr, 0, dir.filePath(QStringLiteral("Nothing"))), 0);
    EXPECT_EQ(failing.setLogOnMode(nullptr, 2, QString()), 0);
    // The folder holds a readable project file here, so the mode alone causes the refusal.
    EXPECT_EQ(failing.setLogOnMode(nullptr, 3, folder), 0);
}
