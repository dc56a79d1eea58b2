#pragma once
// A list row with a check box in column 0 that sorts like SortedListViewItem:
// by the natural order of the sort column's texts (NaturalOrder.h), so that
// device IDs "5" and "10" or "05h" and "0Ah" come in the order of their
// values. The box starts unchecked; the row's texts start empty. GUI thread.

#include "SortedListViewItem.h"

class SortedCheckListItem : public SortedListViewItem {
public:
    // A checkable top-level row of parent, or a checkable child of parent.
    explicit SortedCheckListItem(QTreeWidget* parent, const QString& text = QString());
    explicit SortedCheckListItem(QTreeWidgetItem* parent, const QString& text = QString());
    ~SortedCheckListItem() override;

    [[nodiscard]] bool isOn() const { return checkState(0) == Qt::Checked; }
    void setOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
};
