#pragma once
// A device row of the library window: sorts like SortedListViewItem, and
// draws each column entered with setBold in bold or normal weight; the other
// columns keep the list's font. GUI thread.

#include "SortedListViewItem.h"

#include <QMap>

class MyBoldViewItem : public SortedListViewItem {
public:
    using SortedListViewItem::SortedListViewItem;
    ~MyBoldViewItem() override;

    // Repaints the row only when the column's weight changes; a column not
    // entered before counts as normal.
    void setBold(bool bold, int column);

    [[nodiscard]] QVariant data(int column, int role) const override;

private:
    QMap<int, bool> m_bold;
};
