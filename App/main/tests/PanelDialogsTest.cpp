// The main window opens the preferences dialog, the user-defined group
// manager and the about box as their own classes, runs them and lets them go.
#include "MainTestSupport.h"

#include "AboutDlg.h"
#include "PreferencesDlg.h"
#include "UserDefinedManagerDlg.h"

#include <QApplication>
#include <QDialog>

class PanelDialogsTest : public DocumentWindowFixture {};

TEST_F(PanelDialogsTest, TheMenuAndSlotsRunTheRealDialogs)
{
    // The about box is expected to show this without its leading letter: V2.0 gives 2.0.
    qApp->setProperty("version", QStringLiteral("V2.0"));
    QStringList classes;
    QString version;
    // Reads the class and the label while the dialog is open, since it is deleted after its run.
    const ModalScript::Step close = [&classes, &version](QWidget* w) {
        classes << QString::fromLatin1(w->metaObject()->className());
        if (auto* about = qobject_cast<AboutDlg*>(w))
            version = about->textLabelVer->text();
        // Ends the modal run, so that the call that opened the dialog returns.
        static_cast<QDialog*>(w)->reject();
    };
    // One step for each dialog, set up before the first trigger because the calls below return
    // only once their dialog is closed.
    ModalScript script({close, close, close});
    window->actionPreference->trigger();
    window->openUserDefinedManagerDialog();
    window->actionAbout->trigger();
    EXPECT_EQ(classes, (QStringList{"PreferencesDlg", "UserDefinedManagerDlg", "AboutDlg"}));
    EXPECT_EQ(script.seen, (QStringList{"dialog:Preferences", "dialog:User Defined Group Manager", "dialog:About"}));
    EXPECT_EQ(version, QStringLiteral("2.0"));
    EXPECT_TRUE(window->findChildren<PreferencesDlg*>().isEmpty()) << "each is deleted after its run";
    EXPECT_TRUE(window->findChildren<UserDefinedManagerDlg*>().isEmpty());
    EXPECT_TRUE(window->findChildren<AboutDlg*>().isEmpty());
}
