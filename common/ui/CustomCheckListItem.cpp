/*
 * Builds check-list rows and answers the view's requests for cell colour and font. Both
 * constructors go through init, and data looks in the row's public maps first, then falls back to
 * QTreeWidgetItem. Sorting compares texts through naturalCompare.
 */
#include "CustomCheckListItem.h"

#include "NaturalOrder.h"

#include <QFont>

CCustomCheckListItem::CCustomCheckListItem(QTreeWidget* parent, const QString& text, Type type)
    : QTreeWidgetItem(parent)
{
    init(text, type);
}

CCustomCheckListItem::CCustomCheckListItem(QTreeWidgetItem* parent, const QString& text, Type type)
    : QTreeWidgetItem(parent)
{
    init(text, type);
}

void CCustomCheckListItem::init(const QString& text, Type type)
{
    setText(0, text);
    Qt::ItemFlags itemFlags = flags() | Qt::ItemIsUserCheckable;
    if (type == CheckBoxController)
        itemFlags |= Qt::ItemIsAutoTristate;
    setFlags(itemFlags);
    // The view draws a check box only once the cell has a check state, so unchecked is stored
    // explicitly.
    setCheckState(0, Qt::Unchecked);
}

QVariant CCustomCheckListItem::data(int column, int role) const
{
    switch (role) {
    case Qt::ForegroundRole:
        if (textColors.contains(column))
            return textColors.value(column);
        break;
    case Qt::BackgroundRole:
        if (baseColors.contains(column))
            return baseColors.value(column);
        break;
    case Qt::FontRole:
        if (fontWeights.contains(column) && fontWeights.value(column) != QFont::Normal) {
            QFont font = QTreeWidgetItem::data(column, role).value<QFont>();
            // A row without a font of its own takes the list's font as base; the null value would
            // otherwise convert to the application's default font.
            if (treeWidget() && QTreeWidgetItem::data(column, role).isNull())
                font = treeWidget()->font();
            font.setWeight(QFont::Weight(fontWeights.value(column)));
            return font;
        }
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

bool CCustomCheckListItem::operator<(const QTreeWidgetItem& other) const
{
    // A row not yet in a list is placed by comparing it with the list's rows.
    const QTreeWidget* list = treeWidget() ? treeWidget() : other.treeWidget();
    // Two rows outside any list compare by column 0.
    const int column = list ? list->sortColumn() : 0;
    return naturalCompare(text(column), other.text(column)) < 0;
}
