// Pictures of the three dialogs as a user sees them, beside the build's other
// screenshots, for a look at their layout.
#include "AboutDlg.h"
#include "PanelsTestSupport.h"
#include "PreferencesDlg.h"
#include "TestPaths.h"
#include "UserDefinedManagerDlg.h"

#include <QApplication>
#include <QDir>

class PanelsScreenshot : public PanelFixture {
};

TEST_F(PanelsScreenshot, EveryDialogIsGrabbed)
{
    const QDir out(QString::fromUtf8(TARNEL_PANELS_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    {
        PreferencesDlg dialog;
        ASSERT_TRUE(dialog.setDocument(&*host));
        dialog.show();
        for (int tab = 0; tab < dialog.tabPreferences->count(); ++tab) {
            dialog.tabPreferences->setCurrentIndex(tab);
            EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("PreferencesDlg%1.png").arg(tab))));
        }
    }
    {
        UserDefinedManagerDlg dialog;
        ASSERT_TRUE(dialog.setup(&*host));
        dialog.tableUserDefine->setCurrentCell(2, 0);
        dialog.pushButtonAdd->click();
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("UserDefinedManagerDlg.png"))));
    }
    {
        qApp->setProperty("version", QStringLiteral("V1.4.1"));
        AboutDlg dialog;
        dialog.setVersion();
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(out.filePath(QStringLiteral("AboutDlg.png"))));
    }
}
