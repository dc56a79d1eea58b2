#include "SortedRows.h"

#include "CustomCheckListItem.h"
#include "SortedCheckListItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Column 0 is an ID, column 1 a label; column 2 names the row so that equal
// rows can be told apart.
constexpr int NameColumn = 2;

using MakeRow = QTreeWidgetItem* (*)();

QTreeWidgetItem* checkRow()
{
    return new SortedCheckListItem(static_cast<QTreeWidget*>(nullptr));
}

QTreeWidgetItem* customRow()
{
    return new CCustomCheckListItem(static_cast<QTreeWidget*>(nullptr), QString(), CCustomCheckListItem::CheckBox);
}

void setUpList(QTreeWidget& list)
{
    list.setColumnCount(3);
    list.setHeaderLabels({"ID", "Label", "Name"});
    list.resize(400, 300);
    list.show();
}

QTreeWidgetItem* rowNamed(QTreeWidget& list, const QString& name)
{
    const QList<QTreeWidgetItem*> found = list.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, NameColumn);
    return found.value(0);
}

QString orderOf(const QTreeWidgetItem* parent)
{
    QStringList rows;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* row = parent->child(i);
        rows << row->text(NameColumn) + (row->childCount() ? "(" + orderOf(row) + ")" : QString());
    }
    return rows.join(' ');
}

QString textOf(const QString& word)
{
    return word == "-" ? QString() : word;
}

// One step, as the same words on both lists:
//   "+a 5 Amp"    a new top-level row a with ID 5 and label Amp
//   "+a/c 3 Amp"  a new child row c of a
//   "=c 0 7"      column 0 of row c becomes 7 ("-" for an empty text)
//   "^1"          a click on the header of column 1
void apply(QTreeWidget& list, bool ours, MakeRow make, const QString& step)
{
    const QStringList words = step.mid(1).split(' ');
    if (step.startsWith('+')) {
        const QStringList path = words[0].split('/');
        QTreeWidgetItem* row = make();
        row->setText(0, textOf(words[1]));
        row->setText(1, textOf(words[2]));
        row->setText(NameColumn, path.last());
        QTreeWidgetItem* parent = path.size() > 1 ? rowNamed(list, path[0]) : list.invisibleRootItem();
        ASSERT_TRUE(parent);
        if (ours)
            SortedRows::insertSorted(parent, row);
        else
            parent->addChild(row);
    } else if (step.startsWith('=')) {
        QTreeWidgetItem* row = rowNamed(list, words[0]);
        ASSERT_TRUE(row);
        row->setText(words[1].toInt(), textOf(words[2]));
    } else {
        QHeaderView* header = list.header();
        const int column = words[0].toInt();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
}

struct OrderCase {
    const char* name;
    QStringList steps;
};

const OrderCase orderCases[] = {
    {"equal IDs ascending",
     {"+a 5 p", "+b 3 q", "+c 5 r", "+d 10 s", "+e 3 t", "+f - u", "+g 5 v", "=c 0 3", "=b 0 12", "=e 0 3", "=a 0 5",
      "=d 0 1", "=g 0 -", "=f 0 12", "+h 12 w", "=a 0 4"}},
    {"descending",
     {"+a 5 p", "+b 3 q", "^0", "+c 5 r", "+d 10 s", "+e 3 t", "+f 10 u", "=c 0 3", "=b 0 10", "=a 0 11", "=e 0 3",
      "^0", "+g 10 v"}},
    {"another column and back",
     {"+a 5 amp", "+b 3 Amp", "+c 4 rack", "^1", "+d 1 AMP", "+e 2 amp 2", "+f 9 Amp 10", "=c 1 amp", "=a 1 zz", "^1",
      "+g 0 amp", "=e 1 Amp", "^0", "+h 4 x"}},
    {"natural order of IDs", {"+a 10 p", "+b 9 q", "+c 0Ah r", "+d 05h s", "+e 10h t", "+f 9 u", "=a 0 05h", "=e 0 9"}},
    {"child rows",
     {"+a 2 p", "+b 1 q", "+a/c 5 m", "+a/d 5 m", "+a/e 3 n", "+b/f - z", "+b/g - y", "=d 0 1", "=a 0 0", "^1",
      "+a/h 4 m", "=h 1 a", "+b/i - x", "=c 1 zz", "^1", "+a/j 6 m", "^0"}},
};

class SortedRowsOrder : public ::testing::TestWithParam<MakeRow> {};

// Qt's own sorting is the reference: each step is taken on a list that sorts
// itself and on one kept sorted, and both must show the same rows in the
// same order under the same indicator.
TEST_P(SortedRowsOrder, FollowsQtsOwnSorting)
{
    for (const OrderCase& orderCase : orderCases) {
        SCOPED_TRACE(orderCase.name);
        QTreeWidget reference;
        setUpList(reference);
        reference.setSortingEnabled(true);
        reference.sortItems(0, Qt::AscendingOrder);
        QTreeWidget kept;
        setUpList(kept);
        SortedRows::keepListSorted(&kept);
        kept.sortItems(0, Qt::AscendingOrder);
        for (const QString& step : orderCase.steps) {
            SCOPED_TRACE(step.toStdString());
            apply(reference, false, GetParam(), step);
            apply(kept, true, GetParam(), step);
            // The reference's pending sort runs.
            QCoreApplication::processEvents();
            ASSERT_EQ(orderOf(kept.invisibleRootItem()).toStdString(),
                      orderOf(reference.invisibleRootItem()).toStdString());
            EXPECT_EQ(kept.header()->sortIndicatorSection(), reference.header()->sortIndicatorSection());
            EXPECT_EQ(kept.header()->sortIndicatorOrder(), reference.header()->sortIndicatorOrder());
        }
        EXPECT_FALSE(kept.isSortingEnabled());
        EXPECT_TRUE(kept.header()->isSortIndicatorShown());
    }
}

INSTANTIATE_TEST_SUITE_P(BothRowKinds, SortedRowsOrder, ::testing::Values(&checkRow, &customRow));

// A moved row leaves the list and comes back: what the view keeps of it and
// of its children comes back with it, and the list tells of no change.
TEST(SortedRows, AMovedRowKeepsItsSelectionOpenStateAndCurrentRow)
{
    QTreeWidget list;
    setUpList(list);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    SortedRows::keepListSorted(&list);
    list.sortItems(0, Qt::AscendingOrder);
    for (const char* step : {"+a 1 p", "+b 2 q", "+c 3 r", "+b/d 1 s", "+b/e 2 t", "+b/f 3 u"})
        apply(list, true, &customRow, step);
    QTreeWidgetItem* moved = rowNamed(list, "b");
    moved->setExpanded(true);
    rowNamed(list, "e")->setSelected(true);
    rowNamed(list, "f")->setHidden(true);
    rowNamed(list, "d")->setFirstColumnSpanned(true);
    list.setCurrentItem(rowNamed(list, "d"), 0, QItemSelectionModel::NoUpdate);
    list.scrollToTop();
    QSignalSpy selection(&list, &QTreeWidget::itemSelectionChanged);
    QSignalSpy current(&list, &QTreeWidget::currentItemChanged);

    moved->setText(0, "9");

    EXPECT_EQ(orderOf(list.invisibleRootItem()), "a c b(d e f)");
    EXPECT_TRUE(moved->isExpanded());
    EXPECT_TRUE(rowNamed(list, "e")->isSelected());
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_TRUE(rowNamed(list, "f")->isHidden());
    EXPECT_TRUE(rowNamed(list, "d")->isFirstColumnSpanned());
    EXPECT_EQ(list.currentItem(), rowNamed(list, "d"));
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(current.count(), 0);

    // A change that leaves the row in place, or of another column, moves nothing.
    moved->setText(0, "3");
    moved->setText(1, "a");
    EXPECT_EQ(orderOf(list.invisibleRootItem()), "a c b(d e f)");
}

} // namespace
