#pragma once
// A list's stock delegate whose cells are painted from kept text layouts
// (TreeCellPainter): the same pixels as QStyledItemDelegate paints, with each
// cell text shaped once instead of on every paint. For the lists that a
// search or a synchronisation repaints many times a second (the device
// information window's, the synchronisation dialog's).
//
// It also keeps the size of each cell without word wrap (under the style the
// painter follows) by what that size depends on: its text and font, whether
// it has a text, a check box and a picture, and the picture's size and side.
// The columns are fitted to their cells after every change, a
// synchronisation's results give every device the same texts, and most rows
// show one of a few state pictures with no text beside it. The sizes are
// dropped when the view's style or screen changes. GUI thread.

#include "TreeCellPainter.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

// What a cell's size is kept by; the picture's size and side count only for
// a cell with a picture.
struct CellSizeKey {
    CellText cell;
    int features = 0;
    QSize decorationSize;
    int decorationPosition = 0;
    bool operator==(const CellSizeKey& other) const
    {
        return cell == other.cell && features == other.features && decorationSize == other.decorationSize
               && decorationPosition == other.decorationPosition;
    }
};
inline size_t qHash(const CellSizeKey& key, size_t seed)
{
    return qHashMulti(qHash(key.cell, seed), key.features, key.decorationSize.width(), key.decorationSize.height(),
                      key.decorationPosition);
}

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
    mutable QHash<CellSizeKey, QSize> m_sizes;
};
