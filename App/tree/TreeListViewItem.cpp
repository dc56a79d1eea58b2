#include "TreeListViewItem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <iterator>

namespace {

QFont::Weight qtWeight(int weight)
{
    return weight == CTreeListViewItem::boldWeight ? QFont::Bold : QFont::Normal;
}

// The cell's palette with its text in colour. Setting a colour copies the
// palette, and every cell of every repaint asks for one: a palette whose
// text is that colour already serves as it is, and the palettes made are
// kept for the palette (its cache key changes with any change to it) and
// colour they were made from, as many as the tree's text colours.
QPalette textPalette(const QPalette& palette, const QColor& colour)
{
    const QBrush brush(colour);
    if (palette.brush(QPalette::Active, QPalette::Text) == brush
        && palette.brush(QPalette::Inactive, QPalette::Text) == brush
        && palette.brush(QPalette::Disabled, QPalette::Text) == brush)
        return palette;
    struct Made {
        qint64 from = 0;
        QColor colour;
        QPalette palette;
    };
    static Made made[4];
    static int next = 0;
    const qint64 from = palette.cacheKey();
    for (const Made& kept : made) {
        if (kept.from == from && kept.colour == colour)
            return kept.palette;
    }
    Made& entry = made[next];
    next = (next + 1) % int(std::size(made));
    entry.from = from;
    entry.colour = colour;
    entry.palette = palette;
    entry.palette.setColor(QPalette::Text, colour);
    return entry.palette;
}

} // namespace

CTreeListViewItem::CTreeListViewItem(QTreeWidget* parent, const QString& label1, const QString& label2,
                                     const QString& label3, const QString& label4, const QString& label5,
                                     const QString& label6, const QString& label7, const QString& label8)
    : SortedListViewItem(parent, label1, label2, label3, label4, label5, label6, label7, label8)
{
    init();
}

CTreeListViewItem::CTreeListViewItem(QTreeWidgetItem* parent, const QString& label1, const QString& label2,
                                     const QString& label3, const QString& label4, const QString& label5,
                                     const QString& label6, const QString& label7, const QString& label8)
    : SortedListViewItem(parent, label1, label2, label3, label4, label5, label6, label7, label8)
{
    init();
}

CTreeListViewItem::~CTreeListViewItem() = default;

void CTreeListViewItem::init()
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
    textColor = Qt::black;
}

void CTreeListViewItem::styleCell(QStyleOptionViewItem& option, int column) const
{
    option.palette = textPalette(option.palette, textColor);
    if (column == 0)
        option.font.setWeight(qtWeight(weight));
}

void CTreeListViewItem::paintCell(QPainter* /*painter*/, const QStyleOptionViewItem& option, int column, int width)
{
    if (column != 0)
        return;
    if (weight != boldWeight) {
        paintedWeight = normalWeight;
        return;
    }
    // What the style needs for the bold label with its icon: the label's and
    // the icon's widths and the margins the style keeps around them.
    QStyleOptionViewItem bold(option);
    bold.font.setWeight(qtWeight(weight));
    bold.fontMetrics = QFontMetrics(bold.font);
    bold.text = text(0);
    const QStyle* style = bold.widget ? bold.widget->style() : QApplication::style();
    const int needed = style->sizeFromContents(QStyle::CT_ItemViewItem, &bold, QSize(), bold.widget).width();
    QTreeWidget* view = treeWidget();
    if (view && needed >= width && paintedWeight == normalWeight)
        view->setColumnWidth(0, view->columnWidth(0) + needed - width + 3);
    paintedWeight = boldWeight;
}
