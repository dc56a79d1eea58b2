#pragma once
// The selection of an editor window in edit mode: which of the form's
// widgets can be selected, the frames that show them, the rectangle
// selection, and moving, aligning and spacing the selected widgets. A move
// notes where each selected widget started, so that its end is recorded as
// one "Move Objects" of the window's undo history.
//
// GUI thread only. The window owns its selection; the selection keeps only
// guarded pointers to the form's widgets.

#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CWidgetMng;

class FormSelection {
public:
    explicit FormSelection(CWidgetMng& window);
    FormSelection(const FormSelection&) = delete;
    FormSelection& operator=(const FormSelection&) = delete;

    // Only in edit mode, only a widget, never the classes that run the form
    // and none at all in signal path views and memory-17 component editors.
    [[nodiscard]] bool isSelectable(const QWidget* widget) const;
    [[nodiscard]] bool isSelected(const QWidget* widget) const;
    [[nodiscard]] QList<QWidget*> selectedWidgets() const;
    // Every entry, a widget gone in the meantime as null.
    [[nodiscard]] QList<QPointer<QWidget>> entries() const { return m_selection; }
    void add(QWidget* widget);
    // Takes a widget out of the selection and hides its frame (a command
    // buries it).
    void deselect(QWidget* widget);
    // Adds or removes one widget; true when it is then as asked.
    bool select(QWidget* widget, bool on);
    // Sets the widget's "drawSelectFrame"; false when it has no such
    // property.
    static bool showSelectFrame(QWidget* widget, bool on);
    // Empties the selection without telling the tool palette.
    void empty();
    void clear();
    // The widgets a rectangle in form coordinates crosses (all: every
    // widget a rectangle selection considers). A rectangle drawn inside one
    // widget does not select it.
    void selectInRect(const QRect& rect, bool all);
    void selectAll();

    // A move of the selection begins: where each selected widget is now.
    void noteStartPositions();
    void forgetStartPositions() { m_startPositions.clear(); }
    // Moves the selection by (x, y) or, absolute, to the target of the
    // arrangement mode; the first step of a move notes where it started.
    void moveSelection(int x, int y, bool relative, int mode);
    // Aligns (modes 10 to 15) or spaces (16, 17) the selection as one move:
    // the tool palette's arrangement commands.
    void align(int mode);
    // Records the move that ended as one "Move Objects", each widget kept
    // on the form; nothing when no move was noted.
    void recordMove();
    // The form's direct child at a point of the form; the edit markers stand
    // for the selected widget under them.
    [[nodiscard]] QObject* widgetAt(const QPoint& point) const;

private:
    [[nodiscard]] QPoint arrangeTarget(int mode) const;
    void distribute(int gap, int mode);
    [[nodiscard]] static QWidget* firstInOrder(const QList<QWidget*>& widgets, int mode);
    void changed();

    CWidgetMng& m_window;
    QList<QPointer<QWidget>> m_selection;
    // Where each selected widget was when the present move began.
    QList<QPair<QPointer<QWidget>, QPoint>> m_startPositions;
};
