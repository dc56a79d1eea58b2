#pragma once
// A row of the access management lists with a background colour per column
// (white where none is set) and, when bold, column 0 in bold: the users of
// the user list and the summed rows of the parameter tree. GUI thread.

#include "SortedListViewItem.h"

#include <QColor>
#include <QMap>

class CListViewItemColor : public SortedListViewItem {
public:
    // A top-level row placed after `after` (at the top when null).
    CListViewItemColor(QTreeWidget* list, QTreeWidgetItem* after);
    // A top-level row appended to the list.
    explicit CListViewItemColor(QTreeWidget* list);
    // A child row of parent placed after `after` (first when null).
    CListViewItemColor(QTreeWidgetItem* parent, QTreeWidgetItem* after);

    void setBackgroundColor(int column, const QColor& colour) { m_backgrounds.insert(column, colour); }

    [[nodiscard]] QVariant data(int column, int role) const override;

    bool bold = false;

private:
    QMap<int, QColor> m_backgrounds;
};
