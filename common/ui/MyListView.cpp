/*
 * Adds a column menu and named-format dragging to a tree widget. The header's context-menu event
 * opens a menu rebuilt from the current columns, and its choice reaches activated(), which hides
 * or restores a column with the help of m_hiddenColumns. For dragging, startDrag() packs the
 * selected rows' texts under m_dragName; the drag handlers of the receiving list test the format
 * against its m_dropName, and dropEvent() hands the event to the owner through dropped() without
 * inserting rows.
 */
#include "MyListView.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>

MyDragItem::MyDragItem(const QString& format, const QString& text)
{
    // Characters outside Latin-1 do not survive this conversion, so the receiver cannot get them
    // back.
    setData(format, text.toLatin1());
}

MyDragItem::~MyDragItem() = default;

MyListView::MyListView(QWidget* parent, const QString& name) : QTreeWidget(parent)
{
    setObjectName(name);
    m_columnMenu = new QMenu(this);
    m_columnMenu->setObjectName(QStringLiteral("Title Custom"));
    connect(m_columnMenu, &QMenu::triggered, this, [this](QAction* action) { activated(action->data().toInt()); });
    m_fixedColumns.insert(0, true);
    // A right click lands on the header's viewport, the context-menu key on
    // the header itself.
    header()->installEventFilter(this);
    header()->viewport()->installEventFilter(this);
}

MyListView::~MyListView() = default;

void MyListView::setDragEnable(const bool& enable, const QString& name, const int& column, const bool& selectCurrent)
{
    if (enable) {
        m_dragName = name.isEmpty() ? objectName() : name;
        m_dragColumn = column;
        m_selectCurrentOnDrag = selectCurrent;
    } else {
        m_dragName = QString();
        m_dragColumn = 0;
    }
    // Goes by the name and not by enable: with both the name and the object name empty, dragging
    // stays off.
    setDragEnabled(!m_dragName.isEmpty());
}

void MyListView::setDropEnable(const bool& enable, const QString& name)
{
    // Clearing the name is enough, as acceptsDrag() refuses everything while it is empty; the
    // widget's own drop flags stay set.
    if (!enable) {
        m_dropName = QString();
        return;
    }
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAutoScroll(true);
    m_dropName = name.isEmpty() ? objectName() : name;
}

void MyListView::setColumnFixed(const int& column, const bool& fixed)
{
    // Removes the entry instead of storing false, because showColumnMenu() looks only for its
    // presence.
    if (fixed)
        m_fixedColumns.insert(column, true);
    else
        m_fixedColumns.remove(column);
}

void MyListView::hideColumnKeepingWidth(const int& column)
{
    // A hidden section reports size 0, so saving a hidden column again would overwrite its kept
    // width.
    if (column < 0 || column >= columnCount() || m_hiddenColumns.contains(column))
        return;
    saveAndHideColumn(column);
    if (isSortingEnabled())
        sortItems(sortColumn(), header()->sortIndicatorOrder());
}

void MyListView::activated(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    if (m_hiddenColumns.contains(column))
        restoreColumn(column);
    else
        saveAndHideColumn(column);
    if (isSortingEnabled())
        sortItems(sortColumn(), header()->sortIndicatorOrder());
}

void MyListView::saveAndHideColumn(int column)
{
    // Read before hiding, while the section still reports its real size. The entry is also what
    // marks the column as hidden for the menu and activated(), so columns should be hidden through
    // here and not directly on the header.
    m_hiddenColumns.insert(column, {header()->sectionSize(column), header()->sectionResizeMode(column)});
    setColumnHidden(column, true);
    header()->setSectionResizeMode(column, QHeaderView::Fixed);
}

void MyListView::restoreColumn(int column)
{
    // Taking the entry out marks the column as shown again. The caller must have checked that
    // there is one, or the width would come back as 0.
    const HiddenColumnState saved = m_hiddenColumns.take(column);
    setColumnHidden(column, false);
    // The width first: a stretching or self-sizing mode set afterwards still
    // has the last word, as it had before the column was hidden.
    header()->resizeSection(column, saved.width);
    header()->setSectionResizeMode(column, saved.resizeMode);
}

bool MyListView::eventFilter(QObject* watched, QEvent* event)
{
    const bool onHeader = watched == header() || watched == header()->viewport();
    // The event is consumed even when showColumnMenu() finds too few columns to open a menu.
    if (onHeader && event->type() == QEvent::ContextMenu && headerMenuEnabled) {
        showColumnMenu();
        return true;
    }
    return QTreeWidget::eventFilter(watched, event);
}

void MyListView::showColumnMenu()
{
    m_columnMenu->clear();
    if (columnCount() < 2)
        return;
    // Column 0 is skipped whatever m_fixedColumns holds.
    for (int column = 1; column < columnCount(); ++column) {
        if (m_fixedColumns.contains(column))
            continue;
        QAction* entry = m_columnMenu->addAction(headerItem()->text(column));
        // Entries do not line up with columns once fixed ones are left out: with four columns and
        // column 2 fixed, the second entry carries 3.
        entry->setData(column);
        entry->setCheckable(true);
        entry->setChecked(!m_hiddenColumns.contains(column));
    }
    // Returns at once; the choice arrives later through the menu's triggered signal.
    m_columnMenu->popup(QCursor::pos());
}

MyDragItem* MyListView::dragObject()
{
    if (m_dragName.isEmpty())
        return nullptr;
    // With no current row the selection ends up empty, and the drag data carries an empty text.
    if (m_selectCurrentOnDrag && selectionMode() != QAbstractItemView::SingleSelection) {
        QTreeWidgetItem* current = currentItem();
        clearSelection();
        if (current)
            current->setSelected(true);
    }
    QString text;
    // A flag and not a test for empty text, so that an empty first row keeps its place: "" and "b"
    // give "/b".
    bool first = true;
    // Depth first from the first top-level row, as the rows are shown.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (!(*it)->isSelected())
            continue;
        const QString rowText = (*it)->text(m_dragColumn);
        // Both texts go in with one arg() call, so a "%1" inside a row's text is not taken for a
        // placeholder. Rows a, b and c grow to "a/b" and then "a/b/c".
        text = first ? rowText : QStringLiteral("%1/%2").arg(text, rowText);
        first = false;
    }
    return new MyDragItem(m_dragName, text);
}

void MyListView::startDrag(Qt::DropActions supportedActions)
{
    MyDragItem* data = dragObject();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data here.
    drag->setMimeData(data);
    // The resulting action is not looked at, so this list keeps its rows even after a move.
    drag->exec(supportedActions, defaultDropAction());
}

bool MyListView::acceptsDrag(const QMimeData* data) const
{
    // The source is not compared: a list whose drag and drop names are the same accepts its own
    // rows.
    return !m_dropName.isEmpty() && data && data->hasFormat(m_dropName);
}

void MyListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    setFocus();
    event->acceptProposedAction();
}

void MyListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The view's own handling scrolls near the edges; it does not know the
    // format and would refuse the drag, so the acceptance comes after it.
    QTreeWidget::dragMoveEvent(event);
    event->acceptProposedAction();
}

void MyListView::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The base handler, which would offer the data to the model, is not called, so the dragging
    // state is ended and the view repainted here.
    setState(NoState);
    viewport()->update();
    // The event lives only until this handler returns, so receivers must read it in a direct
    // connection.
    emit dropped(event);
}
