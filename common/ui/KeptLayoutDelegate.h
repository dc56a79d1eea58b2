#pragma once
// A list's stock delegate whose cells are painted from kept text layouts
// (TreeCellPainter): the same pixels as QStyledItemDelegate paints, with each
// cell text shaped once instead of on every paint. For the lists that a
// search or a synchronisation repaints many times a second (the device
// information window's, the synchronisation dialog's).
//
// It also keeps the size of each plain cell (one text without a picture, a
// check box or word wrap, under the style the painter follows) by its text
// and font, which are all that size depends on: the columns are fitted to
// their cells after every change, and a synchronisation's results give
// every device the same texts. The sizes are dropped when the view's style
// or screen changes. GUI thread.

#include "TreeCellPainter.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class KeptLayoutDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(KeptLayoutDelegate)
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~KeptLayoutDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    [[nodiscard]] const TreeCellPainter& cells() const { return m_cells; }
    // How many cell sizes are kept now.
    [[nodiscard]] int keptSizes() const { return int(m_sizes.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    TreeCellPainter m_cells;
    // The view the sizes were measured in, whose style and screen changes
    // drop them.
    mutable QPointer<const QWidget> m_sizedIn;
    mutable QHash<CellText, QSize> m_sizes;
};
