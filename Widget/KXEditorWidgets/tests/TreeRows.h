#pragma once
// The rows of the assignment trees as a test reads them: by their first
// column's text.

#include <QStringList>
#include <QTreeWidgetItem>

// The texts of the item's shown children, in order.
inline QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) {
        if (!item->child(i)->isHidden())
            texts.append(item->child(i)->text(0));
    }
    return texts;
}

// The item's first child of that text, shown or not; null when there is none.
inline QTreeWidgetItem* childNamed(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == text)
            return item->child(i);
    }
    return nullptr;
}
