#pragma once
// Edit-mode pointer and keyboard input of an editor window: a click
// selects, a drag moves the selection in grid steps, a drag on the empty
// form draws a rubber band, the arrow keys nudge, the shortcuts cut, copy,
// paste, delete, undo and redo, and controls travel between windows by drag
// and drop. The input owns the press and drag state and the helpers it
// shows on the form (rubber band, position label and the rectangle's tip).
//
// GUI thread only. The window owns its input and hands it the events its
// filter takes in edit mode.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class CKXEditorMngCore;
class CWidgetMng;
class FormSelection;
class QDrag;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QRubberBand;
class QWidget;

class FormEditInput {
public:
    explicit FormEditInput(CWidgetMng& window);
    FormEditInput(const FormEditInput&) = delete;
    FormEditInput& operator=(const FormEditInput&) = delete;

    void mousePressOnForm(QMouseEvent* event, QWidget* widget);
    void mouseReleaseOnForm(QMouseEvent* event, QWidget* widget);
    // True when the move was taken.
    bool mouseMoveOnForm(QMouseEvent* event, QWidget* widget);
    // The edit-mode keys of the form and of the tool palette.
    void keyPressOnForm(QKeyEvent* event);
    void keyReleaseOnForm(QKeyEvent* event);
    // Controls of another editor window, or a tool of the palette, dropped.
    void dropOnForm(QDropEvent* event);
    // A drag of controls from an open editor window brings this one to the
    // front; true when it is accepted.
    bool dragEnterFromEditor(QDragEnterEvent* event);
    // Pastes this window's dragged selection into the target's form at (x,
    // y); the target reads its parameters again.
    void copySelectionTo(int x, int y, CWidgetMng* target);

    // The widget that took the last press: it gets the events until the
    // release.
    [[nodiscard]] QPointer<QWidget>& mouseGrabber() { return m_mouseGrabber; }
    [[nodiscard]] QRubberBand* rubberBand() const;
    [[nodiscard]] QLabel* positionLabel() const;
    // The position label goes with a background drawn again; the next move
    // makes a new one.
    void dropPositionLabel();
    // The rubber band and the labels are the input's, no form widgets.
    [[nodiscard]] bool isOwnHelper(const QWidget* widget) const;
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    // Runs a window drag in place of the toolkit's loop; tests drop there.
    void setDragRunner(const std::function<void(QDrag*)>& runner) { m_dragRunner = runner; }
    [[nodiscard]] const QString& dragText() const { return m_dragText; }

private:
    [[nodiscard]] QWidget* form() const;
    [[nodiscard]] CKXEditorMngCore* core() const;
    [[nodiscard]] FormSelection& selection() const;
    void clearMouseState();
    void startWindowDrag();
    // The rubber band (mode 1) and the insertion rectangle (mode 0, snapped
    // to the grid, with its size beside it).
    void startRect(const QPoint& point, int mode);
    void continueRect(const QPoint& point, int mode);
    void endRect();
    void drawTip(const QPoint& point, const QString& text);
    [[nodiscard]] QRect keepInsideForm(const QRect& rect) const;

    CWidgetMng& m_window;
    QPointer<QWidget> m_mouseGrabber;
    bool m_mouseDown = false;
    bool m_pressedOnWidget = false;
    bool m_moveShown = false;
    QPointer<QLabel> m_positionLabel;
    QPointer<QLabel> m_tipLabel;
    QPointer<QRubberBand> m_rubberBand;
    QRect m_rubberRect{0, 0, -2, -2};
    QPoint m_rubberStart;
    QRect m_pressGeometry;
    QPoint m_pressOffset;
    QPoint m_pressFormPos;
    bool m_dragging = false;
    QString m_dragText;
    std::function<void(QDrag*)> m_dragRunner;
};
