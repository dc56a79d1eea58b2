/*
 * Maps each unique row path to its tree item and drops the entry when that row is destroyed. Rows
 * hold the index weakly, so either may go first.
 */
#include "TreeRowIndex.h"

#include <QTreeWidgetItem>

namespace {

// The path kinds of the device tree whose keys name one row: area, device,
// amplifier and the folder of unmatched devices (see CTreeDeviceListView).
bool namesOneRow(const QString& path)
{
    // Requires one character before the only slash: "1/x" passes, "3/x" fails on its kind and
    // "1/x/y" on its second slash.
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash != 1 || path.indexOf(QLatin1Char('/'), slash + 1) >= 0)
        return false;
    const QChar kind = path.at(0);
    return kind == QLatin1Char('0') || kind == QLatin1Char('1') || kind == QLatin1Char('2')
           || kind == QLatin1Char('4');
}

} // namespace

void TreeRowIndex::add(QTreeWidgetItem* row)
{
    const QString path = row->text(m_pathColumn);
    if (!namesOneRow(path) || m_repeated.contains(path))
        return;
    // A second add removes the first row as well, and the path stays repeated until reset.
    if (m_rows.contains(path)) {
        m_rows.remove(path);
        m_repeated.insert(path);
        return;
    }
    m_rows.insert(path, row);
}

void TreeRowIndex::forget(const QTreeWidgetItem* row)
{
    // Looks up by the row's present text, so an indexed row's path must not change, or a dangling
    // pointer would remain.
    const auto place = m_rows.constFind(row->text(m_pathColumn));
    if (place != m_rows.cend() && place.value() == row)
        m_rows.erase(place);
}

void TreeRowIndex::reset()
{
    m_rows.clear();
    m_repeated.clear();
}

bool TreeRowIndex::covers(const QString& path) const
{
    return namesOneRow(path) && !m_repeated.contains(path);
}

IndexedTreeRow::IndexedTreeRow(std::weak_ptr<TreeRowIndex> index, QTreeWidget* parent, const QString& label1,
                               const QString& label2, const QString& label3)
    : CTreeListViewItem(parent, label1, label2, label3), m_index(std::move(index))
{
}

IndexedTreeRow::IndexedTreeRow(std::weak_ptr<TreeRowIndex> index, QTreeWidgetItem* parent, const QString& label1,
                               const QString& label2, const QString& label3)
    : CTreeListViewItem(parent, label1, label2, label3), m_index(std::move(index))
{
}

IndexedTreeRow::~IndexedTreeRow()
{
    // Runs before the base destructor, while the row's text can still be read.
    if (const std::shared_ptr<TreeRowIndex> index = m_index.lock())
        index->forget(this);
}
