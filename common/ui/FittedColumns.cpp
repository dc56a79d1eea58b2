#include "FittedColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <utility>

FittedColumns::FittedColumns(QTreeView* view, QList<int> leastWidths)
    : QObject(view), m_view(view), m_least(std::move(leastWidths))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FittedColumns::fitIfShown);

    if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &FittedColumns::schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FittedColumns::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &FittedColumns::schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &FittedColumns::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FittedColumns::schedule);
    }
    connect(view, &QTreeView::expanded, this, &FittedColumns::schedule);
    connect(view, &QTreeView::collapsed, this, &FittedColumns::schedule);

    QHeaderView* header = view->header();
    connect(header, &QHeaderView::sectionResized, this, &FittedColumns::sectionResized);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
        m_user.remove(column);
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
    QHeaderView* header = m_view->header();
    m_fitting = true;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || m_user.contains(column))
            continue;
        // The tree view keeps its override protected; the item view's is public.
        const QAbstractItemView* rows = m_view;
        int width = qMax(rows->sizeHintForColumn(column), header->sectionSizeHint(column));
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
    if (m_view->isVisible())
        fitNow();
    else
        m_pending = true;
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
    m_timer.start();
}

void FittedColumns::sectionResized(int column, int, int newWidth)
{
    if (m_fitting || !m_dragging)
        return;
    m_user.insert(column, newWidth);
}
