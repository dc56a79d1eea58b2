#include "SceneLists.h"

#include "GuidPath.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

void setUpSceneTree(QTreeWidget* tree, const char* name, const QString& column)
{
    tree->setObjectName(QLatin1String(name));
    tree->setColumnCount(1);
    tree->setHeaderLabels({column});
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->header()->setStretchLastSection(true);
}

// The row of a device (or of an amplifier below it), made on first use.
QTreeWidgetItem* groupRow(QTreeWidget* tree, QHash<QString, QTreeWidgetItem*>& rows, QTreeWidgetItem* parent,
                          const QString& key, const QString& label)
{
    QTreeWidgetItem*& row = rows[key];
    if (!row) {
        row = parent ? new QTreeWidgetItem(parent, {label}) : new QTreeWidgetItem(tree, {label});
        row->setExpanded(true);
    }
    return row;
}

} // namespace

KXERecallSceneList::KXERecallSceneList(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    setUpSceneTree(this, name, QStringLiteral("Device / Amp / Scene"));
}

void KXERecallSceneList::setSceneRecallList(const SCENE_RECALL_LIST& list)
{
    if (list.isEmpty())
        return;
    clear();
    m_entries.clear();
    m_list = list;
    QHash<QString, QTreeWidgetItem*> rows;
    for (int i = 0; i < m_list.size(); ++i) {
        const SCENE_RECALL_INFO& e = m_list[i];
        QTreeWidgetItem* parent = nullptr;
        if (e.device != GUID_NULL) {
            const QString device = guidToString(e.device);
            parent = groupRow(this, rows, nullptr, device, e.deviceLabel);
            if (e.amp != GUID_NULL)
                parent = groupRow(this, rows, parent, device + guidToString(e.amp), e.ampLabel);
        }
        const QString text = QStringLiteral("%1 %2").arg(e.number, 3, 10, QLatin1Char('0')).arg(e.name);
        auto* row = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(this, {text});
        m_entries.insert(row, i);
    }
}

void KXERecallSceneList::setCurrentItem(const SCENE_RECALL_INFO& info)
{
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        if (isSameScene(m_list[it.value()], info)) {
            QTreeWidget::setCurrentItem(it.key());
            return;
        }
    }
}

bool KXERecallSceneList::getSceneRecallInfo(SCENE_RECALL_INFO& info) const
{
    QTreeWidgetItem* row = currentItem();
    if (!row || !row->isSelected() || !m_entries.contains(row))
        return false;
    info = m_list[m_entries.value(row)];
    return true;
}

KXEStoreSceneList::KXEStoreSceneList(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    setUpSceneTree(this, name, QStringLiteral("Device / Amp"));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { checkSelectionItem(item); });
}

void KXEStoreSceneList::setSceneStoreList(const SCENE_STORE_LIST& list)
{
    if (list.isEmpty())
        return;
    clear();
    m_entries.clear();
    m_list = list;
    QHash<QString, QTreeWidgetItem*> rows;
    for (int i = 0; i < m_list.size(); ++i) {
        const SCENE_STORE_INFO& e = m_list[i];
        const QString device = guidToString(e.device);
        QTreeWidgetItem* row = groupRow(this, rows, nullptr, device, e.deviceLabel);
        if (e.amp != GUID_NULL)
            row = groupRow(this, rows, row, device + guidToString(e.amp), e.ampLabel);
        m_entries.insert(row, i);
    }
}

void KXEStoreSceneList::setCurrentItem(const SCENE_STORE_INFO& info)
{
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        const SCENE_STORE_INFO& e = m_list[it.value()];
        if (e.device == info.device && e.amp == info.amp) {
            QTreeWidget::setCurrentItem(it.key());
            it.key()->setSelected(true);
            return;
        }
    }
}

bool KXEStoreSceneList::getSceneStoreInfo(SCENE_STORE_INFO& info) const
{
    QTreeWidgetItem* row = currentItem();
    if (!row || !row->isSelected() || !m_entries.contains(row))
        return false;
    info = m_list[m_entries.value(row)];
    return true;
}

void KXEStoreSceneList::checkSelectionItem(QTreeWidgetItem* item)
{
    if (item && item == currentItem() && item->isSelected() && m_entries.contains(item))
        emit selectionItem();
}

void KXEStoreSceneList::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        checkSelectionItem(currentItem());
}
