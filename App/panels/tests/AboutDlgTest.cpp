// The about box: the version as the application object holds it, the
// program's icon and a size that cannot change.
#include "AboutDlg.h"

#include <QApplication>
#include <QLayout>

#include <gtest/gtest.h>

// The version comes from the application property, so a null document is enough. At most one
// leading character goes: "VV1.4" keeps its second V, and "V" alone leaves an empty text.
TEST(AboutDlg, ShowsTheVersionWithoutOneLeadingNonDigit)
{
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {
        {"V1.4", "1.4"}, {"1.4", "1.4"}, {"VV1.4", "V1.4"}, {"", ""}, {"V", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Set before the dialog is built and setDocument called, so that this case's version is
        // the one read.
        qApp->setProperty("version", QString::fromLatin1(c.version));
        AboutDlg dialog;
        EXPECT_TRUE(dialog.setDocument(nullptr));
        EXPECT_EQ(dialog.textLabelVer->text(), QLatin1String(c.shown));
    }
}

TEST(AboutDlg, HasItsTextsAndIconAndCannotBeResized)
{
    AboutDlg dialog;
    dialog.setVersion();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(dialog.textLabelName->text(), QStringLiteral("Tarnel  Version"));
    EXPECT_FALSE(dialog.textLabelCopy->text().isEmpty());
    EXPECT_FALSE(dialog.textLabel1Reserved->text().isEmpty());
    EXPECT_EQ(dialog.pushButtonOK->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
    EXPECT_FALSE(dialog.txtLblIconPix->pixmap().isNull());
    EXPECT_GE(dialog.txtLblIconPix->minimumWidth(), 50);
    EXPECT_GE(dialog.width(), 391);
    EXPECT_GE(dialog.height(), 119);
    // Equal minimum and maximum sizes fix the dialog, so the resize by 100 pixels each way below
    // must leave it unchanged.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const QSize before = dialog.size();
    dialog.resize(before + QSize(100, 100));
    EXPECT_EQ(dialog.size(), before);
    // The click also ends the dialog, so it comes after the size checks.
    dialog.pushButtonOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
