// The main window's log-on and Administrator password, through the access
// management dialogs.
#include "MainTestSupport.h"

#include "AddUserDemo.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LoginDlg.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QPushButton>

class AccessHostTest : public DocumentWindowFixture {
protected:
    QString administratorPassword()
    {
        KXUserInfo user;
        KXStrInfo path(QString::fromLatin1(kxNullGuidText));
        EXPECT_TRUE(getDocRecord(window->eventList.get(), &DocGuid::User, path.record(), user.record()));
        return wideToString(user.record()->password);
    }
};

TEST_F(AccessHostTest, TheAdministratorsPasswordIsSetAndLogsOn)
{
    {
        ModalScript setting({[](QWidget* w) {
            auto* dialog = qobject_cast<AddUserDemo*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->getUserName(), "Administrator");
            dialog->lineEditPass->setText("Adm1n");
            dialog->lineEditConfirmPass->setText("Adm1n");
            dialog->pushButtonCancel->click();
        }});
        EXPECT_TRUE(window->changeUserPassword());
        EXPECT_EQ(setting.seen, QStringList{"dialog:Password Setting"});
        EXPECT_EQ(administratorPassword(), "Adm1n");
    }

    // Mode 2 without a folder offers the open project's Administrator.
    KXUserInfo user;
    {
        ModalScript logOn({[](QWidget* w) {
            auto* dialog = qobject_cast<LoginDlg*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->comboBoxUser->count(), 1);
            dialog->lineEditPass->setText("Adm1n");
            dialog->checkBoxMatch->setChecked(false);
            dialog->pushButtonOK->click();
        }});
        window->deviceMatching = true;
        EXPECT_EQ(window->logOn(2, QString(), user), 0);
        EXPECT_EQ(logOn.seen, QStringList{"dialog:Log On"});
        EXPECT_EQ(wideToString(user.record()->name), "Administrator");
        EXPECT_FALSE(window->deviceMatching);
    }

    // No folder to read the users from: the failure is reported.
    ModalScript failure({ModalScript::press(1)});
    EXPECT_EQ(window->logOn(1, QString(), user), 3);
    ASSERT_EQ(failure.seen.size(), 1);
    EXPECT_TRUE(failure.seen.first().endsWith("It failed in the user data acquisition."));
}
