#pragma once
// The style's own painting of the tree's cells, for comparing the tree's
// delegate with: the tree's cell style (colour and weight) and
// QStyledItemDelegate::paint, with the sizes of the tree's own delegate so
// that both lay the rows out alike.

#include "TreeListViewItem.h"

#include <QStyledItemDelegate>

class StylePaintedCells : public QStyledItemDelegate {
public:
    StylePaintedCells(const QAbstractItemDelegate* sizes, QObject* parent) : QStyledItemDelegate(parent), m_sizes(sizes)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_sizes->sizeHint(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (auto* item = dynamic_cast<CTreeListViewItem*>(static_cast<QTreeWidgetItem*>(index.internalPointer())))
            item->styleCell(*option, index.column());
    }

private:
    const QAbstractItemDelegate* m_sizes;
};
