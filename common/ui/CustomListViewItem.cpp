/*
 * Keeps per-column colours and font weights for a list row and hands them to the view through
 * data. Each setter stores its value and then announces the change, and data answers from the maps
 * before falling back to QTreeWidgetItem. Sorting runs from operator< through the virtual compare,
 * so a subclass can change the order by overriding compare alone.
 */
#include "CustomListViewItem.h"

#include "NaturalOrder.h"

#include <QBrush>
#include <QFont>
#include <QTreeWidget>

namespace {

constexpr int normalWeight = 50;

// The old toolkit's weights run 0 to 99 with 50 normal and 75 bold; Qt's run
// 1 to 1000 with 400 and 700.
QFont::Weight toQtWeight(int weight)
{
    // For example 75 gives Bold, 63 gives DemiBold, and 25 gives Normal, as nothing lighter than
    // Normal is produced.
    return weight >= 75 ? QFont::Bold : weight > normalWeight ? QFont::DemiBold : QFont::Normal;
}

} // namespace

CCustomListViewItem::CCustomListViewItem(QTreeWidget* list, QTreeWidgetItem* after) : QTreeWidgetItem(list, after) {}

CCustomListViewItem::CCustomListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after)
    : QTreeWidgetItem(parent, after)
{
}

CCustomListViewItem::CCustomListViewItem(QTreeWidget* list, const QString& label1, const QString& label2,
                                         const QString& label3, const QString& label4, const QString& label5,
                                         const QString& label6, const QString& label7, const QString& label8)
    : QTreeWidgetItem(list, QStringList{label1, label2, label3, label4, label5, label6, label7, label8})
{
}

CCustomListViewItem::CCustomListViewItem(QTreeWidget* list) : QTreeWidgetItem(list) {}

CCustomListViewItem::~CCustomListViewItem() = default;

int CCustomListViewItem::compare(const QTreeWidgetItem* other, int column, bool) const
{
    // A null other row compares as an empty text.
    return naturalCompare(text(column), other ? other->text(column) : QString());
}

bool CCustomListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    const int column = list ? list->sortColumn() : 0;
    // The sort column is -1 when the list has none chosen; column 0 stands in for it.
    return compare(&other, column < 0 ? 0 : column, true) < 0;
}

QVariant CCustomListViewItem::data(int column, int role) const
{
    switch (role) {
    case Qt::FontRole:
        // A stored weight of 50 counts as no override, so the cell keeps its base font, even a
        // bold one.
        if (m_fontWeights.contains(column) && m_fontWeights.value(column) != normalWeight) {
            // A copy of the font the cell would have, with the weight changed.
            const QVariant own = QTreeWidgetItem::data(column, role);
            QFont font = own.isNull() && treeWidget() ? treeWidget()->font() : own.value<QFont>();
            font.setWeight(toQtWeight(m_fontWeights.value(column)));
            return font;
        }
        break;
    case Qt::ForegroundRole:
        if (m_textColors.contains(column))
            return QBrush(m_textColors.value(column));
        break;
    case Qt::BackgroundRole:
        if (m_backgrounds.contains(column))
            return QBrush(m_backgrounds.value(column));
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

void CCustomListViewItem::setColumnFontWeight(int weight, int column)
{
    m_fontWeights.insert(column, weight);
    // Makes the view ask data again; without it the cell could keep its old look until some other
    // repaint.
    emitDataChanged();
}

bool CCustomListViewItem::columnFontWeight(int column, int& weight) const
{
    const auto it = m_fontWeights.constFind(column);
    if (it == m_fontWeights.cend())
        return false;
    weight = it.value();
    return true;
}

void CCustomListViewItem::setColumnTextColor(int column, const QColor& color)
{
    m_textColors.insert(column, color);
    emitDataChanged();
}

void CCustomListViewItem::setColumnBackground(int column, const QColor& color)
{
    m_backgrounds.insert(column, color);
    emitDataChanged();
}

QColor CCustomListViewItem::columnTextColor(int column) const
{
    // This fallback is for callers only: data does not use it, so a cell without an entry is drawn
    // in the view's own colours.
    return m_textColors.value(column, QColor(Qt::black));
}

QColor CCustomListViewItem::columnBackground(int column) const
{
    return m_backgrounds.value(column, QColor(Qt::white));
}
