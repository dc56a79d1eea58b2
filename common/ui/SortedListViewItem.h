#pragma once
// A list row that sorts in natural order (NaturalOrder.h) in whatever column
// the list of either row sorts by. A QTreeWidget sorts only with sorting
// enabled or when asked to; the list, not the row, reverses the order for a
// descending sort.
// GUI thread.

#include <QTreeWidgetItem>

class SortedListViewItem : public QTreeWidgetItem {
public:
    // A top-level row of parent, or a child row of parent, with the texts of
    // columns 0 to 7; null labels leave their columns empty.
    explicit SortedListViewItem(QTreeWidget* parent, const QString& label1 = QString(),
                                const QString& label2 = QString(), const QString& label3 = QString(),
                                const QString& label4 = QString(), const QString& label5 = QString(),
                                const QString& label6 = QString(), const QString& label7 = QString(),
                                const QString& label8 = QString());
    explicit SortedListViewItem(QTreeWidgetItem* parent, const QString& label1 = QString(),
                                const QString& label2 = QString(), const QString& label3 = QString(),
                                const QString& label4 = QString(), const QString& label5 = QString(),
                                const QString& label6 = QString(), const QString& label7 = QString(),
                                const QString& label8 = QString());
    ~SortedListViewItem() override;

    // Negative, 0 or positive as this row's text in column orders before,
    // with or after other's. ascending is not consulted.
    [[nodiscard]] virtual int compare(const QTreeWidgetItem* other, int column, bool ascending) const;

    bool operator<(const QTreeWidgetItem& other) const override;
};
