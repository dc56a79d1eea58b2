#pragma once
// A row of the scene manager's list: the scene number ("%02d"), the name and
// the protect text. Only a row marked renamable lets the user edit its name in
// place; the list's editor asks the row before it opens.

#include <QTreeWidgetItem>

class ScnViewItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool renamable = false;

    // The scene number column 0 shows, read back as an unsigned decimal.
    [[nodiscard]] unsigned number() const { return text(0).toUInt(); }
};
