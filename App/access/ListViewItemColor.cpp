/*
 * Places a list row at a chosen position and answers the view's queries for its background and
 * font from its own fields, leaving other roles to SortedListViewItem.
 */
#include "ListViewItemColor.h"

#include <QBrush>
#include <QFont>
#include <QTreeWidget>

CListViewItemColor::CListViewItemColor(QTreeWidget* list, QTreeWidgetItem* after) : SortedListViewItem(list)
{
    // SortedListViewItem appends; move the row to its place.
    if (list) {
        list->takeTopLevelItem(list->indexOfTopLevelItem(this));
        // The index of after is read once this row is out: with A, B and this row, placing it
        // after A gives 0 + 1 = 1, so A, this, B. An item not in the list gives -1 + 1 = 0, the
        // top.
        list->insertTopLevelItem(after ? list->indexOfTopLevelItem(after) + 1 : 0, this);
    }
}

CListViewItemColor::CListViewItemColor(QTreeWidget* list) : SortedListViewItem(list) {}

CListViewItemColor::CListViewItemColor(QTreeWidgetItem* parent, QTreeWidgetItem* after) : SortedListViewItem(parent)
{
    if (parent) {
        parent->takeChild(parent->indexOfChild(this));
        parent->insertChild(after ? parent->indexOfChild(after) + 1 : 0, this);
    }
}

QVariant CListViewItemColor::data(int column, int role) const
{
    if (role == Qt::BackgroundRole)
        return QBrush(m_backgrounds.value(column, QColor(Qt::white)));
    if (role == Qt::FontRole && column == 0 && bold) {
        // Starts from the tree's font so that only the weight differs from the other rows.
        QFont font = treeWidget() ? treeWidget()->font() : QFont();
        font.setBold(true);
        return font;
    }
    return SortedListViewItem::data(column, role);
}
