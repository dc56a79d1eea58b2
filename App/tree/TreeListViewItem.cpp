#include "TreeListViewItem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace {

QFont::Weight qtWeight(int weight)
{
    return weight == CTreeListViewItem::boldWeight ? QFont::Bold : QFont::Normal;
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
    option.palette.setColor(QPalette::Text, textColor);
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
