#include "CCheckListItem.h"

#include <QBrush>

CCheckListItem::CCheckListItem(QTreeWidget* parent) : QTreeWidgetItem(parent)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, Qt::Unchecked);
}

CCheckListItem::~CCheckListItem() = default;

void CCheckListItem::setColor(int column, const QColor& color)
{
    m_colors.insert(column, color);
    emitDataChanged();
}

QVariant CCheckListItem::data(int column, int role) const
{
    if (role == Qt::ForegroundRole) {
        const QColor colour = m_colors.value(column);
        if (colour.isValid() && colour != QColor(Qt::black))
            return QBrush(colour);
    }
    return QTreeWidgetItem::data(column, role);
}
