/*
 * Replaces the combo's own drop-down with a menu that holds a tree list. showPopup only schedules
 * popupMenu, which runs the menu in a nested event loop; a click or the Return key hands the row
 * to closePopup, which derived classes implement. Whether a row is offered is kept in its
 * selectable flag, with the text colour following it.
 */
#include "PickerCombo.h"

#include "FolderFunctions.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidgetAction>

namespace {

constexpr int popupHeight = 250;

QPalette scrollBarPalette(QPalette palette)
{
    palette.setColor(QPalette::All, QPalette::Button, QColor(236, 236, 216));
    palette.setColor(QPalette::All, QPalette::Window, QColor(251, 251, 249));
    return palette;
}

} // namespace

// Members are initialised in declaration order, so m_menu must stay declared ahead of m_listView,
// which takes it as its parent.
PickerCombo::PickerCombo(QWidget* parent, const QString& name, const PickerShape& shape)
    : QComboBox(parent), m_menu(new QMenu(this)), m_listView(new QTreeWidget(m_menu))
{
    setObjectName(name);
    setEditable(false);
    clear();

    m_listView->setColumnCount(1);
    m_listView->setHeaderLabels({shape.header});
    m_listView->header()->setSectionsMovable(false);
    m_listView->setHeaderHidden(true);
    m_listView->setRootIsDecorated(shape.rootDecoration);
    m_listView->header()->setStretchLastSection(shape.fillWidth);
    if (!shape.fillWidth)
        m_listView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* item = new QWidgetAction(m_menu);
    // The action takes ownership of the list and the menu is a child of the combo, so the
    // destructor has nothing to delete.
    item->setDefaultWidget(m_listView);
    m_menu->addAction(item);

    if (shape.emptyEntry)
        addItem(QString());

    m_listView->verticalScrollBar()->setPalette(scrollBarPalette(m_listView->verticalScrollBar()->palette()));

    connect(m_listView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { closePopup(row); });
    // Return only: QTreeWidget's itemActivated also fires on double clicks,
    // and on single clicks where the style asks for it.
    m_listView->installEventFilter(this);
}

PickerCombo::~PickerCombo() = default;

void PickerCombo::showPopup()
{
    QTimer::singleShot(0, this, &PickerCombo::popupMenu);
}

void PickerCombo::popupMenu()
{
    const QPoint bottomLeft = mapToGlobal(rect().bottomLeft());
    // Set at each opening, since the combo may have been resized since the last one.
    m_listView->setMinimumSize(width(), popupHeight);
    m_menu->exec(bottomLeft + QPoint(-2, 2));
    // Drops the pressed look the combo kept while the popup was open.
    setEnabled(false);
    setEnabled(true);
    // Disabling a widget takes the keyboard focus from it, so it is given back here.
    setFocus();
}

bool PickerCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The current item is null when no row has been reached yet, so closePopup must cope
            // with null.
            closePopup(m_listView->currentItem());
            // Consumes the key, so the tree does not act on it as well.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void PickerCombo::sortRows()
{
    m_listView->sortItems(0, Qt::AscendingOrder);
}

QString PickerCombo::deviceLabel(unsigned int id, const QString& name, bool hexIds)
{
    return (hexIds ? toHexText(id) : QString::number(id)) + QLatin1Char(':') + name;
}

void PickerCombo::setRowOffered(QTreeWidgetItem* row, bool offered)
{
    Qt::ItemFlags flags = row->flags();
    flags.setFlag(Qt::ItemIsSelectable, offered);
    row->setFlags(flags);
    // An empty variant removes the row's own colour, and the text follows the palette again.
    if (offered)
        row->setData(0, Qt::ForegroundRole, QVariant());
    else
        row->setForeground(0, row->treeWidget() ? row->treeWidget()->palette().brush(QPalette::Disabled, QPalette::Text)
                                                : QBrush(Qt::gray));
}

bool PickerCombo::isRowOffered(const QTreeWidgetItem* row)
{
    return row->flags().testFlag(Qt::ItemIsSelectable);
}
