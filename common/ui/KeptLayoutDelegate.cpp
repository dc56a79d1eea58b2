#include "KeptLayoutDelegate.h"

KeptLayoutDelegate::~KeptLayoutDelegate() = default;

// QStyledItemDelegate::paint completes the cell's option and hands it to the
// style; the painter does the same, drawing the text from its kept layout.
void KeptLayoutDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    m_cells.paint(painter, cell);
}
