#pragma once
// A list's stock delegate whose cells are painted from kept text layouts
// (TreeCellPainter): the same pixels as QStyledItemDelegate paints, with each
// cell text shaped once instead of on every paint. For the lists that a
// search or a synchronisation repaints many times a second (the device
// information window's, the synchronisation dialog's). GUI thread.

#include "TreeCellPainter.h"

#include <QStyledItemDelegate>

class KeptLayoutDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(KeptLayoutDelegate)
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~KeptLayoutDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    [[nodiscard]] const TreeCellPainter& cells() const { return m_cells; }

private:
    TreeCellPainter m_cells;
};
