// The list's kept row heights (setKeptRowHeights): the view lays rows of one
// height out without measuring them, and others by measuring every cell of
// every row on each layout, which a list a search changes for every device
// it adds makes quadratic.
#include "MyListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A kept cell size not measured yet.
constexpr QSize unmeasured(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());

} // namespace

void MyListView::setKeptRowHeights(bool on)
{
    if (on == m_keptRowHeights)
        return;
    m_keptRowHeights = on;
    m_cellSizes.clear();
    m_uniformHeight = -1;
    m_heightsChecked = false;
    setUniformRowHeights(false);
    // A column that comes or goes moves the kept sizes of the ones after it.
    const auto forgetAll = [this] { forgetAllHeights(); };
    if (on) {
        connect(this, &QAbstractItemView::iconSizeChanged, this, forgetAll);
        connect(model(), &QAbstractItemModel::columnsInserted, this, forgetAll);
        connect(model(), &QAbstractItemModel::columnsRemoved, this, forgetAll);
    } else {
        disconnect(this, &QAbstractItemView::iconSizeChanged, this, nullptr);
        disconnect(model(), &QAbstractItemModel::columnsInserted, this, nullptr);
        disconnect(model(), &QAbstractItemModel::columnsRemoved, this, nullptr);
    }
    scheduleDelayedItemsLayout();
}

void MyListView::doItemsLayout()
{
    // Rows of one height stay so until a row comes or changes unlike them,
    // or the view measures other columns; a search lays the list out for
    // every device it adds. A row is looked at once its owner has filled it,
    // here, not as it comes.
    if (m_keptRowHeights) {
        if (!m_heightsChecked || measuredColumns() != m_checkedColumns || !cameRowsAlike())
            chooseUniformHeights();
        m_cameRows.clear();
    }
    QTreeWidget::doItemsLayout();
}

void MyListView::reset()
{
    forgetAllHeights();
    QTreeWidget::reset();
}

void MyListView::forgetAllHeights()
{
    m_cellSizes.clear();
    m_heightsChecked = false;
    m_cameRows.clear();
}

void MyListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (m_keptRowHeights && m_heightsChecked) {
        for (int row = start; row <= end; ++row)
            m_cameRows << QPersistentModelIndex(model()->index(row, 0, parent));
    }
    QTreeWidget::rowsInserted(parent, start, end);
}

bool MyListView::cameRowsAlike()
{
    m_measureOptionMade = false;
    for (const QPersistentModelIndex& row : std::as_const(m_cameRows)) {
        if (row.isValid() && !rowsAlike(itemFromIndex(row), m_checkedColumns))
            return false;
    }
    return true;
}

bool MyListView::rowsAlike(const QTreeWidgetItem* item, const QList<int>& columns) const
{
    if (!item || keptRowHeight(item, columns) != m_uniformHeight)
        return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (!rowsAlike(item->child(i), columns))
            return false;
    return true;
}

void MyListView::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange)
        forgetAllHeights();
    QTreeWidget::changeEvent(event);
}

void MyListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (m_keptRowHeights) {
        if (!topLeft.isValid() || !bottomRight.isValid()) {
            forgetAllHeights();
        } else {
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                const auto kept = m_cellSizes.find(itemFromIndex(topLeft.siblingAtRow(row)));
                if (kept == m_cellSizes.end())
                    continue;
                for (int column = topLeft.column(); column <= bottomRight.column() && column < kept->size(); ++column)
                    (*kept)[column] = unmeasured;
            }
        }
        // Laid out as uniform, the view measures again only its first row: a
        // row that is no longer as tall as the rest needs the layout that
        // measures each row. The other way round, rows that became alike are
        // seen once a turn of the event loop, or by the next layout.
        if (m_uniformHeight < 0 && !m_heightsCheckDue) {
            m_heightsCheckDue = true;
            QTimer::singleShot(0, this, [this] {
                m_heightsCheckDue = false;
                if (!m_keptRowHeights || m_uniformHeight >= 0)
                    return;
                chooseUniformHeights();
                if (m_uniformHeight >= 0)
                    scheduleDelayedItemsLayout();
            });
        } else if (m_uniformHeight >= 0) {
            bool alike = topLeft.isValid() && bottomRight.isValid();
            const QList<int> columns = measuredColumns();
            m_measureOptionMade = false;
            // A row that came since the last layout is being filled: the next
            // layout, which comes before anything is drawn or looked up,
            // looks at it as it is then.
            for (int row = topLeft.row(); alike && row <= bottomRight.row(); ++row) {
                const QModelIndex changed = topLeft.siblingAtRow(row);
                if (!m_cameRows.contains(QPersistentModelIndex(changed.siblingAtColumn(0))))
                    alike = keptRowHeight(itemFromIndex(changed), columns) == m_uniformHeight;
            }
            if (!alike) {
                m_uniformHeight = -1;
                m_heightsChecked = false;
                setUniformRowHeights(false);
                scheduleDelayedItemsLayout();
            }
        }
    }
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

void MyListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    if (m_keptRowHeights && !m_cellSizes.isEmpty()) {
        for (int row = start; row <= end; ++row)
            forgetHeights(itemFromIndex(model()->index(row, 0, parent)));
    }
    QTreeWidget::rowsAboutToBeRemoved(parent, start, end);
}

void MyListView::forgetHeights(const QTreeWidgetItem* item)
{
    if (!item)
        return;
    m_cellSizes.remove(item);
    for (int i = 0; i < item->childCount(); ++i)
        forgetHeights(item->child(i));
}

// The columns QTreeView::indexRowSizeHint measures a row by, as logical
// indexes: from the one at the view's left edge (all of the model's while the
// view is hidden), the hidden ones left out.
QList<int> MyListView::measuredColumns() const
{
    const QHeaderView* columns = header();
    int count = columns->count();
    const bool emptyHeader = count == 0;
    int start = -1;
    int end = -1;
    if (count && isVisible())
        start = columns->visualIndexAt(0);
    else
        count = model()->columnCount();
    if (isRightToLeft()) {
        start = start == -1 ? count - 1 : start;
        end = 0;
    } else {
        start = start == -1 ? 0 : start;
        end = count - 1;
    }
    if (end < start)
        std::swap(start, end);
    QList<int> measured;
    for (int visual = start; visual <= end; ++visual) {
        const int column = emptyHeader ? visual : columns->logicalIndex(visual);
        if (column >= 0 && !columns->isSectionHidden(column))
            measured << column;
    }
    return measured;
}

// The tallest of the row's cells in those columns, each cell's size hint in
// the view's item option without a width, as the view measures it.
int MyListView::keptRowHeight(const QTreeWidgetItem* item, const QList<int>& columns) const
{
    const QModelIndex first = indexFromItem(item);
    if (!first.isValid())
        return -1;
    const int count = model()->columnCount(first.parent());
    int height = -1;
    for (const int column : columns) {
        if (column >= count)
            continue;
        const QModelIndex index = first.siblingAtColumn(column);
        if (isPersistentEditorOpen(index) || indexWidget(index))
            return -1;
        height = std::max(height, cellSize(item, first, column, count).height());
    }
    return height;
}

QSize MyListView::cellSize(const QTreeWidgetItem* item, const QModelIndex& first, int column, int count) const
{
    QList<QSize>& sizes = m_cellSizes[item];
    if (sizes.size() < count)
        sizes.resize(count, unmeasured);
    QSize& cell = sizes[column];
    if (cell == unmeasured) {
        if (!m_measureOptionMade) {
            initViewItemOption(&m_measureOption);
            m_measureOption.rect.setWidth(-1);
            m_measureOptionMade = true;
        }
        const QModelIndex index = first.siblingAtColumn(column);
        cell = itemDelegateForIndex(index)->sizeHint(m_measureOption, index);
    }
    return cell;
}

QSize MyListView::keptCellSize(const QModelIndex& index) const
{
    const QTreeWidgetItem* item = itemFromIndex(index);
    if (!m_keptRowHeights || !item)
        return sizeHintForIndex(index);
    const QModelIndex first = index.siblingAtColumn(0);
    const int count = model()->columnCount(first.parent());
    if (index.column() >= count)
        return sizeHintForIndex(index);
    // Asked between layouts: the option is made afresh for what is measured.
    m_measureOptionMade = false;
    return cellSize(item, first, index.column(), count);
}

void MyListView::forgetCellSizes(const QModelIndex& index)
{
    m_cellSizes.remove(itemFromIndex(index));
}

void MyListView::chooseUniformHeights()
{
    int height = -1;
    bool alike = true;
    bool any = false;
    const QList<int> columns = measuredColumns();
    m_measureOptionMade = false;
    for (QTreeWidgetItemIterator it(this); alike && *it; ++it) {
        const int row = keptRowHeight(*it, columns);
        alike = row >= 0 && (!any || row == height);
        height = row;
        any = true;
    }
    m_uniformHeight = alike && any ? height : -1;
    m_heightsChecked = m_uniformHeight >= 0;
    m_checkedColumns = columns;
    setUniformRowHeights(m_uniformHeight >= 0);
}
