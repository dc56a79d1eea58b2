#pragma once
// A row of the project tree views: sorts in natural order, drags, and carries
// a text colour for every column and a font weight for column 0.
//
// A QTreeWidget row does not paint itself: the tree view's delegate asks the
// row for its cell style (styleCell) and tells it before each paint of a cell
// (paintCell), where a bold label that no longer fits widens column 0. GUI
// thread.

#include "SortedListViewItem.h"

#include <QColor>

class QPainter;
class QStyleOptionViewItem;

class CTreeListViewItem : public SortedListViewItem {
public:
    // Weights in the scale the tree views pass: normal and bold.
    static constexpr int normalWeight = 50;
    static constexpr int boldWeight = 75;

    explicit CTreeListViewItem(QTreeWidget* parent, const QString& label1 = QString(),
                               const QString& label2 = QString(), const QString& label3 = QString(),
                               const QString& label4 = QString(), const QString& label5 = QString(),
                               const QString& label6 = QString(), const QString& label7 = QString(),
                               const QString& label8 = QString());
    explicit CTreeListViewItem(QTreeWidgetItem* parent, const QString& label1 = QString(),
                               const QString& label2 = QString(), const QString& label3 = QString(),
                               const QString& label4 = QString(), const QString& label5 = QString(),
                               const QString& label6 = QString(), const QString& label7 = QString(),
                               const QString& label8 = QString());
    ~CTreeListViewItem() override;

    // Both take effect at the next paint; the caller repaints.
    void setTextColor(const QColor& colour) { textColor = colour; }
    void setWeight(int value) { weight = value; }
    [[nodiscard]] QColor color() const { return textColor; }
    [[nodiscard]] int fontWeight() const { return weight; }

    // The colour of every column and, for column 0, the weight applied to a
    // cell's style.
    void styleCell(QStyleOptionViewItem& option, int column) const;
    // Called before the cell of column is painted `width` pixels wide, with
    // the cell's style option as the delegate made it: a bold column-0 label
    // (with its icon) that does not fit widens the column once, and again only
    // after the row was painted in normal weight.
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, int column, int width);

private:
    void init();

    QColor textColor;
    int weight = normalWeight;
    int paintedWeight = normalWeight;
};
