/*
 * Answers the foreground role with the row's colour; while none is set the colour is invalid and
 * the base item answers.
 */
#include "MySortedViewItem.h"

#include <QBrush>

MySortedViewItem::~MySortedViewItem() = default;

void MySortedViewItem::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emitDataChanged();
}

QVariant MySortedViewItem::data(int column, int role) const
{
    if (role == Qt::ForegroundRole && m_color.isValid())
        return QBrush(m_color);
    return QTreeWidgetItem::data(column, role);
}
