// The overwrite question and the result box: their forms as stock tools read
// them, the answers of the four buttons, of Escape and of the close button,
// the texts they are given, and a picture of each for a person to look at.
#include "OverwriteMessageBox.h"
#include "ResultMessageDlg.h"
#include "TestPaths.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives both dialogs through show() and direct clicks, not exec(), so no test waits in a modal
// loop. One test loads the .ui files at run time and compares them with the compiled dialogs, one
// closes the overwrite box in six ways, and one fills in texts and saves pictures. The pictures go
// through saveShot, which creates the folder if needed and hides the widget again once it is
// grabbed.
void saveShot(QWidget& widget, const char* name)
{
    widget.show();
    const QString folder = QString::fromUtf8(TARNEL_LIBRARY_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
    widget.hide();
}

} // namespace

TEST(LibraryBoxes, FormsLoadWithTheBoxesWidgets)
{
    OverwriteMessageBox overwrite;
    ResultMessageDlg result;
    const struct {
        const char* file;
        const QWidget* dialog;
    } forms[] = {{"OverwriteMessageBox.ui", &overwrite}, {"ResultMessageDlg.ui", &result}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        QFile file(QString::fromUtf8(TARNEL_LIBRARY_FORMS) + QLatin1Char('/') + QLatin1String(form.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        std::unique_ptr<QWidget> loaded(loader.load(&file));
        // The loader returns null for a form it cannot build, so the test must stop here before
        // the pointer is dereferenced below.
        ASSERT_TRUE(loaded) << loader.errorString().toStdString();
        EXPECT_EQ(loaded->objectName(), form.dialog->objectName());
        EXPECT_EQ(namedWidgets(*loaded), namedWidgets(*form.dialog));
    }
    EXPECT_EQ(overwrite.windowTitle(), QStringLiteral("Tarnel"));
    // Equal minimum and maximum sizes fix the box at 370 by 90, so longer texts cannot make it
    // grow.
    EXPECT_EQ(overwrite.minimumSize(), QSize(370, 90));
    EXPECT_EQ(overwrite.maximumSize(), QSize(370, 90));
    EXPECT_EQ(overwrite.overwriteWarningText->text(),
              QStringLiteral("Saving the file will overwrite the same name file on disk."));
    EXPECT_EQ(overwrite.yesAllButton->shortcut(), QKeySequence(QStringLiteral("Alt+A")));
    EXPECT_EQ(result.windowTitle(), QStringLiteral("Form1"));
    EXPECT_GE(result.width(), 186);
    EXPECT_GE(result.height(), 176);
}

// The dialog result alone is too coarse for a caller: Yes and Yes All both end as Accepted, No and
// Cancel both as Rejected. Only answer() tells them apart, and Escape and the close button must
// count as Cancel, not as No.
TEST(LibraryBoxes, EachWayOfClosingTheOverwriteBoxGivesItsAnswer)
{
    OverwriteMessageBox box;
    const struct {
        const char* what;
        std::function<void()> act;
        int answer;
        int result;
    } cases[] = {
        {"Yes", [&] { box.yesButton->click(); }, OverwriteMessageBox::Yes, QDialog::Accepted},
        {"Yes All", [&] { box.yesAllButton->click(); }, OverwriteMessageBox::YesAll, QDialog::Accepted},
        {"No", [&] { box.noButton->click(); }, OverwriteMessageBox::No, QDialog::Rejected},
        {"Cancel", [&] { box.cancelButton->click(); }, OverwriteMessageBox::Cancel, QDialog::Rejected},
        {"Escape", [&] { QTest::keyClick(&box, Qt::Key_Escape); }, OverwriteMessageBox::Cancel, QDialog::Rejected},
        {"the close button", [&] { box.close(); }, OverwriteMessageBox::Cancel, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A Yes before each case, so that an answer left over shows.
        box.show();
        box.yesButton->click();
        // The Yes click has hidden the box. Without showing it again, the visibility check at the
        // end would pass even if the case closed nothing.
        box.show();
        c.act();
        EXPECT_EQ(box.answer(), c.answer);
        EXPECT_EQ(box.result(), c.result);
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(LibraryBoxes, TheBoxesShowTheirTexts)
{
    OverwriteMessageBox overwrite;
    overwrite.setWindowTitle(QStringLiteral("Tarnel"));
    overwrite.setDialogText(QStringLiteral("File already exists. Overwrite?"), QStringLiteral("' Speaker_H.ce2 '"));
    EXPECT_EQ(overwrite.fileNameText->text(), QStringLiteral("' Speaker_H.ce2 '"));
    EXPECT_EQ(overwrite.fileNameText->alignment(), Qt::AlignCenter);
    EXPECT_EQ(overwrite.overwriteWarningText->alignment(), Qt::AlignCenter);
    // A null pixmap here would mean that the icon was not found at run time, which the label
    // itself does not report.
    EXPECT_FALSE(overwrite.pixmapLabel1->pixmap().isNull());
    saveShot(overwrite, "OverwriteMessageBox.png");

    ResultMessageDlg result;
    result.setWindowTitle(QStringLiteral("Tarnel"));
    // A file name is shown as it is, never as markup.
    result.setResultText(QStringLiteral("Conversion successful."), QStringLiteral("A_H.ce2\n<b>A_L</b>.ce2"));
    EXPECT_EQ(result.messageLabel->text(), QStringLiteral("Conversion successful."));
    // Had the text been taken as HTML, toPlainText would return it without the b tags, so finding
    // them here proves that it was set as plain text.
    EXPECT_EQ(result.resultTextBox->toPlainText(), QStringLiteral("A_H.ce2\n<b>A_L</b>.ce2"));
    EXPECT_TRUE(result.resultTextBox->isReadOnly());
    saveShot(result, "ResultMessageDlg.png");
    result.show();
    result.okButton->click();
    EXPECT_EQ(result.result(), QDialog::Accepted);
}
