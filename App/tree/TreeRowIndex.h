#pragma once
// The device tree's rows by their path, so that a notification finds its row
// without walking every row of the tree (a search's hundreds of notifications
// each look up several rows).
//
// Only paths that name one row are kept: an area's, a device's and an
// amplifier's end in their GUID, and the folder's in the null GUID. A card's
// key repeats under every device with that card, so card paths, and a path
// added a second time while its first row stands, are left to the caller's
// own search in tree order (covers is false for them).
//
// An IndexedTreeRow leaves the index as it is deleted, whoever deletes it;
// once the index is gone it leaves nothing. GUI thread.

#include "TreeListViewItem.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class TreeRowIndex {
public:
    // pathColumn is the column whose text is a row's path.
    explicit TreeRowIndex(int pathColumn) : m_pathColumn(pathColumn) {}

    // Keeps row under the path its path column holds now.
    void add(QTreeWidgetItem* row);
    void forget(const QTreeWidgetItem* row);
    // Once the view holds no row.
    void reset();

    // Whether find answers for path; false for a path the caller must search.
    [[nodiscard]] bool covers(const QString& path) const;
    // The row of a covered path, null when no row has it.
    [[nodiscard]] QTreeWidgetItem* find(const QString& path) const { return m_rows.value(path); }

private:
    int m_pathColumn;
    QHash<QString, QTreeWidgetItem*> m_rows;
    // Paths that were added again while a row had them: searched from then on.
    QSet<QString> m_repeated;
};

class IndexedTreeRow : public CTreeListViewItem {
public:
    IndexedTreeRow(std::weak_ptr<TreeRowIndex> index, QTreeWidget* parent, const QString& label1,
                   const QString& label2, const QString& label3);
    IndexedTreeRow(std::weak_ptr<TreeRowIndex> index, QTreeWidgetItem* parent, const QString& label1,
                   const QString& label2, const QString& label3);
    ~IndexedTreeRow() override;
    Q_DISABLE_COPY(IndexedTreeRow)

private:
    std::weak_ptr<TreeRowIndex> m_index;
};
