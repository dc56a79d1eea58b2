/*
 * Provides a two-column device list whose rows can be dragged out as text. A row keeps three
 * switches and turns them into item flags and text colour in one place; the list reads the
 * resulting drag flag on a mouse press. The press arms a drag, a later move fetches the row's
 * record through the getDev signal and starts it, and the release disarms.
 */
#include "DevListView.h"

#include <QHeaderView>
#include <QMouseEvent>

KXDevListViewItem::KXDevListViewItem(QTreeWidget* list, const QString& name, const QString& idText)
    : SortedListViewItem(list, name, idText)
{
    setDragEnabled(true);
}

KXDevListViewItem::KXDevListViewItem(QTreeWidgetItem* parent, const QString& text, const QString& idText)
    : SortedListViewItem(parent, text, idText)
{
    setDragEnabled(true);
    if (!parent->isExpanded())
        parent->setExpanded(true);
}

// The argument is ignored: a row is expanded whatever is passed.
void KXDevListViewItem::setOpen(bool)
{
    setExpanded(true);
}

void KXDevListViewItem::setDragEnabled(bool enabled)
{
    m_dragEnabled = enabled;
    applyState();
}

void KXDevListViewItem::setSelectable(bool selectable)
{
    m_selectable = selectable;
    applyState();
}

void KXDevListViewItem::setRowEnabled(bool enabled)
{
    m_enabled = enabled;
    applyState();
}

void KXDevListViewItem::applyState()
{
    // Each switch is remembered separately, so a row made undraggable, then disabled and enabled
    // again, stays undraggable and grey.
    Qt::ItemFlags state = flags() & ~(Qt::ItemIsDragEnabled | Qt::ItemIsSelectable);
    if (m_enabled && m_dragEnabled)
        state |= Qt::ItemIsDragEnabled;
    if (m_enabled && m_selectable)
        state |= Qt::ItemIsSelectable;
    setFlags(state);
    if (!m_enabled && isSelected())
        setSelected(false);
    const bool grey = !m_enabled || !m_dragEnabled;
    for (int column = 0; column < 2; ++column) {
        if (!grey)
            setData(column, Qt::ForegroundRole, QVariant());
        else if (treeWidget())
            setForeground(column, treeWidget()->palette().color(QPalette::Disabled, QPalette::Text));
    }
}

KXDevListView::KXDevListView(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setColumnCount(2);
    setHeaderLabels({tr("Device"), tr("ID")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    // Rows cannot be collapsed: the list drags its rows itself.
    setItemsExpandable(false);
    setDragEnabled(false);
    // setItemsExpandable stops only the user; a collapse made from code still arrives here and is
    // undone.
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setExpanded(true); });
}

void KXDevListView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    const QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item && !item->isDisabled() && (item->flags() & Qt::ItemIsDragEnabled))
        m_dragArmed = true;
}

void KXDevListView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    if (!m_dragArmed)
        return;
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The drag needs the pointer on the only selected row. Otherwise it stays armed, and a later
    // move may still start it.
    if (!item || selected.size() != 1 || selected.first() != item)
        return;
    PANEL_DEV record;
    // The receiver fills record by reference before emit returns, so it must be connected
    // directly, not queued.
    emit getDev(item, record);
    KXDevDrag::start(record.dragText(), this, Qt::CopyAction);
    m_dragArmed = false;
}

void KXDevListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    m_dragArmed = false;
}
