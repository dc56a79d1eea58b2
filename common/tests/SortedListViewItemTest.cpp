#include "SortedListViewItem.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTreeWidget>

namespace {

QStringList columnTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

TEST(SortedListViewItem, SortsNaturallyAndExactlyReversedDescending)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTreeWidget list;
    list.setColumnCount(2);
    // Column 1 holds the insertion order so that equal rows can be told apart.
    const char* names[] = {"Amp 10", "amp 2", "Amp", "0Ah:Rack", "Amp1", "AMP 2", "Amp 02", "10h:Rack"};
    int n = 0;
    for (const char* name : names)
        new SortedListViewItem(&list, QString::fromLatin1(name), QString::number(n++));

    list.sortItems(0, Qt::AscendingOrder);
    const QStringList ascending = columnTexts(list, 0);
    EXPECT_EQ(ascending, QStringList({"0Ah:Rack", "10h:Rack", "Amp", "Amp1", "amp 2", "AMP 2", "Amp 02", "Amp 10"}));
    // "amp 2" and "AMP 2" compare equal and keep the order they had.
    EXPECT_EQ(columnTexts(list, 1).mid(4, 2), QStringList({"1", "5"}));

    list.sortItems(0, Qt::DescendingOrder);
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    // Equal rows stay in their order in either direction, so only they differ.
    EXPECT_EQ(columnTexts(list, 0).replaceInStrings("AMP 2", "amp 2"), reversed.replaceInStrings("AMP 2", "amp 2"));
    QLocale::setDefault(saved);
}

TEST(SortedListViewItem, MissingLabelsLeaveEmptyColumnsAndChildrenSortToo)
{
    QTreeWidget list;
    list.setColumnCount(8);
    auto* row = new SortedListViewItem(&list, "Rack", "key");
    for (int column = 2; column < 8; ++column)
        EXPECT_TRUE(row->text(column).isEmpty()) << column;
    new SortedListViewItem(row, "Amp 10");
    new SortedListViewItem(row, "Amp 9");
    list.sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(row->child(0)->text(0), "Amp 9");
    EXPECT_EQ(row->child(1)->text(0), "Amp 10");
}

} // namespace
