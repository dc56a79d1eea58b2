#pragma once
// Keeps the rows of a QTreeWidget in the order of its header's sort indicator
// without Qt's own sorting, which sorts the whole tree again for every row
// inserted and for every sort-column text changed while such a sort is
// pending. Rows compare by their operator<, in the column and direction of
// the header's indicator, and end where Qt's sorting puts them:
// - a new row goes after its equals, where a stable sort puts a row added
//   last;
// - a row whose sort-column text changed stays where it is if it still fits
//   between its neighbours, and otherwise moves alone to before its new
//   equals, as Qt's sorting of one changed row moves it; its selection, open
//   state, hidden state and the current row go with it (a cell widget or an
//   open persistent editor of the row does not: lists that move such rows
//   are not for this helper);
// - a header click sorts the whole tree, every level, in the clicked order.
// GUI thread.

#include <QList>

class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

namespace SortedRows {

// Turns Qt's sorting of list off and keeps its rows sorted in its place: the
// header stays clickable and shows its indicator, a click sorts the whole
// tree, and a row whose text in the sort column changes is moved. New rows
// join through insertSorted or are put in place with placeSorted.
void keepListSorted(QTreeWidget* list);

// Inserts item, which is in no list yet, among the children of parent (the
// list's invisibleRootItem() for a top-level row) at its place. item's
// operator< is asked with a listed row as its argument: it must read the
// sort column from the list of either row (SortedListViewItem and
// CCustomCheckListItem do).
void insertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item);

// Moves item, a row of a list that has just joined its parent, to its place
// among its siblings.
void placeSorted(QTreeWidgetItem* item);

// Moves the rows first to last of list, whose texts of roles changed (all
// roles when empty), to their places if the change touched the sort column.
void keepSorted(QTreeWidget* list, const QModelIndex& first, const QModelIndex& last, const QList<int>& roles);

// Whether left comes before right in list's present order.
[[nodiscard]] bool ordersBefore(const QTreeWidget* list, const QTreeWidgetItem* left, const QTreeWidgetItem* right);

} // namespace SortedRows
