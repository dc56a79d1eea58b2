/*
 * Turns the mouse, key and drop events of a form being edited into selection changes, moves,
 * commands and copies between windows. A press decides whether the drag belongs to a widget or to
 * the empty form; the moves and the release follow that choice until the button is up. On a panel
 * a widget drag moves the selection, while in other editor windows it starts a toolkit drag that
 * carries only the window's index. The window that receives the drop uses the index to find the
 * source, whose input still holds the copied text and the press position.
 */
#include "FormEditInput.h"

#include "CommandHistory.h"
#include "FormSelection.h"
#include "KXEditorMngCore.h"
#include "ToolPaletteDrag.h"
#include "UiWriter.h"
#include "WidgetMng.h"
#include "WindowDrag.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStackedWidget>

namespace {

// The light yellow of the position label and the rectangle's tip.
const QColor kTipColour(255, 255, 128);
// How far the position label sits right of and below the pointer.
constexpr int kLabelOffset = 16;

// The form is the label's parent and deletes it, which is why the labels are held in QPointer
// members that turn null by themselves. The label lets mouse events through, so it never comes
// between the pointer and the widget under it.
QLabel* makeTipLabel(QWidget* form)
{
    auto* label = new QLabel(form);
    label->hide();
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kTipColour);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPoint globalPos(const QMouseEvent* event)
{
    return event->globalPosition().toPoint();
}

} // namespace

FormEditInput::FormEditInput(CWidgetMng& window) : m_window(window) {}

QWidget* FormEditInput::form() const
{
    return m_window.formWidget();
}

CKXEditorMngCore* FormEditInput::core() const
{
    return m_window.core();
}

FormSelection& FormEditInput::selection() const
{
    return m_window.formSelection();
}

QRubberBand* FormEditInput::rubberBand() const
{
    return m_rubberBand;
}

QLabel* FormEditInput::positionLabel() const
{
    return m_positionLabel;
}

void FormEditInput::dropPositionLabel()
{
    // Deleting the label also clears the QPointer, and deleting null does nothing, so this may be
    // called at any time.
    delete m_positionLabel.data();
}

bool FormEditInput::isOwnHelper(const QWidget* widget) const
{
    // The null test matters: a helper not made yet is null too, and a null widget would otherwise
    // count as one.
    return widget && (widget == m_rubberBand.data() || widget == m_positionLabel.data() || widget == m_tipLabel.data());
}

// This also drops the copied text, so during a window drag it must not run before the drop has
// been handled.
void FormEditInput::clearMouseState()
{
    m_dragText.clear();
    m_mouseGrabber = nullptr;
    m_mouseDown = false;
}

// ---- mouse ------------------------------------------------------------------------------------------

void FormEditInput::mousePressOnForm(QMouseEvent* event, QWidget* widget)
{
    if (event->button() != Qt::LeftButton || !core() || !core()->editMode() || !form() || !widget)
        return;
    // While the tab order is being set, a click goes to the window alone and starts neither a
    // selection nor a drag.
    if (m_window.tabOrderMode()) {
        m_window.tabOrderClick(widget);
        return;
    }
    m_mouseDown = true;
    m_pressedOnWidget = widget != form();
    m_moveShown = false;
    if (!m_positionLabel)
        m_positionLabel = makeTipLabel(form());
    selection().forgetStartPositions();
    m_rubberRect = QRect(0, 0, -2, -2);
    const QPoint formPos = form()->mapFromGlobal(globalPos(event));
    if (!m_pressedOnWidget) {
        selection().clear();
        startRect(formPos, 1);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift toggles; only a widget that became selected starts a move.
        selection().select(widget, !selection().isSelected(widget));
        // A widget that was just deselected clears the press, so mouseMoveOnForm() refuses the
        // moves that follow.
        m_mouseDown = selection().isSelected(widget);
    } else if (!selection().isSelected(widget)) {
        // A plain click on an unselected widget replaces the selection. A click on one already
        // selected changes nothing, so a group can be dragged by any of its members.
        selection().clear();
        selection().select(widget, true);
    }
    // These three values are the start of a drag: the widget's place, the grip inside the widget,
    // and the press on the form, which copySelectionTo() needs later.
    if (selection().isSelected(widget)) {
        m_pressGeometry = widget->geometry();
        m_pressOffset = widget->mapFromGlobal(globalPos(event));
        m_pressFormPos = formPos;
    }
}

bool FormEditInput::mouseMoveOnForm(QMouseEvent* event, QWidget* widget)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_mouseDown || !form() || !widget)
        return false;
    if (!m_pressedOnWidget) {
        continueRect(form()->mapFromGlobal(globalPos(event)), 1);
        return true;
    }
    const bool hasSelection = !selection().selectedWidgets().isEmpty();
    if (m_window.editorKind() != EDITOR_CCPANEL) {
        // Controls of other windows are copied by drag and drop, never
        // moved.
        if (!hasSelection) {
            clearMouseState();
            return true;
        }
        // The toolkit's drag may deliver further moves while it runs; they must not start a second
        // drag.
        if (m_dragging)
            return false;
        startWindowDrag();
        return true;
    }
    if (!hasSelection || !selection().isSelected(widget))
        return true;
    const QSize step = m_window.gridSize();
    QPoint p = widget->mapFromGlobal(globalPos(event));
    int dx = m_pressOffset.x() - p.x();
    int dy = m_pressOffset.y() - p.y();
    // A movement shorter than a grid step is not applied but kept, by leaving the old offset in
    // place, so slow movements add up. With a step of 10 and an offset of (5, 5), a pointer at
    // (18, 9) gives dx = -13 and dy = -4: dy becomes 0, and the offset becomes (18, 5). Once the
    // pointer reaches y = 16, the difference is 11 and counts.
    if (qAbs(dx) < step.width()) {
        dx = 0;
        p.setX(m_pressOffset.x());
    }
    if (qAbs(dy) < step.height()) {
        dy = 0;
        p.setY(m_pressOffset.y());
    }
    m_pressOffset = p;
    // This rectangle follows the pointer unsnapped, and only the target is snapped. What the
    // snapping leaves out stays here for the next move instead of being lost.
    m_pressGeometry.moveTopLeft(m_pressGeometry.topLeft() - QPoint(dx, dy));
    const QPoint target = m_window.snapToGrid(m_pressGeometry.topLeft());
    const QPoint cursor = form()->mapFromGlobal(globalPos(event));
    const QPoint before = widget->pos();
    // A background drawn again during the move takes the label away.
    if (!m_positionLabel)
        m_positionLabel = makeTipLabel(form());
    // The snapped place has not changed, so only the label follows the pointer.
    if (target == before) {
        m_positionLabel->move(
            keepInsideForm(QRect(cursor + QPoint(kLabelOffset, kLabelOffset), m_positionLabel->size())).topLeft());
        return true;
    }
    // Set by the first step that changes the position, so the release repaints the form only after
    // a real move.
    if (!m_moveShown) {
        m_moveShown = true;
        form()->update();
    }
    selection().moveSelection(target.x() - before.x(), target.y() - before.y(), true, 0);
    // The text is read from the widget after the move, so it shows the place reached and not the
    // one asked for.
    m_positionLabel->setText(QStringLiteral("%1/%2").arg(widget->x()).arg(widget->y()));
    m_positionLabel->adjustSize();
    m_positionLabel->move(
        keepInsideForm(QRect(cursor + QPoint(kLabelOffset, kLabelOffset), m_positionLabel->size())).topLeft());
    m_positionLabel->raise();
    m_positionLabel->show();
    // The pointer now lies that much further left and up inside the
    // moved widget.
    m_pressOffset -= widget->pos() - before;
    return true;
}

void FormEditInput::mouseReleaseOnForm(QMouseEvent*, QWidget*)
{
    m_mouseDown = false;
    if (m_pressedOnWidget) {
        if (m_positionLabel)
            m_positionLabel->hide();
        if (m_moveShown) {
            m_moveShown = false;
            if (form())
                form()->update();
        }
        selection().recordMove();
    } else {
        // The rectangle is used before endRect() resets it. A click without a drag passes the
        // empty rectangle that startRect() set at the press point.
        selection().selectInRect(m_rubberRect, false);
        endRect();
    }
    m_pressedOnWidget = false;
}

void FormEditInput::startWindowDrag()
{
    if (!core() || !form())
        return;
    m_dragging = true;
    // The index is all that the drag carries. A window that is not in the list gives -1, which the
    // receiving side refuses.
    const int index = int(core()->windows().indexOf(static_cast<EditorWindow*>(&m_window)));
    UiWriter writer(&m_window);
    // The text must be ready before the drag runs, because the drop reads it from this object
    // while dragCopy() has not yet returned.
    m_dragText = writer.copySelection();
    // The drag runs an event loop in which the window, and this input with it, can be destroyed.
    // Both are therefore watched through guarded pointers, and no member is touched afterwards
    // unless the window still exists.
    const QPointer<CWidgetMng> self(&m_window);
    const QPointer<CSecretDrag> drag = new CSecretDrag(QString::number(index), form());
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->dragCopy();
    if (drag)
        drag->deleteLater();
    if (!self)
        return;
    m_dragging = false;
    // The drag may have taken the button's release, so the press state is ended here.
    clearMouseState();
}

// ---- rectangles -------------------------------------------------------------------------------------

void FormEditInput::startRect(const QPoint& point, int mode)
{
    if (!form())
        return;
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, form());
    m_rubberBand->hide();
    m_rubberStart = mode == 0 ? m_window.snapToGrid(point) : point;
    m_rubberRect = QRect(m_rubberStart, QSize(0, 0));
    if (mode == 0)
        drawTip(point, CWidgetMng::tr("Use Size Hint"));
}

void FormEditInput::continueRect(const QPoint& point, int mode)
{
    // Without a rubber band no rectangle was started.
    if (!m_rubberBand)
        return;
    const QPoint end = mode == 0 ? m_window.snapToGrid(point) : point;
    const QRect rect = QRect(m_rubberStart, end).normalized();
    // The rectangle may stay the same while the pointer moves within one grid cell; the tip still
    // has to follow the pointer.
    if (rect == m_rubberRect) {
        if (mode == 0)
            drawTip(point, QStringLiteral("%1/%2").arg(rect.width()).arg(rect.height()));
        return;
    }
    // QRect counts both corner points as inside, so equal start and end points give a size of 1 by
    // 1, not 0 by 0. In the same way (10, 10) to (30, 20) is shown as 21/11.
    if (rect.width() <= 1 && rect.height() <= 1) {
        // A point is no rectangle.
        m_rubberBand->hide();
        if (mode == 0)
            drawTip(point, CWidgetMng::tr("Use Size Hint"));
        return;
    }
    m_rubberRect = rect;
    if (mode == 0)
        drawTip(point, QStringLiteral("%1/%2").arg(rect.width()).arg(rect.height()));
    m_rubberBand->setGeometry(rect);
    m_rubberBand->show();
    m_rubberBand->raise();
}

void FormEditInput::endRect()
{
    if (m_rubberBand)
        m_rubberBand->hide();
    // An empty text hides the tip.
    drawTip(QPoint(), QString());
    // A negative size is an invalid rectangle and stands for no rectangle at all.
    m_rubberRect = QRect(0, 0, -2, -2);
}

void FormEditInput::drawTip(const QPoint& point, const QString& text)
{
    if (text.isEmpty()) {
        if (m_tipLabel)
            m_tipLabel->hide();
        return;
    }
    if (!form())
        return;
    if (!m_tipLabel)
        m_tipLabel = makeTipLabel(form());
    m_tipLabel->setText(text);
    // The label is sized before it is placed, because keepInsideForm() needs its final size.
    m_tipLabel->resize(m_tipLabel->fontMetrics().boundingRect(text).size() + QSize(5, 5));
    m_tipLabel->move(keepInsideForm(QRect(point + QPoint(10, 10), m_tipLabel->size())).topLeft());
    m_tipLabel->raise();
    m_tipLabel->show();
}

// Shifts the rectangle and never shrinks it. QRect's right edge is the last pixel inside, hence
// the - 1: on a form 200 wide, a rectangle at x = 190 with a width of 30 ends at 219 and is moved
// to end at 199, so it starts at 170. The left and top edges are tested first, and when one of
// them lies outside, the opposite edge is not looked at.
QRect FormEditInput::keepInsideForm(const QRect& rect) const
{
    if (!form())
        return rect;
    QRect r = rect;
    const QSize size = form()->size();
    if (r.left() < 0)
        r.moveLeft(0);
    else if (r.right() >= size.width())
        r.moveRight(size.width() - 1);
    if (r.top() < 0)
        r.moveTop(0);
    else if (r.bottom() >= size.height())
        r.moveBottom(size.height() - 1);
    return r;
}

// ---- keys -------------------------------------------------------------------------------------------

void FormEditInput::keyPressOnForm(QKeyEvent* event)
{
    event->ignore();
    selection().forgetStartPositions();
    const bool editing = core() && core()->editMode();
    const bool panel = m_window.editorKind() == EDITOR_CCPANEL;
    if (editing && (event->modifiers() & Qt::ControlModifier)) {
        switch (event->key()) {
        case Qt::Key_A:
            selection().selectAll();
            break;
        case Qt::Key_C:
            m_window.copySelection();
            break;
        case Qt::Key_V:
            // Pasting, cutting and deleting change the form's controls and are limited to panels;
            // copying works in each kind of window.
            if (panel)
                m_window.pasteClipboard();
            break;
        case Qt::Key_X:
            if (panel)
                m_window.cutSelection();
            break;
        case Qt::Key_Y:
            m_window.commandHistory()->redo();
            break;
        case Qt::Key_Z:
            m_window.commandHistory()->undo();
            break;
        default:
            break;
        }
    } else if (editing && event->key() == Qt::Key_Delete && panel) {
        m_window.deleteSelection();
    }
    // A shortcut handled above still goes on to the manager's accelerators below. Only an arrow
    // key on a panel returns early.
    const int key = event->key();
    if (panel && (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)) {
        const QSize grid = m_window.gridSize();
        // Ctrl makes the nudge one pixel: on a 10 by 10 grid the Right key moves by 10, and
        // Ctrl+Right by 1. The shortcut switch above lets the arrow keys pass.
        const bool fine = event->modifiers() & Qt::ControlModifier;
        const int sx = fine ? 1 : grid.width();
        const int sy = fine ? 1 : grid.height();
        const int dx = key == Qt::Key_Left ? -sx : key == Qt::Key_Right ? sx : 0;
        const int dy = key == Qt::Key_Up ? -sy : key == Qt::Key_Down ? sy : 0;
        selection().moveSelection(dx, dy, true, 0);
        if (form())
            form()->update();
        return;
    }
    // The manager's accelerators work while a form has the focus.
    if (core())
        core()->forwardAccelKey(*event);
}

void FormEditInput::keyReleaseOnForm(QKeyEvent*)
{
    // The key presses move the selection; the move is recorded when the key is let go, as it is
    // when the mouse button is released.
    selection().recordMove();
}

// ---- drag and drop ----------------------------------------------------------------------------------

bool FormEditInput::dragEnterFromEditor(QDragEnterEvent* event)
{
    const QByteArray data = event->mimeData() ? event->mimeData()->data(CSecretDrag::kFormat) : QByteArray();
    bool ok = false;
    // Missing or foreign data does not convert to a number and is refused along with an index
    // outside the window list.
    const int index = QString::fromLatin1(data).toInt(&ok);
    if (!core() || !ok || index < 0 || index >= core()->windows().size()) {
        event->ignore();
        return false;
    }
    m_window.showWindow(true);
    event->acceptProposedAction();
    return true;
}

void FormEditInput::dropOnForm(QDropEvent* event)
{
    const QPoint at = event->position().toPoint();
    QString text;
    if (decodeWindowDrag(event, text)) {
        bool ok = false;
        const int index = text.toInt(&ok);
        // The index is checked again, since the list may have changed after the drag entered.
        if (!core() || !ok || index < 0 || index >= core()->windows().size())
            return;
        // The source window's input does the copying, because it holds the text and the press
        // position. An entry of the list that is no CWidgetMng is passed over.
        if (auto* source = dynamic_cast<CWidgetMng*>(core()->windows().at(index)))
            source->editInput().copySelectionTo(at.x(), at.y(), &m_window);
        return;
    }
    // The event is posted, so the new control is made after this drop has been handled. Qt owns
    // the event from here on and deletes it.
    if (decodeToolDrag(event, text))
        QCoreApplication::postEvent(&m_window, new CreateWidgetEvent(text.toInt(), at.x(), at.y()));
}

void FormEditInput::copySelectionTo(int x, int y, CWidgetMng* target)
{
    if (!target || !target->formWidget() || !form())
        return;
    // The null rectangle means that no widget has been seen yet; the first one replaces it, and
    // the later ones widen it. (10, 10) sized 20 by 20 and (50, 40) sized 10 by 10 give (10, 10)
    // sized 50 by 40.
    QRect bounds;
    for (QWidget* widget : selection().selectedWidgets()) {
        QRect r = widget->geometry();
        // A page's widget lies offset by its stack.
        if (QWidget* page = widget->parentWidget(); page && page != form()) {
            if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
                r.translate(stack->pos());
        }
        bounds = bounds.isNull() ? r : bounds.united(r);
    }
    if (bounds.isNull())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UiWriter writer(target);
    // The difference is the point at which the group was held: a press at (25, 18) on a group
    // starting at (10, 10) gives (15, 8). The corner itself is passed as well.
    writer.pasteAt(m_dragText, target->formWidget(), QPoint(x, y), m_pressFormPos - bounds.topLeft(), bounds.topLeft());
    target->reloadParameters(QString());
    // Override cursors are stacked, so the one set above must be taken off exactly once.
    QApplication::restoreOverrideCursor();
}
