// The weight of a device row's columns and when the row asks to be repainted.

#include "MyBoldViewItem.h"

#include <QFont>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(BoldViewItem, EnteredColumnsTakeTheirWeightAndOnlyAChangeRepaints)
{
    QTreeWidget list;
    list.setColumnCount(3);
    auto* row = new MyBoldViewItem(&list, "a", "b", "c");
    // The spy counts dataChanged of the list's model, the signal that makes the view repaint a
    // row.
    QSignalSpy repaints(list.model(), &QAbstractItemModel::dataChanged);

    row->setBold(false, 1);
    EXPECT_EQ(repaints.count(), 0) << "a new column set normal is no change";
    row->setBold(true, 2);
    EXPECT_EQ(repaints.count(), 1);
    // The same weight a second time must not signal again, so the count stays at 1.
    row->setBold(true, 2);
    EXPECT_EQ(repaints.count(), 1);

    // An invalid variant differs from a normal font: column 1 was entered as normal and therefore
    // holds a font of its own.
    EXPECT_FALSE(row->data(0, Qt::FontRole).isValid()) << "columns not entered keep the list's font";
    EXPECT_EQ(row->data(1, Qt::FontRole).value<QFont>().weight(), QFont::Normal);
    EXPECT_EQ(row->data(2, Qt::FontRole).value<QFont>().weight(), QFont::Bold);
    EXPECT_EQ(row->text(2), "c");
}
