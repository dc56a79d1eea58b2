#pragma once
// The undoable changes of an editor form: insert, delete, move, resize,
// display order and conversion. A command is recorded once its change is in
// effect (or executed right after recording); execute applies it again for a
// redo, unexecute takes it back.
//
// Commands never destroy form widgets. A widget they take away is buried:
// hidden, out of the window's selection, its object name prefixed with
// "qt_dead_widget_"; giving it back shows it and takes the prefix off. A
// buried widget stays a child of the form until the form goes, and the form
// writer leaves it out. Widgets are held by QPointer, so that a command over
// a widget that went another way does nothing for it.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class CWidgetMng;

class Command {
public:
    // `name` is the display name as the window translated it.
    Command(const QString& name, CWidgetMng* formWindow);
    virtual ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    virtual void execute() = 0;
    virtual void unexecute() = 0;
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] CWidgetMng* formWindow() const { return m_formWindow; }

protected:
    using WidgetList = QList<QPointer<QWidget>>;
    static WidgetList guarded(const QList<QWidget*>& widgets);

    void bury(QWidget* widget) const;
    void giveBack(QWidget* widget) const;
    void buryAll(const WidgetList& widgets) const;
    void giveBackAll(const WidgetList& widgets) const;
    // Inserting, deleting or converting widgets of a custom control panel
    // changes what its graphs are drawn over.
    void formWidgetsChanged() const;

private:
    CWidgetMng* m_formWindow;
    QString m_name;
};

class ResizeCommand : public Command {
public:
    ResizeCommand(const QString& name, CWidgetMng* formWindow, QWidget* widget, const QRect& oldGeometry,
                  const QRect& newGeometry);
    void execute() override;
    void unexecute() override;

private:
    QPointer<QWidget> m_widget;
    QRect m_oldGeometry;
    QRect m_newGeometry;
};

class MoveCommand : public Command {
public:
    // One old and one new position per widget, in the same order.
    MoveCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& widgets,
                const QList<QPoint>& oldPositions, const QList<QPoint>& newPositions);
    void execute() override;
    void unexecute() override;

private:
    void place(const QList<QPoint>& positions);

    WidgetList m_widgets;
    QList<QPoint> m_oldPositions;
    QList<QPoint> m_newPositions;
};

class InsertCommand : public Command {
public:
    InsertCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& widgets);
    void execute() override;
    void unexecute() override;

private:
    WidgetList m_widgets;
};

class DeleteCommand : public Command {
public:
    DeleteCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& widgets);
    void execute() override;
    void unexecute() override;

private:
    WidgetList m_widgets;
};

class DisplayOrderCommand : public Command {
public:
    // Both lists in the form's child order: after the change and before it.
    DisplayOrderCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& orderAfter,
                        const QList<QWidget*>& orderBefore);
    void execute() override;
    void unexecute() override;

private:
    // Puts the widgets on top of the form's other children in list order, so
    // that the form's stacking order becomes the list's.
    void restack(const WidgetList& order) const;

    WidgetList m_orderAfter;
    WidgetList m_orderBefore;
};

class ConvertCommand : public Command {
public:
    ConvertCommand(const QString& name, CWidgetMng* formWindow, const QList<QWidget*>& newWidgets,
                   const QList<QWidget*>& oldWidgets);
    void execute() override;
    void unexecute() override;

private:
    WidgetList m_newWidgets;
    WidgetList m_oldWidgets;
};
