// The choice of the files added to a library, on temporary project and user
// library folders: what the tree offers, how a tick spreads, what Browse adds,
// and which paths the caller gets.

#include "FormTexts.h"
#include "SPLibrarySelectDlg.h"
#include "SortedCheckListItem.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Checks the choice of library files on a temporary folder tree, with the file chooser replaced by
// the paths a test puts in picks. A test first makes its files, then hands the folders to the
// dialog, then ticks rows or presses buttons. The tree is read back as flat text, so one
// comparison covers the rows, their depth and their ticks, while selectedFiles() shows what a
// caller would get.
class PickingDialog : public SPLibrarySelectDlg {
public:
    QStringList picks;

protected:
    QStringList browseFiles() override { return picks; }
};

class AddItem : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The file is empty, so a row can depend only on its name and place. The path returned is in
    // the form selectedFiles() gives back.
    QString touch(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Finds the first row of that text in tree order, so a test that clicks by name needs names
    // that occur once. A missing row is reported here and gives null, which click() checks for.
    QTreeWidgetItem* row(const QString& text) const
    {
        for (QTreeWidgetItemIterator it(dialog.listViewSpLibrary); *it; ++it) {
            if ((*it)->text(0) == text)
                return *it;
        }
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }

    // The rows as "<depth><text>:<on>", in tree order.
    QStringList rows() const
    {
        QStringList seen;
        for (QTreeWidgetItemIterator it(dialog.listViewSpLibrary); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            // A row two levels down reads "--u.ce2:0". Only a full tick counts as 1; a partly
            // checked box would read as 0.
            seen << QString(depth, '-') + (*it)->text(0) + ':' + ((*it)->checkState(0) == Qt::Checked ? "1" : "0");
        }
        return seen;
    }

    // As a click or the space key turns a row's box over.
    void click(const QString& text)
    {
        QTreeWidgetItem* item = row(text);
        ASSERT_NE(item, nullptr);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    QString user() const { return dir.filePath("user"); }
    QString oneWay(const QString& name) const { return "user/Library/SpkProc/Speaker Processor  1 Way/" + name; }

    // Declared before the dialog, so the dialog is destroyed first, while its folders still exist.
    QTemporaryDir dir;
    PickingDialog dialog;
};

} // namespace

TEST_F(AddItem, TheTreeOffersComponentLibrariesOfBothFolders)
{
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui_SPLibrarySelectDlg>()));
    touch("project/b.CEP");
    touch("project/a.ce2");
    // This file must not appear, whereas the folder Empty gets a row although it holds no library.
    // The .CEP above shows that the case of the ending does not matter.
    touch("project/list.sla");
    touch("project/Empty/readme.txt");
    touch(oneWay("Maker/u.ce2"));
    dialog.setProjectLibrary(dir.filePath("project"));
    dialog.setUserLibrary(user());
    EXPECT_EQ(rows(), (QStringList{"Project Library:0", "-a.ce2:0", "-b.CEP:0", "-Empty:0", "User Library:0",
                                   "-Maker:0", "--u.ce2:0"}));
    EXPECT_TRUE(dialog.selectedFiles().isEmpty());

    dialog.show();
    const QString folder = QString::fromUtf8(TARNEL_LIBRARY_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(folder + "/SPLibrarySelectDlg.png"));
}

TEST_F(AddItem, AMissingUserFolderStillGivesItsRow)
{
    dialog.setUserLibrary(dir.filePath("nowhere"));
    EXPECT_EQ(rows(), QStringList{"User Library:0"});
}

TEST_F(AddItem, ATickSpreadsDownAndUpAndAFolderGivesItsFiles)
{
    const QString a = touch("project/M/a.ce2");
    const QString b = touch("project/M/b.ce2");
    dialog.setProjectLibrary(dir.filePath("project"));

    click("M");
    EXPECT_EQ(rows(), (QStringList{"Project Library:1", "-M:1", "--a.ce2:1", "--b.ce2:1"}));
    EXPECT_EQ(dialog.selectedFiles(), (QStringList{a, b})) << "files, not the folder";

    // A folder stays ticked while at least one of its files is, so clearing a.ce2 changes nothing
    // above it. Clearing b.ce2 as well clears both levels.
    click("a.ce2");
    EXPECT_EQ(rows(), (QStringList{"Project Library:1", "-M:1", "--a.ce2:0", "--b.ce2:1"}));
    click("b.ce2");
    EXPECT_EQ(rows(), (QStringList{"Project Library:0", "-M:0", "--a.ce2:0", "--b.ce2:0"}));
    // Going up, one ticked file ticks its folders, but that does not spread down again to b.ce2.
    click("a.ce2");
    EXPECT_EQ(rows(), (QStringList{"Project Library:1", "-M:1", "--a.ce2:1", "--b.ce2:0"}));
    EXPECT_EQ(dialog.selectedFiles(), QStringList{a});
}

TEST_F(AddItem, BrowseTicksAKnownRowAndAddsOthersAndCancelGivesNothing)
{
    const QString known = touch("project/k.ce2");
    const QString other = touch("elsewhere/o.cep");
    dialog.setProjectLibrary(dir.filePath("project"));
    dialog.picks = {known, other};
    dialog.pushButtonAddFolder->click();
    // The known file ticks its own row and is not added twice; the other gets a ticked row at the
    // top level. Unlike a click, this leaves the row above k.ce2 unticked.
    EXPECT_EQ(rows(), (QStringList{"Project Library:0", "-k.ce2:1", "o.cep:1"}));
    EXPECT_EQ(dialog.selectedFiles(), (QStringList{known, other}));

    // The ticks are still in the tree, but after Cancel the caller must get no path.
    dialog.pushButtonCancel->click();
    EXPECT_TRUE(dialog.selectedFiles().isEmpty());
}
