#include "SortedCheckListItem.h"

namespace {

// The check state must be set once for the view to draw the box at all.
void makeCheckable(QTreeWidgetItem* item)
{
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
}

} // namespace

SortedCheckListItem::SortedCheckListItem(QTreeWidget* parent, const QString& text) : SortedListViewItem(parent, text)
{
    makeCheckable(this);
}

SortedCheckListItem::SortedCheckListItem(QTreeWidgetItem* parent, const QString& text)
    : SortedListViewItem(parent, text)
{
    makeCheckable(this);
}

SortedCheckListItem::~SortedCheckListItem() = default;
