/*
 * Keeps tree rows sorted by moving single rows to places found by binary search. A changed text
 * arrives through the model's dataChanged in keepSorted, which has keepRow test the row against
 * its neighbours and move it only if it no longer fits. New rows come through insertSorted or
 * placeSorted. The comparisons go through ordersBefore, which reads the header's direction at that
 * moment, and the searches rely on the other siblings being in order already.
 */
#include "SortedRows.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace SortedRows {

namespace {

// A top-level row's parent() is null though it has siblings, so the list's invisible root stands
// in; null means the row is in no list.
QTreeWidgetItem* parentOf(QTreeWidgetItem* item)
{
    if (item->parent())
        return item->parent();
    return item->treeWidget() ? item->treeWidget()->invisibleRootItem() : nullptr;
}

// What the view, not the row, keeps of a row: it is lost when the row leaves
// the list, so a moved row and its subtree get it back.
struct RowLook {
    QTreeWidgetItem* row;
    bool expanded;
    bool selected;
    bool hidden;
    bool spanned;
};

// Must run while the subtree is still in the list, since the view answers these queries. The walk
// keeps its own stack instead of recursing.
QList<RowLook> looksOf(QTreeWidgetItem* top)
{
    QList<RowLook> looks;
    QList<QTreeWidgetItem*> pending{top};
    while (!pending.isEmpty()) {
        QTreeWidgetItem* row = pending.takeLast();
        looks.append({row, row->isExpanded(), row->isSelected(), row->isHidden(), row->isFirstColumnSpanned()});
        for (int i = 0; i < row->childCount(); ++i)
            pending.append(row->child(i));
    }
    return looks;
}

bool isWithin(const QTreeWidgetItem* row, const QTreeWidgetItem* top)
{
    for (; row; row = row->parent()) {
        if (row == top)
            return true;
    }
    return false;
}

// to counts the children without the moved row, because the row is taken out before it is
// inserted: in A, B, C, moving A to the end is from 0, to 2.
void moveRow(QTreeWidget* list, QTreeWidgetItem* parent, int from, int to)
{
    QTreeWidgetItem* item = parent->child(from);
    const QList<RowLook> looks = looksOf(item);
    QTreeWidgetItem* current = list->currentItem();
    const bool currentMoves = isWithin(current, item);
    // The row leaves and comes back with all it had: the list tells of no
    // change of selection or current row, nor scrolls to the row.
    const QSignalBlocker quiet(list);
    const bool scrolls = list->hasAutoScroll();
    list->setAutoScroll(false);
    parent->takeChild(from);
    parent->insertChild(to, item);
    for (const RowLook& look : looks) {
        if (look.hidden)
            look.row->setHidden(true);
        if (look.spanned)
            look.row->setFirstColumnSpanned(true);
        if (look.expanded)
            look.row->setExpanded(true);
        if (look.selected)
            look.row->setSelected(true);
    }
    // Taking the row out made the view choose another current row. NoUpdate sets the old one again
    // without touching the selection just restored.
    if (currentMoves && list->selectionModel())
        list->selectionModel()->setCurrentIndex(list->indexFromItem(current), QItemSelectionModel::NoUpdate);
    list->setAutoScroll(scrolls);
}

// The first of parent's children that item orders before, item itself left
// out of the count: where a stable sort puts it after its equals.
int placeAfterEquals(const QTreeWidget* list, QTreeWidgetItem* parent, const QTreeWidgetItem* item, int skipped)
{
    int low = 0;
    int high = parent->childCount() - (skipped >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        // middle counts without the skipped row, at with it: with row 1 skipped, middle 1 is child
        // 2. The result stays in the first count, as moveRow expects.
        const int at = skipped >= 0 && middle >= skipped ? middle + 1 : middle;
        if (ordersBefore(list, item, parent->child(at)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The first of parent's other children that does not order before item:
// before its equals.
int placeBeforeEquals(const QTreeWidget* list, QTreeWidgetItem* parent, const QTreeWidgetItem* item, int skipped)
{
    // Placing a 3 among 1, 3, 3, 5 gives 1 here, where placeAfterEquals gives 3.
    int low = 0;
    int high = parent->childCount() - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int at = middle >= skipped ? middle + 1 : middle;
        if (ordersBefore(list, parent->child(at), item))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void keepRow(QTreeWidget* list, QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = parentOf(item);
    const int at = parent ? parent->indexOfChild(item) : -1;
    if (at < 0)
        return;
    // Equal neighbours count as fitting: in 1, 3, 4, 5 a 4 changed to 3 stays, while a 4 changed
    // to 9 moves behind the 5.
    const bool afterPrevious = at == 0 || !ordersBefore(list, item, parent->child(at - 1));
    const bool beforeNext = at + 1 >= parent->childCount() || !ordersBefore(list, parent->child(at + 1), item);
    if (afterPrevious && beforeNext)
        return;
    moveRow(list, parent, at, placeBeforeEquals(list, parent, item, at));
}

} // namespace

// A descending order swaps the operands instead of negating the result, so that equal rows order
// before each other in neither direction; the searches and the neighbour test depend on that.
bool ordersBefore(const QTreeWidget* list, const QTreeWidgetItem* left, const QTreeWidgetItem* right)
{
    return list->header()->sortIndicatorOrder() == Qt::AscendingOrder ? *left < *right : *right < *left;
}

void keepListSorted(QTreeWidget* list)
{
    // Comes first because it also hides the indicator and makes the header unclickable. The
    // indicator must show again, or sortColumn() returns -1 and rows that read it compare by
    // column 0.
    list->setSortingEnabled(false);
    QHeaderView* header = list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, list,
                     [list](int column, Qt::SortOrder order) { list->sortItems(column, order); });
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged, list,
                     [list](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                         keepSorted(list, first, last, roles);
                     });
}

void insertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    const QTreeWidget* list = parent->treeWidget();
    // Under a parent that is in no list there is no order to follow, so the row goes last.
    parent->insertChild(list ? placeAfterEquals(list, parent, item, -1) : parent->childCount(), item);
}

void placeSorted(QTreeWidgetItem* item)
{
    QTreeWidget* list = item->treeWidget();
    QTreeWidgetItem* parent = list ? parentOf(item) : nullptr;
    const int at = parent ? parent->indexOfChild(item) : -1;
    if (at < 0)
        return;
    // Unlike keepRow, this moves a row that already fits if equals follow it: the first of two
    // equal rows ends up second.
    const int place = placeAfterEquals(list, parent, item, at);
    if (place != at)
        moveRow(list, parent, at, place);
}

void keepSorted(QTreeWidget* list, const QModelIndex& first, const QModelIndex& last, const QList<int>& roles)
{
    // Only the indicator's column decides the order, so a change beside it cannot misplace a row.
    const int column = list->header()->sortIndicatorSection();
    if (column < first.column() || column > last.column())
        return;
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    // Moving one row renumbers the others: the changed rows are taken first.
    QList<QTreeWidgetItem*> changed;
    for (int row = first.row(); row <= last.row(); ++row) {
        if (QTreeWidgetItem* item = list->itemFromIndex(first.siblingAtRow(row)))
            changed.append(item);
    }
    for (QTreeWidgetItem* item : changed)
        keepRow(list, item);
}

} // namespace SortedRows
