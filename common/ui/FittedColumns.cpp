#include "FittedColumns.h"

#include "MyListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// More rows than this in one change are measured by the fit of every row.
constexpr int widenedRowsMost = 64;

// A kept width not measured yet.
constexpr int unmeasured = std::numeric_limits<int>::min();

} // namespace

FittedColumns::FittedColumns(QTreeView* view, QList<int> leastWidths)
    : QObject(view), m_view(view), m_least(std::move(leastWidths)), m_items(qobject_cast<QTreeWidget*>(view)),
      m_list(qobject_cast<MyListView*>(view))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FittedColumns::fitIfShown);

    // Rows that come or grow widen their columns at once; every change is
    // followed by a fit of every row, which also narrows them.
    if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &FittedColumns::widenBy);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FittedColumns::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    forgetCells(topLeft, bottomRight);
                    if (topLeft.isValid() && bottomRight.isValid())
                        widenBy(topLeft.parent(), topLeft.row(), bottomRight.row());
                    else
                        schedule();
                });
        connect(model, &QAbstractItemModel::modelReset, this, &FittedColumns::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FittedColumns::schedule);
        // A row's kept widths go before it does: a row made later may take
        // its address.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FittedColumns::forgetRows);
        for (auto signal : {&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset})
            connect(model, signal, this, [this] { m_measured.clear(); });
        for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            connect(model, signal, this, [this] { m_measured.clear(); });
    }
    connect(view, &QAbstractItemView::iconSizeChanged, this, [this] { m_measured.clear(); });
    connect(view, &QTreeView::expanded, this, &FittedColumns::widenByOpened);
    connect(view, &QTreeView::collapsed, this, &FittedColumns::schedule);

    QHeaderView* header = view->header();
    connect(header, &QHeaderView::sectionResized, this, &FittedColumns::sectionResized);
    // The user asks for this fit: it comes at once.
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
        m_user.remove(column);
        m_sinceFull.invalidate();
        schedule();
    });
    // A drag of a section's edge is the user's: the header tells it by the
    // button held over it.
    header->viewport()->installEventFilter(this);
    // A view shows when its window does: its own show event tells it.
    view->installEventFilter(this);
}

void FittedColumns::fitNow()
{
    m_timer.stop();
    m_pending = false;
    m_fullDue = false;
    m_widening.clear();
    m_sinceFull.start();
    QHeaderView* header = m_view->header();
    const QList<int> needed = neededWidths();
    m_fitting = true;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || m_user.contains(column))
            continue;
        int width = qMax(needed.at(column), header->sectionSizeHint(column));
        if (column < m_least.size())
            width = qMax(width, m_least.at(column));
        if (width != header->sectionSize(column))
            header->resizeSection(column, width);
    }
    m_fitting = false;
    emit fitted();
}

void FittedColumns::fitIfShown()
{
    if (!m_view->isVisible()) {
        m_widening.clear();
        m_fullDue = false;
        m_pending = true;
        return;
    }
    const qint64 wait = m_sinceFull.isValid() ? fullFitGapMs - m_sinceFull.elapsed() : 0;
    if (m_fullDue && wait <= 0) {
        fitNow();
        return;
    }
    widenNow();
    if (m_fullDue)
        m_timer.start(int(wait));
}

void FittedColumns::widenBy(const QModelIndex& parent, int first, int last)
{
    schedule();
    if (last - first >= widenedRowsMost || m_widening.size() > widenedRowsMost) {
        m_widening.clear();
        return;
    }
    const QAbstractItemModel* model = m_view->model();
    for (int row = first; row <= last; ++row) {
        // A row's cells change one by one (a refill sets each of its texts):
        // it is measured once, and counts once towards the rows widened alone.
        const QModelIndex index = model->index(row, 0, parent);
        if (m_widening.isEmpty() || m_widening.constLast() != index)
            m_widening << QPersistentModelIndex(index);
    }
    m_timer.start(0);
}

void FittedColumns::widenByOpened(const QModelIndex& index)
{
    const int rows = m_view->model()->rowCount(index);
    if (rows > 0)
        widenBy(index, 0, rows - 1);
    else
        schedule();
}

void FittedColumns::widenNow()
{
    const QList<QPersistentModelIndex> rows = std::exchange(m_widening, {});
    QHeaderView* header = m_view->header();
    m_fitting = true;
    for (const QPersistentModelIndex& row : rows) {
        if (!row.isValid() || !isShownRow(row))
            continue;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column) || m_user.contains(column))
                continue;
            const int width = widthOf(row.sibling(row.row(), column));
            if (width > header->sectionSize(column))
                header->resizeSection(column, width);
        }
    }
    m_fitting = false;
}

// A row counts once every row above it is open, as in the fit of every row.
bool FittedColumns::isShownRow(const QModelIndex& index) const
{
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (!m_view->isExpanded(above))
            return false;
    }
    return !m_view->isRowHidden(index.row(), index.parent());
}

// What the view's own measure of a column gives the row: the cell's size
// hint, and in the tree's column the indentation of its level.
int FittedColumns::widthOf(const QModelIndex& index) const
{
    int width = cellWidth(index);
    const int treeColumn = m_view->treePosition() < 0 ? m_view->header()->logicalIndex(0) : m_view->treePosition();
    if (index.column() == treeColumn) {
        int level = m_view->rootIsDecorated() ? 1 : 0;
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            ++level;
        width += level * m_view->indentation();
    }
    return width;
}

int FittedColumns::cellWidth(const QModelIndex& index) const
{
    const QAbstractItemView* rows = m_view;
    const QTreeWidgetItem* item = m_items ? m_items->itemFromIndex(index) : nullptr;
    if (!item)
        return rows->sizeHintForIndex(index).width();
    // The list measures each cell for its row heights too, alike.
    if (m_list && m_list->sharesCellSizes())
        return m_list->keptCellSize(index).width();
    QList<int>& widths = m_measured[item];
    if (widths.size() <= index.column())
        widths.resize(index.column() + 1, unmeasured);
    int& width = widths[index.column()];
    if (width == unmeasured)
        width = rows->sizeHintForIndex(index).width();
    return width;
}

// The rows the view lays out, as its own measure of a column walks them:
// each row under the root that is not hidden and, below an open row, its
// rows; a row spanning every column counts but is not measured. Its widths
// are those of the view's measure: the cell's size hint with, in the tree's
// column, the indentation of its level.
QList<int> FittedColumns::neededWidths() const
{
    const QHeaderView* header = m_view->header();
    const auto fitted = [&](int column) { return !header->isSectionHidden(column) && !m_user.contains(column); };
    QList<int> needed(header->count(), -1);
    struct ShownRow {
        QModelIndex index;
        int level;
        bool spanning;
    };
    QList<ShownRow> rows;
    if (m_items) {
        const QAbstractItemModel* model = m_view->model();
        const auto below = [&](const QModelIndex& parent, int level, const auto& self) -> void {
            const int count = model->rowCount(parent);
            for (int row = 0; row < count; ++row) {
                if (m_view->isRowHidden(row, parent))
                    continue;
                const QModelIndex index = model->index(row, 0, parent);
                rows.append({index, level, m_view->isFirstColumnSpanned(row, parent)});
                if (m_view->isExpanded(index))
                    self(index, level + 1, self);
            }
        };
        below(m_view->rootIndex(), 0, below);
    }
    // The view measures only some of the rows past its precision.
    const int precision = header->resizeContentsPrecision();
    if (!m_items || (precision >= 0 && rows.size() > precision)) {
        // The tree view keeps its override protected; the item view's is public.
        const QAbstractItemView* view = m_view;
        for (int column = 0; column < header->count(); ++column) {
            if (fitted(column))
                needed[column] = view->sizeHintForColumn(column);
        }
        return needed;
    }
    m_view->ensurePolished();
    const int treeColumn = m_view->treePosition() < 0 ? header->logicalIndex(0) : m_view->treePosition();
    const int decorated = m_view->rootIsDecorated() ? 1 : 0;
    for (int column = 0; column < header->count(); ++column) {
        if (!fitted(column) || rows.isEmpty())
            continue;
        int width = 0;
        for (const ShownRow& row : std::as_const(rows)) {
            if (row.spanning)
                continue;
            int cell = cellWidth(row.index.sibling(row.index.row(), column));
            if (column == treeColumn)
                cell += (row.level + decorated) * m_view->indentation();
            width = std::max(width, cell);
        }
        needed[column] = width;
    }
    return needed;
}

void FittedColumns::forgetRow(const QModelIndex& index)
{
    if (m_items)
        m_measured.remove(m_items->itemFromIndex(index));
    if (m_list)
        m_list->forgetCellSizes(index);
}

void FittedColumns::forgetCells(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!m_items)
        return;
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        m_measured.clear();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const auto kept = m_measured.find(m_items->itemFromIndex(topLeft.siblingAtRow(row)));
        if (kept == m_measured.end())
            continue;
        for (int column = topLeft.column(); column <= bottomRight.column() && column < kept->size(); ++column)
            (*kept)[column] = unmeasured;
    }
}

void FittedColumns::forgetRows(const QModelIndex& parent, int first, int last)
{
    if (!m_items || m_measured.isEmpty())
        return;
    const QAbstractItemModel* model = m_view->model();
    for (int row = first; row <= last; ++row)
        forgetItem(m_items->itemFromIndex(model->index(row, 0, parent)));
}

void FittedColumns::forgetItem(const QTreeWidgetItem* item)
{
    if (!item)
        return;
    m_measured.remove(item);
    for (int i = 0; i < item->childCount(); ++i)
        forgetItem(item->child(i));
}

QMap<int, int> FittedColumns::userWidths() const
{
    return m_user;
}

void FittedColumns::setUserWidth(int column, int width)
{
    if (width < 1 || column < 0 || column >= m_view->header()->count())
        return;
    m_user.insert(column, width);
    m_fitting = true;
    m_view->header()->resizeSection(column, width);
    m_fitting = false;
}

bool FittedColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        const QEvent::Type type = event->type();
        if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange)
            m_measured.clear();
        // Before the first paint, so the view never shows its old widths.
        if (event->type() == QEvent::Show && (m_pending || m_timer.isActive()))
            fitNow();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress)
        m_dragging = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_dragging = false;
    return QObject::eventFilter(watched, event);
}

void FittedColumns::schedule()
{
    m_fullDue = true;
    if (m_timer.isActive())
        return;
    const qint64 wait = m_sinceFull.isValid() ? fullFitGapMs - m_sinceFull.elapsed() : 0;
    m_timer.start(int(std::max<qint64>(wait, 0)));
}

void FittedColumns::sectionResized(int column, int, int newWidth)
{
    if (m_fitting || !m_dragging)
        return;
    m_user.insert(column, newWidth);
}
