/*
 * Keeps one weight per column and answers the font role with it, so the view draws the column
 * accordingly.
 */
#include "MyBoldViewItem.h"

#include <QFont>
#include <QTreeWidget>

MyBoldViewItem::~MyBoldViewItem() = default;

void MyBoldViewItem::setBold(bool bold, int column)
{
    const bool changed = m_bold.value(column, false) != bold;
    m_bold.insert(column, bold);
    if (changed)
        emitDataChanged();
}

QVariant MyBoldViewItem::data(int column, int role) const
{
    if (role != Qt::FontRole || !m_bold.contains(column))
        return SortedListViewItem::data(column, role);
    QVariant own = SortedListViewItem::data(column, role);
    // Only the weight is replaced: family and size come from the item's own font or the list's.
    QFont font = own.isValid() ? own.value<QFont>() : (treeWidget() ? treeWidget()->font() : QFont());
    font.setWeight(m_bold.value(column) ? QFont::Bold : QFont::Normal);
    return font;
}
