// Pictures of the three dialogs as a user sees them, beside the build's other
// screenshots, for a look at their layout; the preferences with the series
// of the shipped device descriptions.
#include "AboutDlg.h"
#include "CustomControlManagerDlg.h"
#include "CustomControlNewDlg.h"
#include "PanelsTestSupport.h"
#include "PreferencesDlg.h"
#include "TestPaths.h"
#include "UserDefinedManagerDlg.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

class PanelsScreenshot : public PanelFixture {};

TEST_F(PanelsScreenshot, EveryDialogIsGrabbed)
{
    // The folder comes from a compile definition. mkpath(".") creates that folder itself with its
    // parents and also succeeds when it is already there, so a repeated run overwrites the old
    // pictures.
    const QDir out(QString::fromUtf8(TARNEL_PANELS_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    {
        // The shipped descriptions give the meter groups their titles.
        setenv("TARNEL_APPDIR", TARNEL_PANELS_SHIPPED_APPDIR, 1);
        // The group titles are taken in the constructor, so the dialog has to be built between the
        // two setenv() calls. The second call returns to the test's own folder before the document
        // is set.
        PreferencesDlg dialog;
        setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
        EXPECT_EQ(dialog.groupBoxGrx->title(), QStringLiteral("GRx"));
        EXPECT_EQ(dialog.groupBoxHyLm7z->title(), QStringLiteral("Hy/LM-Z"));
        EXPECT_EQ(dialog.groupBoxDwFjQn->title(), QStringLiteral("QN"));
        EXPECT_EQ(dialog.groupBoxRlq->title(), QStringLiteral("RLQ"));
        // Unwraps the optional and passes the host's address; the dialog gets no ownership of it.
        ASSERT_TRUE(dialog.setDocument(&*host));
        dialog.show();
        for (int tab = 0; tab < dialog.tabPreferences->count(); ++tab) {
            // grab() paints only the page that is current, so each tab is selected first. The
            // index goes into the file name, from PreferencesDlg0.png upwards.
            dialog.tabPreferences->setCurrentIndex(tab);
            EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("PreferencesDlg%1.png").arg(tab))));
        }
    }
    {
        // The device and its amp are put into the document before setup(), which loads the dialog
        // from it.
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"));
        addAmp(deviceId(1), ampId(1));
        UserDefinedManagerDlg dialog;
        ASSERT_TRUE(dialog.setup(&*host));
        dialog.tableUserDefine->setCurrentCell(2, 0);
        dialog.pushButtonAdd->click();
        // Row 2 is made current again after the Add click, so the member is added to that row
        // whatever cell the click left current.
        dialog.tableUserDefine->setCurrentCell(2, 0);
        dialog.listViewArea->topLevelItem(0)->child(1)->setSelected(true);
        dialog.pushButtonAddMember->click();
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("UserDefinedManagerDlg.png"))));
    }
    {
        PanelEditor editor;
        // The host keeps a plain pointer to this local object. The dialogs below are declared
        // after the editor and therefore destroyed before it.
        host->editor = &editor;
        for (const char* name : {"Stage", "Panel 10", "Panel 2"}) {
            KXCCPanelInfo panel;
            CoCreateGuid(&panel.record()->id);
            panel.setName(QString::fromLatin1(name));
            // Only "Stage" begins with 'S', so it is stored as open and the two other panels as
            // closed.
            panel.record()->open = name[0] == 'S';
            // A panel is filed under "<area>/<panel>", and the fresh GUID keeps the three paths
            // apart.
            KXStrInfo path(appendPath(guidToString(areaGuid(1)), guidToString(panel.record()->id)));
            ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr));
        }
        {
            CustomControlManagerDlg dialog;
            ASSERT_TRUE(dialog.initialize(&*host));
            dialog.show();
            EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("CustomControlManagerDlg0.png"))));
            dialog.tabWidget->setCurrentIndex(1);
            // The slot is called directly with the first item, which stands for a mouse press; the
            // null position and column 0 are only its arguments.
            dialog.listViewFullScreen_pressed(dialog.listViewFullScreen->topLevelItem(0), QPoint(), 0);
            EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("CustomControlManagerDlg1.png"))));
        }
        CustomControlNewDlg dialog;
        ASSERT_TRUE(dialog.initialize(&*host, 0));
        dialog.lineEditName->setText(QStringLiteral("Front of house"));
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("CustomControlNewDlg.png"))));
        // Cleared before the editor goes out of scope, so that the host never hands out a dangling
        // pointer. From here on a request for the editor fails with E_FAIL.
        host->editor = nullptr;
    }
    {
        // A dynamic property stays on the application object, so tests that run later in this
        // process see it too.
        qApp->setProperty("version", QStringLiteral("V1.4.1"));
        AboutDlg dialog;
        dialog.setVersion();
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("AboutDlg.png"))));
    }
}
