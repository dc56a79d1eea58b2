#pragma once
// An entry of an editor window's context menu: the number by which the
// window acts on it travels in the action's data.

#include <QAction>
#include <QMenu>
#include <QString>

inline QAction* addMenuEntry(QMenu* menu, const QString& text, int id)
{
    QAction* action = menu->addAction(text);
    action->setData(id);
    return action;
}
