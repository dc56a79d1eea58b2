#pragma once
// Keeps the open rows, the selected row and the scroll position of one link
// tree while the tree is cleared and rebuilt, and puts them back by row key.
// Made on the tree's key-to-row map just before the tree is cleared and
// destroyed once it has been rebuilt into the same map; the map's rows are
// read only in the constructor. GUI thread.

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

class KXEListViewItem;

class KXEListViewStateRecorder {
public:
    using ItemMap = QMap<QString, KXEListViewItem*>;

    explicit KXEListViewStateRecorder(const ItemMap* map);
    virtual ~KXEListViewStateRecorder();
    Q_DISABLE_COPY(KXEListViewStateRecorder)

private:
    const ItemMap* m_pItemMap;
    QStringList m_openKeys;
    QString m_strSelectedKey;
    int m_nContentsX = 0;
    int m_nContentsY = 0;
    // None when the map was empty: then no position is put back.
    QPointer<QTreeWidget> m_pListView;
};
