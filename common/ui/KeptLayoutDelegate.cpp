#include "KeptLayoutDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace {

// The most cell sizes kept: several screens of rows of every column; past it
// they are measured afresh.
constexpr int keptSizesMost = 4096;

// A wrapped text's size hangs on the cell's width too.
constexpr QStyleOptionViewItem::ViewItemFeatures sizedByMore = QStyleOptionViewItem::WrapText;

// The features the style's measure of a cell looks at: a text (an empty one
// has a margin and a line's height), a check box and a picture.
constexpr QStyleOptionViewItem::ViewItemFeatures sizingFeatures =
    QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;

} // namespace

KeptLayoutDelegate::~KeptLayoutDelegate() = default;

// QStyledItemDelegate::paint completes the cell's option and hands it to the
// style; the painter does the same, drawing the text from its kept layout.
void KeptLayoutDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    m_cells.paint(painter, cell);
}

// What QStyledItemDelegate::sizeHint gives: the style's size of the
// completed cell. The style measures its text in its font, takes the check
// box's size from its own metrics and the picture's from the option, and
// adds their margins.
QSize KeptLayoutDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!widget || (cell.features & sizedByMore) || !TreeCellPainter::paintsLikeCommonStyle(style))
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    if (m_sizedIn != widget) {
        if (m_sizedIn)
            const_cast<QWidget*>(m_sizedIn.data())->removeEventFilter(const_cast<KeptLayoutDelegate*>(this));
        m_sizes.clear();
        m_sizedIn = widget;
        const_cast<QWidget*>(widget)->installEventFilter(const_cast<KeptLayoutDelegate*>(this));
    }
    CellSizeKey key{{cell.text, cell.font}, int(cell.features & sizingFeatures), QSize(), 0};
    if (cell.features & QStyleOptionViewItem::HasDecoration) {
        // The picture's own size, as the option completed for this cell
        // holds it: two pictures of a column may differ.
        key.decorationSize = cell.decorationSize;
        key.decorationPosition = int(cell.decorationPosition);
    }
    const auto kept = m_sizes.constFind(key);
    if (kept != m_sizes.cend())
        return *kept;
    const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    if (m_sizes.size() >= keptSizesMost)
        m_sizes.clear();
    m_sizes.insert(std::move(key), size);
    return size;
}

// The base's filter is its editors': the view's own events do not go there.
bool KeptLayoutDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_sizedIn)
        return QStyledItemDelegate::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::StyleChange || type == QEvent::ScreenChangeInternal || type == QEvent::ApplicationFontChange)
        m_sizes.clear();
    return false;
}
