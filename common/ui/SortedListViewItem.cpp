/*
 * Orders list rows by the natural order of one column's texts, so that "2" comes before "10".
 * Sorting code asks operator<, which finds the column through the list and leaves the comparison
 * itself to the virtual compare, where a derived row can order differently. The rows add no data
 * to what QTreeWidgetItem holds.
 */
#include "SortedListViewItem.h"

#include "NaturalOrder.h"

#include <QTreeWidget>

namespace {

QStringList labelList(const QString& l1, const QString& l2, const QString& l3, const QString& l4, const QString& l5,
                      const QString& l6, const QString& l7, const QString& l8)
{
    return {l1, l2, l3, l4, l5, l6, l7, l8};
}

} // namespace

SortedListViewItem::SortedListViewItem(QTreeWidget* parent, const QString& label1, const QString& label2,
                                       const QString& label3, const QString& label4, const QString& label5,
                                       const QString& label6, const QString& label7, const QString& label8)
    : QTreeWidgetItem(parent, labelList(label1, label2, label3, label4, label5, label6, label7, label8))
{
}

SortedListViewItem::SortedListViewItem(QTreeWidgetItem* parent, const QString& label1, const QString& label2,
                                       const QString& label3, const QString& label4, const QString& label5,
                                       const QString& label6, const QString& label7, const QString& label8)
    : QTreeWidgetItem(parent, labelList(label1, label2, label3, label4, label5, label6, label7, label8))
{
}

SortedListViewItem::~SortedListViewItem() = default;

int SortedListViewItem::compare(const QTreeWidgetItem* other, int column, bool /*ascending*/) const
{
    return naturalCompare(text(column), other->text(column));
}

bool SortedListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // A row not yet in a list is placed by comparing it with the list's rows.
    const QTreeWidget* list = treeWidget() ? treeWidget() : other.treeWidget();
    // sortColumn() is -1 while the header shows no sort indicator; such a list, like two rows in
    // no list, compares by column 0. The direction passed on is fixed, as the sorting code
    // reverses an order by swapping the two rows.
    const int column = list ? list->sortColumn() : 0;
    return compare(&other, column < 0 ? 0 : column, true) < 0;
}
