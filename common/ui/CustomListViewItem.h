#pragma once
// The row of the device dialogs' lists (the power-on sequence lists, the
// incompatible firmware list): per column a text colour, a background and a
// font weight of its own, and the natural order (NaturalOrder.h) of the sort
// column's texts. Font weights are the old toolkit's: 50 normal, 75 bold. GUI
// thread.

#include <QColor>
#include <QMap>
#include <QTreeWidgetItem>

class CCustomListViewItem : public QTreeWidgetItem {
public:
    // A top-level row after `after` (first when null), or a child row of
    // parent after `after`.
    CCustomListViewItem(QTreeWidget* list, QTreeWidgetItem* after);
    CCustomListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after);
    // A top-level row at the end with the texts of columns 0 to 7.
    CCustomListViewItem(QTreeWidget* list, const QString& label1, const QString& label2, const QString& label3,
                        const QString& label4, const QString& label5, const QString& label6, const QString& label7,
                        const QString& label8);
    explicit CCustomListViewItem(QTreeWidget* list);
    ~CCustomListViewItem() override;

    // naturalCompare of the column's texts; ascending is not consulted.
    [[nodiscard]] virtual int compare(const QTreeWidgetItem* other, int column, bool ascending) const;
    bool operator<(const QTreeWidgetItem& other) const override;
    // The column's own colours and font weight, where it has them.
    [[nodiscard]] QVariant data(int column, int role) const override;

    void setColumnFontWeight(int weight, int column);
    // False, weight untouched, when the column has no font of its own.
    bool columnFontWeight(int column, int& weight) const;
    void setColumnTextColor(int column, const QColor& color);
    void setColumnBackground(int column, const QColor& color);
    // Black and white unless the column has colours of its own.
    [[nodiscard]] QColor columnTextColor(int column) const;
    [[nodiscard]] QColor columnBackground(int column) const;

private:
    QMap<int, QColor> m_textColors;
    QMap<int, QColor> m_backgrounds;
    QMap<int, int> m_fontWeights;
};
