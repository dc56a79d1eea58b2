// The main window's log-on and Administrator password, through the access
// management dialogs.
#include "MainTestSupport.h"

#include "AddUserDemo.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LoginDlg.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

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

// A project that uses access management asks who logs on before it opens,
// from File > Open as from Log Off; a cancelled log-on leaves the project
// that was open as it was.
TEST_F(AccessHostTest, OpeningAProjectWithUsersAsksForALogOn)
{
    const GUID operatorId = kxGuid("{3F2A1B0C-5D4E-4F60-8172-93A4B5C6D7E8}");
    KXUserInfo user;
    user.record()->id = operatorId;
    user.record()->name = toWideString(QStringLiteral("Operator"));
    user.record()->password = toWideString(QStringLiteral("0p3r"));
    // May save: leaving the project asks about changes only, not about
    // going.
    user.record()->security = 1;
    KXStrInfo root{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::User, root.record(), user.record(), nullptr));
    const QString shows = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    {
        ModalScript save({ModalScript::name(QStringLiteral("Stage")), ModalScript::folder(shows)});
        ASSERT_TRUE(window->actionSave_activated());
    }
    const QString stage = QDir(shows).filePath(QStringLiteral("Stage"));
    // The project is opened from a copy whose folder has another name: the
    // users are read from the file that the open reads.
    const QString copy = QDir(shows).filePath(QStringLiteral("Stage copy"));
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QFileInfo& file : QDir(stage).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(file.filePath(), QDir(copy).filePath(file.fileName())));
    for (const QString& sub : QDir(stage).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ASSERT_TRUE(QDir(copy).mkpath(sub));
        for (const QFileInfo& file : QDir(QDir(stage).filePath(sub)).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(file.filePath(), QDir(QDir(copy).filePath(sub)).filePath(file.fileName())));
    }
    window->seqFileNew(true);

    const auto logOnAs = [](const QString& name, const QString& password) {
        return [name, password](QWidget* w) {
            auto* dialog = qobject_cast<LoginDlg*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->pushButtonCancel->text(), QStringLiteral("&Exit"));
            dialog->comboBoxUser->setCurrentIndex(dialog->comboBoxUser->findText(name));
            dialog->lineEditPass->setText(password);
            dialog->pushButtonOK->click();
        };
    };
    const auto currentUser = [this] {
        KXCurInfo current;
        EXPECT_TRUE(window->readCurrentState(current.record(), 0x08));
        return current.record()->user.id;
    };

    // Exit: nothing opens; the untitled project stays.
    {
        ModalScript script({ModalScript::folder(copy), [](QWidget* w) {
                                auto* dialog = qobject_cast<LoginDlg*>(w);
                                ASSERT_TRUE(dialog);
                                dialog->pushButtonCancel->click();
                            }});
        window->actionOpen_activated();
        EXPECT_EQ(script.seen, QStringList({"dialog:Choose a project folder to open :", "dialog:Log On"}));
        EXPECT_TRUE(window->projectPath.isEmpty());
    }
    // The right password: the project opens with that user logged on.
    {
        ModalScript script({ModalScript::folder(copy), logOnAs(QStringLiteral("Operator"), QStringLiteral("0p3r"))});
        window->actionOpen_activated();
        EXPECT_EQ(script.seen, QStringList({"dialog:Choose a project folder to open :", "dialog:Log On"}));
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(copy));
        EXPECT_EQ(currentUser(), operatorId);
        // The log-on's own announcement leaves saving to a user who may save.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->actionSave->isEnabled());
    }
    // Log Off stands in the File menu and asks again; Exit keeps the user.
    emit window->fileMenu->aboutToShow();
    ASSERT_TRUE(window->fileMenu->actions().contains(window->actionLogOff));
    EXPECT_TRUE(window->actionLogOff->isEnabled());
    {
        ModalScript script({[](QWidget* w) {
            auto* dialog = qobject_cast<LoginDlg*>(w);
            ASSERT_TRUE(dialog);
            dialog->pushButtonCancel->click();
        }});
        window->actionLogOff->trigger();
        EXPECT_EQ(script.seen, QStringList({"dialog:Log On"}));
        EXPECT_EQ(currentUser(), operatorId);
    }
    {
        ModalScript script({logOnAs(QStringLiteral("Administrator"), QString())});
        window->actionLogOff->trigger();
        EXPECT_EQ(script.seen, QStringList({"dialog:Log On"}));
        EXPECT_EQ(currentUser(), GUID_NULL);
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(copy));
    }
    // A project refused after the log-on to it leaves the open one open, and
    // named in the title.
    ASSERT_TRUE(QDir(QDir(stage).filePath(QStringLiteral("Tarnel Setup"))).removeRecursively());
    {
        ModalScript script({ModalScript::folder(stage), logOnAs(QStringLiteral("Operator"), QStringLiteral("0p3r"))});
        window->actionOpen_activated();
        ASSERT_EQ(script.seen.size(), 3) << script.seen.join("\n").toStdString();
        EXPECT_TRUE(script.seen.at(2).startsWith("unexpected 3:Failed loading project file."))
            << script.seen.at(2).toStdString();
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(copy));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Stage copy[*]"));
    }
}

// A user who may not save is asked before New, Open and Log Off whether to
// go on, each in words of its own command, not of exiting; No keeps the
// project and the user.
TEST_F(AccessHostTest, AUserWhoMayNotSaveIsAskedInWordsOfTheCommand)
{
    KXUserInfo user;
    user.record()->id = kxGuid("{6B1D0F2E-3C4A-4B5D-8E6F-7A8B9C0D1E2F}");
    user.record()->name = toWideString(QStringLiteral("Viewer"));
    user.record()->security = 0;
    KXStrInfo root{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::User, root.record(), user.record(), nullptr));
    const QString shows = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    {
        ModalScript save({ModalScript::name(QStringLiteral("Hall")), ModalScript::folder(shows)});
        ASSERT_TRUE(window->actionSave_activated());
    }
    window->seqFileNew(true);
    const auto logOnAs = [](const QString& name) {
        return [name](QWidget* w) {
            auto* dialog = qobject_cast<LoginDlg*>(w);
            ASSERT_TRUE(dialog);
            dialog->comboBoxUser->setCurrentIndex(dialog->comboBoxUser->findText(name));
            dialog->lineEditPass->clear();
            dialog->pushButtonOK->click();
        };
    };
    {
        ModalScript script({logOnAs(QStringLiteral("Viewer"))});
        ASSERT_TRUE(window->openProject(QDir(shows).filePath(QStringLiteral("Hall")), true));
        ASSERT_EQ(script.seen, QStringList({"dialog:Log On"}));
    }
    const auto currentUser = [this] {
        KXCurInfo current;
        EXPECT_TRUE(window->readCurrentState(current.record(), 0x08));
        return current.record()->user.id;
    };
    ASSERT_EQ(currentUser(), user.record()->id);
    const QString question = QStringLiteral("4:Going to Log Off.\nAre you sure ?");
    const struct {
        QAction* action;
        QString question;
    } commands[] = {
        {window->actionNew, QStringLiteral("4:Going to start a new project.\nAre you sure ?")},
        {window->actionOpen, QStringLiteral("4:Going to open another project.\nAre you sure ?")},
        {window->actionLogOff, question},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(qPrintable(c.action->text()));
        ModalScript script({ModalScript::press(MyButton::No)});
        c.action->trigger();
        EXPECT_EQ(script.seen, QStringList{c.question});
        EXPECT_EQ(currentUser(), user.record()->id);
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(QDir(shows).filePath(QStringLiteral("Hall"))));
    }
    {
        // The Log On dialog opens below the main window's strip, whole on
        // the screen.
        QRect logOnFrame;
        const auto placedLogOn = [&](QWidget* w) {
            logOnFrame = w->frameGeometry();
            logOnAs(QStringLiteral("Administrator"))(w);
        };
        ModalScript script({ModalScript::press(MyButton::Yes), placedLogOn});
        window->actionLogOff->trigger();
        EXPECT_EQ(script.seen, QStringList({question, "dialog:Log On"}));
        EXPECT_EQ(currentUser(), GUID_NULL);
        EXPECT_GT(logOnFrame.top(), window->frameGeometry().bottom());
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(logOnFrame));
    }
}

// A project without access management opens without a question.
TEST_F(AccessHostTest, AProjectWithoutUsersOpensWithoutALogOn)
{
    const QString shows = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    {
        ModalScript save({ModalScript::name(QStringLiteral("Plain")), ModalScript::folder(shows)});
        ASSERT_TRUE(window->actionSave_activated());
    }
    window->seqFileNew(true);
    ModalScript script;
    EXPECT_TRUE(window->openProject(QDir(shows).filePath(QStringLiteral("Plain")), true));
    EXPECT_EQ(script.seen, QStringList());
}
