#include "SortedCheckListItem.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

namespace {

TEST(SortedCheckListItem, StartsUncheckedAndSortsIdsByValueInAnyColumn)
{
    QTreeWidget list;
    list.setColumnCount(2);
    const char* ids[] = {"10h", "0Ah", "FFh", "05h", "1Fh"};
    for (const char* id : ids) {
        auto* row = new SortedCheckListItem(&list);
        row->setText(1, QString::fromLatin1(id));
        EXPECT_TRUE(row->flags().testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(row->isOn());
        EXPECT_TRUE(row->text(0).isEmpty());
    }
    list.sortItems(1, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        order << list.topLevelItem(i)->text(1);
    EXPECT_EQ(order, QStringList({"05h", "0Ah", "10h", "1Fh", "FFh"}));

    auto* first = static_cast<SortedCheckListItem*>(list.topLevelItem(0));
    first->setOn(true);
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    auto* child = new SortedCheckListItem(first, QStringLiteral("Child"));
    EXPECT_EQ(child->parent(), first);
    EXPECT_EQ(child->checkState(0), Qt::Unchecked);
    EXPECT_EQ(child->text(0), "Child");
}

} // namespace
