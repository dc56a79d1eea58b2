#include "KXEListViewStateRecorder.h"

#include "KXEListViewItem.h"

#include <QScrollBar>

KXEListViewStateRecorder::KXEListViewStateRecorder(const ItemMap* map) : m_pItemMap(map)
{
    if (!m_pItemMap || m_pItemMap->isEmpty())
        return;
    m_pListView = m_pItemMap->first()->treeWidget();
    if (m_pListView) {
        m_nContentsX = m_pListView->horizontalScrollBar()->value();
        m_nContentsY = m_pListView->verticalScrollBar()->value();
        // The bars would show every step of the rebuild.
        m_pListView->horizontalScrollBar()->setUpdatesEnabled(false);
        m_pListView->verticalScrollBar()->setUpdatesEnabled(false);
    }
    for (auto it = m_pItemMap->cbegin(); it != m_pItemMap->cend(); ++it) {
        if (it.value()->isExpanded())
            m_openKeys << it.key();
        if (it.value()->isSelected())
            m_strSelectedKey = it.key();
    }
}

KXEListViewStateRecorder::~KXEListViewStateRecorder()
{
    if (!m_pItemMap)
        return;
    for (const QString& key : std::as_const(m_openKeys)) {
        if (KXEListViewItem* row = m_pItemMap->value(key))
            row->setExpanded(true);
    }
    if (!m_strSelectedKey.isEmpty()) {
        if (KXEListViewItem* row = m_pItemMap->value(m_strSelectedKey)) {
            if (QTreeWidget* list = row->treeWidget())
                list->setCurrentItem(row);
        }
    }
    if (!m_pListView)
        return;
    m_pListView->horizontalScrollBar()->setValue(m_nContentsX);
    m_pListView->verticalScrollBar()->setValue(m_nContentsY);
    m_pListView->horizontalScrollBar()->setUpdatesEnabled(true);
    m_pListView->verticalScrollBar()->setUpdatesEnabled(true);
    m_pListView->horizontalScrollBar()->update();
    m_pListView->verticalScrollBar()->update();
}
