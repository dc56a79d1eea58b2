// The category names editor on small lists: what each view shows, which names
// OK writes back, the pair of view buttons, and that nothing reaches a list
// before OK and getSetup.

#include "FormTexts.h"
#include "LibListManager.h"
#include "SPLibCategory.h"
#include "TestPaths.h"

#include <QDir>
#include <QTableWidgetItem>

#include <gtest/gtest.h>

namespace {

using Kind = CLibListManager::Kind;

// Makers "none", "A", "B"; A has two series, B one.
void fillTwoMakers(CLibListManager& list)
{
    list.setCategoryList(Kind::Makers, 0, {"none", "A", "B"});
    list.setCategoryList(Kind::Series, 1, {"none", "x", "y"});
    list.setCategoryList(Kind::Series, 2, {"none", "z"});
}

// The table as rows of cell texts, "-" for a cell without an item.
QStringList cells(const QTableWidget* table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("-"));
        rows << row.join('|');
    }
    return rows;
}

void edit(QTableWidget* table, int row, int column, const QString& text)
{
    ASSERT_NE(table->item(row, column), nullptr);
    table->item(row, column)->setText(text);
}

} // namespace

TEST(LibCategory, OnlyNoneGivesAnEmptyMakerViewAndWritesNone)
{
    CLibListManager source;
    SPLibCategory dialog;
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui_SPLibCategory>()));
    dialog.initSetup(&source);
    EXPECT_TRUE(dialog.pushButtonCtgr1->isChecked());
    EXPECT_FALSE(dialog.pushButtonCtgr2->isChecked());
    EXPECT_EQ(dialog.tableCategory->rowCount(), 0);
    dialog.pushButton1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    CLibListManager target;
    target.setCategoryList(Kind::Series, 0, {"none", "kept?"});
    dialog.getSetup(&target);
    EXPECT_EQ(target.categoryList(Kind::Makers, 0), QStringList{"none"});
    EXPECT_EQ(target.categoryList(Kind::Series, 0), QStringList{"none"});
}

TEST(LibCategory, RenamingAMakerRowRenamesThatMakerOnly)
{
    CLibListManager source;
    fillTwoMakers(source);
    SPLibCategory dialog;
    dialog.initSetup(&source);
    EXPECT_EQ(cells(dialog.tableCategory), (QStringList{"A", "B"}));
    EXPECT_EQ(dialog.tableCategory->horizontalHeaderItem(0)->text(), "Category1");

    edit(dialog.tableCategory, 0, 0, "C");
    // Pressing the button that is on keeps it on and the edit in place.
    dialog.pushButtonCtgr1->click();
    EXPECT_TRUE(dialog.pushButtonCtgr1->isChecked());
    EXPECT_FALSE(dialog.pushButtonCtgr2->isChecked());
    EXPECT_EQ(cells(dialog.tableCategory), (QStringList{"C", "B"}));

    dialog.pushButton1->click();
    EXPECT_EQ(source.categoryList(Kind::Makers, 0), (QStringList{"none", "A", "B"})) << "only getSetup writes";
    CLibListManager target;
    fillTwoMakers(target);
    dialog.getSetup(&target);
    EXPECT_EQ(target.categoryList(Kind::Makers, 0), (QStringList{"none", "C", "B"}));
    EXPECT_EQ(target.categoryList(Kind::Series, 1), (QStringList{"none", "x", "y"}));
}

// The series view has a row for every series of the longest list; a shorter
// list's lower cells stay empty and are not written as series of their own.
TEST(LibCategory, SeriesEditedInTheirViewSurviveOk)
{
    CLibListManager source;
    fillTwoMakers(source);
    SPLibCategory dialog;
    dialog.initSetup(&source);
    edit(dialog.tableCategory, 1, 0, "Bee");

    dialog.pushButtonCtgr2->click();
    EXPECT_FALSE(dialog.pushButtonCtgr1->isChecked());
    EXPECT_TRUE(dialog.pushButtonCtgr2->isChecked());
    EXPECT_EQ(cells(dialog.tableCategory), (QStringList{"x|z", "y|-"}));
    EXPECT_EQ(dialog.tableCategory->horizontalHeaderItem(1)->text(), "Bee") << "columns named by maker";
    edit(dialog.tableCategory, 1, 0, "w");
    edit(dialog.tableCategory, 0, 1, "q");

    // Through the maker view and back: the series edits are kept.
    dialog.pushButtonCtgr1->click();
    EXPECT_EQ(cells(dialog.tableCategory), (QStringList{"A", "Bee"}));
    dialog.pushButtonCtgr2->click();
    EXPECT_EQ(cells(dialog.tableCategory), (QStringList{"x|q", "w|-"}));

    const QString folder = QString::fromUtf8(TARNEL_LIBRARY_SCREENSHOTS);
    QDir().mkpath(folder);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(folder + "/SPLibCategory.png"));

    dialog.pushButton1->click();
    CLibListManager target;
    fillTwoMakers(target);
    dialog.getSetup(&target);
    EXPECT_EQ(target.categoryList(Kind::Makers, 0), (QStringList{"none", "A", "Bee"}));
    EXPECT_EQ(target.categoryList(Kind::Series, 1), (QStringList{"none", "x", "w"}));
    EXPECT_EQ(target.categoryList(Kind::Series, 2), (QStringList{"none", "q"}));
}

TEST(LibCategory, CancelAfterEditsWritesNothing)
{
    CLibListManager source;
    fillTwoMakers(source);
    SPLibCategory dialog;
    dialog.initSetup(&source);
    edit(dialog.tableCategory, 0, 0, "C");
    dialog.pushButton2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(source.categoryList(Kind::Makers, 0), (QStringList{"none", "A", "B"}));
}
