// The device tree's rows by path: a lookup answers as the search in tree
// order would, for rows deleted by whoever deletes them, for repeated paths
// and for card paths, which the index leaves to the search.
#include "TreeRowIndex.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kPathColumn = 1;

const QString kArea = QStringLiteral("0/{A0000000-0000-0000-0000-000000000001}");
const QString kDevice = QStringLiteral("1/{D0000000-0000-0000-0000-000000000001}");
const QString kAmp = QStringLiteral("2/{E0000000-0000-0000-0000-000000000001}");
const QString kCard = QStringLiteral("3/1/2");
const QString kFolder = QStringLiteral("4/{00000000-0000-0000-0000-000000000000}");

// The search the index stands in for.
QTreeWidgetItem* searched(QTreeWidget& view, const QString& path)
{
    const QList<QTreeWidgetItem*> found =
        view.findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, kPathColumn);
    return found.isEmpty() ? nullptr : found.first();
}

class TreeRowIndexTest : public ::testing::Test {
protected:
    TreeRowIndexTest() { view.setColumnCount(kPathColumn + 1); }

    template <class Parent>
    QTreeWidgetItem* row(Parent* parent, const QString& path)
    {
        auto* made = new IndexedTreeRow(index, parent, path, QString(), QString());
        made->setText(kPathColumn, path);
        index->add(made);
        return made;
    }

    // What the view's lookup gives: the index where it covers the path.
    QTreeWidgetItem* lookup(const QString& path)
    {
        return index->covers(path) ? index->find(path) : searched(view, path);
    }

    void expectAsSearched(const QStringList& paths)
    {
        for (const QString& path : paths) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(lookup(path), searched(view, path));
        }
    }

    QTreeWidget view;
    std::shared_ptr<TreeRowIndex> index = std::make_shared<TreeRowIndex>(kPathColumn);
};

} // namespace

TEST_F(TreeRowIndexTest, FindsEveryRowAndForgetsTheRowsDeletedWithTheirParent)
{
    QTreeWidgetItem* area = row(&view, kArea);
    QTreeWidgetItem* device = row(area, kDevice);
    QTreeWidgetItem* amp = row(device, kAmp);
    row(device, kCard);
    QTreeWidgetItem* folder = row(&view, kFolder);
    const QStringList all{kArea, kDevice, kAmp, kCard, kFolder};
    for (const QString& path : {kArea, kDevice, kAmp, kFolder})
        EXPECT_TRUE(index->covers(path)) << path.toStdString();
    EXPECT_FALSE(index->covers(kCard)) << "card keys repeat under every device";
    EXPECT_FALSE(index->covers(QStringLiteral("1/x/y")));
    EXPECT_EQ(index->find(kAmp), amp);
    EXPECT_EQ(index->find(kFolder), folder);
    expectAsSearched(all);

    // Deleting a row deletes its subtree: none of them is found again.
    delete device;
    EXPECT_EQ(index->find(kDevice), nullptr);
    EXPECT_EQ(index->find(kAmp), nullptr);
    expectAsSearched(all);

    // A device row made again under another parent is the one found.
    QTreeWidgetItem* moved = row(folder, kDevice);
    EXPECT_EQ(index->find(kDevice), moved);
    view.clear();
    index->reset();
    expectAsSearched(all);
}

TEST_F(TreeRowIndexTest, APathAddedTwiceIsSearchedInTreeOrder)
{
    QTreeWidgetItem* area = row(&view, kArea);
    QTreeWidgetItem* folder = row(&view, kFolder);
    QTreeWidgetItem* second = row(folder, kDevice);
    QTreeWidgetItem* first = row(area, kDevice);
    EXPECT_FALSE(index->covers(kDevice));
    EXPECT_EQ(lookup(kDevice), first) << "the first row in tree order, as the search finds it";
    delete first;
    EXPECT_EQ(lookup(kDevice), second);
    delete second;
    EXPECT_EQ(lookup(kDevice), nullptr);
}

TEST_F(TreeRowIndexTest, RowsOutlivingTheirIndexLeaveNothing)
{
    QTreeWidgetItem* area = row(&view, kArea);
    index.reset();
    delete area;
    EXPECT_EQ(view.topLevelItemCount(), 0);
}
