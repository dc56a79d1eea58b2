/*
 * Switches form widgets between two recorded states, without creating or deleting any. Insert,
 * delete and convert are built from bury and giveBack, which execute and unexecute use in opposite
 * directions. Move, resize and display order set recorded positions, geometries or stacking
 * instead. Since bury changes the object name each time, execute and unexecute have to alternate.
 */
#include "Command.h"

#include "BuriedWidget.h"
#include "WidgetMng.h"

// The window is kept as a plain pointer, unlike the widgets, so it has to outlive the command.
// Null is accepted and merely skips deselection and graph updates.
Command::Command(const QString& name, CWidgetMng* formWindow) : m_formWindow(formWindow), m_name(name) {}

Command::~Command() = default;

// Null entries are kept, so that an index still means the same widget in the position lists of
// MoveCommand.
Command::WidgetList Command::guarded(const QList<QWidget*>& widgets)
{
    WidgetList list;
    for (QWidget* widget : widgets)
        list.append(widget);
    return list;
}

void Command::bury(QWidget* widget) const
{
    if (!widget)
        return;
    widget->hide();
    // The prefix is added on every call and giveBack removes one, so each bury needs its own
    // giveBack to restore the name.
    widget->setObjectName(kBuriedWidgetPrefix + widget->objectName());
    if (m_formWindow)
        m_formWindow->deselectWidget(widget);
}

void Command::giveBack(QWidget* widget) const
{
    if (!widget)
        return;
    widget->show();
    // Only a prefixed name is cut, so a widget that was never buried is just shown.
    // qt_dead_widget_Button1 becomes Button1 again.
    if (isBuriedWidget(widget))
        widget->setObjectName(widget->objectName().mid(kBuriedWidgetPrefix.size()));
}

void Command::buryAll(const WidgetList& widgets) const
{
    for (const QPointer<QWidget>& widget : widgets)
        bury(widget);
}

void Command::giveBackAll(const WidgetList& widgets) const
{
    for (const QPointer<QWidget>& widget : widgets)
        giveBack(widget);
}

// Called after the loops over the widgets, so the signal goes out once per command, when all of
// them have reached their final state. Other editor kinds get no signal.
void Command::formWidgetsChanged() const
{
    if (m_formWindow && m_formWindow->editorKind() == EDITOR_CCPANEL)
        emit m_formWindow->updateGraph();
}

// ---- resize and move --------------------------------------------------------------------------------

ResizeCommand::ResizeCommand(const QString& name, CWidgetMng* formWindow, QWidget* widget, const QRect& oldGeometry,
                             const QRect& newGeometry)
    : Command(name, formWindow), m_widget(widget), m_oldGeometry(oldGeometry), m_newGeometry(newGeometry)
{
}

void ResizeCommand::execute()
{
    if (m_widget)
        m_widget->setGeometry(m_newGeometry);
}

void ResizeCommand::unexecute()
{
    if (m_widget)
        m_widget->setGeometry(m_oldGeometry);
}

MoveCommand::MoveCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& widgets,
                         const QList<QPoint>& oldPositions, const QList<QPoint>& newPositions)
    : Command(name, formWindow), m_widgets(guarded(widgets)), m_oldPositions(oldPositions), m_newPositions(newPositions)
{
}

void MoveCommand::place(const QList<QPoint>& positions)
{
    // The shorter list sets the limit: with three widgets and two positions, the third widget
    // stays where it is.
    const qsizetype count = qMin(m_widgets.size(), positions.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (m_widgets[i])
            m_widgets[i]->move(positions[i]);
    }
}

void MoveCommand::execute()
{
    place(m_newPositions);
}

void MoveCommand::unexecute()
{
    place(m_oldPositions);
}

// ---- insert, delete and conversion ------------------------------------------------------------------

InsertCommand::InsertCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& widgets)
    : Command(name, formWindow), m_widgets(guarded(widgets))
{
}

void InsertCommand::execute()
{
    giveBackAll(m_widgets);
    formWidgetsChanged();
}

void InsertCommand::unexecute()
{
    buryAll(m_widgets);
    formWidgetsChanged();
}

DeleteCommand::DeleteCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& widgets)
    : Command(name, formWindow), m_widgets(guarded(widgets))
{
}

void DeleteCommand::execute()
{
    buryAll(m_widgets);
    formWidgetsChanged();
}

void DeleteCommand::unexecute()
{
    giveBackAll(m_widgets);
    formWidgetsChanged();
}

ConvertCommand::ConvertCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& newWidgets,
                               const QList<QWidget*>& oldWidgets)
    : Command(name, formWindow), m_newWidgets(guarded(newWidgets)), m_oldWidgets(guarded(oldWidgets))
{
}

void ConvertCommand::execute()
{
    // Both lists are switched before the single graph update, so it finds the old widgets hidden
    // and the new ones shown.
    buryAll(m_oldWidgets);
    giveBackAll(m_newWidgets);
    formWidgetsChanged();
}

void ConvertCommand::unexecute()
{
    giveBackAll(m_oldWidgets);
    buryAll(m_newWidgets);
    formWidgetsChanged();
}

// ---- display order ----------------------------------------------------------------------------------

DisplayOrderCommand::DisplayOrderCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& orderAfter,
                                         const QList<QWidget*>& orderBefore)
    : Command(name, formWindow), m_orderAfter(guarded(orderAfter)), m_orderBefore(guarded(orderBefore))
{
}

// For the order A, B, C the last raise leaves C on top, then B, then A. A widget that is gone is
// skipped and the others keep their relative order.
void DisplayOrderCommand::restack(const WidgetList& order) const
{
    // Raising each in turn makes it the form's last child, which is what
    // taking the widgets out and putting them back in list order did; the
    // widgets never leave the form on the way.
    for (const QPointer<QWidget>& widget : order) {
        if (!widget)
            continue;
        widget->raise();
        widget->show();
    }
}

void DisplayOrderCommand::execute()
{
    restack(m_orderAfter);
}

void DisplayOrderCommand::unexecute()
{
    restack(m_orderBefore);
}
